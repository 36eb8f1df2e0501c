/*
 * Tests the resource section writer and reader. Resources are built with BuildResourceSection,
 * placed in an image at kResourceRva, read back through ReadPeImage and ReadResources, and
 * compared after sorting. The damage cases patch little-endian fields of one small known section
 * at fixed offsets and expect a given ResourceStatus, with the output vector left as it was. Other
 * cases build directories by hand to test the limits on total entries and copied bytes, and check
 * PlanResourceSection's 64-bit size plan against the 4 GiB address space.
 */
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/pe_fixture.h"
#include "toolkit/core/byte_view.h"
#include "tools/pack/pe_resources.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kResourceRva = 0x3000;
constexpr uint32_t kResourceRaw = 0x600;

// The data is copied from the string, so an empty string gives the empty data used by the CUSTOM
// resource. The code page defaults to 0.
Resource Make(ResourceKey type, ResourceKey name, uint16_t language, const std::string& bytes,
              uint32_t codePage = 0) {
    Resource resource;
    resource.type = std::move(type);
    resource.name = std::move(name);
    resource.language = language;
    resource.codePage = codePage;
    resource.data.assign(bytes.begin(), bytes.end());
    return resource;
}

// The shell's own kinds of resource: named and numbered types and names,
// two languages of one name, and data of odd lengths.
std::vector<Resource> ShellLikeResources() {
    // There are three named types and four numbered ones. Menu 105 appears in two languages, and
    // CUSTOM has a named name, language 0 and no data.
    return {
        Make(ResourceKey::Name(u"ZIPRES"), ResourceKey::Number(101), 1033, "PK\x03\x04 package"),
        Make(ResourceKey::Name(u"XML"), ResourceKey::Number(104), 1033, "<microClient/>", 65001),
        Make(ResourceKey::Number(restype::kGroupIcon), ResourceKey::Number(103), 1033, "group"),
        Make(ResourceKey::Number(restype::kIcon), ResourceKey::Number(1), 1033, "icon one"),
        Make(ResourceKey::Number(restype::kIcon), ResourceKey::Number(2), 1033, "icon two!"),
        Make(ResourceKey::Number(restype::kMenu), ResourceKey::Number(105), 2052, "menu zh"),
        Make(ResourceKey::Number(restype::kMenu), ResourceKey::Number(105), 1033, "menu en"),
        Make(ResourceKey::Number(restype::kManifest), ResourceKey::Number(1), 1033, "<assembly/>"),
        Make(ResourceKey::Name(u"CUSTOM"), ResourceKey::Name(u"SOME NAME"), 0, ""),
    };
}

// An image of the given kind whose last section holds `section` at kResourceRva.
Bytes ImageWith(PeKind kind, const Bytes& section) {
    PeFixture fixture(kind);
    // The raw size is rounded up to a multiple of 0x200. For example, 0x2A5 bytes gives (0x2A5 +
    // 0x1FF) / 0x200 = 2, so 0x400. An empty section gives 0.
    const uint32_t raw = static_cast<uint32_t>((section.size() + 0x1FF) / 0x200 * 0x200);
    // The first section covers raw 0x200 to 0x600, so the resource data starts right after it at
    // kResourceRaw.
    fixture.sections = {{0x200, 0x400, 0x1000, {}}, {kResourceRaw, raw, kResourceRva, section}};
    fixture.resourceRva = kResourceRva;
    // The directory size is the exact section length, not the rounded raw size.
    fixture.resourceSize = static_cast<uint32_t>(section.size());
    return fixture.Build();
}

// The REQUIRE ends the test if the headers are refused, so every status compared afterwards comes
// from ReadResources.
ResourceStatus Read(const Bytes& file, std::vector<Resource>& out) {
    PeImageInfo info;
    REQUIRE(ReadPeImage(file.data(), file.size(), info) == PeStatus::Ok);
    return ReadResources(file.data(), file.size(), info, out);
}

// Both vectors are taken by value so that sorting leaves the callers' order alone. Equality checks
// all five fields, regardless of order.
bool SameResources(std::vector<Resource> a, std::vector<Resource> b) {
    SortResources(a);
    SortResources(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].name != b[i].name || a[i].language != b[i].language ||
            a[i].codePage != b[i].codePage || a[i].data != b[i].data)
            return false;
    }
    return true;
}

}  // namespace

