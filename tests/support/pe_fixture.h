// Builds small PE files for tests, of either kind the shell is built as
// (PE32 for i386, PE32+ for AMD64): just the headers the launch block code
// reads, a section table and section data of a non-zero filler, so that each
// test can bend one field and see what the reader makes of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "toolkit/core/byte_view.h"
#include "toolkit/core/pe_image.h"

struct FixtureSection {
    FixtureSection(uint32_t rawPointer_, uint32_t rawSize_, uint32_t virtualAddress_ = 0,
                   std::vector<uint8_t> contents_ = {}, const char* name_ = "", uint32_t virtualSize_ = 0)
        : rawPointer(rawPointer_), rawSize(rawSize_), virtualAddress(virtualAddress_), contents(std::move(contents_)),
          name(name_), virtualSize(virtualSize_) {}

    uint32_t rawPointer;
    uint32_t rawSize;
    uint32_t virtualAddress;          // 0: the same as rawPointer
    std::vector<uint8_t> contents;    // the start of the raw data; the rest is filler
    const char* name;
    uint32_t virtualSize;             // 0: the same as rawSize
    uint32_t characteristics = 0x40000040;   // initialized, readable data
};

struct PeFixture {
    explicit PeFixture(PeKind kind = PeKind::Pe32)
        : machine(kind == PeKind::Pe32 ? pe::kMachineI386 : pe::kMachineAmd64),
          magic(kind == PeKind::Pe32 ? pe::kOptionalMagic32 : pe::kOptionalMagic64),
          optionalSize(static_cast<uint16_t>(kind == PeKind::Pe32 ? pe::kOptionalHeaderSize32
                                                                  : pe::kOptionalHeaderSize64)),
          directoryCountOffset(kind == PeKind::Pe32 ? pe::kDirectoryCountOffset32 : pe::kDirectoryCountOffset64),
          directoriesOffset(kind == PeKind::Pe32 ? pe::kDirectoriesOffset32 : pe::kDirectoriesOffset64) {}

    uint32_t lfanew = 64;
    uint16_t machine;
    uint16_t magic;
    uint16_t optionalSize;
    size_t directoryCountOffset;
    size_t directoriesOffset;
    std::vector<FixtureSection> sections = {{0x200, 0x200}, {0x400, 0x100}};
    uint32_t directoryCount = 16;
    uint32_t certificateOffset = 0;
    uint32_t certificateSize = 0;
    uint32_t resourceRva = 0;
    uint32_t resourceSize = 0;
    uint32_t fileAlignment = 0x200;
    uint32_t sectionAlignment = 0x1000;
    uint32_t sizeOfHeaders = 0x200;
    uint32_t sizeOfImage = 0;
    uint32_t symbolTable = 0;
    uint32_t symbolCount = 0;
    uint8_t filler = 0xCC;

    // Where the section table starts in the built file.
    size_t SectionTable() const { return lfanew + pe::kOptionalHeaderOffset + optionalSize; }

