/*
 * Tests of ReadPeImage and ReadPeHeaders, which read a PE32 or PE32+ image into a PeImageInfo and
 * return a PeStatus. Each test builds an image with PeFixture, sometimes changing its fields or
 * bending the built bytes, then reads it. The checks cover the reported kind, data end, content
 * end, certificate and symbol table, or the refusal reason. Most tests loop over kBothPeKinds so
 * that each check holds for both optional-header layouts. The refusal test also shows that a
 * failed read leaves the caller's info as it was.
 */
#include <doctest/doctest.h>

#include <functional>
#include <vector>

#include "tests/support/pe_fixture.h"
#include "toolkit/core/pe_image.h"

namespace {

// Reads the whole vector. After the "empty file" case clears it, data() may be null with a size of
// 0, and that must still come back as NotMz.
PeStatus Read(const std::vector<uint8_t>& file, PeImageInfo& info) {
    return ReadPeImage(file.data(), file.size(), info);
}

}  // namespace

TEST_CASE("the image data end is the end of the last table entry's raw data, not of the highest") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        PeFixture fixture(kind);
        // The last entry ends before the first one: the table order counts.
        fixture.sections = {{0x400, 0x300}, {0x200, 0x100}};
        PeImageInfo info;
        REQUIRE(Read(fixture.Build(), info) == PeStatus::Ok);
        CHECK(info.kind == kind);
        // Sections are raw pointer and size pairs. The last entry gives 0x200 + 0x100 = 0x300 as
        // the data end, while the content end takes the highest end, 0x400 + 0x300 = 0x700 from
        // the first entry.
        CHECK(info.dataEnd == 0x300);
        CHECK(info.contentEnd == 0x700);
        CHECK(info.sectionCount == 2);
        CHECK_FALSE(info.HasCertificate());
        CHECK_FALSE(info.HasSymbolTable());
    }
}

TEST_CASE("the section table follows the optional header of each kind") {
    // A PE32 table at 248 bytes after the NT headers, a PE32+ table at 264:
    // a reader that took 248 for both would read a PE32+ image's last entry
    // 16 bytes early, inside the entry before it.
    struct Case {
        PeKind kind;
        size_t tableFromNt;
    };
    // The NT headers are a 4-byte signature and a 20-byte file header before the optional header,
    // which is 224 bytes for PE32 and 240 for PE32+: 24 + 224 = 248 and 24 + 240 = 264.
    for (const Case& c : {Case{PeKind::Pe32, 248}, Case{PeKind::Pe32Plus, 264}}) {
        CAPTURE(PeKindText(c.kind));
        PeFixture fixture(c.kind);
        fixture.sections = {{0x400, 0x280}, {0x300, 0x40}};
        // Pins the fixture's own layout first, so a change in the fixture fails here and not as a
        // wrong data end below.
        REQUIRE(fixture.SectionTable() == fixture.lfanew + c.tableFromNt);
        PeImageInfo info;
        REQUIRE(Read(fixture.Build(), info) == PeStatus::Ok);
        // The last entry ends at 0x300 + 0x40 = 0x340, which only a table read from the right
        // offset can give.
        CHECK(info.dataEnd == 0x340);
    }
}

TEST_CASE("an image whose last section ends at the end of the file has its data end at the file size") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        // The default fixture's last section reaches the end of the built file.
        std::vector<uint8_t> file = PeFixture(kind).Build();
        PeImageInfo info;
        REQUIRE(Read(file, info) == PeStatus::Ok);
        CHECK(info.dataEnd == file.size());
        // Appended bytes do not move the image data end.
        file.insert(file.end(), {'a', '|', 'b', 0});
        PeImageInfo again;
        REQUIRE(Read(file, again) == PeStatus::Ok);
        CHECK(again.dataEnd == info.dataEnd);
    }
}

TEST_CASE("the certificate table and the COFF symbol table are reported for both kinds") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        PeFixture fixture(kind);
        fixture.certificateOffset = 0x500;
        fixture.certificateSize = 0x80;
        // The certificate ends at 0x580, where the symbol table is placed, so the two tables do
        // not overlap.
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
        // Reads into the same info again, so this Ok read must clear the certificate reported by
        // the first read for the check below to pass.
        REQUIRE(Read(fixture.Build(), info) == PeStatus::Ok);
        CHECK_FALSE(info.HasCertificate());
    }
}

TEST_CASE("a PE32+ image's certificate table is read at its own directory offset, not the PE32 one") {
    PeFixture fixture(PeKind::Pe32Plus);
    std::vector<uint8_t> file = fixture.Build();
    // Bytes where a PE32 reader would look for the security entry.
    const size_t optional = fixture.lfanew + pe::kOptionalHeaderOffset;
    // Writes a nonzero value where the security entry would sit if the directories began at the
    // PE32 offset. In a PE32+ image those bytes fall before its own directories, so only a reader
    // using the wrong offset would report a certificate.
    PeFixture::Put32(file, optional + pe::kDirectoriesOffset32 + pe::kSecurityDirectory * pe::kDirectoryEntrySize,
                     0x1234);
    PeImageInfo info;
    REQUIRE(Read(file, info) == PeStatus::Ok);
    CHECK_FALSE(info.HasCertificate());
}

