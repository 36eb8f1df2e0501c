/*
 * Drives the stamp, show and brand commands of mc-pack in-process through Pack and checks the
 * bytes written, the exit codes and the texts. Most tests write a PeFixture image into a TempDir,
 * run one command, and compare the result with Stamped, which appends the expected block and sets
 * the PE checksum as stamp must. Failing runs are checked to leave the input byte for byte as it
 * was and the folder holding only what was there before, which is how a leftover temporary file or
 * partial output would show. Cases are tables looped over with CAPTURE, so a failure names its
 * row.
 */
#include <doctest/doctest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pack/pack_fixture.h"
#include "tests/support/files.h"
#include "tests/support/pe_fixture.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/pack.h"
#include "tools/pack/resource_section.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using packtest::Pack;
using packtest::Run;
using packtest::TempDir;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Takes the bytes by value, so the caller's image stays as it was while the copy gets `tail`
// appended.
Bytes Concat(Bytes bytes, const std::string& tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Run Stamp(const std::string& login, const std::string& service, const std::string& input, const std::string& output) {
    return Pack({"stamp", "--login", login, "--service", service, "-o", output, input});
}

// Built once, the default fixture is the base image for the tests that need no particular kind or
// layout.
const Bytes kImage = PeFixture().Build();

// What stamp writes: the image with `block` at its data end and the PE
// checksum of the whole.
Bytes Stamped(const Bytes& image, const std::string& block) {
    // The checksum covers the appended block too, so the header is read from the combined bytes
    // before SetPeChecksum writes the field.
    Bytes stamped = Concat(image, block);
    PeImageInfo info;
    REQUIRE(ReadPeImage(stamped.data(), stamped.size(), info) == PeStatus::Ok);
    SetPeChecksum(stamped, info);
    return stamped;
}

}  // namespace

TEST_CASE("stamp writes login, \"|\", service and one zero byte at the image data end of a copy, and show reads it back") {
    // The shipped 32-bit shell and the 64-bit build alike.
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        TempDir dir;
        const Bytes image = PeFixture(kind).Build();
        const std::string input = dir / "shell.exe", output = dir / "stamped.exe";
        WriteFileBytes(input, image);

        // The block here is 21 + 1 + 20 + 1 = 43 bytes: both addresses, the "|" between them and
        // the closing zero byte.
        const Run stamp = Stamp("http://login.example/", "http://help.example/", input, output);
        REQUIRE(stamp.exit == PackExit::Ok);
        CHECK(stamp.err.empty());
        // The '\0' is appended explicitly because a literal's own terminating zero does not become
        // part of a std::string.
        CHECK(ReadFileBytes(output) == Stamped(image, std::string("http://login.example/|http://help.example/") + '\0'));
        CHECK(ReadFileBytes(input) == image);
        // Exactly two entries show that no temporary file stays beside the output.
        CHECK(dir.Entries() == std::vector<std::string>{"shell.exe", "stamped.exe"});

        const Run show = Pack({"show", output});
        CHECK(show.exit == PackExit::Ok);
        // show's summary line names the image kind, so each PeKind is checked against its own
        // text.
        CHECK(show.out.find(std::string(": ") + PeKindText(kind) + " image of ") != std::string::npos);
        CHECK(show.out.find("login page (field 0): http://login.example/\n") != std::string::npos);
        CHECK(show.out.find("customer service (field 1): http://help.example/\n") != std::string::npos);
    }
}

