/*
 * Builds what the mc-pack tests share. TempDir makes a randomly named folder under the system
 * temporary directory and removes it with everything in it on destruction, and Pack calls RunPack
 * in the same process, returning its exit code with the captured output and error text. MakeImage
 * lays out three sections through PeFixture, builds the resource section for the address it will
 * occupy, and parses the result back, so each Image carries the PeImageInfo that SectionAt,
 * SectionBytes and ResourcesOf read. MakeIcoFile writes an icon file byte by byte.
 */
#include "tests/pack/pack_fixture.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "tests/support/pe_fixture.h"
#include "toolkit/core/byte_view.h"

namespace fs = std::filesystem;

namespace packtest {

TempDir::TempDir() {
    std::random_device random;
    // The name comes from one random_device draw, so tests running at the same time get separate
    // folders in practice.
    m_path = fs::temp_directory_path() / ("mc-pack-test-" + std::to_string(random()));
    fs::create_directories(m_path);
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::vector<std::string> TempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename().string());
    // Sorting makes the list independent of the order the directory yields, so tests compare it
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

Run Pack(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const PackExit exit = RunPack(args, out, err);
    return Run{exit, out.str(), err.str()};
}

Resource MakeResource(ResourceKey type, ResourceKey name, uint16_t language, const std::string& bytes) {
    Resource resource;
    resource.type = std::move(type);
    resource.name = std::move(name);
    resource.language = language;
    resource.data.assign(bytes.begin(), bytes.end());
    return resource;
}

std::vector<Resource> ShellResources(const std::string& package) {
    return {
        MakeResource(ResourceKey::Name(u"ZIPRES"), ResourceKey::Number(101), 1033, package),
        MakeResource(ResourceKey::Name(u"XML"), ResourceKey::Number(104), 1033, "<microClient/>"),
        MakeResource(ResourceKey::Number(restype::kMenu), ResourceKey::Number(105), 2052, "menu"),
        MakeResource(ResourceKey::Number(restype::kManifest), ResourceKey::Number(1), 1033, "<assembly/>"),
    };
}

Image MakeImage(PeKind kind, bool resourcesLast) { return MakeImage(kind, resourcesLast, ShellResources("PK old package")); }

Image MakeImage(PeKind kind, bool resourcesLast, const std::vector<Resource>& shellResources) {
    PeFixture fixture(kind);
    // Resource data entries hold addresses relative to the image, so the section is built for the
    // address it will occupy: 0x4000 when it comes last, kResourceRva (0x2000) otherwise.
    const uint32_t resourceRva = resourcesLast ? 0x4000 : kResourceRva;
    const Bytes resources = BuildResourceSection(shellResources, resourceRva);
    REQUIRE(resources.size() <= 0x400);
    const Bytes code(0x200, 0xC3);
    const Bytes relocations(0x200, 0xEE);
    // The resource section's true length, used as the directory size and as the .rsrc entry's last
    // field, while its raw size stays padded to 0x400.
    const uint32_t used = static_cast<uint32_t>(resources.size());
    if (resourcesLast) {
        // Each entry is raw offset, raw size, address, data and name. With resources last the raw
        // data runs from 0x200 to 0xA00, and sizeOfImage is 0x5000, one 0x1000 step past .rsrc's
        // address 0x4000.
        fixture.sections = {{0x200, 0x200, kTextRva, code, ".text"},
                            {0x400, 0x200, kRelocRva, relocations, ".reloc"},
                            {0x600, 0x400, 0x4000, resources, ".rsrc", used}};
        fixture.sizeOfImage = 0x5000;
    } else {
        fixture.sections = {{0x200, 0x200, kTextRva, code, ".text"},
                            {0x400, 0x400, kResourceRva, resources, ".rsrc", used},
                            {0x800, 0x200, kRelocRva, relocations, ".reloc"}};
        fixture.sizeOfImage = 0x4000;
    }
    fixture.resourceRva = resourceRva;
    fixture.resourceSize = used;
    Image image;
    image.bytes = fixture.Build();
    // Reading the built bytes back fills image.info, and a fixture the PE reader rejects fails the
    // test here rather than in a later check.
    REQUIRE(ReadPeImage(image.bytes.data(), image.bytes.size(), image.info) == PeStatus::Ok);
    return image;
}

const PeSection* SectionAt(const PeImageInfo& info, uint32_t rva) {
    // Only an exact match of a section's start address counts; an address inside a section gives
    // null.
    for (const PeSection& section : info.sections)
        if (section.virtualAddress == rva) return &section;
    return nullptr;
}

Bytes SectionBytes(const Image& image, uint32_t rva) {
    const PeSection* section = SectionAt(image.info, rva);
    REQUIRE(section != nullptr);
    REQUIRE(uint64_t{section->rawPointer} + section->rawSize <= image.bytes.size());
    return Bytes(image.bytes.begin() + section->rawPointer, image.bytes.begin() + section->rawPointer + section->rawSize);
}

std::vector<Resource> ResourcesOf(const Image& image) {
    std::vector<Resource> resources;
    REQUIRE(ReadResources(image.bytes.data(), image.bytes.size(), image.info, resources) == ResourceStatus::Ok);
    return resources;
}

Bytes MakeIcoFile(const std::vector<int>& sides, uint32_t colour) {
    // Each image: a BITMAPINFOHEADER (height counting colour and mask rows),
    // the 32-bit colour rows, then the 1-bit mask rows padded to 4 bytes.
    std::vector<Bytes> images;
    for (int side : sides) {
        // The mask has one bit per pixel, each row rounded up to whole 32-bit words: side 16 gives
        // 4 bytes and side 48 gives 8, so a 16-pixel image is 40 + 1024 + 64 = 1128 bytes.
        const uint32_t maskRow = static_cast<uint32_t>((side + 31) / 32 * 4);
        Bytes image(40 + static_cast<size_t>(side) * side * 4 + maskRow * side, 0);
        StoreLe32(image.data(), 40);
        StoreLe32(image.data() + 4, static_cast<uint32_t>(side));
        StoreLe32(image.data() + 8, static_cast<uint32_t>(2 * side));
        StoreLe16(image.data() + 12, 1);
        StoreLe16(image.data() + 14, 32);
        for (int i = 0; i < side * side; ++i) StoreLe32(image.data() + 40 + 4 * i, colour);
        images.push_back(std::move(image));
    }
    Bytes ico(6 + 16 * images.size(), 0);
    StoreLe16(ico.data() + 2, 1);
    StoreLe16(ico.data() + 4, static_cast<uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        uint8_t* entry = ico.data() + 6 + 16 * i;
        entry[0] = static_cast<uint8_t>(sides[i] >= 256 ? 0 : sides[i]);
        entry[1] = entry[0];
        StoreLe16(entry + 4, 1);
        StoreLe16(entry + 6, 32);
        StoreLe32(entry + 8, static_cast<uint32_t>(images[i].size()));
        // The offset is read before this image is appended, so it is where the image starts: 6 +
        // 16 × count for the first, and the end of the previous image for each later one.
        StoreLe32(entry + 12, static_cast<uint32_t>(ico.size()));
        ico.insert(ico.end(), images[i].begin(), images[i].end());
    }
    return ico;
}

}  // namespace packtest
