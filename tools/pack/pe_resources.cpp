#include "tools/pack/pe_resources.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "toolkit/core/byte_view.h"

namespace {

// A directory table: 16 bytes of header, then its entries, the named ones first.
constexpr size_t kTableHeaderSize = 16;
constexpr size_t kNamedCountOffset = 12;
constexpr size_t kIdCountOffset = 14;
constexpr size_t kEntrySize = 8;
// An entry's first field is a number, or with the high bit an offset to a
// name; its second field is an offset to a data entry, or with the high bit
// an offset to a table one level down.
constexpr uint32_t kHighBit = 0x80000000u;
// A data entry: the image address and size of the bytes, their code page.
constexpr size_t kDataEntrySize = 16;
constexpr size_t kDataRvaOffset = 0;
constexpr size_t kDataSizeOffset = 4;
constexpr size_t kDataCodePageOffset = 8;
// Type, name, language.
constexpr int kLevels = 3;
// A resource's bytes start at this boundary in a written section.
constexpr uint32_t kDataAlignment = 8;

class TreeReader {
public:
    TreeReader(const uint8_t* file, size_t fileSize, const PeImageInfo& info, const ByteView& section)
        : m_file(file), m_fileSize(fileSize), m_info(info), m_section(section) {}

    ResourceStatus Read(std::vector<Resource>& out) { return ReadTable(0, 0, out); }

private:
    ResourceStatus ReadTable(uint32_t offset, int level, std::vector<Resource>& out) {
        if (m_tables.count(offset) != 0) return ResourceStatus::Loop;
        if (!m_section.Holds(offset, kTableHeaderSize)) return ResourceStatus::TableOutside;
        const uint32_t count =
            uint32_t{m_section.U16(offset + kNamedCountOffset)} + m_section.U16(offset + kIdCountOffset);
        const uint64_t entries = uint64_t{offset} + kTableHeaderSize;
        if (!AddTable(offset, entries + uint64_t{count} * kEntrySize)) return ResourceStatus::TablesOverlap;
        m_entryCount += count;
        if (m_entryCount > kMaxResourceEntries) return ResourceStatus::TooManyEntries;
        if (!m_section.Holds(entries, uint64_t{count} * kEntrySize)) return ResourceStatus::TableOutside;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t entry = entries + uint64_t{i} * kEntrySize;
            ResourceKey key;
            const ResourceStatus named = ReadKey(m_section.U32(entry), key);
            if (named != ResourceStatus::Ok) return named;
            m_path[level] = key;
            const uint32_t target = m_section.U32(entry + 4);
            const bool isTable = (target & kHighBit) != 0;
            // Types and names lead to tables; languages lead to data entries.
            if (isTable != (level < kLevels - 1)) return ResourceStatus::WrongDepth;
            const ResourceStatus status = isTable ? ReadTable(target & ~kHighBit, level + 1, out)
                                                  : ReadData(target, out);
            if (status != ResourceStatus::Ok) return status;
        }
        return ResourceStatus::Ok;
    }

    // Records the table at [start, end); false when it overlaps one read before.
    bool AddTable(uint64_t start, uint64_t end) {
        const auto after = m_tables.upper_bound(start);
        if (after != m_tables.end() && after->first < end) return false;
        if (after != m_tables.begin() && std::prev(after)->second > start) return false;
        m_tables.emplace(start, end);
        return true;
    }

    ResourceStatus ReadKey(uint32_t field, ResourceKey& key) const {
        if ((field & kHighBit) == 0) {
            key = ResourceKey::Number(static_cast<uint16_t>(field));
            return ResourceStatus::Ok;
        }
        const uint64_t at = field & ~kHighBit;
        if (!m_section.Holds(at, 2)) return ResourceStatus::NameOutside;
        const uint32_t length = m_section.U16(at);
        if (length == 0 || !m_section.Holds(at + 2, uint64_t{length} * 2)) return ResourceStatus::NameOutside;
        std::u16string text(length, u'\0');
        for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(m_section.U16(at + 2 + i * 2));
        key = ResourceKey::Name(text);
        return ResourceStatus::Ok;
    }

