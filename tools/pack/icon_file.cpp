/*
 * Converts icons between two forms that share a directory layout: an .ico file, whose entries give
 * each image's file offset, and a group icon resource, whose entries give the id of an icon
 * resource instead. ReadIcoFile parses a file into IconImage values, refusing any image that lies
 * outside the file or whose own PNG or bitmap header disagrees with the directory's size.
 * ReplaceIconGroup writes those images back as one group directory plus one icon resource per
 * image. IconGroupSizes and HasIconSize only report sizes.
 */
#include "tools/pack/icon_file.h"

#include <algorithm>
#include <set>

#include "toolkit/core/byte_view.h"

namespace {

// The directory both forms start with: reserved 0, type 1 (icon), count.
constexpr size_t kDirectoryHeaderSize = 6;
// Stored at offset 2 of the directory; ReadIcoFile and IconGroupSizes require it, and
// ReplaceIconGroup writes it.
constexpr uint16_t kIconType = 1;
// An entry of an .ico file: width, height, colours, reserved, planes, bit
// count, image size, then the image's file offset; in a group icon resource
// the offset is replaced by a 16-bit icon id.
constexpr size_t kFileEntrySize = 16;
// Both entry kinds share their first 12 bytes; the file's 4-byte offset there becomes a 2-byte id,
// so 12 + 4 = 16 and 12 + 2 = 14.
constexpr size_t kGroupEntrySize = 14;
constexpr size_t kEntryPlanes = 4;
constexpr size_t kEntryBitCount = 6;
constexpr size_t kEntryBytes = 8;
constexpr size_t kFileEntryOffset = 12;
constexpr size_t kGroupEntryId = 12;
// A DIB image starts with a BITMAPINFOHEADER whose height counts the colour
// rows and the mask rows.
constexpr uint32_t kBitmapInfoHeaderSize = 40;
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One byte holds at most 255, so a stored 0 stands for 256: 0 gives 256, 48 gives 48.
int SideOf(uint8_t stored) { return stored == 0 ? 256 : stored; }

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool IsPng(const std::vector<uint8_t>& data) {
    return data.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
}

// The image's own idea of its size matches the directory's.
bool ImageMatches(const IconImage& image) {
    const ByteView bytes(image.data.data(), image.data.size());
    if (IsPng(image.data)) {
        // IHDR follows the signature: length, "IHDR", width, height (big-endian).
        if (!bytes.Holds(16, 8)) return false;
        const auto big = [&](size_t at) {
            const uint8_t* p = image.data.data() + at;
            return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        };
        return big(16) == static_cast<uint32_t>(image.width) && big(20) == static_cast<uint32_t>(image.height);
    }
    // Only a header of exactly 40 bytes is accepted; other header sizes fail the match.
    if (!bytes.Holds(0, kBitmapInfoHeaderSize) || bytes.U32(0) != kBitmapInfoHeaderSize) return false;
    // The header's height covers colour and mask rows, so a 32x32 entry needs width 32 and height
    // 64.
    return static_cast<int32_t>(bytes.U32(4)) == image.width && static_cast<int32_t>(bytes.U32(8)) == 2 * image.height;
}

}  // namespace

bool ReadIcoFile(const std::vector<uint8_t>& ico, std::vector<IconImage>& images, std::string& why) {
    const ByteView bytes(ico.data(), ico.size());
    // Reserved word 0 and type 1, as the directory header must be.
    if (!bytes.Holds(0, kDirectoryHeaderSize) || bytes.U16(0) != 0 || bytes.U16(2) != kIconType) {
        why = "it is not an icon file (no icon directory at its start)";
        return false;
    }
    const uint16_t count = bytes.U16(4);
    // The product is taken in 64 bits, so even 65535 entries of 16 bytes cannot wrap; a count of 0
    // is refused.
    if (count == 0 || !bytes.Holds(kDirectoryHeaderSize, uint64_t{count} * kFileEntrySize)) {
        why = "its directory lists no image, or more than the file holds";
        return false;
    }
    std::vector<IconImage> found;
    for (uint16_t i = 0; i < count; ++i) {
        // Entry i starts at 6 + 16i; the third image's entry, i = 2, starts at 38.
        const uint64_t entry = kDirectoryHeaderSize + uint64_t{i} * kFileEntrySize;
        IconImage image;
        image.width = SideOf(ico[entry]);
        image.height = SideOf(ico[entry + 1]);
        image.colorCount = ico[entry + 2];
        image.planes = bytes.U16(entry + kEntryPlanes);
        image.bitCount = bytes.U16(entry + kEntryBitCount);
        const uint32_t size = bytes.U32(entry + kEntryBytes);
        const uint32_t offset = bytes.U32(entry + kFileEntryOffset);
        // An empty image is refused, and Holds keeps offset plus size within the file before the
        // copy below.
        if (size == 0 || !bytes.Holds(offset, size)) {
            why = "image " + std::to_string(i + 1) + " (" + SizeText(image.width, image.height) +
                  ") lies outside the file";
            return false;
        }
        image.data.assign(ico.begin() + offset, ico.begin() + offset + size);
        if (!ImageMatches(image)) {
            why = "image " + std::to_string(i + 1) + " is neither a PNG nor a bitmap of the " +
                  SizeText(image.width, image.height) + " its directory gives";
            return false;
        }
        found.push_back(std::move(image));
    }
    // The caller's vector changes only once every image has passed, so a failure leaves it as it
    // was.
    images = std::move(found);
    return true;
}

