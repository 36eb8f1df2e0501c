// Turning PNG bytes into the bitmap form the renderer draws from: 32 bits per
// pixel, top-down rows, bytes blue, green, red, alpha, colour premultiplied by
// alpha, with one mask colour made fully transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest image accepted: a side above kMaxImageSide or more than
// kMaxImagePixels pixels in all is refused before anything is allocated.
constexpr int32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;
constexpr size_t kBytesPerPixel = 4;

struct PixelImage {
    std::vector<uint8_t> bgra;   // width * height * 4 bytes, top-down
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

// Text for a status, kept in step with the enum.
const char* DescribeImageStatus(ImageStatus status);

// Converts width * height pixels of 8-bit red, green, blue, alpha into
// premultiplied blue, green, red, alpha: opaque pixels are copied, others have
// each colour multiplied by alpha and divided by 255 (rounded down) and set
// the alpha flag. A pixel that then reads 0xAARRGGBB == mask becomes all zero
// and sets the alpha flag; since the comparison follows the multiplication, a
// mask with alpha 0xFF matches opaque pixels only.
ImageStatus ConvertRgbaToPremultipliedBgra(const uint8_t* rgba, int32_t width, int32_t height,
                                           uint32_t mask, PixelImage& out);

// Decodes PNG bytes and converts them as above. maxPixels lowers the pixel
// limit (never raises it above kMaxImagePixels). On failure `out` is empty.
ImageStatus DecodeImage(const uint8_t* bytes, size_t size, uint32_t mask, PixelImage& out,
                        uint64_t maxPixels = kMaxImagePixels);