    ResourceStatus ReadData(uint32_t offset, std::vector<Resource>& out) {
        if (!m_section.Holds(offset, kDataEntrySize)) return ResourceStatus::TableOutside;
        const uint32_t rva = m_section.U32(offset + kDataRvaOffset);
        const uint32_t size = m_section.U32(offset + kDataSizeOffset);
        uint64_t fileOffset = 0;
        if (!m_info.RvaToFileOffset(rva, size, fileOffset) || fileOffset + size > m_fileSize)
            return ResourceStatus::DataOutside;
        // Entries may share bytes; a damaged directory that names the same
        // bytes again and again must not make the reader copy without end.
        m_dataTotal += size;
        if (m_dataTotal > m_fileSize) return ResourceStatus::TooMuchData;
        Resource resource;
        resource.type = m_path[0];
        resource.name = m_path[1];
        if (!m_path[2].IsNumber()) return ResourceStatus::NamedLanguage;
        resource.language = m_path[2].id;
        resource.codePage = m_section.U32(offset + kDataCodePageOffset);
        resource.data.assign(m_file + fileOffset, m_file + fileOffset + size);
        out.push_back(std::move(resource));
        return ResourceStatus::Ok;
    }

    const uint8_t* m_file;
    size_t m_fileSize;
    const PeImageInfo& m_info;
    ByteView m_section;     // from the root table to the end of its section's raw data
    std::map<uint64_t, uint64_t> m_tables;   // start -> end of every table read
    uint64_t m_entryCount = 0;
    ResourceKey m_path[kLevels];
    uint64_t m_dataTotal = 0;
};

// --- writing ---------------------------------------------------------------

uint64_t AlignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Directory order, of resources and slots alike: by type, then name, then
// language.
template <class Keyed>
bool ComesFirst(const Keyed& a, const Keyed& b) {
    if (a.type != b.type) return a.type < b.type;
    if (a.name != b.name) return a.name < b.name;
    return a.language < b.language;
}

// Sorts into directory order; of two with the same keys the first stays.
template <class Keyed>
void PutInDirectoryOrder(std::vector<Keyed>& list) {
    std::stable_sort(list.begin(), list.end(), ComesFirst<Keyed>);
    const auto same = [](const Keyed& a, const Keyed& b) {
        return a.type == b.type && a.name == b.name && a.language == b.language;
    };
    list.erase(std::unique(list.begin(), list.end(), same), list.end());
}

// The tree of the slots in directory order: for each level, the groups of
// entries that share the levels above.
struct Node {
    ResourceKey key;
    std::vector<Node> children;   // empty at the language level
    size_t slot = 0;              // at the language level: the slot it stands for
    uint64_t offset = 0;          // where this node's table (or data entry) goes
};

void AddToTree(std::vector<Node>& level, const std::vector<ResourceSlot>& slots, size_t index, int depth) {
    const ResourceSlot& slot = slots[index];
    const ResourceKey key = depth == 0   ? slot.type
                            : depth == 1 ? slot.name
                                         : ResourceKey::Number(slot.language);
    if (level.empty() || level.back().key != key) level.push_back(Node{key, {}, index, 0});
    if (depth < kLevels - 1) AddToTree(level.back().children, slots, index, depth + 1);
}

uint64_t TableSize(const std::vector<Node>& entries) { return kTableHeaderSize + entries.size() * kEntrySize; }

// Where everything of a section goes, planned from the keys and sizes of its
// resources alone (in directory order, one per slot) before a byte is
// allocated, in 64 bits: tables breadth first, then names, then data
// entries, then each resource's bytes at an 8-byte boundary.
struct SectionPlan {
    std::vector<Node> types;
    std::map<std::u16string, uint64_t> names;
    std::vector<uint64_t> data;   // where each slot's bytes start
    uint64_t directoryEnd = 0;    // the end of the data entries
    uint64_t end = 0;

