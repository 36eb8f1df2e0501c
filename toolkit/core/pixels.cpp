#include "toolkit/core/pixels.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned kChannelMax = 255;
constexpr int kRgbaChannels = 4;


constexpr uint32_t kAlphaShift = 24;
constexpr uint32_t kRedShift = 16;
constexpr uint32_t kGreenShift = 8;
constexpr uint32_t kRedBlueLanes = 0x00FF00FFu;   // red and blue of 0xAARRGGBB, each in a 16-bit lane
constexpr uint32_t kLaneRoundUp = 0x00010001u;

// floor(x / 255) for each of the two 16-bit lanes of `lanes`, where each lane
// holds a product c * a of two bytes (at most 65025). For such x,
// floor(x / 255) == (x + 1 + floor(x / 256)) / 256 exactly; the sum stays
// below 65536, so no lane carries into the other.
uint32_t DivideLanesBy255(uint32_t lanes) {
    const uint32_t sum = lanes + kLaneRoundUp + ((lanes >> 8) & kRedBlueLanes);
    return (sum >> 8) & kRedBlueLanes;
}

// Each colour of the 0xAARRGGBB pixel `argb` times its alpha, divided by 255
// and rounded down; red and blue are multiplied together in two lanes.
uint32_t PremultiplyArgb(uint32_t argb) {
    const uint32_t a = argb >> kAlphaShift;
    const uint32_t redBlue = DivideLanesBy255((argb & kRedBlueLanes) * a);
    const uint32_t green = DivideLanesBy255(((argb >> kGreenShift) & kChannelMax) * a);
    return a << kAlphaShift | redBlue | green << kGreenShift;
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

// One pixel read as a little-endian word, the byte order of both targets:
// 0xAABBGGRR from red, green, blue, alpha bytes; 0xAARRGGBB from blue, green,
// red, alpha bytes.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian words");
constexpr uint32_t kAlphaGreen = 0xFF00FF00u;
constexpr uint32_t kLowByte = 0xFFu;

uint32_t LoadWord(const uint8_t* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The premultiplied 0xAARRGGBB form of one 0xAABBGGRR pixel. Premultiplying
// leaves an opaque pixel as it is (c * 255 / 255 == c), so every pixel goes
// through it without a branch.
uint32_t PremultiplyAbgr(uint32_t abgr) {
    return PremultiplyArgb((abgr & kAlphaGreen) | (abgr >> kRedShift & kLowByte) | (abgr & kLowByte) << kRedShift);
}

// One pass over `count` pixels, free of branches so that the compiler can
// work on several pixels at once. Written as a template so that the in-place
// call (Source == Target) reads and writes one pointer, which the compiler
// does not have to prove apart from another.
template <typename Source, typename Target>
bool ConvertWords(Source rgba, Target bgra, size_t count, uint32_t mask) {
    uint32_t translucent = 0;
    uint32_t masked = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t abgr = LoadWord(rgba + i * kBytesPerPixel);
        const uint32_t premultiplied = PremultiplyAbgr(abgr);
        const uint32_t hit = premultiplied == mask;
        const uint32_t out = hit ? 0u : premultiplied;
        translucent |= ~abgr >> kAlphaShift;
        masked |= hit;
        std::memcpy(bgra + i * kBytesPerPixel, &out, sizeof out);
    }
    return translucent != 0 || masked != 0;
}

void ReleaseDecoded(void* bytes) { stbi_image_free(bytes); }
void ReleaseAllocated(void* bytes) { std::free(bytes); }

}  // namespace

const char* DescribeImageStatus(ImageStatus status) {
    switch (status) {
    case ImageStatus::Ok: return "ok";
    case ImageStatus::NoBytes: return "no image bytes";
    case ImageStatus::BadSize: return "no pixels, or a width or height below 1";
    case ImageStatus::NotDecodable: return "not a decodable image";
    case ImageStatus::TooLarge: return "image too large";
    }
    return "unknown status";
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        Reset();
        m_bytes = other.m_bytes;
        m_size = other.m_size;
        m_release = other.m_release;
        other.m_bytes = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void PixelBuffer::Reset() {
    if (m_bytes != nullptr && m_release != nullptr) m_release(m_bytes);
    m_bytes = nullptr;
    m_size = 0;
}

bool ConvertPixels(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask) {
    if (rgba == bgra) return ConvertWords(bgra, bgra, count, mask);
    return ConvertWords(rgba, bgra, count, mask);
}

ImageStatus ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, int32_t width, int32_t height,
                                           uint32_t mask, PixelImage& out) {
    out = PixelImage{};
    if (!rgba || width < 1 || height < 1) return ImageStatus::BadSize;
    if (!FitsLimits(width, height, kMaxImagePixels)) return ImageStatus::TooLarge;
    const size_t pixels = size_t(width) * size_t(height);
    const size_t bytes = pixels * kBytesPerPixel;
    auto* memory = static_cast<uint8_t*>(std::malloc(bytes));
    if (memory == nullptr) return ImageStatus::TooLarge;
    out.bgra = PixelBuffer(memory, bytes, ReleaseAllocated);
    out.width = width;
    out.height = height;
    out.alpha = ConvertPixels(rgba, memory, pixels, mask);
    return ImageStatus::Ok;
}

ImageStatus DecodeRgba(const uint8_t* bytes, size_t size, RgbaImage& out, uint64_t maxPixels) {
    out = RgbaImage{};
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

    stbi_uc* decoded = stbi_load_from_memory(bytes, length, &width, &height, &channels, kRgbaChannels);
    if (decoded == nullptr) return ImageStatus::NotDecodable;
    out.rgba = PixelBuffer(decoded, size_t(width) * size_t(height) * kBytesPerPixel, ReleaseDecoded);
    out.width = width;
    out.height = height;
    return ImageStatus::Ok;
}

ImageStatus DecodeImage(const uint8_t* bytes, size_t size, uint32_t mask, PixelImage& out,
                        uint64_t maxPixels) {
    out = PixelImage{};
    RgbaImage decoded;
    const ImageStatus status = DecodeRgba(bytes, size, decoded, maxPixels);
    if (status != ImageStatus::Ok) return status;
    uint8_t* pixels = decoded.rgba.data();
    out.alpha = ConvertPixels(pixels, pixels, size_t(decoded.width) * size_t(decoded.height), mask);
    out.bgra = std::move(decoded.rgba);
    out.width = decoded.width;
    out.height = decoded.height;
    return ImageStatus::Ok;
}
