#include "tools/pack/resource_section.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/byte_view.h"
#include "tools/pack/pack_common.h"

namespace {

// Within the optional header, at the same place in both kinds of image.
constexpr size_t kSizeOfInitializedDataOffset = 8;
// Section characteristics: the section holds initialized data.
constexpr uint32_t kInitializedData = 0x00000040;

uint64_t AlignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Whether [at, at + length) lies within the buffer.
bool Within(const std::vector<uint8_t>& buffer, uint64_t at, uint64_t length) {
    return at <= buffer.size() && length <= buffer.size() - at;
}

// Each write into the rewritten image checks its place against the
// buffer's size, whatever the plan says: false, with nothing written, when
// it would not lie within.
bool Put32(std::vector<uint8_t>& file, uint64_t at, uint32_t value) {
    if (!Within(file, at, 4)) return false;
    StoreLe32(file.data() + at, value);
    return true;
}

bool Put16(std::vector<uint8_t>& file, uint64_t at, uint16_t value) {
    if (!Within(file, at, 2)) return false;
    StoreLe16(file.data() + at, value);
    return true;
}

// The fields of one section table entry as the rewrite changes them.
bool WriteSection(std::vector<uint8_t>& file, uint64_t entry, const PeSection& section) {
    if (!Within(file, entry, pe::kSectionEntrySize)) return false;
    uint8_t* p = file.data() + entry;
    std::memset(p, 0, pe::kSectionNameSize);
    std::memcpy(p, section.name, std::min<size_t>(std::strlen(section.name), pe::kSectionNameSize));
    StoreLe32(p + pe::kSectionVirtualSizeOffset, section.virtualSize);
    StoreLe32(p + pe::kSectionVirtualAddressOffset, section.virtualAddress);
    StoreLe32(p + pe::kSectionRawSizeOffset, section.rawSize);
    StoreLe32(p + pe::kSectionRawPointerOffset, section.rawPointer);
    StoreLe32(p + pe::kSectionCharacteristicsOffset, section.characteristics);
    return true;
}

void SetName(PeSection& section, const char* name) {
    std::memset(section.name, 0, sizeof section.name);
    std::memcpy(section.name, name, std::min<size_t>(std::strlen(name), pe::kSectionNameSize));
}

// Where the data directories start within the optional header.
uint64_t DirectoriesOffset(const PeImageInfo& info) {
    return info.kind == PeKind::Pe32 ? pe::kDirectoriesOffset32 : pe::kDirectoriesOffset64;
}

// Everything the rewrite takes for granted about the image, checked.
bool CheckLayout(const std::vector<uint8_t>& image, const PeImageInfo& info, size_t& resourceIndex, std::string& why) {
    if (!CheckSectionData(info, why)) return false;
    if (info.resourceRva == 0) {
        why = "the image has no resource section to replace";
        return false;
    }
    if (!IsPowerOfTwo(info.fileAlignment) || !IsPowerOfTwo(info.sectionAlignment) ||
        info.fileAlignment > info.sectionAlignment) {
        why = "the image's file and section alignments are not powers of two with the file's the smaller";
        return false;
    }
    if (image.size() != info.dataEnd) {
        why = "the image given does not end where its last section's data ends";
        return false;
    }
    resourceIndex = info.sections.size();
    for (size_t i = 0; i < info.sections.size(); ++i)
        if (info.sections[i].virtualAddress == info.resourceRva) resourceIndex = i;
    if (resourceIndex == info.sections.size()) {
        why = "the resource directory does not start a section of its own";
        return false;
    }
    if (info.sections[resourceIndex].rawSize == 0) {
        why = "the resource section holds no bytes in the file";
        return false;
    }
    // Raw data in table order, one section after the other: removing one
    // section's bytes then only moves the bytes of the sections after it.
    uint64_t end = 0;
    for (const PeSection& section : info.sections) {
        if (section.rawSize == 0) continue;
        if (section.rawPointer < end || section.rawPointer % info.fileAlignment != 0) {
            why = "the sections' data does not lie in table order at aligned offsets";
            return false;
        }
        end = uint64_t{section.rawPointer} + section.rawSize;
        if (end > image.size()) {
            why = "a section's data runs past the end of the image given";
            return false;
        }
    }
    for (size_t i = 1; i < info.sections.size(); ++i) {
        if (info.sections[i].virtualAddress <= info.sections[i - 1].virtualAddress) {
            why = "the sections do not lie in table order in memory";
            return false;
        }
    }
    return true;
}

// A section as messages name it: its place in the table and its name as
// stored.
std::string SectionText(const PeImageInfo& info, size_t index) {
    return "section " + std::to_string(index + 1) + " \"" + Escape(info.sections[index].name) + "\"";
}

// The first file offset of section data, or the file's end when there is none.
uint64_t FirstRawData(const PeImageInfo& info, uint64_t fileSize) {
    uint64_t first = fileSize;
    for (const PeSection& section : info.sections)
        if (section.rawSize != 0) first = std::min<uint64_t>(first, section.rawPointer);
    return first;
}

}  // namespace