TEST_CASE("restamping replaces the earlier block and keeps nothing of it") {
    TempDir dir;
    const std::string file = dir / "shell.exe";
    // The 200-byte earlier block is longer than the new 4-byte one, so any earlier byte left past
    // the new block would make the file differ from Stamped.
    const std::string longer(200, 'L');
    // Doctest runs this test once for each SUBCASE, so every run starts from one kind of earlier
    // block and then shares the stamping below.
    SUBCASE("an earlier block written by the tool") { WriteFileBytes(file, Concat(kImage, longer + "|x" + '\0')); }
    SUBCASE("an earlier block that ends with the file, without a zero byte") { WriteFileBytes(file, Concat(kImage, longer)); }
    SUBCASE("an earlier empty block: a lone zero byte") { WriteFileBytes(file, Concat(kImage, std::string(1, '\0'))); }

    const Run stamp = Pack({"stamp", "--login", "a", "--service", "b", "--in-place", file});
    REQUIRE(stamp.exit == PackExit::Ok);
    CHECK(ReadFileBytes(file) == Stamped(kImage, std::string("a|b") + '\0'));
    CHECK(dir.Entries() == std::vector<std::string>{"shell.exe"});
}

TEST_CASE("addresses that cannot be written are refused with the reason") {
    struct Case {
        std::string login, service;
        PackExit exit;
        const char* message;
    };
    // 127 bytes each plus the "|" make exactly the 255-byte limit; one more byte in the service
    // address reaches 256 and is refused.
    const std::string half(127, 'a');
    // The zero-byte row builds its string with an explicit length of 10, since a construction from
    // the literal alone would end at the embedded zero.
    const Case cases[] = {
        {half, half, PackExit::Ok, ""},  // 127 + 1 + 127 = 255 bytes: the longest block
        {half, half + "a", PackExit::BadAddress, "the block text would be 256 bytes; at most 255 fit"},
        {"", "http://help", PackExit::BadAddress, "the login page address is empty"},
        {"http://login", "", PackExit::BadAddress, "the customer-service address is empty"},
        {"http://a|b", "http://help", PackExit::BadAddress, "login page address holds \"|\""},
        {"http://login", "|", PackExit::BadAddress, "customer-service address holds \"|\""},
        {std::string("http://a\0b", 10), "http://help", PackExit::BadAddress, "holds a zero byte"},
        {"http://login\n", "http://help", PackExit::BadAddress, "login page address holds the control character 0x0A"},
        {"http://login", "http://he\tlp", PackExit::BadAddress,
         "customer-service address holds the control character 0x09"},
        {"http://login\x1F", "http://help", PackExit::BadAddress, "holds the control character 0x1F"},
        {"http://login\x7F", "http://help", PackExit::BadAddress, "holds the control character 0x7F"},
        {"http://login/\x80\xFF~ !", "http://help", PackExit::Ok, ""},  // high bytes and printable ASCII pass
    };
    for (const Case& c : cases) {
        CAPTURE(c.login);
        CAPTURE(c.service);
        TempDir dir;
        const std::string input = dir / "shell.exe", output = dir / "out.exe";
        WriteFileBytes(input, kImage);
        const Run run = Stamp(c.login, c.service, input, output);
        CHECK(run.exit == c.exit);
        CHECK(run.err.find(c.message) != std::string::npos);
        if (c.exit == PackExit::Ok) {
            // A written output grows by both addresses plus 2 bytes, the "|" and the zero byte:
            // 127 + 127 + 2 = 256 bytes for the first row.
            CHECK(ReadFileBytes(output).size() == kImage.size() + c.login.size() + c.service.size() + 2);
        } else {
            // Every refusal carries a "what to do: " hint and leaves only the input, so neither an
            // output nor a temporary file was created.
            CHECK(run.err.find("what to do: ") != std::string::npos);
            CHECK(dir.Entries() == std::vector<std::string>{"shell.exe"});
        }
    }
}

