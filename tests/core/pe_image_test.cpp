#include <doctest/doctest.h>

#include <functional>
#include <vector>

#include "tests/pack/pe_fixture.h"
#include "toolkit/core/pe_image.h"

namespace {

PeStatus Read(const std::vector<uint8_t>& file, PeImageInfo& info) {
    return ReadPeImage(file.data(), file.size(), info);
}

}  // namespace

TEST_CASE("E is the end of the raw data of the last table entry, not of the highest one") {
    PeFixture fixture;
    // The last entry ends before the first one: E follows the table order.
    fixture.sections = {{0x400, 0x300}, {0x200, 0x100}};
    PeImageInfo info;
    REQUIRE(Read(fixture.Build(), info) == PeStatus::Ok);
    CHECK(info.dataEnd == 0x300);
    CHECK(info.contentEnd == 0x700);
    CHECK(info.sectionCount == 2);
    CHECK_FALSE(info.HasCertificate());
    CHECK_FALSE(info.HasSymbolTable());
}

TEST_CASE("an image whose last section ends at the end of the file has E at the file size") {
    PeFixture fixture;
    std::vector<uint8_t> file = fixture.Build();
    PeImageInfo info;
    REQUIRE(Read(file, info) == PeStatus::Ok);
    CHECK(info.dataEnd == file.size());
    // Appended bytes do not move E.
    file.insert(file.end(), {'a', '|', 'b', 0});
    PeImageInfo again;
    REQUIRE(Read(file, again) == PeStatus::Ok);
    CHECK(again.dataEnd == info.dataEnd);
}

TEST_CASE("the certificate table and the COFF symbol table are reported") {
    PeFixture fixture;
    fixture.certificateOffset = 0x500;
    fixture.certificateSize = 0x80;
    fixture.symbolTable = 0x580;
    fixture.symbolCount = 12;
    PeImageInfo info;
    REQUIRE(Read(fixture.Build(), info) == PeStatus::Ok);
    CHECK(info.HasCertificate());
    CHECK(info.certificateOffset == 0x500);
    CHECK(info.certificateSize == 0x80);
    CHECK(info.HasSymbolTable());
    CHECK(info.symbolTableOffset == 0x580);
    CHECK(info.symbolCount == 12);

    // With only four data directories the security entry does not exist,
    // whatever its bytes hold.
    fixture.directoryCount = 4;
    REQUIRE(Read(fixture.Build(), info) == PeStatus::Ok);
    CHECK_FALSE(info.HasCertificate());
}

TEST_CASE("files that are not 32-bit PE images are refused with their reason") {
    using Bend = std::function<void(std::vector<uint8_t>&)>;
    const uint32_t nt = 64;
    struct Case {
        const char* name;
        Bend bend;
        PeStatus expected;
    };
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& f) { f.clear(); }, PeStatus::NotMz},
        {"shorter than a DOS header", [](std::vector<uint8_t>& f) { f.resize(63); }, PeStatus::NotMz},
        {"no MZ", [](std::vector<uint8_t>& f) { f[0] = 'Z'; f[1] = 'M'; }, PeStatus::NotMz},
        {"e_lfanew past the end", [](std::vector<uint8_t>& f) { PeFixture::Put32(f, 0x3C, 0x10000); },
         PeStatus::LfanewOutOfRange},
        {"e_lfanew near 4 GiB must not wrap",
         [](std::vector<uint8_t>& f) { PeFixture::Put32(f, 0x3C, 0xFFFFFFF8); }, PeStatus::LfanewOutOfRange},
        {"NT headers cut after the signature",
         [](std::vector<uint8_t>& f) { PeFixture::Put32(f, 0x3C, static_cast<uint32_t>(f.size() - 8)); },
         PeStatus::LfanewOutOfRange},
        {"no PE signature", [=](std::vector<uint8_t>& f) { f[nt + 1] = 'X'; }, PeStatus::NoPeSignature},
        {"x64 machine", [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 4, 0x8664); }, PeStatus::NotI386},
        {"PE32+ magic", [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 24, 0x20B); }, PeStatus::NotPe32},
        {"optional header of 240 bytes", [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 20, 240); },
         PeStatus::OptionalHeaderSize},
        {"zero sections", [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 6, 0); }, PeStatus::NoSections},
        {"section table past the end", [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 6, 0xFFFF); },
         PeStatus::SectionTableOutside},
        {"raw pointer plus size over 32 bits",
         [=](std::vector<uint8_t>& f) { PeFixture::Put32(f, nt + 248 + 40 + 20, 0xFFFFFF80); },
         PeStatus::RawDataOverflow},
        {"truncated last section", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); },
         PeStatus::RawDataOutside},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        std::vector<uint8_t> file = PeFixture().Build();
        c.bend(file);
        PeImageInfo info;
        info.dataEnd = 0xABCD;
        CHECK(Read(file, info) == c.expected);
        CHECK(info.dataEnd == 0xABCD);  // untouched on refusal
    }
}
