#include "toolkit/core/pe_image.h"

#include "toolkit/core/byte_view.h"

namespace {

struct KindLayout {
    PeKind kind;
    uint16_t machine;
    uint16_t magic;
    size_t optionalSize;
    size_t directoryCountOffset;
    size_t directoriesOffset;
};

constexpr KindLayout kKinds[] = {
    {PeKind::Pe32, pe::kMachineI386, pe::kOptionalMagic32, pe::kOptionalHeaderSize32, pe::kDirectoryCountOffset32,
     pe::kDirectoriesOffset32},
    {PeKind::Pe32Plus, pe::kMachineAmd64, pe::kOptionalMagic64, pe::kOptionalHeaderSize64,
     pe::kDirectoryCountOffset64, pe::kDirectoriesOffset64},
};

PeStatus CheckNtHeaders(const ByteView& bytes, uint64_t nt, const KindLayout*& layout) {
    if (!bytes.Holds(nt, pe::kOptionalHeaderOffset)) return PeStatus::LfanewOutOfRange;
    if (bytes.U32(nt) != pe::kNtSignature) return PeStatus::NoPeSignature;
    const uint16_t machine = bytes.U16(nt + pe::kMachineOffset);
    layout = nullptr;
    for (const KindLayout& kind : kKinds)
        if (kind.machine == machine) layout = &kind;
    if (layout == nullptr) return PeStatus::UnknownMachine;
    if (!bytes.Holds(nt + pe::kOptionalHeaderOffset, 2) ||
        bytes.U16(nt + pe::kOptionalHeaderOffset) != layout->magic)
        return PeStatus::MagicMismatch;
    // Tools and loaders place the section table right after the optional
    // header; a header of another size than the kind's own is refused, so
    // that every reader of the table agrees where it starts.
    if (bytes.U16(nt + pe::kOptionalHeaderSizeOffset) != layout->optionalSize) return PeStatus::OptionalHeaderSize;
    return PeStatus::Ok;
}

void ReadCertificateDirectory(const ByteView& bytes, uint64_t nt, const KindLayout& layout, PeImageInfo& info) {
    const uint64_t optional = nt + pe::kOptionalHeaderOffset;
    // The directory count and the directories lie inside the optional
    // header, which the section table check has placed within the bytes.
    if (bytes.U32(optional + layout.directoryCountOffset) <= pe::kSecurityDirectory) return;
    const uint64_t entry = optional + layout.directoriesOffset + pe::kSecurityDirectory * pe::kDirectoryEntrySize;
    info.certificateOffset = bytes.U32(entry);
    info.certificateSize = bytes.U32(entry + 4);
}

PeStatus Read(const uint8_t* data, size_t size, bool rawDataPresent, PeImageInfo& info) {
    const ByteView bytes(data, size);
    if (!bytes.Holds(0, pe::kDosHeaderSize) || bytes.U16(0) != pe::kDosMagic) return PeStatus::NotMz;
    const uint64_t nt = bytes.U32(pe::kLfanewOffset);
    const KindLayout* layout = nullptr;
    const PeStatus headers = CheckNtHeaders(bytes, nt, layout);
    if (headers != PeStatus::Ok) return headers;

    PeImageInfo found;
    found.kind = layout->kind;
    found.sectionCount = bytes.U16(nt + pe::kSectionCountOffset);
    if (found.sectionCount == 0) return PeStatus::NoSections;
    const uint64_t table = nt + pe::kOptionalHeaderOffset + layout->optionalSize;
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
    if (rawDataPresent && lastEnd > bytes.Size()) return PeStatus::RawDataOutside;
    found.dataEnd = static_cast<uint32_t>(lastEnd);

    ReadCertificateDirectory(bytes, nt, *layout, found);
    found.symbolTableOffset = bytes.U32(nt + pe::kSymbolTableOffset);
    found.symbolCount = bytes.U32(nt + pe::kSymbolCountOffset);
    info = found;
    return PeStatus::Ok;
}

}  // namespace

const char* PeStatusText(PeStatus status) {
    switch (status) {
    case PeStatus::Ok: return "a PE image";
    case PeStatus::NotMz: return "no DOS header: the file does not start with \"MZ\"";
    case PeStatus::LfanewOutOfRange: return "the offset of the NT headers points outside the file";
    case PeStatus::NoPeSignature: return "no \"PE\" signature where the NT headers should start";
    case PeStatus::UnknownMachine: return "the image is built neither for 32-bit x86 (i386) nor for x64 (AMD64)";
    case PeStatus::MagicMismatch:
        return "the optional header does not match the machine (PE32 for i386, PE32+ for AMD64)";
    case PeStatus::OptionalHeaderSize:
        return "the optional header is not the 224 bytes of a PE32 image or the 240 bytes of a PE32+ image";
    case PeStatus::NoSections: return "the section table is empty";
    case PeStatus::SectionTableOutside: return "the section table runs past the end of the file";
    case PeStatus::RawDataOverflow: return "the last section's raw data ends beyond 4 GiB";
    case PeStatus::RawDataOutside: return "the last section's raw data runs past the end of the file (truncated file)";
    }
    return "unknown status";
}

const char* PeKindText(PeKind kind) {
    switch (kind) {
    case PeKind::Pe32: return "PE32 (i386)";
    case PeKind::Pe32Plus: return "PE32+ (AMD64)";
    }
    return "unknown kind";
}

PeStatus ReadPeImage(const uint8_t* data, size_t size, PeImageInfo& info) {
    return Read(data, size, true, info);
}

PeStatus ReadPeHeaders(const uint8_t* data, size_t size, PeImageInfo& info) {
    return Read(data, size, false, info);
}
