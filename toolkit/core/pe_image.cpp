#include "toolkit/core/pe_image.h"

namespace {

// The bytes of the image with every read checked against their end. Offsets
// are widened to 64 bits so that no sum of header fields can wrap.
class ByteView {
public:
    ByteView(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Holds(uint64_t offset, uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    // Little-endian reads; the caller has checked the range with Holds.
    uint16_t U16(uint64_t offset) const {
        const uint8_t* p = m_data + offset;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t U32(uint64_t offset) const {
        const uint8_t* p = m_data + offset;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    uint64_t Size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

PeStatus CheckNtHeaders(const ByteView& bytes, uint64_t nt) {
    if (!bytes.Holds(nt, pe::kOptionalHeaderOffset)) return PeStatus::LfanewOutOfRange;
    if (bytes.U32(nt) != pe::kNtSignature) return PeStatus::NoPeSignature;
    if (bytes.U16(nt + pe::kMachineOffset) != pe::kMachineI386) return PeStatus::NotI386;
    if (!bytes.Holds(nt + pe::kOptionalHeaderOffset, 2) ||
        bytes.U16(nt + pe::kOptionalHeaderOffset) != pe::kOptionalMagic32)
        return PeStatus::NotPe32;
    // The shell takes its section table to start 248 bytes after the NT
    // headers; any other optional header size would put it elsewhere.
    if (bytes.U16(nt + pe::kOptionalHeaderSizeOffset) != pe::kOptionalHeaderSize32)
        return PeStatus::OptionalHeaderSize;
    return PeStatus::Ok;
}

void ReadCertificateDirectory(const ByteView& bytes, uint64_t nt, PeImageInfo& info) {
    const uint64_t optional = nt + pe::kOptionalHeaderOffset;
    // The directory count and the directories lie inside the 224-byte
    // optional header, which the section table check has placed in the file.
    if (bytes.U32(optional + pe::kDirectoryCountOffset) <= pe::kSecurityDirectory) return;
    const uint64_t entry = optional + pe::kDirectoriesOffset + pe::kSecurityDirectory * pe::kDirectoryEntrySize;
    info.certificateOffset = bytes.U32(entry);
    info.certificateSize = bytes.U32(entry + 4);
}

}  // namespace

const char* PeStatusText(PeStatus status) {
    switch (status) {
    case PeStatus::Ok: return "a 32-bit PE image";
    case PeStatus::NotMz: return "no DOS header: the file does not start with \"MZ\"";
    case PeStatus::LfanewOutOfRange: return "the offset of the NT headers points outside the file";
    case PeStatus::NoPeSignature: return "no \"PE\" signature where the NT headers should start";
    case PeStatus::NotI386: return "the image is not built for 32-bit x86 (i386)";
    case PeStatus::NotPe32: return "the optional header is not that of a 32-bit (PE32) image";
    case PeStatus::OptionalHeaderSize: return "the optional header is not the 224 bytes of a 32-bit image";
    case PeStatus::NoSections: return "the section table is empty";
    case PeStatus::SectionTableOutside: return "the section table runs past the end of the file";
    case PeStatus::RawDataOverflow: return "the last section's raw data ends beyond 4 GiB";
    case PeStatus::RawDataOutside: return "the last section's raw data runs past the end of the file (truncated file)";
    }
    return "unknown status";
}

PeStatus ReadPeImage(const uint8_t* data, size_t size, PeImageInfo& info) {
    const ByteView bytes(data, size);
    if (!bytes.Holds(0, pe::kDosHeaderSize) || bytes.U16(0) != pe::kDosMagic) return PeStatus::NotMz;
    const uint64_t nt = bytes.U32(pe::kLfanewOffset);
    const PeStatus headers = CheckNtHeaders(bytes, nt);
    if (headers != PeStatus::Ok) return headers;

    PeImageInfo found;
    found.sectionCount = bytes.U16(nt + pe::kSectionCountOffset);
    if (found.sectionCount == 0) return PeStatus::NoSections;
    const uint64_t table = nt + pe::kSectionTableOffset;
    if (!bytes.Holds(table, uint64_t{found.sectionCount} * pe::kSectionEntrySize))
        return PeStatus::SectionTableOutside;

    found.contentEnd = table + uint64_t{found.sectionCount} * pe::kSectionEntrySize;
    uint64_t lastEnd = 0;
    for (uint32_t i = 0; i < found.sectionCount; ++i) {
        const uint64_t entry = table + uint64_t{i} * pe::kSectionEntrySize;
        lastEnd = uint64_t{bytes.U32(entry + pe::kSectionRawPointerOffset)} +
                  bytes.U32(entry + pe::kSectionRawSizeOffset);
        if (lastEnd > found.contentEnd) found.contentEnd = lastEnd;
    }
    if (lastEnd > UINT32_MAX) return PeStatus::RawDataOverflow;
    if (lastEnd > bytes.Size()) return PeStatus::RawDataOutside;
    found.dataEnd = static_cast<uint32_t>(lastEnd);

    ReadCertificateDirectory(bytes, nt, found);
    found.symbolTableOffset = bytes.U32(nt + pe::kSymbolTableOffset);
    found.symbolCount = bytes.U32(nt + pe::kSymbolCountOffset);
    info = found;
    return PeStatus::Ok;
}
