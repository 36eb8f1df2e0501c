// Reader of the headers of a PE image. It finds the image data end (see
// config/launch_block.h), where the launch block is appended. Two kinds of image are read: the 32-bit shell
// (machine i386 with a PE32 optional header) and the 64-bit build (AMD64 with
// PE32+). The bytes are untrusted: every offset is checked before it is
// read, and anything else is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pe {
constexpr uint32_t kDosMagic = 0x5A4D;              // "MZ"
constexpr size_t kDosHeaderSize = 64;
constexpr size_t kLfanewOffset = 0x3C;              // offset of the NT headers
constexpr uint32_t kNtSignature = 0x00004550;       // "PE\0\0"
// From the start of the NT headers.
constexpr size_t kMachineOffset = 4;
constexpr size_t kSectionCountOffset = 6;
constexpr size_t kSymbolTableOffset = 12;
constexpr size_t kSymbolCountOffset = 16;
constexpr size_t kOptionalHeaderSizeOffset = 20;
constexpr size_t kOptionalHeaderOffset = 24;        // 4-byte signature + 20-byte file header
// The section table follows the optional header: at 24 + SizeOfOptionalHeader,
// which is 248 for the 224-byte header of a 32-bit image.
constexpr size_t kSectionEntrySize = 40;
constexpr size_t kSectionRawSizeOffset = 16;        // SizeOfRawData
constexpr size_t kSectionRawPointerOffset = 20;     // PointerToRawData

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kOptionalMagic32 = 0x010B;       // PE32
constexpr uint16_t kOptionalMagic64 = 0x020B;       // PE32+
constexpr size_t kOptionalHeaderSize32 = 224;
constexpr size_t kOptionalHeaderSize64 = 240;
// Within the optional header, at the same place in both kinds.
constexpr size_t kSectionAlignmentOffset = 32;
constexpr size_t kFileAlignmentOffset = 36;
constexpr size_t kSizeOfImageOffset = 56;
constexpr size_t kSizeOfHeadersOffset = 60;
constexpr size_t kCheckSumOffset = 64;
// Within the optional header: NumberOfRvaAndSizes and the data directories,
// which sit 16 bytes later in PE32+ (its ImageBase and stack sizes are wider).
constexpr size_t kDirectoryCountOffset32 = 92;
constexpr size_t kDirectoriesOffset32 = 96;
constexpr size_t kDirectoryCountOffset64 = 108;
constexpr size_t kDirectoriesOffset64 = 112;
constexpr size_t kDirectoryEntrySize = 8;
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kSecurityDirectory = 4;          // the certificate table
// Within a section table entry.
constexpr size_t kSectionNameSize = 8;
constexpr size_t kSectionVirtualSizeOffset = 8;
constexpr size_t kSectionVirtualAddressOffset = 12;
constexpr size_t kSectionCharacteristicsOffset = 36;
}  // namespace pe

// The two kinds of image the shell is built as.
enum class PeKind {
    Pe32,       // i386, PE32: the shipped 32-bit shell
    Pe32Plus,   // AMD64, PE32+: the 64-bit build
};

enum class PeStatus {
    Ok,
    NotMz,                  // too short for a DOS header, or no "MZ"
    LfanewOutOfRange,       // the NT headers would start outside the bytes
    NoPeSignature,          // no "PE\0\0" where the NT headers start
    UnknownMachine,         // the machine is neither i386 nor AMD64
    MagicMismatch,          // the optional header's magic is not the machine's (PE32 for i386, PE32+ for AMD64)
    OptionalHeaderSize,     // the optional header is not 224 bytes (PE32) or 240 bytes (PE32+)
    NoSections,             // the section table has no entries
    SectionTableOutside,    // the section table runs past the end of the bytes
    RawDataOverflow,        // PointerToRawData + SizeOfRawData exceeds 32 bits
    RawDataOutside,         // the last section's raw data runs past the end of the file
};

// One line of text for each status.
const char* PeStatusText(PeStatus status);
// "PE32 (i386)" or "PE32+ (AMD64)".
const char* PeKindText(PeKind kind);

// One entry of the section table.
struct PeSection {
    char name[pe::kSectionNameSize + 1] = {};   // as stored, zero-terminated here
    uint32_t virtualSize = 0;
    uint32_t virtualAddress = 0;
    uint32_t rawSize = 0;
    uint32_t rawPointer = 0;
    uint32_t characteristics = 0;
};

struct PeImageInfo {
    PeKind kind = PeKind::Pe32;
    uint32_t dataEnd = 0;           // the image data end: end of the last table entry's raw data
    uint64_t contentEnd = 0;        // the end of the headers and of every entry's raw data
    uint16_t sectionCount = 0;
    uint32_t certificateOffset = 0; // the security directory: a file offset
    uint32_t certificateSize = 0;
    uint32_t symbolTableOffset = 0; // the COFF symbol table, 0 when stripped
    uint32_t symbolCount = 0;
    uint32_t sectionAlignment = 0;
    uint32_t fileAlignment = 0;
    uint32_t sizeOfImage = 0;
    uint32_t sizeOfHeaders = 0;
    uint32_t resourceRva = 0;       // the resource directory, 0 when there is none
    uint32_t resourceSize = 0;
    uint64_t ntOffset = 0;          // where the NT headers start in the bytes
    uint64_t sectionTableOffset = 0;
    std::vector<PeSection> sections;

    // The file offset of an image range [rva, rva + length) that lies within
    // the raw data of one section; false when it does not.
    bool RvaToFileOffset(uint32_t rva, uint32_t length, uint64_t& offset) const;
    // The file offset of the NT headers' optional header.
    uint64_t OptionalHeaderOffset() const { return ntOffset + pe::kOptionalHeaderOffset; }

    bool HasCertificate() const { return certificateSize != 0 || certificateOffset != 0; }
    bool HasSymbolTable() const { return symbolTableOffset != 0 || symbolCount != 0; }
};

// Reads the headers of the file image in data[0, size) and checks that the
// raw data of the last section lies within it. On Ok, info is filled;
// otherwise info is left as it was.
PeStatus ReadPeImage(const uint8_t* data, size_t size, PeImageInfo& info);

// The same reading over headers alone, such as those of a module mapped in
// memory, where no raw section data follows: everything but RawDataOutside
// is checked.
PeStatus ReadPeHeaders(const uint8_t* data, size_t size, PeImageInfo& info);