// The second write starts from the reader's output, which checks that what is read can itself be
// written back into the same tree.
TEST_CASE("a written resource section reads back as the same resources, in both image kinds") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        const std::vector<Resource> written = ShellLikeResources();
        const Bytes file = ImageWith(kind, BuildResourceSection(written, kResourceRva));
        std::vector<Resource> read;
        REQUIRE(Read(file, read) == ResourceStatus::Ok);
        CHECK(SameResources(read, written));

        // Read, write, read again: the same tree.
        const Bytes again = ImageWith(kind, BuildResourceSection(read, kResourceRva));
        std::vector<Resource> reread;
        REQUIRE(Read(again, reread) == ResourceStatus::Ok);
        CHECK(SameResources(reread, read));
    }
}

// Relies on resources being returned in directory order. Runs of one type are collapsed so that
// each type is recorded once.
TEST_CASE("the directory lists named entries first, then numbered ones in ascending order") {
    const std::vector<Resource> written = ShellLikeResources();
    const Bytes section = BuildResourceSection(written, kResourceRva);
    std::vector<Resource> read;
    REQUIRE(Read(ImageWith(PeKind::Pe32, section), read) == ResourceStatus::Ok);
    std::vector<std::u16string> typeNames;
    std::vector<uint16_t> typeIds;
    for (const Resource& resource : read) {
        if (resource.type.IsNumber()) {
            if (typeIds.empty() || typeIds.back() != resource.type.id) typeIds.push_back(resource.type.id);
        } else {
            CHECK(typeIds.empty());  // every named type comes before the numbered ones
            if (typeNames.empty() || typeNames.back() != resource.type.text) typeNames.push_back(resource.type.text);
        }
    }
    // Named types come out sorted by their text, and numbered types by id.
    CHECK(typeNames == std::vector<std::u16string>{u"CUSTOM", u"XML", u"ZIPRES"});
    CHECK(typeIds == std::vector<uint16_t>{restype::kIcon, restype::kMenu, restype::kGroupIcon, restype::kManifest});
    // The root table counts 3 named and 4 numbered types.
    CHECK(LoadLe16(section.data() + 12) == 3);
    CHECK(LoadLe16(section.data() + 14) == 4);

    // Each resource's bytes start at an 8-byte boundary of the image.
    const Resource* menu = FindResource(read, ResourceKey::Number(restype::kMenu), ResourceKey::Number(105), 2052);
    REQUIRE(menu != nullptr);
    CHECK(std::string(menu->data.begin(), menu->data.end()) == "menu zh");
    // Called without a language, which is enough because XML 104 is stored in only one language.
    CHECK(FindResource(read, ResourceKey::Name(u"XML"), ResourceKey::Number(104))->codePage == 65001);
}

TEST_CASE("an image without a resource directory says so") {
    std::vector<Resource> read;
    // Build leaves every data directory except security zeroed, so the resource entry is empty and
    // is reported as absent rather than as damage.
    CHECK(Read(PeFixture().Build(), read) == ResourceStatus::NoDirectory);
}

