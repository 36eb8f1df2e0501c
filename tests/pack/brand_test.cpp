// mc-pack brand on small shells made by the tests: what it replaces, what it
// keeps byte for byte, and what it refuses before writing anything.
#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/pack/pack_fixture.h"
#include "tests/support/files.h"
#include "tests/support/pe_fixture.h"
#include "toolkit/core/byte_view.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/resource_section.h"

namespace fs = std::filesystem;
using namespace packtest;
using testsupport::ReadFileBytes;
using testsupport::ReadFileText;
using testsupport::WriteFileBytes;
using testsupport::WriteFileText;

namespace {

// Keys under which the branded resources are filed, each looked up with language 1033: the skin
// package is ZIPRES 101, the settings XML 104, the icon group 103 under the numbered group-icon
// type, and its images under the numbered icon type with the ids the group names.
const ResourceKey kZipRes = ResourceKey::Name(u"ZIPRES");
const ResourceKey kXml = ResourceKey::Name(u"XML");
const ResourceKey kGroupIcon = ResourceKey::Number(restype::kGroupIcon);
const ResourceKey kIcon = ResourceKey::Number(restype::kIcon);

const std::string kSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<microClient>\n"
    "\t<loginFrameSize value=\"800,500\"/>\n"
    "\t<loginWebRect value=\"10,20,790,480\"/>\n"
    "\t<miniRect value=\"700,5,715,20\"/>\n"
    "\t<closeRect value=\"720,5,735,20\"/>\n"
    "\t<loginURL value=\"https://example.com/login\"/>\n"
    "\t<playGamekeyWord value=\"client=pc\"/>\n"
    "\t<clientName value=\"Other Game\"/>\n"
    "</microClient>\n";

// A built shell in small: the shell's resources with an icon group 103 of
// one image, and a launch block.
Bytes MakeShell(PeKind kind) {
    std::vector<Resource> resources = ShellResources("PK old package");
    // An icon group resource starts with a 6-byte header whose words at offsets 2 and 4 are the
    // type (1, icons) and the image count (1), followed by one 14-byte entry per image. In that
    // entry, bytes 0 and 1 are the width and height, 16. Offset 8 holds the image's byte count, 4,
    // the length of "icon". Offset 12 holds the id of its icon resource, 1, which is why the icon
    // resource below gets number 1.
    Bytes group(6 + 14, 0);
    StoreLe16(group.data() + 2, 1);
    StoreLe16(group.data() + 4, 1);
    group[6] = 16;
    group[7] = 16;
    StoreLe32(group.data() + 6 + 8, 4);
    StoreLe16(group.data() + 6 + 12, 1);
    resources.push_back(MakeResource(kGroupIcon, ResourceKey::Number(103), 1033, std::string(group.begin(), group.end())));
    resources.push_back(MakeResource(kIcon, ResourceKey::Number(1), 1033, "icon"));
    Bytes shell = MakeImage(kind, false, resources).bytes;
    // Two addresses joined by a bar and ended by one zero byte, appended after the image data end,
    // where BlockOf reads it back.
    const std::string block = std::string("http://old/login|http://old/service") + '\0';
    shell.insert(shell.end(), block.begin(), block.end());
    return shell;
}

// A folder with a shell, a copy of the shipped skin, settings and an icon.
struct Inputs {
    // Declared first because the members below are initialised in declaration order, and each
    // builds its path from dir.
    TempDir dir;
    std::string shell = dir / "MicroClient.exe";
    std::string skin = dir / "skin";
    std::string settings = dir / "settings.xml";
    std::string icon = dir / "game.ico";
    std::string output = dir / "branded.exe";

    // Fills the folder so that Everything gives a clean run: a small shell of the given kind, the
    // shipped skin copied from the source tree so cases may edit it, the valid settings, and an
    // icon with 16, 24, 32 and 48 pixel images. The tests below turn a missing 16 or 32 into a
    // refusal and a missing 24 or 48 into a warning.
    explicit Inputs(PeKind kind = PeKind::Pe32) {
        REQUIRE(WriteFileBytes(shell, MakeShell(kind)));
        fs::copy(fs::path(MC_SOURCE_DIR) / "skin", skin, fs::copy_options::recursive);
        REQUIRE(WriteFileText(settings, kSettings));
        REQUIRE(WriteFileBytes(icon, MakeIcoFile({16, 24, 32, 48}, 0xFF2080C0)));
    }
    // Path of a file inside the copied skin, for cases that rewrite a layout, an image or
    // package.txt.
    std::string SkinFile(const std::string& name) const { return (fs::path(skin) / name).string(); }
    // The full brand command line. Cases rely on its order: index 8 is the login address, indexes
    // 1 and 2 are the --skin pair, and the last three entries are -o, the output and the input
    // shell.
    std::vector<std::string> Everything() const {
        return {"brand", "--skin", skin, "--settings", settings, "--icon", icon, "--login", "http://new/login",
                "--service", "http://new/service", "-o", output, shell};
    }
};

// Reads a file and parses it as a PE image, failing the test at once if it does not parse, so
// callers can use info without checking it.
Image ReadImage(const std::string& path) {
    Image image;
    image.bytes = ReadFileBytes(path);
    REQUIRE(ReadPeImage(image.bytes.data(), image.bytes.size(), image.info) == PeStatus::Ok);
    return image;
}

// Everything after the image data end, which is where the launch block lies; an empty string when
// nothing follows the image data.
std::string BlockOf(const Image& image) {
    return std::string(image.bytes.begin() + static_cast<std::ptrdiff_t>(image.info.dataEnd), image.bytes.end());
}

// A PNG file of that size, 8-bit grey, all black: a valid image however
// large, in a few kilobytes.
Bytes BlackPng(uint32_t width, uint32_t height) {
    // The eight-byte PNG signature; the chunks written by chunk below follow it.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Writes a 32-bit value big-endian, the byte order PNG uses for lengths, CRCs and the header's
    // width and height.
    const auto put32 = [](Bytes& to, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
    };
    // Appends one chunk: the data length, the four type letters and the data, then a CRC-32 over
    // the type and data only. zlib's crc32 started from 0 is the CRC that PNG uses.
    const auto chunk = [&](const char* type, const Bytes& data) {
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        put32(png, static_cast<uint32_t>(data.size()));
        png.insert(png.end(), body.begin(), body.end());
        put32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    // The 13-byte IHDR body: width, height, then bit depth 8, colour type 0 (greyscale),
    // compression 0, filter 0 and interlace 0.
    Bytes header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});   // 8-bit grey, no interlace
    // Each scanline is one filter-type byte followed by one byte per pixel, all zero. For 10 by 6
    // that is 6 × 11 = 66 bytes. For 4097 by 4097 it is about 16.8 million zero bytes, which
    // deflate shrinks to a small IDAT.
    const Bytes rows(size_t{height} * (width + 1), 0);   // filter 0, black
    // compressBound gives the worst-case output size; compress lowers packedSize to what it
    // actually wrote, and the buffer is then cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(packedSize);
    REQUIRE(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())) == Z_OK);
    packed.resize(packedSize);
    chunk("IHDR", header);
    chunk("IDAT", packed);
    // IEND carries no data, so it is just length 0, its type and its CRC.
    chunk("IEND", {});
    return png;
}

