/*
 * Tests the rewrite of a PE image's resource section for both PE kinds. Each case builds a fixture
 * image with MakeImage, passes it through ReplaceResourceSection by way of Rewrite, and compares
 * the re-read result with the original. A resource section that sits between code and relocations
 * is moved to a new last section. One that is already last is rewritten in place, so rewriting
 * twice gives the same bytes. Images the rewrite cannot handle are refused with a reason and leave
 * the output as the test set it, and the last case pins down the checksum arithmetic.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/pack/pack_fixture.h"
#include "tests/support/pe_fixture.h"
#include "toolkit/core/byte_view.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/resource_section.h"

using namespace packtest;

namespace {

// Fails the test with the rewrite's own reason on refusal, then parses the written bytes again
// with ReadPeImage, so the checks see the header values stored in the output rather than values
// the rewrite merely reported.
Image Rewrite(const Image& image, const std::vector<Resource>& resources) {
    Image out;
    std::string why;
    REQUIRE_MESSAGE(ReplaceResourceSection(image.bytes, image.info, resources, out.bytes, why), why);
    REQUIRE(ReadPeImage(out.bytes.data(), out.bytes.size(), out.info) == PeStatus::Ok);
    return out;
}

}  // namespace

TEST_CASE("resources between code and relocations move to a new last section; nothing else moves") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        const Image original = MakeImage(kind, false);
        const std::string package(5000, 'Z');   // larger than the whole old section
        std::vector<Resource> wanted = ShellResources(package);
        const Image branded = Rewrite(original, wanted);

        // Code and relocations keep their addresses and bytes.
        CHECK(SectionBytes(branded, kTextRva) == SectionBytes(original, kTextRva));
        CHECK(SectionBytes(branded, kRelocRva) == SectionBytes(original, kRelocRva));
        // The old section keeps its place in memory, with no bytes in the file.
        const PeSection* freed = SectionAt(branded.info, kResourceRva);
        REQUIRE(freed != nullptr);
        CHECK(std::string(freed->name) == kFreedResourceSectionName);
        CHECK(freed->rawSize == 0);
        // The freed section keeps its virtual size, so the addresses of the sections around it
        // stay where they were.
        CHECK(freed->virtualSize == SectionAt(original.info, kResourceRva)->virtualSize);
        // The resources are in a new last section, after the relocations.
        REQUIRE(branded.info.sections.size() == 4);
        const PeSection& fresh = branded.info.sections.back();
        CHECK(std::string(fresh.name) == ".rsrc");
        // 0x4000 is the first address past the relocations in this fixture, since the new section
        // is placed after them.
        CHECK(fresh.virtualAddress == 0x4000);
        CHECK(branded.info.resourceRva == 0x4000);
        CHECK(branded.info.resourceSize == fresh.virtualSize);
        // SizeOfImage is the new section's end rounded up to 0x1000; for example, a virtual size
        // of 0x1500 gives 0x4000 + 0x2000 = 0x6000.
        CHECK(branded.info.sizeOfImage == 0x4000 + (fresh.virtualSize + 0xFFF) / 0x1000 * 0x1000);
        CHECK(fresh.rawSize % 0x200 == 0);
        // No dead copy: the file lost the old section's bytes and gained the new one's.
        CHECK(branded.bytes.size() == original.bytes.size() - 0x400 + fresh.rawSize);
        CHECK(branded.info.dataEnd == branded.bytes.size());

        const std::vector<Resource> read = ResourcesOf(branded);
        REQUIRE(read.size() == wanted.size());
        // The package is found by type name ZIPRES, id 101 and language 1033, and its 5000 bytes
        // must come back whole.
        const Resource* skin = FindResource(read, ResourceKey::Name(u"ZIPRES"), ResourceKey::Number(101), 1033);
        REQUIRE(skin != nullptr);
        CHECK(std::string(skin->data.begin(), skin->data.end()) == package);
    }
}

TEST_CASE("a resource section that ends the image is rewritten where it is, larger or smaller") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        const Image original = MakeImage(kind, true);
        // 20 bytes shrinks the section and 9000 grows it; in both cases it stays at 0x4000, its
        // data stays at file offset 0x600, and the file ends with that data.
        for (size_t size : {size_t{20}, size_t{9000}}) {
            CAPTURE(size);
            const Image branded = Rewrite(original, ShellResources(std::string(size, 'P')));
            CHECK(branded.info.sections.size() == 3);
            CHECK(SectionBytes(branded, kTextRva) == SectionBytes(original, kTextRva));
            CHECK(SectionBytes(branded, kRelocRva) == SectionBytes(original, kRelocRva));
            const PeSection& resources = branded.info.sections.back();
            CHECK(resources.virtualAddress == 0x4000);
            CHECK(resources.rawPointer == 0x600);
            CHECK(branded.bytes.size() == 0x600 + resources.rawSize);
            CHECK(branded.info.sizeOfImage == 0x4000 + (resources.virtualSize + 0xFFF) / 0x1000 * 0x1000);
        }
    }
}

TEST_CASE("replacing one resource leaves every other resource's bytes as they were, branded twice") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        const Image original = MakeImage(kind, false);
        std::vector<Resource> wanted = ResourcesOf(original);
        for (Resource& resource : wanted)
            if (resource.type == ResourceKey::Name(u"XML")) resource.data.assign(3000, 'x');
        const Image once = Rewrite(original, wanted);
        // The second brand finds the resources last and rewrites them in place.
        const Image twice = Rewrite(once, wanted);
        CHECK(twice.info.sections.size() == once.info.sections.size());
        // Identical bytes show that rewriting in place is repeatable: the same resources give the
        // same output.
        CHECK(twice.bytes == once.bytes);
        const std::vector<Resource> before = ResourcesOf(original);
        const std::vector<Resource> after = ResourcesOf(twice);
        REQUIRE(after.size() == before.size());
        for (const Resource& resource : before) {
            const Resource* kept = FindResource(after, resource.type, resource.name, resource.language);
            REQUIRE(kept != nullptr);
            if (resource.type == ResourceKey::Name(u"XML")) {
                CHECK(kept->data == Bytes(3000, 'x'));
            } else {
                CHECK(kept->data == resource.data);
            }
        }
    }
}

TEST_CASE("an image whose section table has no room for another section is refused and left alone") {
    Image image = MakeImage(PeKind::Pe32, false);
    // Headers that end right after the section table, as a tightly linked image's may.
    const uint64_t tableEnd = image.info.sectionTableOffset + image.info.sections.size() * pe::kSectionEntrySize;
    StoreLe32(image.bytes.data() + image.info.OptionalHeaderOffset() + pe::kSizeOfHeadersOffset,
              static_cast<uint32_t>(tableEnd));
    // Parsed again so that info carries the lowered header size the rewrite must honour.
    REQUIRE(ReadPeImage(image.bytes.data(), image.bytes.size(), image.info) == PeStatus::Ok);
    // Starting with non-empty output shows that a refusal neither writes to nor clears out.
    Bytes out = {1, 2, 3};
    std::string why;
    CHECK_FALSE(ReplaceResourceSection(image.bytes, image.info, ShellResources("PK"), out, why));
    CHECK(why.find("no room") != std::string::npos);
    CHECK(out == Bytes{1, 2, 3});
}

TEST_CASE("images the rewrite cannot understand are refused with the reason") {
    struct Case {
        const char* name;
        void (*bend)(Image&);
        const char* reason;
    };
    // Each case alters only the parsed info, except the one that appends a byte, so the rewrite
    // has to catch info that disagrees with the bytes. In this fixture .text occupies 0x200 to
    // 0x400 of the file.
    const Case cases[] = {
        {"no resources", [](Image& i) { i.info.resourceRva = 0; }, "no resource section"},
        {"a directory inside its section", [](Image& i) { i.info.resourceRva += 0x10; }, "does not start a section"},
        {"a file alignment of 3", [](Image& i) { i.info.fileAlignment = 3; }, "alignments"},
        {"bytes after the data end", [](Image& i) { i.bytes.push_back(0); }, "does not end where"},
        {"headers said to end after the code's data starts", [](Image& i) { i.info.sizeOfHeaders = 0x400; },
         "the data of section 1 \".text\" starts at offset 0x200, inside the headers"},
        {"the resources' data said to start inside the code's", [](Image& i) { i.info.sections[1].rawPointer = 0x200; },
         "the data of section 1 \".text\" (0x200 to 0x400) and of section 2 \".rsrc\" (0x200 to 0x600) overlap"},
        {"NT headers said to lie past the end of the image", [](Image& i) { i.info.ntOffset = i.bytes.size(); },
         "the headers of the rewritten image would not lie within it"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Image image = MakeImage(PeKind::Pe32Plus, false);
        c.bend(image);
        Bytes out;
        std::string why;
        CHECK_FALSE(ReplaceResourceSection(image.bytes, image.info, ShellResources("PK"), out, why));
        CHECK(why.find(c.reason) != std::string::npos);
        CHECK(out.empty());
    }
}

TEST_CASE("the checksum is the one's complement sum of the file's words without its own field, plus its length") {
    struct Case {
        Bytes file;
        uint64_t checksumAt;
        uint32_t expected;
    };
    // Words are read little-endian and a trailing odd byte counts as a word's low byte: 0x0001 +
    // 0xFFFF folds to 0x0001, adding 0x0002 gives 0x0003, and adding the length 5 gives 8. A
    // checksumAt past the end zeroes nothing.
    const Case cases[] = {
        {{}, 0, 0},
        {{0x01, 0x00, 0xFF, 0xFF, 0x02}, 100, 0x0003 + 5},   // 0x0001 + 0xFFFF folds to 0x0001
        {{0x01, 0x00, 0xFF, 0xFF, 0x02}, 2, 0x0001 + 5},     // the field (bytes 2 to 5) counts as zero
        {{0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x78, 0x56}, 2, 0x1234 + 0x5678 + 8},
    };
    for (const Case& c : cases) CHECK(PeChecksum(c.file, c.checksumAt) == c.expected);

    // Set and read back: the field then holds the sum of the rest.
    Image image = MakeImage(PeKind::Pe32, true);
    SetPeChecksum(image.bytes, image.info);
    const uint64_t at = image.info.OptionalHeaderOffset() + pe::kCheckSumOffset;
    // The stored field must equal the sum computed with that field treated as zero, so setting it
    // does not change its own result.
    CHECK(LoadLe32(image.bytes.data() + at) == PeChecksum(image.bytes, at));
    // A nonzero value shows the setter wrote a sum rather than leaving the field at zero.
    CHECK(LoadLe32(image.bytes.data() + at) != 0);
}