TEST_CASE("files that cannot carry a block are refused and left untouched") {
    PeFixture signedImage;
    // The certificate table starts where kImage ends and spans the 8 bytes "certific" appended
    // below.
    signedImage.certificateOffset = static_cast<uint32_t>(kImage.size());
    signedImage.certificateSize = 8;
    PeFixture symbols;
    // Three COFF symbols at the image end take 3 × 18 = 54 bytes, the length of the appended run
    // of 's'.
    symbols.symbolTable = static_cast<uint32_t>(kImage.size());
    symbols.symbolCount = 3;
    PeFixture outOfOrder;  // the last table entry does not end the section data
    // The second entry's raw data starts at 0x200, before the first's at 0x400, so the last entry
    // ends at 0x400 while section data reaches 0x600.
    outOfOrder.sections = {{0x400, 0x200}, {0x200, 0x200}};
    PeFixture emptyLast;  // an uninitialised-data entry last: the data end would be 0
    emptyLast.sections = {{0x200, 0x200}, {0, 0}};

    struct Case {
        const char* name;
        Bytes file;
        PackExit exit;
        const char* message;
    };
    // The two machine rows build a changed fixture inside the initializer with lambdas that are
    // called at once.
    const Case cases[] = {
        {"a text file", Concat({}, "just some text, no image here, long enough to hold a DOS header........"),
         PackExit::NotImage, "is not a Windows program the shell is built as: no DOS header"},
        {"an ARM64 image", [] { PeFixture f(PeKind::Pe32Plus); f.machine = 0xAA64; return f.Build(); }(),
         PackExit::NotImage, "neither for 32-bit x86 (i386) nor for x64 (AMD64)"},
        {"an AMD64 image with a PE32 header", [] { PeFixture f(PeKind::Pe32Plus); f.magic = 0x10B; return f.Build(); }(),
         PackExit::NotImage, "does not match the machine"},
        {"a signed image", Concat(signedImage.Build(), "certific"), PackExit::Signed,
         "stamp the unsigned build first, then sign"},
        {"an image with a COFF symbol table", Concat(symbols.Build(), std::string(54, 's')), PackExit::TrailingData,
         "COFF symbol table"},
        {"other data after the image data end", Concat(kImage, std::string(300, 'x')), PackExit::TrailingData,
         "300 bytes of other data"},
        {"a block with more data after its zero byte", Concat(kImage, std::string("a|b") + '\0' + "more"),
         PackExit::TrailingData, "not a launch block"},
        {"section data after the last entry", outOfOrder.Build(), PackExit::TrailingData,
         "past the end of the last section entry"},
        {"a last entry without raw data", emptyLast.Build(), PackExit::TrailingData,
         "past the end of the last section entry"},
    };
    for (const Case& c : cases) {
        // Each file is tried with -o and with --in-place; both forms must leave the input
        // byte-identical and the folder holding only it.
        for (const bool inPlace : {false, true}) {
            CAPTURE(c.name);
            CAPTURE(inPlace);
            TempDir dir;
            const std::string input = dir / "shell.exe";
            WriteFileBytes(input, c.file);
            const Run run = inPlace ? Pack({"stamp", "--login", "http://login", "--service", "http://help", "--in-place", input})
                                    : Stamp("http://login", "http://help", input, dir / "out.exe");
            CHECK(run.exit == c.exit);
            CHECK(run.err.find(c.message) != std::string::npos);
            // A refusal writes only error text, nothing to standard output.
            CHECK(run.out.empty());
            CHECK(ReadFileBytes(input) == c.file);
            CHECK(dir.Entries() == std::vector<std::string>{"shell.exe"});
        }
    }
}

TEST_CASE("a missing input is an I/O failure") {
    TempDir dir;
    // An empty folder afterwards shows that the failed read left no output or temporary file
    // behind.
    const Run run = Stamp("a", "b", dir / "absent.exe", dir / "out.exe");
    CHECK(run.exit == PackExit::Io);
    CHECK(run.err.find("cannot read") != std::string::npos);
    CHECK(dir.Entries().empty());
}