// Replaces the first occurrence only and fails the test, naming the missing text, when from is
// absent. A case whose pattern no longer matches the skin or settings therefore cannot pass while
// testing unbent input.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    REQUIRE_MESSAGE(at != std::string::npos, from);
    return text.replace(at, from.size(), to);
}

}  // namespace

// Runs once for each PE kind in kBothPeKinds, and each pass builds fresh inputs in a new folder.
TEST_CASE("brand replaces skin, settings, icon and addresses of either kind of shell and keeps every other byte") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        Inputs in(kind);
        // Taken before the run, so the check below shows that brand with -o leaves its input
        // untouched.
        const Bytes inputBefore = ReadFileBytes(in.shell);
        const Run run = Pack(in.Everything());
        INFO(run.err);
        REQUIRE(run.exit == PackExit::Ok);
        CHECK(ReadFileBytes(in.shell) == inputBefore);

        // The input is read after the run. Since it is byte-identical to before, it serves as the
        // reference for what brand kept.
        const Image original = ReadImage(in.shell);
        const Image branded = ReadImage(in.output);
        CHECK(branded.info.kind == kind);
        // Code and relocations are where they were, byte for byte.
        CHECK(SectionBytes(branded, kTextRva) == SectionBytes(original, kTextRva));
        CHECK(SectionBytes(branded, kRelocRva) == SectionBytes(original, kRelocRva));
        // New addresses give a new block in the written shape: login, bar, service, one zero byte,
        // and nothing after it.
        CHECK(BlockOf(branded) == std::string("http://new/login|http://new/service") + '\0');
        // The stored checksum sits at a fixed offset in the optional header. It must equal the
        // checksum recomputed over the branded bytes, so brand refreshes it after rewriting the
        // resources.
        const uint64_t checksumAt = branded.info.OptionalHeaderOffset() + pe::kCheckSumOffset;
        CHECK(LoadLe32(branded.bytes.data() + checksumAt) == PeChecksum(branded.bytes, checksumAt));

        const std::vector<Resource> before = ResourcesOf(original);
        const std::vector<Resource> after = ResourcesOf(branded);
        // The skin package is what `mc-pack skin` makes of the folder.
        REQUIRE(Pack({"skin", in.skin, "-o", in.dir / "skin.zip"}).exit == PackExit::Ok);
        const Resource* skin = FindResource(after, kZipRes, ResourceKey::Number(101), 1033);
        REQUIRE(skin != nullptr);
        CHECK(skin->data == ReadFileBytes(in.dir / "skin.zip"));
        const Resource* settings = FindResource(after, kXml, ResourceKey::Number(104), 1033);
        REQUIRE(settings != nullptr);
        CHECK(std::string(settings->data.begin(), settings->data.end()) == kSettings);
        // The icon group names the new images, whose bytes are the file's.
        const Resource* group = FindResource(after, kGroupIcon, ResourceKey::Number(103), 1033);
        REQUIRE(group != nullptr);
        // The group's count word at offset 4 must be 4, one entry per image of the .ico that
        // Inputs writes.
        const ByteView groupBytes(group->data.data(), group->data.size());
        REQUIRE(groupBytes.U16(4) == 4);
        const Bytes ico = ReadFileBytes(in.icon);
        // Group entry i is 14 bytes at 6 + 14i, with its resource id at +12. The .ico's directory
        // entry i is 16 bytes at 6 + 16i, with its byte count at +8 and file offset at +12. For i
        // = 0 those are group bytes 18–19 and ico bytes 14–17 and 18–21, and each icon resource
        // must equal its slice of the file.
        for (uint16_t i = 0; i < 4; ++i) {
            const uint16_t id = groupBytes.U16(6 + 14 * i + 12);
            const Resource* image = FindResource(after, kIcon, ResourceKey::Number(id), 1033);
            REQUIRE(image != nullptr);
            const uint32_t size = LoadLe32(ico.data() + 6 + 16 * i + 8), offset = LoadLe32(ico.data() + 6 + 16 * i + 12);
            CHECK(image->data == Bytes(ico.begin() + offset, ico.begin() + offset + size));
        }
        // Exactly the old icon image went; menu and manifest are as they were.
        CHECK(after.size() == before.size() + 3);
        // Every other resource must survive under the same type, name and language with unchanged
        // data. The four replaced types are skipped because they were checked above.
        for (const Resource& resource : before) {
            if (resource.type == kZipRes || resource.type == kXml || resource.type == kGroupIcon ||
                resource.type == kIcon)
                continue;
            const Resource* kept = FindResource(after, resource.type, resource.name, resource.language);
            REQUIRE(kept != nullptr);
            CHECK(kept->data == resource.data);
        }
        // Nothing but the inputs and the output is left in the folder.
        CHECK(in.dir.Entries() ==
              std::vector<std::string>{"MicroClient.exe", "branded.exe", "game.ico", "settings.xml", "skin", "skin.zip"});
    }
}