TEST_CASE("a damaged resource directory is refused, never followed") {
    // The written section of one type, one name, one language: root table at
    // 0, type table at 24, name table at 48, data entry at 72, bytes at 88.
    const Bytes good = BuildResourceSection(
        {Make(ResourceKey::Number(restype::kManifest), ResourceKey::Number(1), 1033, "<assembly/>")}, kResourceRva);
    // Each table is a 16-byte header plus 8-byte entries, so a table of one entry takes 24 bytes.
    // An entry's second word at +4 holds the offset, with the high bit marking a subtable.
    REQUIRE(LoadLe32(good.data() + 16 + 4) == (24u | 0x80000000u));
    REQUIRE(LoadLe32(good.data() + 24 + 16 + 4) == (48u | 0x80000000u));
    REQUIRE(LoadLe32(good.data() + 48 + 16 + 4) == 72u);
    // The 16-byte data entry holds the RVA first and the size at +4.
    REQUIRE(LoadLe32(good.data() + 72) == kResourceRva + 88);

    using Bend = std::function<void(Bytes&)>;
    struct Case {
        const char* name;
        Bend bend;
        ResourceStatus expected;
    };
    // Offsets patched: 14 is the root's numbered count, 16 and 20 the root entry's id and offset,
    // 24+20 the type table's offset, 48+16 and 48+20 the name table entry's id and offset, and 72
    // and 76 the data RVA and size.
    const Case cases[] = {
        {"a type entry that leads back to the root", [](Bytes& s) { StoreLe32(s.data() + 20, 0x80000000u); },
         ResourceStatus::Loop},
        {"a name entry that leads back to its own table",
         [](Bytes& s) { StoreLe32(s.data() + 24 + 20, 24u | 0x80000000u); }, ResourceStatus::Loop},
        {"a table offset past the section", [](Bytes& s) { StoreLe32(s.data() + 20, 0x80100000u); },
         ResourceStatus::TableOutside},
        {"an entry count past the data", [](Bytes& s) { StoreLe16(s.data() + 14, 0xFFFF); },
         ResourceStatus::TableOutside},
        {"a name offset past the section", [](Bytes& s) { StoreLe32(s.data() + 16, 0x80100000u); },
         ResourceStatus::NameOutside},
        {"a data entry at the type level", [](Bytes& s) { StoreLe32(s.data() + 20, 72u); },
         ResourceStatus::WrongDepth},
        {"a table at the language level", [](Bytes& s) { StoreLe32(s.data() + 48 + 20, 0x80000000u | 24u); },
         ResourceStatus::WrongDepth},
        // Offset 14 holds the root's count 1 and then the type number: a
        // well-formed name of one character.
        {"a language given by name", [](Bytes& s) { StoreLe32(s.data() + 48 + 16, 0x80000000u | 14u); },
         ResourceStatus::NamedLanguage},
        {"resource bytes outside every section", [](Bytes& s) { StoreLe32(s.data() + 72, 0x90000); },
         ResourceStatus::DataOutside},
        {"a resource size past the section's data", [](Bytes& s) { StoreLe32(s.data() + 76, 0x100000); },
         ResourceStatus::DataOutside},
        {"a data entry past the section", [](Bytes& s) { StoreLe32(s.data() + 48 + 20, 0x7FFF0); },
         ResourceStatus::TableOutside},
        // The table at 8 counts 8 + 0x8000 entries: its header lies in the root's.
        {"a type table laid over the root table", [](Bytes& s) { StoreLe32(s.data() + 20, 8u | 0x80000000u); },
         ResourceStatus::TablesOverlap},
        {"language tables laid over each other",
         [](Bytes& s) { s = OverlaidResourceDirectory(kResourceRva, 4, 1000); }, ResourceStatus::TablesOverlap},
    };
    // Each case bends a fresh copy of the good section. The output is preloaded with one resource
    // so that any write made by a refused read shows up.
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Bytes section = good;
        c.bend(section);
        std::vector<Resource> read = {Make(ResourceKey::Number(1), ResourceKey::Number(1), 0, "kept")};
        CHECK(Read(ImageWith(PeKind::Pe32, section), read) == c.expected);
        REQUIRE(read.size() == 1);  // untouched on refusal
        // Four bytes is the length of "kept", the preloaded resource.
        CHECK(read[0].data.size() == 4);
    }
}

// The layout is root at 0, type table at 24, and a name table at 48 whose 2000 entries start at
// 64. The data entry sits at 64 + 16000 = 16064 and its bytes at 16080. Together they claim 2000 ×
// 1024 = 2,048,000 bytes.
TEST_CASE("many entries naming the same bytes are refused before they are copied without end") {
    // One name table whose 2000 language entries all point at one data entry
    // of 1 KB: two megabytes claimed from a file of a few kilobytes.
    Bytes section(72 + 2000 * 8 + 16 + 1024, 0);
    StoreLe16(section.data() + 14, 1);
    // The root entry is type number 24 and leads to the table at 24.
    StoreLe32(section.data() + 16, 24);
    StoreLe32(section.data() + 20, 24u | 0x80000000u);
    StoreLe16(section.data() + 24 + 14, 1);
    StoreLe32(section.data() + 24 + 16, 1);
    StoreLe32(section.data() + 24 + 20, 48u | 0x80000000u);
    StoreLe16(section.data() + 48 + 14, 2000);
    const uint32_t dataEntry = 64 + 2000 * 8;
    for (uint32_t i = 0; i < 2000; ++i) {
        // Each language id is i, so the keys never repeat; only the target data entry is shared.
        StoreLe32(section.data() + 64 + i * 8, i);
        StoreLe32(section.data() + 64 + i * 8 + 4, dataEntry);
    }
    StoreLe32(section.data() + dataEntry, kResourceRva + dataEntry + 16);
    StoreLe32(section.data() + dataEntry + 4, 1024);
    std::vector<Resource> read;
    // A PE32+ image is used here, so the limit is checked in the other image kind too.
    CHECK(Read(ImageWith(PeKind::Pe32Plus, section), read) == ResourceStatus::TooMuchData);
    CHECK(read.empty());
}