TEST_CASE("an output folder that does not exist fails without leaving anything") {
    TempDir dir;
    const std::string input = dir / "shell.exe";
    WriteFileBytes(input, kImage);
    // The folder "missing" does not exist, so creating the temporary file beside the output fails
    // before anything is written.
    const Run run = Stamp("a", "b", input, dir / "missing/out.exe");
    CHECK(run.exit == PackExit::Io);
    CHECK(run.err.find("cannot create a temporary file") != std::string::npos);
    CHECK(dir.Entries() == std::vector<std::string>{"shell.exe"});
}

TEST_CASE("wrong command lines are usage errors and touch no file") {
    TempDir dir;
    const std::string input = dir / "shell.exe";
    WriteFileBytes(input, kImage);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"stamp", "--login", "a", "-o", dir / "o.exe", input}, "needs both --login and --service"},
        {{"stamp", "--login", "a", "--service", "b", input}, "either -o OUTPUT or --in-place"},
        {{"stamp", "--login", "a", "--service", "b", "--in-place", "-o", dir / "o.exe", input},
         "either -o OUTPUT or --in-place"},
        {{"stamp", "--login", "a", "--service", "b", "-o", input, input}, "is the input file"},
        {{"stamp", "--login", "a", "--service", "b", "-o", dir / "o.exe", input, input}, "more than one input"},
        {{"stamp", "--login", "a", "--service", "b", "--bogus", input}, "unknown option --bogus"},
        {{"stamp", "--login"}, "option --login needs a value"},
        {{"show"}, "show needs exactly one file"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.message);
        const Run run = Pack(c.args);
        CHECK(run.exit == PackExit::Usage);
        CHECK(run.err.find(c.message) != std::string::npos);
    }
    // These checks after the loop cover all rows at once: no usage error may alter the input or
    // add a file.
    CHECK(ReadFileBytes(input) == kImage);
    CHECK(dir.Entries() == std::vector<std::string>{"shell.exe"});
}