TEST_CASE("files that are not images of the shell's two kinds are refused with their reason") {
    using Bend = std::function<void(std::vector<uint8_t>&)>;
    // Every offset below assumes the fixture puts the NT headers at 64: machine at +4, section
    // count at +6, optional-header size at +20, magic at +24.
    const uint32_t nt = 64;
    struct Case {
        const char* name;
        PeKind kind;
        Bend bend;
        PeStatus expected;
    };
    const PeKind p32 = PeKind::Pe32;
    const PeKind p64 = PeKind::Pe32Plus;
    // A few of the numbers worked out. 0xFFFFFFF8 plus any header length passes 2^32. Setting
    // e_lfanew to size - 8 leaves only the signature and 4 bytes of the file header. 0xFFFF
    // entries of 40 bytes cannot fit. Offset nt + 248 + 40 + 20 is the raw-data pointer of the
    // second PE32 entry, and 0xFFFFFF80 plus any size of 0x80 or more passes 2^32.
    const Case cases[] = {
        {"empty file", p32, [](std::vector<uint8_t>& f) { f.clear(); }, PeStatus::NotMz},
        {"shorter than a DOS header", p32, [](std::vector<uint8_t>& f) { f.resize(63); }, PeStatus::NotMz},
        {"no MZ", p32, [](std::vector<uint8_t>& f) { f[0] = 'Z'; f[1] = 'M'; }, PeStatus::NotMz},
        {"e_lfanew past the end", p32, [](std::vector<uint8_t>& f) { PeFixture::Put32(f, 0x3C, 0x10000); },
         PeStatus::LfanewOutOfRange},
        {"e_lfanew near 4 GiB must not wrap", p64,
         [](std::vector<uint8_t>& f) { PeFixture::Put32(f, 0x3C, 0xFFFFFFF8); }, PeStatus::LfanewOutOfRange},
        {"NT headers cut after the signature", p32,
         [](std::vector<uint8_t>& f) { PeFixture::Put32(f, 0x3C, static_cast<uint32_t>(f.size() - 8)); },
         PeStatus::LfanewOutOfRange},
        {"no PE signature", p64, [=](std::vector<uint8_t>& f) { f[nt + 1] = 'X'; }, PeStatus::NoPeSignature},
        {"ARM64 machine", p64, [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 4, 0xAA64); },
         PeStatus::UnknownMachine},
        {"IA-64 machine", p32, [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 4, 0x0200); },
         PeStatus::UnknownMachine},
        {"i386 with the PE32+ magic", p32, [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 24, 0x20B); },
         PeStatus::MagicMismatch},
        {"AMD64 with the PE32 magic", p64, [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 24, 0x10B); },
         PeStatus::MagicMismatch},
        {"PE32 with a 240-byte optional header", p32,
         [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 20, 240); }, PeStatus::OptionalHeaderSize},
        {"PE32+ with a 224-byte optional header", p64,
         [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 20, 224); }, PeStatus::OptionalHeaderSize},
        {"zero sections", p64, [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 6, 0); }, PeStatus::NoSections},
        {"section table past the end", p32, [=](std::vector<uint8_t>& f) { PeFixture::Put16(f, nt + 6, 0xFFFF); },
         PeStatus::SectionTableOutside},
        {"PE32 raw pointer plus size over 32 bits", p32,
         [=](std::vector<uint8_t>& f) { PeFixture::Put32(f, nt + 248 + 40 + 20, 0xFFFFFF80); },
         PeStatus::RawDataOverflow},
        {"PE32+ raw pointer plus size over 32 bits", p64,
         [=](std::vector<uint8_t>& f) { PeFixture::Put32(f, nt + 264 + 40 + 20, 0xFFFFFF80); },
         PeStatus::RawDataOverflow},
        {"truncated last section", p64, [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); },
         PeStatus::RawDataOutside},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        std::vector<uint8_t> file = PeFixture(c.kind).Build();
        c.bend(file);
        PeImageInfo info;
        // A sentinel that shows whether the reader wrote anything before refusing.
        info.dataEnd = 0xABCD;
        CHECK(Read(file, info) == c.expected);
        CHECK(info.dataEnd == 0xABCD);  // untouched on refusal
    }
}

TEST_CASE("headers alone, as a module maps them, give the data end without the raw section data") {
    for (PeKind kind : kBothPeKinds) {
        CAPTURE(PeKindText(kind));
        PeFixture fixture(kind);
        const std::vector<uint8_t> file = fixture.Build();
        // The mapped view ends after the section table; the raw data lies beyond.
        const size_t headers = fixture.SectionTable() + fixture.sections.size() * pe::kSectionEntrySize;
        PeImageInfo info;
        // The full read needs the raw data inside the given size, and the view stops at the end of
        // the section table.
        CHECK(ReadPeImage(file.data(), headers, info) == PeStatus::RawDataOutside);
        REQUIRE(ReadPeHeaders(file.data(), headers, info) == PeStatus::Ok);
        // The last section's end comes from the table alone, even though it lies past the view.
        CHECK(info.dataEnd == 0x500);
        CHECK(info.kind == kind);
        // Everything else is still checked: a table cut by the view is refused.
        CHECK(ReadPeHeaders(file.data(), headers - 1, info) == PeStatus::SectionTableOutside);
    }
}
