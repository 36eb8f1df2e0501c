#include "skin/generator/icon_file.h"

#include <cstdio>

namespace skingen {
namespace {

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kDirectoryEntrySize = 16;
constexpr size_t kBitmapHeaderSize = 40;
constexpr uint16_t kIconResourceType = 1;
constexpr int kLargestBitmapSize = 255;  // the 256 image is stored as PNG
constexpr int kMaximumSize = 256;
// An AND-mask bit is set (transparent) for pixels below half opacity; the
// alpha channel governs drawing wherever it is honoured.
constexpr uint8_t kMaskAlphaThreshold = 128;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER, the bottom-up BGRA rows and the AND mask; the header's
// height counts both the colour rows and the mask rows.
std::vector<uint8_t> EncodeBitmap(const Canvas& image) {
    const int w = image.Width(), h = image.Height();
    const std::vector<uint8_t> rgba = image.ToRgba8();
    const size_t maskStride = ((size_t(w) + 31) / 32) * 4;
    std::vector<uint8_t> out;
    Put32(out, kBitmapHeaderSize);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(h * 2));
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    Put32(out, uint32_t(size_t(w) * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette counts
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (rgba[(size_t(y) * w + x) * 4 + 3] < kMaskAlphaThreshold) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

bool WriteIcon(const std::vector<Canvas>& images, const std::string& path) {
    std::vector<std::vector<uint8_t>> payloads;
    for (const Canvas& image : images) {
        if (image.Width() != image.Height() || image.Width() < 1 || image.Width() > kMaximumSize) return false;
        payloads.push_back(image.Width() > kLargestBitmapSize ? EncodePng(image) : EncodeBitmap(image));
        if (payloads.back().empty()) return false;
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, kIconResourceType);
    Put16(out, uint16_t(images.size()));
    size_t offset = kDirectoryHeaderSize + kDirectoryEntrySize * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].Width();
        out.push_back(uint8_t(size == kMaximumSize ? 0 : size));  // 0 stands for 256
        out.push_back(uint8_t(size == kMaximumSize ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, uint32_t(payloads[i].size()));
        Put32(out, uint32_t(offset));
        offset += payloads[i].size();
    }
    for (const auto& payload : payloads) out.insert(out.end(), payload.begin(), payload.end());

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace skingen
