/*
 * Validates a PE image's headers in a fixed order and gathers what later readers need into
 * PeImageInfo. Read checks the DOS header, follows its NT header offset, lets CheckNtHeaders pick
 * the PE32 or PE32+ row of kKinds by machine, bounds the section table, then reads sections,
 * alignment fields and directories. ReadPeImage and ReadPeHeaders differ only in whether raw
 * section data must lie inside the bytes.
 */
#include "toolkit/core/pe_image.h"

#include <utility>

#include "toolkit/core/byte_view.h"

namespace {

// One row per accepted image kind: the machine that selects it, the optional header magic and size
// it must carry, and where its directory count and directories sit inside the optional header.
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

// The first bounds check covers the signature and the 20-byte file header, which hold the machine
// and optional header size read below. On Ok, layout points at the matching kKinds row; it stays
// null when no row matches the machine.
PeStatus CheckNtHeaders(const ByteView& bytes, uint64_t nt, const KindLayout*& layout) {
    if (!bytes.Holds(nt, pe::kOptionalHeaderOffset)) return PeStatus::LfanewOutOfRange;
    if (bytes.U32(nt) != pe::kNtSignature) return PeStatus::NoPeSignature;
    const uint16_t machine = bytes.U16(nt + pe::kMachineOffset);
    layout = nullptr;
    for (const KindLayout& kind : kKinds)
        if (kind.machine == machine) layout = &kind;
    if (layout == nullptr) return PeStatus::UnknownMachine;
    // Only the 2-byte magic is checked here; the rest of the optional header is placed within the
    // bytes later, by the section table check.
    if (!bytes.Holds(nt + pe::kOptionalHeaderOffset, 2) ||
        bytes.U16(nt + pe::kOptionalHeaderOffset) != layout->magic)
        return PeStatus::MagicMismatch;
    // Tools and loaders place the section table right after the optional
    // header; a header of another size than the kind's own is refused, so
    // that every reader of the table agrees where it starts.
    if (bytes.U16(nt + pe::kOptionalHeaderSizeOffset) != layout->optionalSize) return PeStatus::OptionalHeaderSize;
    return PeStatus::Ok;
}

// The data directories the readers use. The directory count and the
// directories lie inside the optional header, which the section table check
// has placed within the bytes; a directory past the count does not exist.
void ReadDirectories(const ByteView& bytes, uint64_t nt, const KindLayout& layout, PeImageInfo& info) {
    const uint64_t optional = nt + pe::kOptionalHeaderOffset;
    const uint32_t count = bytes.U32(optional + layout.directoryCountOffset);
    const auto entry = [&](uint32_t index) {
        return optional + layout.directoriesOffset + uint64_t{index} * pe::kDirectoryEntrySize;
    };
    // A directory exists only when the count exceeds its index, so the resource directory needs a
    // count of at least 3. In PE32 its entry is at optional + 96 + 2 * 8 = optional + 112, with
    // the size 4 bytes later; in PE32+ the security entry is at optional + 112 + 4 * 8 = optional
    // + 144.
    if (count > pe::kResourceDirectory) {
        info.resourceRva = bytes.U32(entry(pe::kResourceDirectory));
        info.resourceSize = bytes.U32(entry(pe::kResourceDirectory) + 4);
    }
    if (count > pe::kSecurityDirectory) {
        info.certificateOffset = bytes.U32(entry(pe::kSecurityDirectory));
        info.certificateSize = bytes.U32(entry(pe::kSecurityDirectory) + 4);
    }
}

PeSection ReadSection(const ByteView& bytes, uint64_t entry) {
    PeSection section;
    // Exactly 8 name bytes are copied; the ninth, zero from initialisation, terminates names that
    // fill all 8.
    for (size_t i = 0; i < pe::kSectionNameSize; ++i) section.name[i] = static_cast<char>(bytes.Data()[entry + i]);
    section.virtualSize = bytes.U32(entry + pe::kSectionVirtualSizeOffset);
    section.virtualAddress = bytes.U32(entry + pe::kSectionVirtualAddressOffset);
    section.rawSize = bytes.U32(entry + pe::kSectionRawSizeOffset);
    section.rawPointer = bytes.U32(entry + pe::kSectionRawPointerOffset);
    section.characteristics = bytes.U32(entry + pe::kSectionCharacteristicsOffset);
    return section;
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
    found.ntOffset = nt;
    found.sectionCount = bytes.U16(nt + pe::kSectionCountOffset);
    if (found.sectionCount == 0) return PeStatus::NoSections;
    // The kind's fixed optional size, enforced by CheckNtHeaders, places the table at nt + 248 for
    // PE32 and nt + 264 for PE32+; five sections then need 200 bytes from there.
    const uint64_t table = nt + pe::kOptionalHeaderOffset + layout->optionalSize;
    if (!bytes.Holds(table, uint64_t{found.sectionCount} * pe::kSectionEntrySize))
        return PeStatus::SectionTableOutside;
    found.sectionTableOffset = table;

    found.contentEnd = table + uint64_t{found.sectionCount} * pe::kSectionEntrySize;
    // lastEnd is overwritten by every entry, so dataEnd and both raw data checks concern the last
    // table entry only, while contentEnd keeps the largest end seen, starting from the end of the
    // table.
    uint64_t lastEnd = 0;
    found.sections.reserve(found.sectionCount);
    for (uint32_t i = 0; i < found.sectionCount; ++i) {
        const PeSection section = ReadSection(bytes, table + uint64_t{i} * pe::kSectionEntrySize);
        lastEnd = uint64_t{section.rawPointer} + section.rawSize;
        if (lastEnd > found.contentEnd) found.contentEnd = lastEnd;
        found.sections.push_back(section);
    }
    // Pointer plus size can reach almost 8 GiB, e.g. 0xFFFFF000 + 0x2000 = 0x100001000, which does
    // not fit the 32-bit dataEnd.
    if (lastEnd > UINT32_MAX) return PeStatus::RawDataOverflow;
    if (rawDataPresent && lastEnd > bytes.Size()) return PeStatus::RawDataOutside;
    found.dataEnd = static_cast<uint32_t>(lastEnd);

    const uint64_t optional = nt + pe::kOptionalHeaderOffset;
    found.sectionAlignment = bytes.U32(optional + pe::kSectionAlignmentOffset);
    found.fileAlignment = bytes.U32(optional + pe::kFileAlignmentOffset);
    found.sizeOfImage = bytes.U32(optional + pe::kSizeOfImageOffset);
    found.sizeOfHeaders = bytes.U32(optional + pe::kSizeOfHeadersOffset);
    ReadDirectories(bytes, nt, *layout, found);
    found.symbolTableOffset = bytes.U32(nt + pe::kSymbolTableOffset);
    found.symbolCount = bytes.U32(nt + pe::kSymbolCountOffset);
    // All results were built in `found`, so every earlier return leaves info untouched.
    info = std::move(found);
    return PeStatus::Ok;
}

}  // namespace

// The first section whose raw data holds the whole range wins; the end is checked against rawSize,
// not virtualSize, and summed in 64 bits so it cannot wrap. E.g. rva 0x1010, length 16, in a
// section at 0x1000 with raw pointer 0x400 and raw size 0x200 gives offset 0x410.
bool PeImageInfo::RvaToFileOffset(uint32_t rva, uint32_t length, uint64_t& offset) const {
    for (const PeSection& section : sections) {
        const uint64_t start = section.virtualAddress;
        if (rva < start || uint64_t{rva} + length > start + section.rawSize) continue;
        offset = uint64_t{section.rawPointer} + (rva - start);
        return true;
    }
    return false;
}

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
