// The resource directory of a PE image: a tree of three levels (type, name,
// language) whose leaves point at the resources' bytes. The reader takes the
// tree apart into a flat list; the writer builds a resource section from such
// a list. The bytes are untrusted: the reader follows no offset it has not
// checked, never visits a table twice nor one that lies over another, reads
// no more than kMaxResourceEntries entries, and refuses a tree deeper or
// shallower than three levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/pe_image.h"

// A resource type or name: a number, or a text of UTF-16 units. The
// directory stores named entries before numbered ones; the order of keys
// here is that order.
struct ResourceKey {
    std::u16string text;    // empty for a numbered key
    uint16_t id = 0;

    static ResourceKey Number(uint16_t id);
    static ResourceKey Name(const std::u16string& text);
    bool IsNumber() const { return text.empty(); }
    bool operator==(const ResourceKey& other) const { return text == other.text && id == other.id; }
    bool operator!=(const ResourceKey& other) const { return !(*this == other); }
    bool operator<(const ResourceKey& other) const;
};

// The standard resource types the shell carries.
namespace restype {
constexpr uint16_t kIcon = 3;
constexpr uint16_t kMenu = 4;
constexpr uint16_t kGroupIcon = 14;
constexpr uint16_t kVersion = 16;
constexpr uint16_t kManifest = 24;
}  // namespace restype

struct Resource {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    uint32_t codePage = 0;
    std::vector<uint8_t> data;
};

enum class ResourceStatus {
    Ok,
    NoDirectory,        // the image has no resource directory
    DirectoryOutside,   // the directory does not lie within one section's raw data
    TableOutside,       // a table or its entries run past the end of the resource section
    NameOutside,        // an entry's name runs past the end of the resource section
    Loop,               // a table is reached a second time
    WrongDepth,         // a resource's bytes at a level other than the third, or a table below it
    NamedLanguage,      // a language given by a name instead of a number
    DataOutside,        // a resource's bytes do not lie within one section's raw data
    TooMuchData,        // the resources claim more bytes than the file holds
    TooManyEntries,     // the tables list more than kMaxResourceEntries entries in all
    TablesOverlap,      // a table lies over another one
};

// The most entries all tables of a directory may list together. The shell
// carries a few dozen; the bound keeps a damaged directory from listing
// billions of resources in a small file.
constexpr uint32_t kMaxResourceEntries = 65536;

// One line of text for each status.
const char* ResourceStatusText(ResourceStatus status);

// Reads every resource of the image in data[0, size), whose headers `info`
// describes, in directory order. On a refusal `resources` is left as it was.
ResourceStatus ReadResources(const uint8_t* data, size_t size, const PeImageInfo& info,
                             std::vector<Resource>& resources);

// The resources in directory order: by type, then name, then language.
void SortResources(std::vector<Resource>& resources);

// Returns the resource of that type and name (and language, unless any
// language will do), or null.
const Resource* FindResource(const std::vector<Resource>& resources, const ResourceKey& type,
                             const ResourceKey& name);
const Resource* FindResource(const std::vector<Resource>& resources, const ResourceKey& type,
                             const ResourceKey& name, uint16_t language);

// What the writer needs to know of a resource to place it: its keys and
// how many bytes it has.
struct ResourceSlot {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    uint64_t size = 0;
};

std::vector<ResourceSlot> ResourceSlots(const std::vector<Resource>& resources);

// The size of the section BuildResourceSection writes for resources of
// these keys and sizes at image address `sectionRva`, planned from them
// alone, in 64 bits. False when such a section cannot be written: its bytes
// would run past 4 GiB of image addresses (the directory records addresses
// and sizes in 32 bits), or its directory past 2 GiB.
bool PlanResourceSection(std::vector<ResourceSlot> slots, uint32_t sectionRva, uint64_t& size);

// The bytes of a resource section holding `resources` (any order; they are
// written in directory order) for a section that starts at image address
// `sectionRva`: the directory tables, then the names, then the data entries,
// then each resource's bytes at an 8-byte boundary. Two resources with the
// same type, name and language are the caller's error; the first is kept.
// Empty, with nothing allocated, when PlanResourceSection refuses the
// section.
std::vector<uint8_t> BuildResourceSection(std::vector<Resource> resources, uint32_t sectionRva);
