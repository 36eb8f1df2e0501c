// Icons between their two forms: an .ico file (a directory of images with
// their file offsets) and the program's resources (a group icon resource
// whose directory names each image by the id of an icon resource).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/pe_resources.h"

struct IconImage {
    int width = 0;           // pixels; the directory's 0 means 256
    int height = 0;
    uint8_t colorCount = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    std::vector<uint8_t> data;   // a PNG file or a DIB with its mask
};

// Reads an .ico file. False, with the reason in `why`, for anything that is
// not an icon file whose every image lies within it and is a PNG or a DIB of
// the size the directory gives.
bool ReadIcoFile(const std::vector<uint8_t>& ico, std::vector<IconImage>& images, std::string& why);

// Whether `images` hold an image of `size` by `size` pixels.
bool HasIconSize(const std::vector<IconImage>& images, int size);

// The icon group `group` (type 14) of `resources` with its icon images (type
// 3) replaced by `images`, in `language`: the old images of the group are
// dropped, the new ones take the lowest icon ids no other group uses.
void ReplaceIconGroup(std::vector<Resource>& resources, const ResourceKey& group, uint16_t language,
                      const std::vector<IconImage>& images);

// The image sizes ("16x16", ...) a group icon resource lists; empty when the
// resource is not a group icon directory.
std::vector<std::string> IconGroupSizes(const std::vector<uint8_t>& group);
