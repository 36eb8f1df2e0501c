// Fuzzes the resource directory reader with arbitrary file bytes. Whatever
// it accepts must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/core/pe_image.h"
#include "tools/pack/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PeImageInfo info;
    if (ReadPeImage(data, size, info) != PeStatus::Ok) return 0;
    std::vector<Resource> resources;
    if (ReadResources(data, size, info, resources) != ResourceStatus::Ok) return 0;
    size_t total = 0;
    for (const Resource& resource : resources) total += resource.data.size();
    if (total > size) std::abort();

    // A section written from what was read reads back as the same list.
    const std::vector<uint8_t> section = BuildResourceSection(resources, 0x1000);
    PeImageInfo written;
    written.resourceRva = 0x1000;
    PeSection home;
    home.virtualAddress = 0x1000;
    home.rawSize = static_cast<uint32_t>(section.size());
    home.rawPointer = 0;
    written.sections.push_back(home);
    std::vector<Resource> again;
    if (ReadResources(section.data(), section.size(), written, again) != ResourceStatus::Ok) std::abort();
    SortResources(resources);
    std::vector<Resource> unique;
    for (const Resource& resource : resources) {
        if (!unique.empty() && unique.back().type == resource.type && unique.back().name == resource.name &&
            unique.back().language == resource.language)
            continue;
        unique.push_back(resource);
    }
    if (again.size() != unique.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i) {
        if (again[i].type != unique[i].type || again[i].name != unique[i].name ||
            again[i].language != unique[i].language || again[i].data != unique[i].data)
            std::abort();
    }
    return 0;
}