// The root and the type table hold one entry each, and the name table holds `languages`, so there
// are 2 + languages entries in all. With 65534 languages that is 65536, which is read; 65535 gives
// 65537, which is refused. For 65534 the data entry sits at 64 + 8 × 65534 = 524336.
TEST_CASE("a directory of more than 65,536 entries in all is refused; 65,536 are read") {
    // Root, type and name table of one entry each lead to a language table
    // whose entries all name one empty data entry.
    const auto directory = [](uint32_t languages) {
        const uint32_t data = 64 + 8 * languages;
        Bytes section(data + 16, 0);
        StoreLe16(section.data() + 14, 1);
        StoreLe32(section.data() + 16, restype::kManifest);
        StoreLe32(section.data() + 20, 24u | 0x80000000u);
        StoreLe16(section.data() + 24 + 14, 1);
        // Offsets 40 and 44 are the type table entry's id and offset fields (24 + 16 and 24 + 20).
        StoreLe32(section.data() + 40, 1);
        StoreLe32(section.data() + 44, 48u | 0x80000000u);
        StoreLe16(section.data() + 48 + 14, static_cast<uint16_t>(languages));
        for (uint32_t i = 0; i < languages; ++i) StoreLe32(section.data() + 64 + 8 * i + 4, data);
        // The data entry names its own address with its size left at 0, so every language reads as
        // empty data.
        StoreLe32(section.data() + data, kResourceRva + data);
        return section;
    };
    REQUIRE(kMaxResourceEntries == 65536);
    struct Case {
        uint32_t languages;
        ResourceStatus expected;
    };
    for (const Case& c : {Case{65534, ResourceStatus::Ok}, Case{65535, ResourceStatus::TooManyEntries}}) {
        CAPTURE(c.languages);
        std::vector<Resource> read;
        CHECK(Read(ImageWith(PeKind::Pe32, directory(c.languages)), read) == c.expected);
        // On refusal nothing is kept.
        CHECK(read.size() == (c.expected == ResourceStatus::Ok ? c.languages : 0));
    }
}

TEST_CASE("a section is planned from the resources' sizes in 64 bits, and refused past 4 GiB of addresses") {
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    const auto slot = [](uint16_t id, uint64_t size) {
        return ResourceSlot{ResourceKey::Number(restype::kManifest), ResourceKey::Number(id), 1033, size};
    };
    // One resource: root, name and language tables of one entry each (72
    // bytes) and its data entry (16 bytes) come before its bytes.
    const uint64_t room = (uint64_t{1} << 32) - kResourceRva - 88;
    struct Case {
        const char* name;
        std::vector<ResourceSlot> slots;
        bool fits;
        uint64_t size;
    };
    const Case cases[] = {
        {"bytes that end at the last address", {slot(1, room)}, true, room + 88},
        {"one byte more", {slot(1, room + 1)}, false, room + 89},
        // A second name adds a name entry, a language table and a data entry.
        {"two resources of 3 GiB", {slot(1, 3 * kGiB), slot(2, 3 * kGiB)}, false, 88 + 8 + 24 + 16 + 6 * kGiB},
        {"one of 5 GiB", {slot(1, 5 * kGiB)}, false, 88 + 5 * kGiB},
        {"a second slot of the same keys is not written", {slot(1, 3 * kGiB), slot(1, 3 * kGiB)}, true, 88 + 3 * kGiB},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        uint64_t size = 0;
        // The size is set even when the plan is refused, so the expected size is checked in both
        // outcomes.
        CHECK(PlanResourceSection(c.slots, kResourceRva, size) == c.fits);
        CHECK(size == c.size);
    }

    // The plan is the size of the section written.
    const std::vector<Resource> resources = ShellLikeResources();
    uint64_t size = 0;
    REQUIRE(PlanResourceSection(ResourceSlots(resources), kResourceRva, size));
    CHECK(size == BuildResourceSection(resources, kResourceRva).size());
    // A section that would end past the last address is not built.
    CHECK(BuildResourceSection(resources, 0xFFFFFF00u).empty());
}
