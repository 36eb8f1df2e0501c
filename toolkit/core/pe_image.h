// Reader of the headers of a 32-bit PE image held as file bytes. It finds E,
// the file offset where the raw data of the last entry of the section table
// ends, which is where the launch block is appended. The bytes are untrusted:
// every offset is checked against the file before it is read, and a file that
// is not a 32-bit PE image is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>

// Header layout of a 32-bit PE image. The running shell reads its own headers
// in memory with the same offsets.
namespace pe {
constexpr uint32_t kDosMagic = 0x5A4D;              // "MZ"
constexpr size_t kDosHeaderSize = 64;
constexpr size_t kLfanewOffset = 0x3C;              // offset of the NT headers
constexpr uint32_t kNtSignature = 0x00004550;       // "PE\0\0"
constexpr size_t kFileHeaderOffset = 4;             // after the signature
constexpr size_t kMachineOffset = 4;                // from the NT headers
constexpr size_t kSectionCountOffset = 6;
constexpr size_t kSymbolTableOffset = 12;
constexpr size_t kSymbolCountOffset = 16;
constexpr size_t kOptionalHeaderSizeOffset = 20;
constexpr size_t kOptionalHeaderOffset = 24;
constexpr size_t kOptionalHeaderSize32 = 224;
constexpr size_t kSectionTableOffset = 248;         // 4 + 20 + 224
constexpr size_t kSectionEntrySize = 40;
constexpr size_t kSectionRawSizeOffset = 16;        // SizeOfRawData
constexpr size_t kSectionRawPointerOffset = 20;     // PointerToRawData
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kOptionalMagic32 = 0x010B;
// Within the optional header of a 32-bit image.
constexpr size_t kDirectoryCountOffset = 92;        // NumberOfRvaAndSizes
constexpr size_t kDirectoriesOffset = 96;
constexpr size_t kDirectoryEntrySize = 8;
constexpr uint32_t kSecurityDirectory = 4;          // the certificate table
}  // namespace pe

enum class PeStatus {
    Ok,
    NotMz,                  // too short for a DOS header, or no "MZ"
    LfanewOutOfRange,       // the NT headers would start outside the file
    NoPeSignature,          // no "PE\0\0" where the NT headers start
    NotI386,                // the machine field is not i386
    NotPe32,                // no optional header with the 32-bit magic 0x10B
    OptionalHeaderSize,     // the optional header is not the 224 bytes of a 32-bit image
    NoSections,             // the section table has no entries
    SectionTableOutside,    // the section table runs past the end of the file
    RawDataOverflow,        // PointerToRawData + SizeOfRawData exceeds 32 bits
    RawDataOutside,         // the last section's raw data runs past the end of the file
};

// One line of text for each status, in step with the enumeration.
const char* PeStatusText(PeStatus status);

struct PeImageInfo {
    uint32_t dataEnd = 0;           // E: end of the raw data of the last table entry
    uint64_t contentEnd = 0;        // the end of the headers and of every entry's raw data
    uint16_t sectionCount = 0;
    uint32_t certificateOffset = 0; // the security directory: a file offset
    uint32_t certificateSize = 0;
    uint32_t symbolTableOffset = 0; // the COFF symbol table, 0 when stripped
    uint32_t symbolCount = 0;

    bool HasCertificate() const { return certificateSize != 0 || certificateOffset != 0; }
    bool HasSymbolTable() const { return symbolTableOffset != 0 || symbolCount != 0; }
};

// Reads the headers of the image in data[0, size). On Ok, info is filled;
// otherwise info is left as it was.
PeStatus ReadPeImage(const uint8_t* data, size_t size, PeImageInfo& info);
