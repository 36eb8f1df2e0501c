// Reads arbitrary bytes as mc-pack brand --icon reads an .ico file, and as
// it reads a group icon resource of the shell it brands (the ids of the
// images an old group names, and the sizes show lists). Whatever .ico file
// is taken becomes a group whose directory lists its images, each under an
// icon id of its own that no other group uses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/byte_view.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/icon_file.h"
#include "tools/pack/pack_common.h"

namespace {

Resource Make(const ResourceKey& type, uint16_t id, const std::vector<uint8_t>& data) {
    Resource resource;
    resource.type = type;
    resource.name = ResourceKey::Number(id);
    resource.language = 1033;
    resource.data = data;
    return resource;
}

// A group directory naming the icon ids given.
std::vector<uint8_t> Group(const std::vector<uint16_t>& ids) {
    std::vector<uint8_t> group(6 + 14 * ids.size(), 0);
    StoreLe16(group.data() + 2, 1);
    StoreLe16(group.data() + 4, static_cast<uint16_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) StoreLe16(group.data() + 6 + 14 * i + 12, ids[i]);
    return group;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const ResourceKey iconType = ResourceKey::Number(restype::kIcon);

    // The bytes as the shell's old group 103, next to another group that
    // keeps icon 2: the old group's images go, those the other one names stay.
    volatile size_t listed = IconGroupSizes(bytes).size();
    (void)listed;
    std::vector<Resource> resources = {Make(kIconGroupType, 103, bytes), Make(kIconGroupType, 7, Group({2})),
                                       Make(iconType, 1, {1}), Make(iconType, 2, {2}), Make(iconType, 3, {3})};

    std::vector<IconImage> images;
    std::string why;
    if (!ReadIcoFile(bytes, images, why)) {
        if (why.empty()) std::abort();
        images.clear();
    } else {
        for (const IconImage& image : images) {
            if (image.data.empty() || image.width < 1 || image.height < 1) std::abort();
            if (HasIconSize({image}, image.width) != (image.width == image.height)) std::abort();
        }
    }
    ReplaceIconGroup(resources, kIconGroupId, 1033, images);

    // The new group lists every image with its size, under distinct ids
    // that name icon resources holding those images.
    const Resource* group = FindResource(resources, kIconGroupType, kIconGroupId);
    if (group == nullptr) std::abort();
    const std::vector<std::string> sizes = IconGroupSizes(group->data);
    if (sizes.size() != images.size()) std::abort();
    std::set<uint16_t> ids;
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string expected = std::to_string(images[i].width) + "x" + std::to_string(images[i].height);
        if (sizes[i] != expected) std::abort();
        const uint16_t id = LoadLe16(group->data.data() + 6 + 14 * i + 12);
        if (!ids.insert(id).second || id == 2) std::abort();
        const Resource* icon = FindResource(resources, iconType, ResourceKey::Number(id));
        if (icon == nullptr || icon->data != images[i].data) std::abort();
    }
    if (FindResource(resources, iconType, ResourceKey::Number(2)) == nullptr) std::abort();
    return 0;
}