TEST_CASE("without addresses brand carries the shell's launch block over, and an unbranded resource stays") {
    // Uses the default kind, Pe32. Only settings are given, so the skin, icon and launch block all
    // come from the input.
    Inputs in;
    const Run run = Pack({"brand", "--settings", in.settings, "-o", in.output, in.shell});
    INFO(run.err);
    REQUIRE(run.exit == PackExit::Ok);
    const Image original = ReadImage(in.shell);
    const Image branded = ReadImage(in.output);
    // With no --login or --service, the tail after the data end is copied unchanged. MakeShell's
    // tail already ends in a zero byte, so nothing is added.
    CHECK(BlockOf(branded) == BlockOf(original));
    const std::vector<Resource> before = ResourcesOf(original);
    const std::vector<Resource> after = ResourcesOf(branded);
    // Both compared resources exist in the input that MakeShell builds, so these lookups are not
    // null; the parts that were not branded keep their bytes.
    CHECK(FindResource(after, kZipRes, ResourceKey::Number(101), 1033)->data ==
          FindResource(before, kZipRes, ResourceKey::Number(101), 1033)->data);
    CHECK(FindResource(after, kGroupIcon, ResourceKey::Number(103), 1033)->data ==
          FindResource(before, kGroupIcon, ResourceKey::Number(103), 1033)->data);

    // --in-place brands the input itself the same way.
    REQUIRE(Pack({"brand", "--settings", in.settings, "--in-place", in.shell}).exit == PackExit::Ok);
    // The input is still the original here, because the -o run left it alone, so the in-place
    // result must match the -o output byte for byte.
    CHECK(ReadFileBytes(in.shell) == ReadFileBytes(in.output));
}

TEST_CASE("brand writes a carried-over launch block terminated, as stamp writes it") {
    struct Case {
        const char* name;
        std::string carried;    // after the image data end of the input
        std::string written;    // after the image data end of the output
    };
    // Only a missing terminator is added. A tail without its zero byte gains one, an already
    // terminated tail or a lone zero byte is kept as is, and no tail stays empty.
    const Case cases[] = {
        {"a block without its zero byte", "http://x/|https://y/", std::string("http://x/|https://y/") + '\0'},
        {"a block with its zero byte", std::string("http://x/|https://y/") + '\0',
         std::string("http://x/|https://y/") + '\0'},
        {"a lone zero byte", std::string(1, '\0'), std::string(1, '\0')},
        {"no block", "", ""},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Inputs in;
        Image shell = ReadImage(in.shell);
        // Cuts the shell back to its data end first, so the case's tail is the whole of what
        // follows the image.
        shell.bytes.resize(shell.info.dataEnd);
        shell.bytes.insert(shell.bytes.end(), c.carried.begin(), c.carried.end());
        REQUIRE(WriteFileBytes(in.shell, shell.bytes));
        const Run run = Pack({"brand", "--settings", in.settings, "-o", in.output, in.shell});
        CAPTURE(run.err);
        REQUIRE(run.exit == PackExit::Ok);
        CHECK(BlockOf(ReadImage(in.output)) == c.written);
    }
}

TEST_CASE("settings keys the shell does not know or does not find are warnings with what the shell will do") {
    Inputs in;
    // Drops the whole loginURL line, so that key is absent, and adds an unknown colour element
    // before clientName. Both produce warnings, and the run still succeeds.
    std::string settings = Replace(kSettings, "\t<loginURL value=\"https://example.com/login\"/>\n", "");
    settings = Replace(settings, "<clientName", "<colour value=\"red\"/>\n\t<clientName");
    WriteFileText(in.settings, settings);
    const Run run = Pack({"brand", "--settings", in.settings, "-o", in.output, in.shell});
    CHECK(run.exit == PackExit::Ok);
    CHECK(run.err.find("warning: " + in.settings + ": colour is not a setting of the shell; it is ignored") !=
          std::string::npos);
    CHECK(run.err.find("loginURL is not set; the shell uses empty") != std::string::npos);
}

TEST_CASE("documentMode and gpuRendering are optional: without them no warning, with them show prints them") {
    struct Case {
        const char* name;
        std::string extra;                 // elements added to the settings
        std::vector<std::string> shown;    // lines of show's output
    };
    const Case cases[] = {
        {"neither", "",
         {"  documentMode: not set (left as Windows has it)\n", "  gpuRendering: not set (left as Windows has it)\n"}},
        {"both", "\t<documentMode value=\"11001\"/>\n\t<gpuRendering value=\"0\"/>\n",
         {"  documentMode: 11001\n", "  gpuRendering: 0\n"}},
        {"the document mode alone", "\t<documentMode value=\"7000\"/>\n",
         {"  documentMode: 7000\n", "  gpuRendering: not set (left as Windows has it)\n"}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        Inputs in;
        // The case's extra elements go just before the closing root tag; with none, kSettings is
        // written unchanged.
        REQUIRE(WriteFileText(in.settings, Replace(kSettings, "</microClient>", c.extra + "</microClient>")));
        const Run run = Pack(in.Everything());
        CHECK(run.exit == PackExit::Ok);
        // Leaving both keys out must not warn, and valid values for them must not warn either.
        CHECK(run.err.empty());
        const Run show = Pack({"show", in.output});
        CHECK(show.exit == PackExit::Ok);
        // show reports each optional key, printing the fallback text for the ones that are not
        // set.
        for (const std::string& line : c.shown) CHECK(show.out.find(line) != std::string::npos);
    }
}

TEST_CASE("what is odd but not wrong gets a warning, and the shell is branded all the same") {
    struct Case {
        const char* name;
        std::function<void(Inputs&, std::vector<std::string>&)> bend;   // of the inputs and the command line
        std::string warning;
    };
    // Makes a bender that writes the settings with one substitution applied to kSettings and
    // leaves the command line alone.
    const auto setting = [](const std::string& from, const std::string& to) {
        return [from, to](Inputs& in, std::vector<std::string>&) { WriteFileText(in.settings, Replace(kSettings, from, to)); };
    };
    const Case cases[] = {
        {"a size of 0, 0", setting("800,500", "0,0"), "loginFrameSize is 0, 0: a width or height of 0 or less"},
        {"a negative height", setting("800,500", "800,-5"), "loginFrameSize is 800, -5: a width or height of 0 or less"},
        {"a rectangle whose right edge lies left of its left edge", setting("720,5,735,20", "735,5,720,20"),
         "closeRect is 735, 5, 720, 20: its right edge lies left of its left edge or its bottom above its top"},
        {"a rectangle whose bottom lies above its top", setting("10,20,790,480", "10,480,790,20"),
         "loginWebRect is 10, 480, 790, 20: its right edge lies left of its left edge or its bottom above its top"},
        {"a login address with bytes of 0x80 and above",
         [](Inputs&, std::vector<std::string>& args) { args[8] = "http://new/l\xC3\xBCgin"; },
         "the addresses hold bytes of 0x80 and above"},
        {"a carried-over skin package that does not open",
         [](Inputs&, std::vector<std::string>& args) { args.erase(args.begin() + 1, args.begin() + 3); },
         "the input's skin package (resource 101), which brand keeps, is not a ZIP archive the shell can open"},
        {"-o given twice",
         [](Inputs& in, std::vector<std::string>& args) { args.insert(args.end() - 3, {"-o", in.dir / "first.exe"}); },
         "-o is given more than once; the last one, "},
        {"an icon without a 24 by 24 image",
         [](Inputs& in, std::vector<std::string>&) { WriteFileBytes(in.icon, MakeIcoFile({16, 32, 48}, 0xFF2080C0)); },
         "game.ico has no 24 by 24 image; at display scales above 100% Windows stretches another size for it"},
        {"an icon without a 48 by 48 image",
         [](Inputs& in, std::vector<std::string>&) { WriteFileBytes(in.icon, MakeIcoFile({16, 20, 24, 32}, 0xFF2080C0)); },
         "game.ico has no 48 by 48 image; at display scales above 100% Windows stretches another size for it"},
        {"--login given twice",
         [](Inputs&, std::vector<std::string>& args) { args.insert(args.begin() + 1, {"--login", "http://first"}); },
         "--login is given more than once; the last one, http://new/login, is used"},
    };
    // The inputs as they are give no warning at all.
    {
        // Baseline: the unbent inputs give no error output at all, so each warning below comes
        // from its case's bend.
        Inputs in;
        const Run run = Pack(in.Everything());
        CHECK(run.exit == PackExit::Ok);
        CHECK(run.err.empty());
    }
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Inputs in;
        std::vector<std::string> args = in.Everything();
        // Each case starts from fresh inputs and bends the files, the arguments, or both, before
        // the run.
        c.bend(in, args);
        const Run run = Pack(args);
        CAPTURE(run.err);
        CHECK(run.exit == PackExit::Ok);
        CHECK(run.err.find("mc-pack: warning: ") != std::string::npos);
        CHECK(run.err.find(c.warning) != std::string::npos);
        // A warning never stops the write, so the output must exist in every case.
        CHECK(fs::exists(in.output));
        // Only the -o twice case could create first.exe. The -o pair inserted ahead of the final
        // one loses to it, so first.exe must never appear.
        CHECK_FALSE(fs::exists(in.dir / "first.exe"));
    }
}

