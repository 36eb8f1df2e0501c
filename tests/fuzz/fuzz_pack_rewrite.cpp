// Runs mc-pack brand's rewrite of a whole image on arbitrary file bytes, as
// brand does it: the image and its resources are read, the settings text,
// the program icon or the skin package are replaced, the resource section is
// rebuilt, the checksum is set and the result is read back. What follows the
// image is not checked as brand checks it (a launch block or nothing): it
// picks the replacements instead. Nothing may be
// read or written outside the buffers, and whatever the rewrite accepts must
// read back as an image carrying the resources it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/core/byte_view.h"
#include "toolkit/core/pe_image.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/icon_file.h"
#include "tools/pack/pack.h"
#include "tools/pack/pack_common.h"
#include "tools/pack/resource_section.h"

namespace {

// A 32-bit DIB icon image of side `side`, as an .ico file holds one.
IconImage Icon(int side) {
    IconImage image;
    image.width = side;
    image.height = side;
    image.planes = 1;
    image.bitCount = 32;
    const size_t maskRow = static_cast<size_t>((side + 31) / 32 * 4);
    image.data.assign(40 + static_cast<size_t>(side) * side * 4 + maskRow * side, 0x5A);
    StoreLe32(image.data.data(), 40);
    StoreLe32(image.data.data() + 4, static_cast<uint32_t>(side));
    StoreLe32(image.data.data() + 8, static_cast<uint32_t>(2 * side));
    return image;
}

// The resources with duplicates (same type, name and language) dropped but
// the first, sorted: what a section built from them reads back as.
std::vector<Resource> Distinct(std::vector<Resource> resources) {
    SortResources(resources);
    std::vector<Resource> distinct;
    for (Resource& resource : resources) {
        if (!distinct.empty() && distinct.back().type == resource.type && distinct.back().name == resource.name &&
            distinct.back().language == resource.language)
            continue;
        distinct.push_back(std::move(resource));
    }
    return distinct;
}

bool Same(const std::vector<Resource>& a, const std::vector<Resource>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].name != b[i].name || a[i].language != b[i].language ||
            a[i].codePage != b[i].codePage || a[i].data != b[i].data)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    PeImageInfo info;
    if (ReadPeImage(file.data(), file.size(), info) != PeStatus::Ok) return 0;
    std::vector<Resource> resources;
    if (ReadResources(file.data(), file.size(), info, resources) != ResourceStatus::Ok) return 0;

    // The bytes after the image data end, where brand writes the launch
    // block, pick what this run replaces: the first holds flags (1: the
    // settings text, 2: the program icon, 4: the skin package), the next two
    // the length of the new settings text and the two after that the length
    // of the new package. Without them the settings text is replaced by one
    // of 100 bytes, as `brand --settings` does.
    const ByteView rest(file.data() + info.dataEnd, file.size() - info.dataEnd);
    const uint8_t flags = rest.Holds(0, 1) ? rest.Data()[0] : 1;
    const size_t settingsLength = rest.Holds(1, 2) ? rest.U16(1) : 100;
    const size_t packageLength = rest.Holds(3, 2) ? rest.U16(3) : 0;
    Resource* settings = nullptr;
    Resource* package = nullptr;
    for (Resource& resource : resources) {
        if (resource.type == kSettingsType && resource.name == kSettingsId) settings = &resource;
        if (resource.type == kSkinPackageType && resource.name == kSkinPackageId) package = &resource;
    }
    if ((flags & 1) != 0 && settings != nullptr) settings->data.assign(settingsLength, 'x');
    if ((flags & 4) != 0 && package != nullptr) package->data.assign(packageLength, 'P');
    const Resource* group = FindResource(resources, kIconGroupType, kIconGroupId);
    if ((flags & 2) != 0 && group != nullptr) {
        const std::vector<IconImage> icons = {Icon(16), Icon(32)};
        ReplaceIconGroup(resources, kIconGroupId, group->language, icons);
        const Resource* replaced = FindResource(resources, kIconGroupType, kIconGroupId);
        if (replaced == nullptr || IconGroupSizes(replaced->data).size() != icons.size()) std::abort();
    }

    const std::vector<uint8_t> image(file.begin(), file.begin() + info.dataEnd);
    std::vector<uint8_t> branded;
    std::string why;
    if (!ReplaceResourceSection(image, info, resources, branded, why)) {
        if (why.empty() || !branded.empty()) std::abort();
        return 0;
    }
    PeImageInfo brandedInfo;
    if (ReadPeImage(branded.data(), branded.size(), brandedInfo) != PeStatus::Ok) std::abort();
    if (brandedInfo.dataEnd != branded.size()) std::abort();
    SetPeChecksum(branded, brandedInfo);
    const uint64_t checksumAt = brandedInfo.OptionalHeaderOffset() + pe::kCheckSumOffset;
    if (LoadLe32(branded.data() + checksumAt) != PeChecksum(branded, checksumAt)) std::abort();

    std::vector<Resource> back;
    if (ReadResources(branded.data(), branded.size(), brandedInfo, back) != ResourceStatus::Ok) std::abort();
    if (!Same(Distinct(back), Distinct(resources))) std::abort();
    return 0;
}