    std::vector<uint8_t> Build() const {
        const size_t tableEnd = SectionTable() + sections.size() * pe::kSectionEntrySize;
        size_t size = tableEnd;
        for (const FixtureSection& s : sections) size = std::max<size_t>(size, size_t{s.rawPointer} + s.rawSize);
        std::vector<uint8_t> file(size, 0);
        for (const FixtureSection& s : sections) {
            std::fill(file.begin() + s.rawPointer, file.begin() + s.rawPointer + s.rawSize, filler);
            std::copy(s.contents.begin(), s.contents.end(), file.begin() + s.rawPointer);
        }
        Put16(file, 0, pe::kDosMagic);
        Put32(file, pe::kLfanewOffset, lfanew);
        const size_t nt = lfanew;
        Put32(file, nt, pe::kNtSignature);
        Put16(file, nt + pe::kMachineOffset, machine);
        Put16(file, nt + pe::kSectionCountOffset, static_cast<uint16_t>(sections.size()));
        Put32(file, nt + pe::kSymbolTableOffset, symbolTable);
        Put32(file, nt + pe::kSymbolCountOffset, symbolCount);
        Put16(file, nt + pe::kOptionalHeaderSizeOffset, optionalSize);
        const size_t optional = nt + pe::kOptionalHeaderOffset;
        Put16(file, optional, magic);
        Put32(file, optional + pe::kSectionAlignmentOffset, sectionAlignment);
        Put32(file, optional + pe::kFileAlignmentOffset, fileAlignment);
        Put32(file, optional + pe::kSizeOfImageOffset, sizeOfImage);
        Put32(file, optional + pe::kSizeOfHeadersOffset, sizeOfHeaders);
        Put32(file, optional + directoryCountOffset, directoryCount);
        const size_t security = optional + directoriesOffset + pe::kSecurityDirectory * pe::kDirectoryEntrySize;
        Put32(file, security, certificateOffset);
        Put32(file, security + 4, certificateSize);
        const size_t resources = optional + directoriesOffset + pe::kResourceDirectory * pe::kDirectoryEntrySize;
        Put32(file, resources, resourceRva);
        Put32(file, resources + 4, resourceSize);
        for (size_t i = 0; i < sections.size(); ++i) {
            const size_t entry = SectionTable() + i * pe::kSectionEntrySize;
            Put32(file, entry + pe::kSectionRawSizeOffset, sections[i].rawSize);
            Put32(file, entry + pe::kSectionRawPointerOffset, sections[i].rawPointer);
            std::memcpy(file.data() + entry, sections[i].name, std::min<size_t>(std::strlen(sections[i].name), 8));
            Put32(file, entry + pe::kSectionVirtualSizeOffset,
                  sections[i].virtualSize ? sections[i].virtualSize : sections[i].rawSize);
            Put32(file, entry + pe::kSectionCharacteristicsOffset, sections[i].characteristics);
            Put32(file, entry + pe::kSectionVirtualAddressOffset,
                  sections[i].virtualAddress ? sections[i].virtualAddress : sections[i].rawPointer);
        }
        return file;
    }

    static void Put16(std::vector<uint8_t>& file, size_t at, uint16_t v) { StoreLe16(file.data() + at, v); }
    static void Put32(std::vector<uint8_t>& file, size_t at, uint32_t v) { StoreLe32(file.data() + at, v); }
};

// The bytes of a resource directory for a section at `sectionRva` whose
// language tables lie over each other: one type with one name leads to
// `tables` language tables 8 bytes apart, and every 8 bytes from the first
// of them hold the same entry (language 0, the empty data entry at offset
// `entries`), so that each table reads as `entries` entries naming that data
// entry. A small section that lists tables x entries resources. Needs
// 40 + 8 x tables <= entries < 65536, so that the data entry lies after the
// name table.
inline std::vector<uint8_t> OverlaidResourceDirectory(uint32_t sectionRva, uint32_t tables, uint32_t entries) {
    constexpr uint32_t kTable = 0x80000000u;
    const uint32_t data = entries;   // a table header read over two entries counts this many
    const uint32_t laid = (data + 16 + 7) / 8 * 8;
    std::vector<uint8_t> s(laid + 8 * size_t{tables - 1} + 16 + 8 * size_t{entries}, 0);
    StoreLe16(s.data() + 14, 1);                  // the root: one type
    StoreLe32(s.data() + 16, 3);
    StoreLe32(s.data() + 20, 24 | kTable);
    StoreLe16(s.data() + 24 + 14, static_cast<uint16_t>(tables));
    for (uint32_t k = 0; k < tables; ++k) {       // its names, each with a language table
        StoreLe32(s.data() + 40 + 8 * k, k + 1);
        StoreLe32(s.data() + 40 + 8 * k + 4, (laid + 8 * k) | kTable);
    }
    StoreLe32(s.data() + data, sectionRva + data + 16);   // the data entry: no bytes
    for (size_t at = laid; at + 8 <= s.size(); at += 8) StoreLe32(s.data() + at + 4, data);
    return s;
}

// Both kinds, for tests that run once per kind.
constexpr PeKind kBothPeKinds[] = {PeKind::Pe32, PeKind::Pe32Plus};