TEST_CASE("an error panel without the controls the shell fills is a warning, and the skin goes in all the same") {
    struct Case {
        const char* name;
        std::function<void(Inputs&)> bend;   // of the copied shipped skin
        std::vector<std::string> missing;    // what the warnings say is missing, in order
    };
    // Makes a bender that rewrites the copied navigateError.xml with one Replace, which fails the
    // test if the shipped panel lacks the pattern.
    const auto panel = [](const std::string& from, const std::string& to) {
        return [from, to](Inputs& in) {
            REQUIRE(WriteFileText(in.SkinFile("navigateError.xml"),
                                  Replace(ReadFileText(in.SkinFile("navigateError.xml")), from, to)));
        };
    };
    const std::string noRetry = "has no button named \"retry\"; players cannot try again at once";
    const std::string noErrorText = "has no label named \"errorText\"; the panel does not say";
    const Case cases[] = {
        {"the shipped panel", [](Inputs&) {}, {}},
        {"a panel without \"retry\"", panel("name=\"retry\"", "name=\"again\""), {noRetry}},
        {"a panel whose \"retry\" is a label, which reports no click", panel("<Button name=\"retry\"", "<Label name=\"retry\""),
         {noRetry}},
        {"a panel without \"errorText\"", panel("name=\"errorText\"", "name=\"message\""), {noErrorText}},
        {"a panel without either",
         [&](Inputs& in) {
             panel("name=\"retry\"", "name=\"again\"")(in);
             panel("name=\"errorText\"", "name=\"message\"")(in);
         },
         {noRetry, noErrorText}},
        // The panel is optional: without it the browser shows its own error page.
        {"no panel at all",
         [](Inputs& in) {
             // Removing the layout from package.txt leaves the file in the folder but keeps it out
             // of the package, so brand has no panel to check and warns about nothing.
             REQUIRE(WriteFileText(in.SkinFile("package.txt"),
                                   Replace(ReadFileText(in.SkinFile("package.txt")), "navigateError.xml\n", "")));
         },
         {}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Inputs in;
        c.bend(in);
        // Only --skin is given, so every warning here comes from the skin checks.
        const Run run = Pack({"brand", "--skin", in.skin, "-o", in.output, in.shell});
        CAPTURE(run.err);
        CHECK(run.exit == PackExit::Ok);
        CHECK(fs::exists(in.output));
        // One warning line for each missing control, naming the skin and the layout.
        std::vector<std::string> warned;
        // Collects each warning line, from its prefix to the next newline; searching again from at
        // + 1 moves past the prefix just found.
        for (size_t at = run.err.find("mc-pack: warning: "); at != std::string::npos;
             at = run.err.find("mc-pack: warning: ", at + 1))
            warned.push_back(run.err.substr(at, run.err.find('\n', at) - at));
        // Checks equal counts and the order below: one line per missing control, each naming the
        // skin folder and the panel file.
        REQUIRE(warned.size() == c.missing.size());
        for (size_t i = 0; i < warned.size(); ++i) {
            CHECK(warned[i].find(in.skin + ": the error panel navigateError.xml " + c.missing[i]) != std::string::npos);
        }
    }
}

TEST_CASE("what would give players a broken shell is refused with the file and what is wrong, and nothing is written") {
    struct Case {
        const char* name;
        std::function<void(Inputs&)> bend;
        PackExit exit;
        std::vector<std::string> said;   // parts of the error message
    };
    const Case cases[] = {
        {"a layout that does not read",
         [](Inputs& in) {
             WriteFileText(in.SkinFile("loginWebWnd.xml"), "<?xml version=\"1.0\"?>\n<Window>\n  <VerticalLayout>\n</Window>\n");
         },
         PackExit::Refused, {"loginWebWnd.xml", "does not read, line 4"}},
        {"a layout whose root builds nothing",
         [](Inputs& in) { WriteFileText(in.SkinFile("login.xml"), "<Window><Nothing /></Window>"); },
         PackExit::Refused, {"login.xml", "builds no control"}},
        {"a shipped layout missing from the package",
         [](Inputs& in) {
             // package.txt no longer lists the layout, although the file stays in the folder; the
             // shell needs that layout, so brand refuses.
             WriteFileText(in.SkinFile("package.txt"),
                           Replace(ReadFileText(in.SkinFile("package.txt")), "playGameWindow.xml\n", ""));
         },
         PackExit::Refused, {"holds no playGameWindow.xml", "加载资源文件失败"}},
        {"an image a layout names that is not packed",
         [](Inputs& in) {
             // The layout now names an image that the package does not hold.
             WriteFileText(in.SkinFile("login.xml"),
                           Replace(ReadFileText(in.SkinFile("login.xml")), "close_n.png", "close_gone.png"));
         },
         PackExit::Refused, {"login.xml names the image close_gone.png", "add close_gone.png"}},
        {"an image that does not decode",
         [](Inputs& in) { WriteFileText(in.SkinFile("close_h.png"), "not a picture"); },
         PackExit::Refused, {"close_h.png", "does not decode"}},
        {"a PNG image of more pixels than the shell decodes",
         [](Inputs& in) { WriteFileBytes(in.SkinFile("close_h.png"), BlackPng(4097, 4097)); },
         PackExit::Refused, {"close_h.png", "image too large", "at most 16777216 pixels in all, such as 4096 by 4096"}},
        {"package.txt naming a file that is not there",
         [](Inputs& in) { WriteFileText(in.SkinFile("package.txt"), ReadFileText(in.SkinFile("package.txt")) + "extra.png\n"); },
         PackExit::Refused, {"extra.png"}},
        {"settings that do not read",
         [](Inputs& in) { WriteFileText(in.settings, Replace(kSettings, "</microClient>", "</microClient")); },
         PackExit::Refused, {"settings.xml does not read, line 11"}},
        {"a size that is not two numbers",
         [](Inputs& in) { WriteFileText(in.settings, Replace(kSettings, "800,500", "800")); },
         PackExit::Refused, {"loginFrameSize is \"800\", which the shell reads as 800, 0", "two numbers"}},
        {"a rectangle with a fifth number",
         [](Inputs& in) { WriteFileText(in.settings, Replace(kSettings, "10,20,790,480", "10,20,790,480,5")); },
         PackExit::Refused, {"loginWebRect", "four numbers"}},
        {"an empty clientName",
         [](Inputs& in) { WriteFileText(in.settings, Replace(kSettings, "Other Game", "")); },
         PackExit::Refused, {"clientName is empty"}},
        {"a documentMode that is not one of the modes",
         [](Inputs& in) {
             WriteFileText(in.settings,
                           Replace(kSettings, "</microClient>", "\t<documentMode value=\"11\"/>\n</microClient>"));
         },
         PackExit::Refused,
         {"settings.xml: documentMode is \"11\", which is not one of 7000, 8000, 8888, 9000, 9999, 10000, 10001, "
          "11000 or 11001"}},
        {"a gpuRendering that is neither 1 nor 0",
         [](Inputs& in) {
             WriteFileText(in.settings,
                           Replace(kSettings, "</microClient>", "\t<gpuRendering value=\"yes\"/>\n</microClient>"));
         },
         PackExit::Refused, {"settings.xml: gpuRendering is \"yes\", which is not one of 1 or 0"}},
        {"a clientName holding a backslash",
         [](Inputs& in) { WriteFileText(in.settings, Replace(kSettings, "Other Game", "Other\\Game")); },
         PackExit::Refused, {"backslash"}},
        {"an icon without a 16 by 16 image",
         [](Inputs& in) { WriteFileBytes(in.icon, MakeIcoFile({32, 48}, 0xFF000000)); },
         PackExit::Refused, {"game.ico has no 16 by 16 image"}},
        {"an icon without a 32 by 32 image",
         [](Inputs& in) { WriteFileBytes(in.icon, MakeIcoFile({16}, 0xFF000000)); },
         PackExit::Refused, {"game.ico has no 32 by 32 image"}},
        {"a file that is no icon",
         [](Inputs& in) { WriteFileText(in.icon, "GIF89a"); },
         PackExit::Refused, {"game.ico is not a valid icon"}},
        {"a signed shell",
         [](Inputs& in) {
             // A certificate table at the end of the image, as a signing tool writes it.
             Bytes shell = MakeShell(PeKind::Pe32);
             // Starts from MakeShell's bytes cut back to the data end, which drops the launch
             // block, so the certificate table sits right after the image data.
             PeImageInfo info;
             REQUIRE(ReadPeImage(shell.data(), shell.size(), info) == PeStatus::Ok);
             shell.resize(info.dataEnd);
             // Position of the security data-directory entry in a PE32 optional header. Unlike the
             // other entries, its first field is a file offset, not an RVA.
             const uint64_t table = info.OptionalHeaderOffset() + pe::kDirectoriesOffset32 +
                                    pe::kSecurityDirectory * pe::kDirectoryEntrySize;
             // The table starts at the current end of the file, which is its offset, and is 16
             // bytes long; the 16 zero bytes appended next are its contents.
             StoreLe32(shell.data() + table, static_cast<uint32_t>(shell.size()));
             StoreLe32(shell.data() + table + 4, 16);
             shell.resize(shell.size() + 16, 0);
             WriteFileBytes(in.shell, shell);
         },
         PackExit::Signed, {"signed"}},
        {"other data than a launch block after the image",
         [](Inputs& in) {
             // Appends a ZIP local-header signature and 300 more bytes after the existing launch
             // block, data that brand must not take for a launch block.
             Bytes shell = ReadFileBytes(in.shell);
             const std::string archive = std::string("PK\x03\x04", 4) + std::string(300, '\x01');
             shell.insert(shell.end(), archive.begin(), archive.end());
             WriteFileBytes(in.shell, shell);
         },
         PackExit::TrailingData, {"not a launch block"}},
        {"an output that is a folder",
         [](Inputs& in) { fs::create_directory(in.output); },
         PackExit::Io, {"branded.exe"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Inputs in;
        c.bend(in);
        // Only the folder-output case makes the output exist beforehand, and the checks below then
        // expect it to remain a folder.
        const bool outputExisted = fs::exists(in.output);
        const Bytes input = ReadFileBytes(in.shell);
        const Run run = Pack(in.Everything());
        CAPTURE(run.err);
        CHECK(run.exit == c.exit);
        for (const std::string& said : c.said) CHECK(run.err.find(said) != std::string::npos);
        // A refusal prints nothing to standard output; everything goes to the error stream.
        CHECK(run.out.empty());
        // No output, no temporary file, the input as it was.
        CHECK(fs::exists(in.output) == outputExisted);
        if (outputExisted) CHECK(fs::is_directory(in.output));
        // The folder holds only the inputs, in sorted order. branded.exe goes in at index 1 when
        // it existed beforehand, which keeps the listing sorted.
        std::vector<std::string> left = {"MicroClient.exe", "game.ico", "settings.xml", "skin"};
        if (outputExisted) left.insert(left.begin() + 1, "branded.exe");
        CHECK(in.dir.Entries() == left);
        // The input must be byte-identical afterwards, even in the signed and trailing-data cases
        // where brand reads and rejects it.
        CHECK(ReadFileBytes(in.shell) == input);
    }
}

TEST_CASE("a clientName of more than 127 UTF-16 units is refused; the single-instance guard holds no more") {
    struct Case {
        const char* name;
        std::string clientName;   // UTF-8
        PackExit exit;
    };
    // Four UTF-8 bytes encoding one code point beyond the basic plane, which UTF-16 stores as a
    // surrogate pair.
    const std::string smile = "\xF0\x9F\x98\x80";   // U+1F600, two UTF-16 units
    std::string cjk;
    // 127 three-byte UTF-8 sequences make 381 bytes but only 127 UTF-16 units, so the name passes;
    // the limit counts units, not bytes.
    for (int i = 0; i < 127; ++i) cjk += "\xE4\xBD\xA0";   // U+4F60, one unit
    // 126 letters plus the surrogate pair make 128 units and are refused, although there are only
    // 127 characters. The million-letter case must be refused outright, with no output written.
    const Case cases[] = {
        {"127 letters", std::string(127, 'a'), PackExit::Ok},
        {"127 Chinese characters", cjk, PackExit::Ok},
        {"128 letters", std::string(128, 'a'), PackExit::Refused},
        {"126 letters and a character of two units", std::string(126, 'a') + smile, PackExit::Refused},
        {"300 letters", std::string(300, 'a'), PackExit::Refused},
        {"a million letters", std::string(1000000, 'a'), PackExit::Refused},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Inputs in;
        // The case's name replaces "Other Game" in kSettings; a refused name must leave no output
        // and the message must say how to fix it.
        REQUIRE(WriteFileText(in.settings, Replace(kSettings, "Other Game", c.clientName)));
        const Run run = Pack({"brand", "--settings", in.settings, "-o", in.output, in.shell});
        CHECK(run.exit == c.exit);
        CHECK(fs::exists(in.output) == (c.exit == PackExit::Ok));
        if (c.exit != PackExit::Ok) {
            CHECK(run.err.find("clientName is longer than 127 UTF-16 units") != std::string::npos);
            CHECK(run.err.find("shorten clientName") != std::string::npos);
        }
    }
}

TEST_CASE("a settings file of 1 MiB is read, and one byte more is refused before it is parsed") {
    struct Case {
        size_t size;
        PackExit exit;
        const char* said;
    };
    const Case cases[] = {
        {size_t{1} << 20, PackExit::Ok, ""},
        {(size_t{1} << 20) + 1, PackExit::Refused, "settings.xml is 1048577 bytes; brand reads at most 1048576"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.size);
        Inputs in;
        // White space inside the root element keeps the text valid at any size.
        std::string text = kSettings;
        // Pads with spaces before the closing root tag so the file is exactly c.size bytes. For
        // the second case that is 1048577 bytes, the number the expected message names.
        text.insert(text.find("</microClient>"), c.size - text.size(), ' ');
        REQUIRE(WriteFileText(in.settings, text));
        const Run run = Pack({"brand", "--settings", in.settings, "-o", in.output, in.shell});
        CAPTURE(run.err);
        CHECK(run.exit == c.exit);
        // For the accepted case said is empty, and finding an empty string always succeeds, so
        // only the exit code and the output are checked.
        CHECK(run.err.find(c.said) != std::string::npos);
        CHECK(fs::exists(in.output) == (c.exit == PackExit::Ok));
    }
}

TEST_CASE("brand's command line: addresses come in pairs, something must be replaced, one output") {
    Inputs in;
    // Each line is a usage error: an address without its partner, nothing to replace, no output
    // named, --in-place together with -o, the input named as the output, and an unknown option.
    const std::vector<std::vector<std::string>> lines = {
        {"brand", "--login", "http://a", "-o", in.output, in.shell},
        {"brand", "--service", "http://a", "-o", in.output, in.shell},
        {"brand", "-o", in.output, in.shell},
        {"brand", "--settings", in.settings, in.shell},
        {"brand", "--settings", in.settings, "--in-place", "-o", in.output, in.shell},
        {"brand", "--settings", in.settings, "-o", in.shell, in.shell},
        {"brand", "--colour", "red", "-o", in.output, in.shell},
    };
    for (const auto& line : lines) {
        const Run run = Pack(line);
        CAPTURE(run.err);
        CHECK(run.exit == PackExit::Usage);
        // A usage error is found before anything is written.
        CHECK_FALSE(fs::exists(in.output));
    }
}

#ifndef _WIN32
TEST_CASE("skin and brand --skin refuse a link whose target lies outside the skin folder, and take one inside") {
    struct Case {
        const char* name;
        // Makes credits.txt in the skin folder (listed in package.txt); returns
        // the file the link ends at, or "" when the entry is taken.
        std::function<std::string(const Inputs&)> link;
    };
    // The first three cases must be refused, including one whose link leads out only through a
    // second link inside the folder. The last two stay inside the folder and are taken.
    const Case cases[] = {
        {"an absolute link to a file beside the folder",
         [](const Inputs& in) {
             WriteFileText(in.dir / "secret.txt", "private key");
             fs::create_symlink(in.dir / "secret.txt", in.SkinFile("credits.txt"));
             return in.dir / "secret.txt";
         }},
        {"a relative link out of the folder",
         [](const Inputs& in) {
             WriteFileText(in.dir / "secret.txt", "private key");
             fs::create_symlink("../secret.txt", in.SkinFile("credits.txt"));
             return in.dir / "secret.txt";
         }},
        {"a link to a link inside that leads out",
         [](const Inputs& in) {
             WriteFileText(in.dir / "secret.txt", "private key");
             fs::create_symlink("../secret.txt", in.SkinFile("alias.txt"));
             fs::create_symlink("alias.txt", in.SkinFile("credits.txt"));
             return in.dir / "secret.txt";
         }},
        {"a link to a file in a folder inside the skin folder",
         [](const Inputs& in) {
             fs::create_directory(in.SkinFile("texts"));
             WriteFileText(in.SkinFile("texts/credits.txt"), "made by us");
             fs::create_symlink("texts/credits.txt", in.SkinFile("credits.txt"));
             return std::string();
         }},
        {"a link to another entry of the folder",
         [](const Inputs& in) {
             fs::create_symlink("login.xml", in.SkinFile("credits.txt"));
             return std::string();
         }},
    };
    for (const Case& c : cases) {
        for (const bool brand : {false, true}) {
            const std::string name = c.name;
            CAPTURE(name);
            CAPTURE(brand);
            Inputs in;
            // credits.txt is added to package.txt, so packing reads the link that each case makes
            // under that name.
            WriteFileText(in.SkinFile("package.txt"), ReadFileText(in.SkinFile("package.txt")) + "credits.txt\n");
            const std::string outside = c.link(in);
            // skin writes skin.zip and brand writes the branded shell; the same expectations apply
            // to both.
            const std::string output = brand ? in.output : in.dir / "skin.zip";
            const Run run = brand ? Pack({"brand", "--skin", in.skin, "-o", output, in.shell})
                                  : Pack({"skin", in.skin, "-o", output});
            CAPTURE(run.err);
            if (outside.empty()) {
                CHECK(run.exit == PackExit::Ok);
                CHECK(fs::exists(output));
                continue;
            }
            CHECK(run.exit == PackExit::Refused);
            // The message names the resolved target, so the expected path is resolved with
            // canonical too.
            CHECK(run.err.find("credits.txt is a link to " + fs::canonical(outside).string()) != std::string::npos);
            CHECK(run.err.find("outside the skin folder") != std::string::npos);
            CHECK_FALSE(fs::exists(output));
        }
    }
}
#endif

TEST_CASE("twice-size art: refused by skin and brand --skin unless it is exactly twice its listed 1x picture") {
    // A picture extra.png of 10 by 6 and its variant extra@2x.png, added to
    // the skin folder and its package.txt.
    struct Case {
        const char* name;
        bool withSingle;   // extra.png is there and listed
        Bytes twice;
        std::vector<std::string> reasons;   // empty: accepted
    };
    // extra.png is written at 10 by 6, so only 20 by 12 is exactly twice its size. 21 by 12 and 10
    // by 6 are refused, as are a variant without its listed 1x picture and a file that is not a
    // PNG.
    const Case cases[] = {
        {"exactly twice the size", true, BlackPng(20, 12), {}},
        {"one pixel too wide", true, BlackPng(21, 12),
         {"extra@2x.png is 21 by 12 pixels, not twice extra.png (10 by 6)", "exactly 20 by 12"}},
        {"the same size as its 1x picture", true, BlackPng(10, 6),
         {"extra@2x.png is 10 by 6 pixels, not twice extra.png (10 by 6)"}},
        {"no 1x picture beside it", false, BlackPng(20, 12),
         {"extra@2x.png is twice-size art for extra.png, which the package does not hold", "list extra.png"}},
        {"not a picture", true, Bytes{'G', 'I', 'F'}, {"extra@2x.png is not a PNG image the shell reads"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        Inputs in;
        // package.txt is extended rather than rewritten, so the shipped skin's entries stay
        // listed.
        std::string listed = ReadFileText(in.SkinFile("package.txt"));
        if (c.withSingle) {
            REQUIRE(WriteFileBytes(in.SkinFile("extra.png"), BlackPng(10, 6)));
            listed += "extra.png\n";
        }
        REQUIRE(WriteFileBytes(in.SkinFile("extra@2x.png"), c.twice));
        REQUIRE(WriteFileText(in.SkinFile("package.txt"), listed + "extra@2x.png\n"));
        const std::string package = in.dir / "skin.zip";
        const Run skin = Pack({"skin", in.skin, "-o", package});
        // Everything passes --skin in.skin, so brand sees the same extended folder that skin does.
        const Run brand = Pack(in.Everything());
        for (const Run* run : {&skin, &brand}) {
            CAPTURE(run->err);
            if (c.reasons.empty()) {
                CHECK(run->exit == PackExit::Ok);
                continue;
            }
            CHECK(run->exit == PackExit::Refused);
            for (const std::string& reason : c.reasons) CHECK(run->err.find(reason) != std::string::npos);
        }
        // Both outputs exist exactly when the case is accepted.
        CHECK(fs::exists(package) == c.reasons.empty());
        CHECK(fs::exists(in.output) == c.reasons.empty());
        if (!c.reasons.empty()) continue;
        // show marks each variant with the picture it stands beside.
        const Run show = Pack({"show", in.output});
        CHECK(show.exit == PackExit::Ok);
        CHECK(show.out.find("\n  extra@2x.png: ") != std::string::npos);
        CHECK(show.out.find(" bytes, twice-size art for extra.png\n") != std::string::npos);
        // The shipped skin's own variant of close_n.png is marked in the same way.
        CHECK(show.out.find(" bytes, twice-size art for close_n.png\n") != std::string::npos);
        // The 1x picture itself is not marked.
        const size_t single = show.out.find("\n  extra.png: ");
        REQUIRE(single != std::string::npos);
        CHECK(show.out.substr(single + 1, show.out.find('\n', single + 1) - single - 1).find("twice-size") ==
              std::string::npos);
    }
}

namespace {

// An image laid out as the linker lays out the shell (MakeImage: code,
// resources, relocations at 0x200, 0x400, 0x800) with the settings and a
// PeFixture to bend.
PeFixture ShellLayout() {
    // Each section is given as file offset, raw size, RVA, contents and name: code at 0x200,
    // resources at 0x400 with room for 0x400 bytes, and relocations at 0x800. The cases below can
    // then make sections overlap by changing one number.
    PeFixture fixture;
    const Bytes resources = BuildResourceSection(ShellResources("PK"), kResourceRva);
    // The resource tree must fit in the 0x400 bytes the .rsrc data has in the file before .reloc
    // starts at 0x800.
    REQUIRE(resources.size() <= 0x400);
    fixture.sections = {{0x200, 0x200, kTextRva, Bytes(0x200, 0xC3), ".text"},
                        {0x400, 0x400, kResourceRva, resources, ".rsrc", static_cast<uint32_t>(resources.size())},
                        {0x800, 0x200, kRelocRva, Bytes(0x200, 0xEE), ".reloc"}};
    fixture.resourceRva = kResourceRva;
    fixture.resourceSize = static_cast<uint32_t>(resources.size());
    fixture.sizeOfImage = 0x4000;
    return fixture;
}

// A 2 KB image whose only section, the resources, has its data at offset 0:
// it covers the DOS header, the NT headers at 0x400 and the section table.
// The resource tree's root table lies in the DOS header and names the
// settings (XML 104), whose text lies past the section table.
Bytes HeadersAsResources() {
    // The tree follows the PE resource layout: a 16-byte table header whose words at offsets 12
    // and 14 count named and numbered entries, then 8-byte entries, each an id or name followed by
    // an offset. The high bit kTable marks a name string on the first field and a subtable on the
    // second.
    constexpr uint32_t kRva = 0x1000;
    constexpr uint32_t kTable = 0x80000000u;
    Bytes tree(0x800, 0);
    StoreLe16(tree.data() + 12, 1);                   // the root: one named type
    StoreLe32(tree.data() + 16, 0x6C0 | kTable);      // its name, "XML"
    // The root's entry points at the names table at 0x600, past SizeOfHeaders, so only the root
    // itself lies in the DOS header, at bytes 12 to 23.
    StoreLe32(tree.data() + 20, 0x600 | kTable);
    StoreLe16(tree.data() + 0x600 + 14, 1);           // names: 104
    StoreLe32(tree.data() + 0x610, 104);
    StoreLe32(tree.data() + 0x614, 0x618 | kTable);
    StoreLe16(tree.data() + 0x618 + 14, 1);           // languages: 1033
    StoreLe32(tree.data() + 0x628, 1033);
    // Without the high bit this offset leads to a data entry rather than a subtable; the entry at
    // 0x640 holds the text's RVA and size.
    StoreLe32(tree.data() + 0x62C, 0x640);
    const std::string text = "<microClient/>";
    StoreLe32(tree.data() + 0x640, kRva + 0x700);     // the data entry
    StoreLe32(tree.data() + 0x644, static_cast<uint32_t>(text.size()));
    // A name string: a length word (3) followed by that many UTF-16 units, here the letters of
    // XML.
    StoreLe16(tree.data() + 0x6C0, 3);
    for (size_t i = 0; i < 3; ++i) StoreLe16(tree.data() + 0x6C2 + 2 * i, static_cast<uint16_t>("XML"[i]));
    std::copy(text.begin(), text.end(), tree.begin() + 0x700);
    PeFixture fixture;
    fixture.lfanew = 0x400;
    // A raw pointer of 0 makes tree offset n the same as file offset n, so this section's data
    // lies over the headers.
    fixture.sections = {{0, 0x800, kRva, tree, ".rsrc"}};
    fixture.resourceRva = kRva;
    fixture.resourceSize = 0x100;
    // The headers end at 0x600, the figure that the expected message names.
    fixture.sizeOfHeaders = 0x600;
    fixture.sizeOfImage = 0x2000;
    return fixture.Build();
}

}  // namespace

TEST_CASE("an image whose section data lies over its headers or over another section is refused as malformed") {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        const char* said;   // the section named, and how
    };
    const Case cases[] = {
        {"the only section's data at offset 0, over every header", HeadersAsResources,
         "the data of section 1 \".rsrc\" starts at offset 0x0, inside the headers, which end at 0x600"},
        {"the first section's data before SizeOfHeaders",
         [] {
             PeFixture fixture = ShellLayout();
             // The .text data at 0x200 now begins before the end of the headers at 0x400.
             fixture.sizeOfHeaders = 0x400;
             return fixture.Build();
         },
         "the data of section 1 \".text\" starts at offset 0x200, inside the headers, which end at 0x400"},
        {"the first section's data before the section table ends",
         [] {
             PeFixture fixture = ShellLayout();
             fixture.lfanew = 0x180;   // the table then ends at 0x2F0, over the code's data
             fixture.sections[0].contents = Bytes(0x200, 0);
             return fixture.Build();
         },
         "the data of section 1 \".text\" starts at offset 0x200, inside the headers, which end at 0x2F0"},
        {"the resources' data starting inside the code's",
         [] {
             PeFixture fixture = ShellLayout();
             fixture.sections[0].rawSize = 0x400;   // .text runs to 0x600, over .rsrc at 0x400
             return fixture.Build();
         },
         "the data of section 1 \".text\" (0x200 to 0x600) and of section 2 \".rsrc\" (0x400 to 0x800) overlap"},
        {"the relocations' data lying over the resources', out of table order",
         [] {
             PeFixture fixture = ShellLayout();
             fixture.sections[2].rawPointer = 0x600;
             fixture.sections[1].rawSize = 0x600;   // .rsrc runs to 0xA00, so the file still ends with it
             return fixture.Build();
         },
         "the data of section 2 \".rsrc\" (0x400 to 0xA00) and of section 3 \".reloc\" (0x600 to 0x800) overlap"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TempDir dir;
        const std::string input = dir / "crafted.exe";
        const std::string settings = dir / "settings.xml";
        REQUIRE(WriteFileBytes(input, c.make()));
        REQUIRE(WriteFileText(settings, kSettings));
        const std::vector<std::string> before = dir.Entries();
        // Two command lines are tried, one with settings only and one with addresses only. Each
        // must stop at the layout check with NotImage and leave the folder as it was.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"brand", "--settings", settings, "-o", dir / "out.exe", input},
              std::vector<std::string>{"brand", "--login", "http://a/", "--service", "http://b/", "-o",
                                       dir / "out.exe", input}}) {
            const Run run = Pack(args);
            CAPTURE(run.err);
            CHECK(run.exit == PackExit::NotImage);
            CHECK(run.err.find("crafted.exe is malformed: the data of section ") != std::string::npos);
            CHECK(run.err.find(c.said) != std::string::npos);
            CHECK(dir.Entries() == before);
        }
    }
}
