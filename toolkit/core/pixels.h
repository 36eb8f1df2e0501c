// Turning PNG bytes into the bitmap form the renderer draws from: 32 bits per
// pixel, top-down rows, bytes blue, green, red, alpha, colour premultiplied by
// alpha, with one mask colour made fully transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// Largest image accepted: a side above kMaxImageSide or more than
// kMaxImagePixels pixels in all is refused before anything is allocated.
constexpr int32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;
constexpr size_t kBytesPerPixel = 4;

// A block of pixel bytes owned alone: the decoder's own output buffer, kept
// so that a decoded image is converted where it lies instead of copied.
class PixelBuffer {
public:
    using Release = void (*)(void*);

    PixelBuffer() = default;
    PixelBuffer(uint8_t* bytes, size_t size, Release release) : m_bytes(bytes), m_size(size), m_release(release) {}
    ~PixelBuffer() { Reset(); }
    PixelBuffer(PixelBuffer&& other) noexcept { *this = std::move(other); }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    uint8_t* data() { return m_bytes; }
    const uint8_t* data() const { return m_bytes; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint8_t operator[](size_t index) const { return m_bytes[index]; }
    void Reset();

private:
    uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    Release m_release = nullptr;
};

struct PixelImage {
    PixelBuffer bgra;            // width * height * 4 bytes, top-down
    int32_t width = 0;
    int32_t height = 0;
    bool alpha = false;          // must be drawn with alpha blending
};

enum class ImageStatus {
    Ok,
    NoBytes,        // nothing to decode
    BadSize,        // no pixels given, or a width or height below 1
    NotDecodable,   // the bytes are not an image the decoder reads
    TooLarge,       // the image is larger than the limits above, or than memory allows
};

// Text for a status.
const char* DescribeImageStatus(ImageStatus status);

// 8-bit red, green, blue, alpha pixels as the decoder gives them, top-down.
struct RgbaImage {
    PixelBuffer rgba;            // width * height * 4 bytes
    int32_t width = 0;
    int32_t height = 0;
};

// Converts `count` pixels of 8-bit red, green, blue, alpha at `rgba` into
// premultiplied blue, green, red, alpha at `bgra` as described below. The two
// may be the same memory (conversion in place); otherwise they must not
// overlap. True when some pixel is not opaque or matched the mask.
bool ConvertPixels(const uint8_t* rgba, uint8_t* bgra, size_t count, uint32_t mask);

// Converts width * height pixels of 8-bit red, green, blue, alpha into
// premultiplied blue, green, red, alpha: opaque pixels are copied, others have
// each colour multiplied by alpha and divided by 255 (rounded down) and set
// the alpha flag. A pixel that then reads 0xAARRGGBB == mask becomes all zero
// and sets the alpha flag; since the comparison follows the multiplication, a
// mask with alpha 0xFF matches opaque pixels only.
ImageStatus ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, int32_t width, int32_t height,
                                           uint32_t mask, PixelImage& out);

// Decodes PNG bytes to four channels without converting them, with the same
// checks and limits as DecodeImage. On failure `out` is empty.
ImageStatus DecodeRgba(const uint8_t* bytes, size_t size, RgbaImage& out, uint64_t maxPixels = kMaxImagePixels);

// Decodes PNG bytes and converts them as above, in the decoder's buffer. maxPixels lowers the pixel
// limit (never raises it above kMaxImagePixels). On failure `out` is empty.
ImageStatus DecodeImage(const uint8_t* bytes, size_t size, uint32_t mask, PixelImage& out,
                        uint64_t maxPixels = kMaxImagePixels);