TEST_CASE("show tells what the shell would take, or that there is no block") {
    struct Case {
        const char* name;
        Bytes file;
        PackExit exit;
        std::vector<std::string> lines;
    };
    PeFixture signedAfterStamp;
    // The certificate starts 8 bytes past the image end, leaving room for the block "a|b" padded
    // with zero bytes to 8 before "certific".
    signedAfterStamp.certificateOffset = static_cast<uint32_t>(kImage.size() + 8);
    signedAfterStamp.certificateSize = 8;
    PeFixture signedOnly;
    signedOnly.certificateOffset = static_cast<uint32_t>(kImage.size());
    signedOnly.certificateSize = 8;
    // A lone zero byte is an empty block and counts as none, while text without "|" is a block
    // that fills neither field. Bytes outside printable ASCII and the backslash are shown as \x
    // escapes, so 0x01, '\' and 0xE9 print as \x01, \x5C and \xE9 while '|' stays. Text with no
    // zero byte in its first 256 bytes still exits Ok but is called malformed.
    const Case cases[] = {
        {"nothing appended", kImage, PackExit::NoBlock, {"no launch block"}},
        {"a zero byte only", Concat(kImage, std::string(1, '\0')), PackExit::NoBlock, {"no launch block"}},
        {"one address without \"|\"", Concat(kImage, "http://only"), PackExit::Ok,
         {"uses neither field", "login page (field 0): (none)", "customer service (field 1): (none)"}},
        {"a leading \"|\"", Concat(kImage, "|http://x"), PackExit::Ok,
         {"login page (field 0): http://x", "customer service (field 1): (none)"}},
        {"signed after stamping", Concat(Concat(signedAfterStamp.Build(), std::string("a|b\0\0\0\0\0", 8)), "certific"),
         PackExit::Ok, {"login page (field 0): a", "customer service (field 1): b"}},
        {"signed without a block", Concat(signedOnly.Build(), "certific"), PackExit::NoBlock, {"no launch block"}},
        {"unprintable bytes are escaped", Concat(kImage, "a\x01\\|\xE9"), PackExit::Ok,
         {"text: a\\x01\\x5C|\\xE9"}},
        {"no zero byte in the first 256 bytes", Concat(kImage, std::string(300, 'z')), PackExit::Ok,
         {"256 bytes", "malformed"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TempDir dir;
        const std::string file = dir / "shell.exe";
        WriteFileBytes(file, c.file);
        const Run run = Pack({"show", file});
        CHECK(run.exit == c.exit);
        for (const std::string& line : c.lines) {
            CAPTURE(line);
            CHECK(run.out.find(line) != std::string::npos);
        }
        // show only reads, so every file must come back unchanged.
        CHECK(ReadFileBytes(file) == c.file);
    }
}

#ifndef _WIN32
TEST_CASE("the stamped copy keeps the input's permissions") {
    TempDir dir;
    const std::string input = dir / "shell.exe", output = dir / "out.exe";
    WriteFileBytes(input, kImage);
    // owner_all with group read and execute is mode 0750, which the new output must take over from
    // the input.
    fs::permissions(input, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    REQUIRE(Stamp("a", "b", input, output).exit == PackExit::Ok);
    CHECK(fs::status(output).permissions() == (fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec));
}
#endif

TEST_CASE("--help lists the commands and every exit code") {
    const Run run = Pack({"--help"});
    CHECK(run.exit == PackExit::Ok);
    for (const char* text : {"stamp", "show", "0  success", "8  show: the file has no launch block"}) {
        CAPTURE(text);
        CHECK(run.out.find(text) != std::string::npos);
    }
}

TEST_CASE("a file too large to be a shell is refused before it is read") {
    TempDir dir;
    const std::string input = dir / "huge.exe";
    WriteFileBytes(input, kImage);
    // (256 << 20) + 1 = 268,435,457 bytes, one past 256 MiB; the size alone must cause the
    // refusal, without the file being read.
    fs::resize_file(input, (uintmax_t{256} << 20) + 1);  // sparse where the file system allows
    const Run run = Stamp("a", "b", input, dir / "out.exe");
    CHECK(run.exit == PackExit::Io);
    CHECK(run.err.find("larger than 256 MiB") != std::string::npos);
    CHECK(dir.Entries() == std::vector<std::string>{"huge.exe"});
}

TEST_CASE("show lists the resources a shell carries and the processor its manifest names") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        auto make = [](ResourceKey type, ResourceKey name, uint16_t language, const std::string& bytes) {
            Resource resource;
            resource.type = type;
            resource.name = name;
            resource.language = language;
            resource.data.assign(bytes.begin(), bytes.end());
            return resource;
        };
        const std::string manifest = kind == PeKind::Pe32 ? "<assemblyIdentity processorArchitecture=\"x86\"/>"
                                                           : "<assemblyIdentity processorArchitecture=\"amd64\"/>";
        const std::vector<Resource> resources = {
            make(ResourceKey::Name(u"ZIPRES"), ResourceKey::Number(101), 1033, "PK\x03\x04"),
            make(ResourceKey::Number(restype::kMenu), ResourceKey::Number(105), 2052, "menu"),
            make(ResourceKey::Number(restype::kManifest), ResourceKey::Number(1), 1033, manifest),
        };
        // The section is built for address 0x3000, the address the second fixture section gets
        // below, since its data entries hold image-relative addresses.
        const Bytes section = BuildResourceSection(resources, 0x3000);
        PeFixture fixture(kind);
        fixture.sections = {{0x200, 0x200, 0x1000}, {0x400, 0x400, 0x3000, section}};
        fixture.resourceRva = 0x3000;
        fixture.resourceSize = static_cast<uint32_t>(section.size());
        TempDir dir;
        const std::string file = dir / "shell.exe";
        WriteFileBytes(file, fixture.Build());
        const Run run = Pack({"show", file});
        // The image has resources but no launch block, so show lists them while exiting with
        // NoBlock.
        CHECK(run.exit == PackExit::NoBlock);
        // A named type is printed in quotes, a numbered one by its symbolic name, and the manifest
        // line adds the processorArchitecture value found in the manifest.
        for (const std::string& line : {std::string("  \"ZIPRES\" 101 language 1033: 4 bytes\n"),
                                       std::string("  MENU 105 language 2052: 4 bytes\n"),
                                       std::string("  MANIFEST 1 language 1033: ") + std::to_string(manifest.size()) +
                                           " bytes, for processor " + (kind == PeKind::Pe32 ? "x86" : "amd64")}) {
            CAPTURE(line);
            CHECK(run.out.find(line) != std::string::npos);
        }
    }
    // An image without resources says so instead of listing nothing.
    TempDir dir;
    WriteFileBytes(dir / "bare.exe", kImage);
    CHECK(Pack({"show", dir / "bare.exe"}).out.find("resources: none (the image has no resource directory)") !=
          std::string::npos);
}

TEST_CASE("an output that exists and is not a regular file is refused and left as it is") {
    TempDir dir;
    const std::string input = dir / "shell.exe";
    WriteFileBytes(input, kImage);
    fs::create_directory(dir / "folder.exe");
    std::vector<std::string> outputs = {dir / "folder.exe"};
#ifndef _WIN32
    // A named pipe stands in for a device such as /dev/null: renaming over it
    // would replace the node with a regular file.
    REQUIRE(mkfifo((dir / "pipe.exe").c_str(), 0600) == 0);
    outputs.push_back(dir / "pipe.exe");
    // A link whose target does not exist must be refused as well, not followed.
    fs::create_symlink(dir / "nowhere.exe", dir / "dangling.exe");
    outputs.push_back(dir / "dangling.exe");
#endif
    for (const std::string& output : outputs) {
        CAPTURE(output);
        const Run run = Stamp("http://login", "http://help", input, output);
        CHECK(run.exit == PackExit::Io);
        CHECK(run.err.find("nothing was written") != std::string::npos);
        CHECK(run.out.empty());
    }
    CHECK(fs::is_directory(dir / "folder.exe"));
    CHECK(fs::is_empty(dir / "folder.exe"));
#ifndef _WIN32
    CHECK(fs::is_fifo(dir / "pipe.exe"));
    CHECK(fs::is_symlink(dir / "dangling.exe"));
    // The exact listing shows nothing new appeared: no temporary file, and no nowhere.exe created
    // through the dangling link.
    CHECK(dir.Entries() == std::vector<std::string>{"dangling.exe", "folder.exe", "pipe.exe", "shell.exe"});
#endif
    CHECK(ReadFileBytes(input) == kImage);
}

#ifndef _WIN32
TEST_CASE("a symbolic link as output or in-place input: the file it names is stamped, the link stays") {
    TempDir dir;
    fs::create_directories(dir / "real");
    const std::string shell = dir / "real/shell.exe";
    SUBCASE("--in-place on a link to the shell") {
        WriteFileBytes(shell, kImage);
        // This link holds an absolute path; the second subcase uses a relative one.
        fs::create_symlink(shell, dir / "link.exe");
        const Run run = Pack({"stamp", "--login", "a", "--service", "b", "--in-place", dir / "link.exe"});
        REQUIRE(run.exit == PackExit::Ok);
        CHECK(fs::is_symlink(dir / "link.exe"));
        CHECK(ReadFileBytes(shell) == Stamped(kImage, std::string("a|b") + '\0'));
    }
    SUBCASE("-o naming a link to an earlier copy") {
        const std::string input = dir / "input.exe";
        WriteFileBytes(input, kImage);
        WriteFileBytes(shell, Concat(kImage, std::string("old|x") + '\0'));
        // The relative target is resolved from the link's folder, not the working directory, so it
        // names real/shell.exe.
        fs::create_symlink(fs::path("real") / "shell.exe", dir / "link.exe");   // a relative link
        const Run run = Stamp("a", "b", input, dir / "link.exe");
        REQUIRE(run.exit == PackExit::Ok);
        CHECK(fs::is_symlink(dir / "link.exe"));
        CHECK(ReadFileBytes(shell) == Stamped(kImage, std::string("a|b") + '\0'));
        CHECK(ReadFileBytes(input) == kImage);
    }
    // The temporary file was made beside the file the link names, and is gone.
    for (const auto& entry : fs::directory_iterator(dir / "real")) CHECK(entry.path().filename() == "shell.exe");
}
#endif

TEST_CASE("a resource directory of tables laid over each other is refused at once by brand and show") {
    // Half a megabyte whose 2,000 language tables each list 61,440 entries:
    // 123 million resources, were the tables followed.
    const Bytes directory = OverlaidResourceDirectory(0x2000, 2000, 61440);
    PeFixture fixture;
    // The raw size is the directory's length rounded up to a multiple of 0x200: 1000 bytes would
    // give 0x400.
    const uint32_t raw = static_cast<uint32_t>((directory.size() + 0x1FF) / 0x200 * 0x200);
    fixture.sections = {{0x200, 0x200, 0x1000}, {0x400, raw, 0x2000, directory}};
    fixture.resourceRva = 0x2000;
    fixture.resourceSize = static_cast<uint32_t>(directory.size());
    TempDir dir;
    const std::string shell = dir / "shell.exe", settings = dir / "settings.xml";
    const Bytes file = fixture.Build();
    // Under 1 MiB the file is far below the 256 MiB limit, so only the overlap check can refuse
    // it.
    REQUIRE(file.size() < (1u << 20));
    WriteFileBytes(shell, file);
    testsupport::WriteFileText(settings, "<microClient><clientName value=\"A\"/></microClient>");

    const auto started = std::chrono::steady_clock::now();
    const Run brand = Pack({"brand", "--settings", settings, "-o", dir / "out.exe", shell});
    CHECK(brand.exit == PackExit::NotImage);
    CHECK(brand.err.find("resource tables lie over each other") != std::string::npos);
    const Run show = Pack({"show", shell});
    CHECK(show.out.find("resources: none (two resource tables lie over each other)") != std::string::npos);
    // The 10-second bound shows the refusal comes without following the tables' 123 million
    // entries.
    CHECK(std::chrono::steady_clock::now() - started < std::chrono::seconds(10));
    // Neither command leaves an output or a temporary file.
    CHECK(dir.Entries() == std::vector<std::string>{"settings.xml", "shell.exe"});
}

TEST_CASE("stamp sets the PE checksum as brand does: the same addresses give the same bytes") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        TempDir dir;
        const std::string input = dir / "shell.exe";
        WriteFileBytes(input, packtest::MakeImage(kind, false).bytes);
        REQUIRE(Stamp("http://login", "http://help", input, dir / "stamped.exe").exit == PackExit::Ok);
        // brand given only the two addresses must produce the same bytes as stamp, checksum
        // included.
        REQUIRE(Pack({"brand", "--login", "http://login", "--service", "http://help", "-o", dir / "branded.exe", input})
                    .exit == PackExit::Ok);
        const Bytes stamped = ReadFileBytes(dir / "stamped.exe");
        CHECK(stamped == ReadFileBytes(dir / "branded.exe"));
        PeImageInfo info;
        REQUIRE(ReadPeImage(stamped.data(), stamped.size(), info) == PeStatus::Ok);
        // The checksum field lies kCheckSumOffset bytes into the optional header; PeChecksum is
        // given that position and must agree with the stored value.
        const uint64_t at = info.OptionalHeaderOffset() + pe::kCheckSumOffset;
        CHECK(LoadLe32(stamped.data() + at) == PeChecksum(stamped, at));
        // A nonzero stored value shows a checksum was written at all.
        CHECK(LoadLe32(stamped.data() + at) != 0);
    }
}
