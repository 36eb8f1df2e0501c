#include "toolkit/core/pixels.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <climits>
#include <memory>
#include <new>

namespace {

constexpr uint8_t kOpaque = 255;
constexpr unsigned kChannelMax = 255;
constexpr int kRgbaChannels = 4;

// Offsets of the channels inside one pixel of each layout.
constexpr size_t kRgbaRed = 0, kRgbaGreen = 1, kRgbaBlue = 2, kRgbaAlpha = 3;
constexpr size_t kBgraBlue = 0, kBgraGreen = 1, kBgraRed = 2, kBgraAlpha = 3;

const char* const kStatusText[] = {
    "ok",
    "no image bytes",
    "no pixels, or a width or height below 1",
    "not a decodable image",
    "image too large",
};
static_assert(sizeof(kStatusText) / sizeof(kStatusText[0]) == static_cast<size_t>(ImageStatus::TooLarge) + 1,
              "status texts must match the enum");

uint8_t Premultiply(uint8_t colour, uint8_t alpha) {
    return static_cast<uint8_t>(unsigned(colour) * alpha / kChannelMax);
}

uint32_t PackArgb(const uint8_t* bgra) {
    return uint32_t(bgra[kBgraAlpha]) << 24 | uint32_t(bgra[kBgraRed]) << 16 |
           uint32_t(bgra[kBgraGreen]) << 8 | uint32_t(bgra[kBgraBlue]);
}

// Whether width by height lies within the limits; the product is formed in
// 64 bits so it cannot overflow for any 32-bit sides.
bool FitsLimits(int32_t width, int32_t height, uint64_t maxPixels) {
    if (maxPixels > kMaxImagePixels) maxPixels = kMaxImagePixels;
    if (width > kMaxImageSide || height > kMaxImageSide) return false;
    return uint64_t(width) * uint64_t(height) <= maxPixels;
}

// PNG framing: an 8-byte signature, then chunks of a 4-byte big-endian data
// length, a 4-byte type, the data and a 4-byte checksum, the last of type IEND.
constexpr size_t kPngSignatureSize = 8;
constexpr size_t kChunkLengthSize = 4;
constexpr size_t kChunkTypeSize = 4;
constexpr size_t kChunkCrcSize = 4;
constexpr size_t kChunkFrameSize = kChunkLengthSize + kChunkTypeSize + kChunkCrcSize;

uint32_t ReadBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Whether every chunk up to IEND lies wholly inside the bytes. The decoder
// grows its buffer for compressed data by a chunk's declared length before it
// finds out that the bytes are not there, so a damaged length would make it
// allocate up to a gigabyte; such input is refused here instead.
bool ChunksFitInput(const uint8_t* bytes, size_t size) {
    if (size < kPngSignatureSize) return false;
    size_t at = kPngSignatureSize;
    while (size - at >= kChunkFrameSize) {
        const uint32_t length = ReadBigEndian32(bytes + at);
        if (length > size - at - kChunkFrameSize) return false;
        const uint8_t* type = bytes + at + kChunkLengthSize;
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') return true;
        at += kChunkFrameSize + length;
    }
    return false;
}

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

const char* DescribeImageStatus(ImageStatus status) {
    size_t index = static_cast<size_t>(status);
    if (index >= sizeof(kStatusText) / sizeof(kStatusText[0])) return "unknown status";
    return kStatusText[index];
}

ImageStatus ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, int32_t width, int32_t height,
                                           uint32_t mask, PixelImage& out) {
    out = PixelImage{};
    if (!rgba || width < 1 || height < 1) return ImageStatus::BadSize;
    if (!FitsLimits(width, height, kMaxImagePixels)) return ImageStatus::TooLarge;
    const size_t pixels = size_t(width) * size_t(height);
    try {
        out.bgra.resize(pixels * kBytesPerPixel);
    } catch (const std::bad_alloc&) {
        out = PixelImage{};
        return ImageStatus::TooLarge;
    }
    out.width = width;
    out.height = height;

    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* src = rgba + i * kBytesPerPixel;
        uint8_t* dst = out.bgra.data() + i * kBytesPerPixel;
        const uint8_t a = src[kRgbaAlpha];
        dst[kBgraAlpha] = a;
        if (a == kOpaque) {
            dst[kBgraRed] = src[kRgbaRed];
            dst[kBgraGreen] = src[kRgbaGreen];
            dst[kBgraBlue] = src[kRgbaBlue];
        } else {
            dst[kBgraRed] = Premultiply(src[kRgbaRed], a);
            dst[kBgraGreen] = Premultiply(src[kRgbaGreen], a);
            dst[kBgraBlue] = Premultiply(src[kRgbaBlue], a);
            out.alpha = true;
        }
        if (PackArgb(dst) == mask) {
            dst[kBgraBlue] = dst[kBgraGreen] = dst[kBgraRed] = dst[kBgraAlpha] = 0;
            out.alpha = true;
        }
    }
    return ImageStatus::Ok;
}

ImageStatus DecodeImage(const uint8_t* bytes, size_t size, uint32_t mask, PixelImage& out,
                        uint64_t maxPixels) {
    out = PixelImage{};
    if (!bytes || size == 0) return ImageStatus::NoBytes;
    // The decoder takes the length as an int.
    if (size > size_t(INT_MAX)) return ImageStatus::TooLarge;
    const int length = static_cast<int>(size);

    if (!ChunksFitInput(bytes, size)) return ImageStatus::NotDecodable;

    // Read the header first so that an absurd size is refused before the
    // decoder allocates for it.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return ImageStatus::NotDecodable;
    if (width < 1 || height < 1) return ImageStatus::NotDecodable;
    if (!FitsLimits(width, height, maxPixels)) return ImageStatus::TooLarge;

    std::unique_ptr<stbi_uc, StbFree> rgba(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, kRgbaChannels));
    if (!rgba) return ImageStatus::NotDecodable;
    return ConvertRgbaToPremultipliedBgra(rgba.get(), width, height, mask, out);
}