bool ReplaceResourceSection(const std::vector<uint8_t>& image, const PeImageInfo& info,
                            const std::vector<Resource>& resources, std::vector<uint8_t>& out, std::string& why) {
    size_t index = 0;
    if (!CheckLayout(image, info, index, why)) return false;
    std::vector<PeSection> sections = info.sections;
    const PeSection old = sections[index];
    const bool last = index + 1 == sections.size();

    std::vector<uint8_t> result;
    uint64_t newEntry = 0;   // the table entry that describes the new resource section
    PeSection fresh;
    if (last) {
        // The resource section ends the image: it is rewritten where it is.
        result.assign(image.begin(), image.begin() + old.rawPointer);
        fresh = old;
        newEntry = info.sectionTableOffset + index * pe::kSectionEntrySize;
    } else {
        const uint64_t tableEnd = info.sectionTableOffset + sections.size() * pe::kSectionEntrySize;
        const uint64_t room = std::min<uint64_t>(info.sizeOfHeaders, FirstRawData(info, image.size()));
        const bool zeroed = tableEnd + pe::kSectionEntrySize <= image.size() &&
                            std::all_of(image.begin() + tableEnd, image.begin() + tableEnd + pe::kSectionEntrySize,
                                        [](uint8_t b) { return b == 0; });
        if (tableEnd + pe::kSectionEntrySize > room || !zeroed) {
            why = "the resource section is not the image's last section, and the section table has no room for the "
                  "new one that would take the resources (the headers end at " + std::to_string(room) + ")";
            return false;
        }
        // The old section keeps its place in memory but gives up its bytes;
        // the sections after it move down in the file by as much.
        result.assign(image.begin(), image.begin() + old.rawPointer);
        result.insert(result.end(), image.begin() + old.rawPointer + old.rawSize, image.end());
        for (size_t i = index + 1; i < sections.size(); ++i)
            if (sections[i].rawSize != 0) sections[i].rawPointer -= old.rawSize;
        sections[index].rawPointer = 0;
        sections[index].rawSize = 0;
        SetName(sections[index], kFreedResourceSectionName);

        const PeSection& end = sections.back();
        fresh = old;
        fresh.virtualAddress = static_cast<uint32_t>(
            AlignUp(uint64_t{end.virtualAddress} + std::max(end.virtualSize, end.rawSize), info.sectionAlignment));
        newEntry = tableEnd;
    }

    // The section's size is known from the resources' sizes before its
    // bytes are made; an image past 4 GiB is refused before anything is
    // allocated for it.
    uint64_t planned = 0;
    const bool fits = PlanResourceSection(ResourceSlots(resources), fresh.virtualAddress, planned);
    const uint64_t rawStart = AlignUp(result.size(), info.fileAlignment);
    const uint64_t rawSize = AlignUp(planned, info.fileAlignment);
    const uint64_t imageSize = AlignUp(uint64_t{fresh.virtualAddress} + planned, info.sectionAlignment);
    if (!fits || rawStart + rawSize > UINT32_MAX || imageSize > UINT32_MAX) {
        why = "the new resources would make the image larger than 4 GiB";
        return false;
    }
    const std::vector<uint8_t> bytes = BuildResourceSection(resources, fresh.virtualAddress);
    result.resize(rawStart, 0);
    result.insert(result.end(), bytes.begin(), bytes.end());
    result.resize(rawStart + rawSize, 0);
    fresh.rawPointer = static_cast<uint32_t>(rawStart);
    fresh.rawSize = static_cast<uint32_t>(rawSize);
    fresh.virtualSize = static_cast<uint32_t>(bytes.size());
    fresh.characteristics = old.characteristics | kInitializedData;
    SetName(fresh, ".rsrc");

    bool written = true;
    for (size_t i = 0; i < sections.size(); ++i)
        written = written && WriteSection(result, info.sectionTableOffset + i * pe::kSectionEntrySize, sections[i]);
    written = written && WriteSection(result, newEntry, fresh);
    if (!last)
        written = written && Put16(result, info.ntOffset + pe::kSectionCountOffset,
                                   static_cast<uint16_t>(sections.size() + 1));

    const uint64_t optional = info.OptionalHeaderOffset();
    written = written && Put32(result, optional + pe::kSizeOfImageOffset, static_cast<uint32_t>(imageSize));
    const uint64_t initialized = optional + kSizeOfInitializedDataOffset;
    written = written && Within(result, initialized, 4) &&
              Put32(result, initialized,
                    LoadLe32(result.data() + initialized) - old.rawSize + static_cast<uint32_t>(rawSize));
    const uint64_t directory = optional + DirectoriesOffset(info) + pe::kResourceDirectory * pe::kDirectoryEntrySize;
    written = written && Put32(result, directory, fresh.virtualAddress) &&
              Put32(result, directory + 4, static_cast<uint32_t>(bytes.size()));
    if (!written) {
        why = "the headers of the rewritten image would not lie within it";
        return false;
    }
    out = std::move(result);
    return true;
}