    explicit SectionPlan(const std::vector<ResourceSlot>& slots) : data(slots.size()) {
        for (size_t i = 0; i < slots.size(); ++i) AddToTree(types, slots, i, 0);
        end = TableSize(types);
        for (Node& type : types) {
            type.offset = end;
            end += TableSize(type.children);
        }
        for (Node& type : types)
            for (Node& name : type.children) {
                name.offset = end;
                end += TableSize(name.children);
            }
        for (const Node& type : types) {
            AddName(type.key);
            for (const Node& name : type.children) AddName(name.key);
        }
        end = AlignUp(end, 4);
        for (Node& type : types)
            for (Node& name : type.children)
                for (Node& language : name.children) {
                    language.offset = end;
                    end += kDataEntrySize;
                }
        directoryEnd = end;
        for (const Node& type : types)
            for (const Node& name : type.children)
                for (const Node& language : name.children) {
                    end = AlignUp(end, kDataAlignment);
                    data[language.slot] = end;
                    end += slots[language.slot].size;
                }
    }

    // Whether the section can be written for image address `sectionRva`:
    // offsets into the directory leave the top bit to the flag that shares
    // their field, and every address and size fits 32 bits.
    bool Fits(uint32_t sectionRva) const {
        return directoryEnd <= kHighBit && uint64_t{sectionRva} + end <= (uint64_t{1} << 32);
    }

private:
    void AddName(const ResourceKey& key) {
        if (key.IsNumber() || names.count(key.text)) return;
        end = AlignUp(end, 2);
        names[key.text] = end;
        end += 2 + key.text.size() * 2;
    }
};

// Writes the resources (in directory order, one per slot) where a plan that
// fits puts them, so every offset is below 4 GiB.
class SectionWriter {
public:
    SectionWriter(const SectionPlan& plan, uint32_t sectionRva) : m_plan(plan), m_rva(sectionRva) {}

    std::vector<uint8_t> Write(const std::vector<Resource>& resources) {
        m_bytes.assign(static_cast<size_t>(m_plan.end), 0);
        EmitTable(0, m_plan.types);
        for (const Node& type : m_plan.types) {
            EmitTable(type.offset, type.children);
            for (const Node& name : type.children) EmitTable(name.offset, name.children);
        }
        for (const auto& [text, at] : m_plan.names) {
            Emit16(at, static_cast<uint16_t>(text.size()));
            for (size_t i = 0; i < text.size(); ++i) Emit16(at + 2 + i * 2, text[i]);
        }
        for (const Node& type : m_plan.types)
            for (const Node& name : type.children)
                for (const Node& language : name.children) {
                    const Resource& resource = resources[language.slot];
                    const uint64_t data = m_plan.data[language.slot];
                    Emit32(language.offset + kDataRvaOffset, static_cast<uint32_t>(m_rva + data));
                    Emit32(language.offset + kDataSizeOffset, static_cast<uint32_t>(resource.data.size()));
                    Emit32(language.offset + kDataCodePageOffset, resource.codePage);
                    std::copy(resource.data.begin(), resource.data.end(),
                              m_bytes.begin() + static_cast<std::ptrdiff_t>(data));
                }
        return std::move(m_bytes);
    }

private:
    void Emit16(uint64_t at, uint16_t value) { StoreLe16(m_bytes.data() + at, value); }
    void Emit32(uint64_t at, uint32_t value) { StoreLe32(m_bytes.data() + at, value); }

    void EmitTable(uint64_t at, const std::vector<Node>& entries) {
        uint16_t named = 0;
        for (const Node& entry : entries) named += entry.key.IsNumber() ? 0 : 1;
        Emit16(at + kNamedCountOffset, named);
        Emit16(at + kIdCountOffset, static_cast<uint16_t>(entries.size() - named));
        uint64_t entry = at + kTableHeaderSize;
        for (const Node& node : entries) {
            const uint64_t name = node.key.IsNumber() ? node.key.id : (m_plan.names.at(node.key.text) | kHighBit);
            Emit32(entry, static_cast<uint32_t>(name));
            Emit32(entry + 4, static_cast<uint32_t>(node.children.empty() ? node.offset : (node.offset | kHighBit)));
            entry += kEntrySize;
        }
    }

    const SectionPlan& m_plan;
    uint32_t m_rva;
    std::vector<uint8_t> m_bytes;
};

}  // namespace

ResourceKey ResourceKey::Number(uint16_t id) {
    ResourceKey key;
    key.id = id;
    return key;
}

ResourceKey ResourceKey::Name(const std::u16string& text) {
    ResourceKey key;
    key.text = text;
    return key;
}

