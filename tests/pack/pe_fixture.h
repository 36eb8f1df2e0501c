// Builds small 32-bit PE files for tests: just the headers the launch block
// code reads, a section table and section data of a non-zero filler, so
// that each test can bend one field and see what the reader makes of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/core/pe_image.h"

// A section's file position and length. Build fills those bytes with filler and writes both values
// into the section's table entry.
struct FixtureSection {
    uint32_t rawPointer;
    uint32_t rawSize;
};

// Each field is a header value that Build writes. The defaults give an i386 PE32 image with two
// sections, 16 directories, and no certificate or symbol table.
struct PeFixture {
    uint32_t lfanew = 64;
    uint16_t machine = pe::kMachineI386;
    uint16_t magic = pe::kOptionalMagic32;
    uint16_t optionalSize = static_cast<uint16_t>(pe::kOptionalHeaderSize32);
    // The defaults are 0x200 bytes at 0x200 and 0x100 bytes at 0x400, so the file ends at 0x500
    // unless the header table reaches further.
    std::vector<FixtureSection> sections = {{0x200, 0x200}, {0x400, 0x100}};
    uint32_t directoryCount = 16;
    uint32_t certificateOffset = 0;
    uint32_t certificateSize = 0;
    uint32_t symbolTable = 0;
    uint32_t symbolCount = 0;
    // A non-zero filler keeps section bytes apart from the zeroed headers and gaps.
    uint8_t filler = 0xCC;

    // Section bytes are filled before the headers are written. A section placed over the headers
    // therefore has its bytes replaced wherever header fields land.
    std::vector<uint8_t> Build() const {
        const size_t tableEnd = lfanew + pe::kSectionTableOffset + sections.size() * pe::kSectionEntrySize;
        size_t size = tableEnd;
        // The end is summed in size_t, not in uint32_t.
        for (const FixtureSection& s : sections) size = std::max<size_t>(size, size_t{s.rawPointer} + s.rawSize);
        std::vector<uint8_t> file(size, 0);
        for (const FixtureSection& s : sections)
            std::fill(file.begin() + s.rawPointer, file.begin() + s.rawPointer + s.rawSize, filler);
        Put16(file, 0, pe::kDosMagic);
        Put32(file, pe::kLfanewOffset, lfanew);
        const size_t nt = lfanew;
        Put32(file, nt, pe::kNtSignature);
        Put16(file, nt + pe::kMachineOffset, machine);
        // The count comes from the vector, so it always matches the entries written below.
        Put16(file, nt + pe::kSectionCountOffset, static_cast<uint16_t>(sections.size()));
        Put32(file, nt + pe::kSymbolTableOffset, symbolTable);
        Put32(file, nt + pe::kSymbolCountOffset, symbolCount);
        Put16(file, nt + pe::kOptionalHeaderSizeOffset, optionalSize);
        const size_t optional = nt + pe::kOptionalHeaderOffset;
        Put16(file, optional, magic);
        Put32(file, optional + pe::kDirectoryCountOffset, directoryCount);
        // The security entry is written whatever directoryCount says, so a count that excludes it
        // still leaves its bytes in place.
        const size_t security = optional + pe::kDirectoriesOffset + pe::kSecurityDirectory * pe::kDirectoryEntrySize;
        Put32(file, security, certificateOffset);
        Put32(file, security + 4, certificateSize);
        for (size_t i = 0; i < sections.size(); ++i) {
            const size_t entry = nt + pe::kSectionTableOffset + i * pe::kSectionEntrySize;
            // Only these two fields are set; the rest of each entry stays zero.
            Put32(file, entry + pe::kSectionRawSizeOffset, sections[i].rawSize);
            Put32(file, entry + pe::kSectionRawPointerOffset, sections[i].rawPointer);
        }
        return file;
    }

    // Values are stored little-endian. operator[] does not check bounds, so `at` must lie inside
    // the sized file.
    static void Put16(std::vector<uint8_t>& file, size_t at, uint16_t v) {
        file[at] = static_cast<uint8_t>(v);
        file[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    static void Put32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};