uint32_t PeChecksum(const std::vector<uint8_t>& file, uint64_t checksumOffset) {
    uint64_t sum = 0;
    for (uint64_t i = 0; i < file.size(); i += 2) {
        if (i == checksumOffset || i == checksumOffset + 2) continue;
        const uint32_t word = file[i] | (i + 1 < file.size() ? file[i + 1] << 8 : 0);
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + file.size());
}

void SetPeChecksum(std::vector<uint8_t>& file, const PeImageInfo& info) {
    const uint64_t at = info.OptionalHeaderOffset() + pe::kCheckSumOffset;
    if (Within(file, at, 4)) StoreLe32(file.data() + at, PeChecksum(file, at));
}

bool CheckSectionData(const PeImageInfo& info, std::string& why) {
    const uint64_t tableEnd = info.sectionTableOffset + info.sections.size() * pe::kSectionEntrySize;
    const uint64_t headersEnd = std::max<uint64_t>(info.sizeOfHeaders, tableEnd);
    // The sections that hold bytes in the file, by where their bytes start.
    std::vector<size_t> order;
    for (size_t i = 0; i < info.sections.size(); ++i)
        if (info.sections[i].rawSize != 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return info.sections[a].rawPointer < info.sections[b].rawPointer;
    });
    for (size_t k = 0; k < order.size(); ++k) {
        const PeSection& section = info.sections[order[k]];
        if (section.rawPointer < headersEnd) {
            why = "the data of " + SectionText(info, order[k]) + " starts at offset " + Hex(section.rawPointer) +
                  ", inside the headers, which end at " + Hex(headersEnd) + " (SizeOfHeaders " +
                  Hex(info.sizeOfHeaders) + ", end of the section table " + Hex(tableEnd) + ")";
            return false;
        }
        if (k == 0) continue;
        const PeSection& before = info.sections[order[k - 1]];
        const uint64_t beforeEnd = uint64_t{before.rawPointer} + before.rawSize;
        if (section.rawPointer < beforeEnd) {
            why = "the data of " + SectionText(info, order[k - 1]) + " (" + Hex(before.rawPointer) + " to " +
                  Hex(beforeEnd) + ") and of " + SectionText(info, order[k]) + " (" + Hex(section.rawPointer) +
                  " to " + Hex(uint64_t{section.rawPointer} + section.rawSize) + ") overlap";
            return false;
        }
    }
    return true;
}