bool ResourceKey::operator<(const ResourceKey& other) const {
    if (IsNumber() != other.IsNumber()) return !IsNumber();
    return IsNumber() ? id < other.id : text < other.text;
}

const char* ResourceStatusText(ResourceStatus status) {
    switch (status) {
    case ResourceStatus::Ok: return "a resource directory";
    case ResourceStatus::NoDirectory: return "the image has no resource directory";
    case ResourceStatus::DirectoryOutside: return "the resource directory lies outside the sections' data";
    case ResourceStatus::TableOutside: return "a resource table runs past the end of the resource section";
    case ResourceStatus::NameOutside: return "a resource name runs past the end of the resource section";
    case ResourceStatus::Loop: return "the resource directory leads back to a table it has already visited";
    case ResourceStatus::WrongDepth: return "the resource directory is not three levels (type, name, language) deep";
    case ResourceStatus::NamedLanguage: return "a resource's language is given by a name instead of a number";
    case ResourceStatus::DataOutside: return "a resource's bytes lie outside the sections' data";
    case ResourceStatus::TooMuchData: return "the resources claim more bytes than the file holds";
    case ResourceStatus::TooManyEntries: return "the resource tables list more than 65,536 entries in all";
    case ResourceStatus::TablesOverlap: return "two resource tables lie over each other";
    }
    return "unknown status";
}

ResourceStatus ReadResources(const uint8_t* data, size_t size, const PeImageInfo& info,
                             std::vector<Resource>& resources) {
    if (info.resourceRva == 0) return ResourceStatus::NoDirectory;
    // The directory's tables, names and data entries lie between its start
    // and the end of the raw data of the section that holds it.
    const PeSection* home = nullptr;
    for (const PeSection& section : info.sections) {
        if (info.resourceRva >= section.virtualAddress &&
            uint64_t{info.resourceRva} < uint64_t{section.virtualAddress} + section.rawSize)
            home = &section;
    }
    if (home == nullptr) return ResourceStatus::DirectoryOutside;
    const uint64_t start = uint64_t{home->rawPointer} + (info.resourceRva - home->virtualAddress);
    const uint64_t end = std::min<uint64_t>(uint64_t{home->rawPointer} + home->rawSize, size);
    if (start >= end) return ResourceStatus::DirectoryOutside;
    const ByteView section(data + start, static_cast<size_t>(end - start));

    std::vector<Resource> found;
    const ResourceStatus status = TreeReader(data, size, info, section).Read(found);
    if (status == ResourceStatus::Ok) resources = std::move(found);
    return status;
}

void SortResources(std::vector<Resource>& resources) {
    std::stable_sort(resources.begin(), resources.end(), ComesFirst<Resource>);
}

const Resource* FindResource(const std::vector<Resource>& resources, const ResourceKey& type,
                             const ResourceKey& name) {
    for (const Resource& resource : resources)
        if (resource.type == type && resource.name == name) return &resource;
    return nullptr;
}

const Resource* FindResource(const std::vector<Resource>& resources, const ResourceKey& type,
                             const ResourceKey& name, uint16_t language) {
    for (const Resource& resource : resources)
        if (resource.type == type && resource.name == name && resource.language == language) return &resource;
    return nullptr;
}

std::vector<ResourceSlot> ResourceSlots(const std::vector<Resource>& resources) {
    std::vector<ResourceSlot> slots;
    slots.reserve(resources.size());
    for (const Resource& resource : resources)
        slots.push_back(ResourceSlot{resource.type, resource.name, resource.language, resource.data.size()});
    return slots;
}

bool PlanResourceSection(std::vector<ResourceSlot> slots, uint32_t sectionRva, uint64_t& size) {
    PutInDirectoryOrder(slots);
    const SectionPlan plan(slots);
    size = plan.end;
    return plan.Fits(sectionRva);
}

std::vector<uint8_t> BuildResourceSection(std::vector<Resource> resources, uint32_t sectionRva) {
    PutInDirectoryOrder(resources);
    const SectionPlan plan(ResourceSlots(resources));
    if (!plan.Fits(sectionRva) || plan.end > std::numeric_limits<size_t>::max()) return {};
    return SectionWriter(plan, sectionRva).Write(resources);
}