bool HasIconSize(const std::vector<IconImage>& images, int size) {
    return std::any_of(images.begin(), images.end(),
                       [size](const IconImage& image) { return image.width == size && image.height == size; });
}

void ReplaceIconGroup(std::vector<Resource>& resources, const ResourceKey& group, uint16_t language,
                      const std::vector<IconImage>& images) {
    const ResourceKey groupType = ResourceKey::Number(restype::kGroupIcon);
    const ResourceKey iconType = ResourceKey::Number(restype::kIcon);
    // The icon ids the old group named, and those the other groups keep.
    std::set<uint16_t> dropped, kept;
    for (const Resource& resource : resources) {
        if (resource.type != groupType) continue;
        // Ids of the group being replaced go to dropped, ids of every other group to kept; an id
        // in both stays.
        std::set<uint16_t>& ids = resource.name == group ? dropped : kept;
        const ByteView bytes(resource.data.data(), resource.data.size());
        // A group too short for its header names no ids; entries past its end are skipped one by
        // one.
        if (!bytes.Holds(0, kDirectoryHeaderSize)) continue;
        const uint16_t count = bytes.U16(4);
        for (uint16_t i = 0; i < count; ++i) {
            const uint64_t entry = kDirectoryHeaderSize + uint64_t{i} * kGroupEntrySize;
            if (bytes.Holds(entry, kGroupEntrySize)) ids.insert(bytes.U16(entry + kGroupEntryId));
        }
    }
    // The old group goes, and with it each numbered icon only it named; an icon another group also
    // names survives.
    resources.erase(std::remove_if(resources.begin(), resources.end(),
                                   [&](const Resource& r) {
                                       return (r.type == groupType && r.name == group) ||
                                              (r.type == iconType && r.name.IsNumber() && dropped.count(r.name.id) &&
                                               !kept.count(r.name.id));
                                   }),
                    resources.end());
    // New ids must avoid kept ids and every remaining icon resource, including icons no group
    // names.
    std::set<uint16_t> used = kept;
    for (const Resource& resource : resources)
        if (resource.type == iconType && resource.name.IsNumber()) used.insert(resource.name.id);

    Resource directory;
    directory.type = groupType;
    directory.name = group;
    directory.language = language;
    directory.data.resize(kDirectoryHeaderSize + images.size() * kGroupEntrySize, 0);
    StoreLe16(directory.data.data() + 2, kIconType);
    StoreLe16(directory.data.data() + 4, static_cast<uint16_t>(images.size()));
    uint16_t nextId = 1;
    for (size_t i = 0; i < images.size(); ++i) {
        while (used.count(nextId)) ++nextId;
        used.insert(nextId);
        const IconImage& image = images[i];
        uint8_t* entry = directory.data.data() + kDirectoryHeaderSize + i * kGroupEntrySize;
        // 256 and larger are stored as 0, the reverse of SideOf.
        entry[0] = static_cast<uint8_t>(image.width >= 256 ? 0 : image.width);
        entry[1] = static_cast<uint8_t>(image.height >= 256 ? 0 : image.height);
        entry[2] = image.colorCount;
        StoreLe16(entry + kEntryPlanes, image.planes);
        StoreLe16(entry + kEntryBitCount, image.bitCount);
        StoreLe32(entry + kEntryBytes, static_cast<uint32_t>(image.data.size()));
        StoreLe16(entry + kGroupEntryId, nextId);
        Resource icon;
        icon.type = iconType;
        icon.name = ResourceKey::Number(nextId);
        icon.language = language;
        icon.data = image.data;
        resources.push_back(std::move(icon));
    }
    // The directory goes in after its icons, so a group always follows the icons it names.
    resources.push_back(std::move(directory));
}

std::vector<std::string> IconGroupSizes(const std::vector<uint8_t>& group) {
    std::vector<std::string> sizes;
    const ByteView bytes(group.data(), group.size());
    // Anything without the icon type at offset 2 gives an empty list.
    if (!bytes.Holds(0, kDirectoryHeaderSize) || bytes.U16(2) != kIconType) return sizes;
    const uint16_t count = bytes.U16(4);
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t entry = kDirectoryHeaderSize + uint64_t{i} * kGroupEntrySize;
        // A truncated entry ends the list, so only fully present entries are reported.
        if (!bytes.Holds(entry, kGroupEntrySize)) break;
        sizes.push_back(SizeText(SideOf(group[entry]), SideOf(group[entry + 1])));
    }
    return sizes;
}
