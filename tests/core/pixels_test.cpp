/*
 * Tests conversion of RGBA pixels to premultiplied, blue-first BGRA with a colour mask, and PNG
 * decoding that ends in the same conversion. Helpers pass pixels to the converter as one row, or
 * build a minimal PNG with zlib, and read results back as 0xAARRGGBB. The checks cover integer
 * rounding over all 65536 colour and alpha pairs, and byte order. They also cover when the alpha
 * flag is set, and that the mask is compared with the premultiplied value and turns a match fully
 * transparent. Bad sizes and bad bytes must be refused, leaving the image empty.
 */
#include "toolkit/core/pixels.h"

#include <doctest/doctest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Four bytes in source order. Convert and MakePng reinterpret a vector of these as the packed RGBA
// stream.
struct Rgba {
    uint8_t r, g, b, a;
};

// The converted pixel as the bitmap holds it, read as 0xAARRGGBB.
uint32_t PixelAt(const PixelImage& image, size_t index) {
    // Bytes are stored blue, green, red, alpha, so p[3] is alpha: the bytes {3, 2, 1, 255} read as
    // 0xFF010203.
    const uint8_t* p = image.bgra.data() + index * kBytesPerPixel;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

std::vector<uint8_t> BytesOf(const PixelImage& image) {
    return std::vector<uint8_t>(image.bgra.data(), image.bgra.data() + image.bgra.size());
}

PixelImage Convert(const std::vector<Rgba>& pixels, uint32_t mask) {
    PixelImage image;
    // Passed as a single row: width is the pixel count and height is 1.
    REQUIRE(ConvertRgbaToPremultipliedBgra(reinterpret_cast<const uint8_t*>(pixels.data()),
                                           static_cast<int32_t>(pixels.size()), 1, mask, image) ==
            ImageStatus::Ok);
    REQUIRE(image.bgra.size() == pixels.size() * kBytesPerPixel);
    return image;
}

void PutBigEndian(std::string& out, uint32_t v) {
    // Most significant byte first, as PNG lengths, sizes and CRCs are stored.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the chunk type and data but not the length, hence this separate body string.
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBigEndian(out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A minimal 8-bit RGBA PNG: header, one compressed data chunk, end.
std::string MakePng(uint32_t width, uint32_t height, const std::vector<Rgba>& pixels) {
    std::string raw;
    // Each row is a filter byte followed by width * 4 pixel bytes. With no pixels no rows are
    // written, which gives a header whose data is empty.
    for (uint32_t y = 0; y < height && !pixels.empty(); ++y) {
        raw += '\0';   // filter type: none
        raw.append(reinterpret_cast<const char*>(&pixels[y * width]), width * 4);
    }
    // compressBound gives the worst-case output size. compress then sets packedSize to the real
    // length, which the resize below keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    REQUIRE(compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                     reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) == Z_OK);
    packed.resize(packedSize);

    std::string header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, deflate, adaptive, no interlace

    // The fixed 8-byte PNG signature.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    return png;
}

ImageStatus Decode(const std::string& bytes, PixelImage& out, uint64_t maxPixels = kMaxImagePixels) {
    return DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, out, maxPixels);
}

}  // namespace

TEST_CASE("premultiplying rounds down and only non-opaque pixels set the alpha flag") {
    struct Case {
        Rgba in;
        uint32_t expected;   // 0xAARRGGBB after conversion
        bool alpha;
    };
    // Two more roundings: 255 * 254 / 255 = 254, giving 0xFE in each channel. 30 * 1 / 255 is
    // about 0.12, which rounds down to 0.
    const Case cases[] = {
        {{255, 128, 1, 255}, 0xFFFF8001, false},   // opaque: copied as is
        {{0, 0, 0, 255}, 0xFF000000, false},       // opaque black is not the default mask 0
        {{255, 128, 1, 128}, 0x80804000, true},    // 255*128/255 = 128, 128*128/255 = 64.25, 1*128/255 = 0.5
        {{255, 255, 255, 254}, 0xFEFEFEFE, true},
        {{200, 100, 50, 0}, 0x00000000, true},     // fully transparent: all zero
        {{10, 20, 30, 1}, 0x01000000, true},
        {{254, 253, 252, 127}, 0x7F7E7E7D, true},  // 254*127/255 = 126.5, 253*127/255 = 126.0, 252*127/255 = 125.5
    };
    for (const Case& c : cases) {
        CAPTURE(c.expected);
        // Mask 0 can only match a pixel that premultiplies to all zero, which is already
        // transparent.
        PixelImage image = Convert({c.in}, 0);
        CHECK(PixelAt(image, 0) == c.expected);
        CHECK(image.alpha == c.alpha);
    }
}

TEST_CASE("every colour and alpha pair premultiplies to the product divided by 255, rounded down") {
    // One pixel per (c, a): red c, green and blue shifted by a third of the
    // range, so every channel position meets every pair, next to neighbours
    // of other values. Converted in place, as decoding does.
    constexpr unsigned kValues = 256;
    // Added to c and wrapped by the uint8_t cast. For c = 200 the pixel is red 200, green 285 -
    // 256 = 29, blue 370 - 256 = 114.
    const uint8_t shift[3] = {0, 85, 170};
    std::vector<uint8_t> pixels;
    for (unsigned a = 0; a < kValues; ++a) {
        for (unsigned c = 0; c < kValues; ++c) {
            for (uint8_t s : shift) pixels.push_back(static_cast<uint8_t>(c + s));
            pixels.push_back(static_cast<uint8_t>(a));
        }
    }
    // The source is copied because the conversion below overwrites pixels in place.
    const std::vector<uint8_t> source = pixels;
    // No premultiplied pixel has a colour above its alpha, so this mask never matches.
    const uint32_t kUnmatchedMask = 0x00FFFFFFu;
    // The source and destination are the same buffer, which is how decoding calls it.
    CHECK(ConvertPixels(pixels.data(), pixels.data(), source.size() / kBytesPerPixel, kUnmatchedMask));

    size_t wrong = 0;
    for (size_t at = 0; at < source.size(); at += kBytesPerPixel) {
        const unsigned a = source[at + 3];
        // Source red, green, blue land at blue-first offsets 2, 1, 0.
        const unsigned expected[4] = {source[at + 2] * a / 255, source[at + 1] * a / 255, source[at] * a / 255, a};
        for (size_t k = 0; k < kBytesPerPixel; ++k) {
            if (pixels[at + k] != expected[k]) {
                // Every mismatch is counted, but only the first five are reported.
                if (++wrong <= 5) FAIL_CHECK("pixel " << at / kBytesPerPixel << " byte " << k);
            }
        }
    }
    CHECK(wrong == 0);
}

TEST_CASE("one translucent pixel is enough for the alpha flag, and bytes are stored blue first") {
    PixelImage opaque = Convert({{1, 2, 3, 255}, {4, 5, 6, 255}}, 0);
    CHECK_FALSE(opaque.alpha);
    // Red 1, green 2, blue 3 land as 3, 2, 1.
    CHECK(BytesOf(opaque) == std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 255});

    // Only the third pixel has alpha below 255.
    PixelImage mixed = Convert({{1, 2, 3, 255}, {4, 5, 6, 255}, {255, 255, 255, 200}}, 0);
    CHECK(mixed.alpha);
}

TEST_CASE("the mask is compared after premultiplying") {
    const Rgba opaqueMagenta{255, 0, 255, 255};
    // 255 * 128 / 255 = 128 = 0x80, and 0 stays 0.
    const Rgba halfMagenta{255, 0, 255, 128};   // premultiplied: 0x80800080
    const Rgba opaqueRed{255, 0, 0, 255};
    struct Case {
        uint32_t mask;
        uint32_t expected[3];   // opaque magenta, half magenta, opaque red
        bool alpha;
    };
    // The third mask matches neither 0xFFFF00FF nor 0x80800080, so nothing is cleared. The flag
    // still comes from the half-transparent pixel.
    const Case cases[] = {
        // Opaque magenta becomes transparent; half-transparent magenta does not.
        {0xFFFF00FF, {0x00000000, 0x80800080, 0xFFFF0000}, true},
        // Only the premultiplied value of the half-transparent pixel matches it.
        {0x80800080, {0xFFFF00FF, 0x00000000, 0xFFFF0000}, true},
        {0x80FF00FF, {0xFFFF00FF, 0x80800080, 0xFFFF0000}, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.mask);
        PixelImage image = Convert({opaqueMagenta, halfMagenta, opaqueRed}, c.mask);
        for (size_t i = 0; i < 3; ++i) CHECK(PixelAt(image, i) == c.expected[i]);
        CHECK(image.alpha == c.alpha);
    }

    // A match on an otherwise opaque image is what sets the alpha flag.
    PixelImage masked = Convert({opaqueRed, opaqueMagenta}, 0xFFFF00FF);
    CHECK(masked.alpha);
    // No pixel matches and all are opaque, so nothing sets the flag.
    PixelImage unmatched = Convert({opaqueRed, opaqueRed}, 0xFFFF00FF);
    CHECK_FALSE(unmatched.alpha);
}

TEST_CASE("conversion refuses missing pixels and absurd sizes before touching memory") {
    const uint8_t one[4] = {1, 2, 3, 4};
    struct Case {
        const uint8_t* pixels;
        int32_t width, height;
        ImageStatus expected;
    };
    // The buffer holds one pixel, so each larger size must be refused before it is read.
    // kMaxImageSide squared is refused as well, so the total-pixel limit lies below it. 0x7FFFFFFF
    // squared overflows any 32-bit product.
    const Case cases[] = {
        {nullptr, 1, 1, ImageStatus::BadSize},
        {one, 0, 1, ImageStatus::BadSize},
        {one, 1, -1, ImageStatus::BadSize},
        {one, kMaxImageSide + 1, 1, ImageStatus::TooLarge},
        {one, kMaxImageSide, kMaxImageSide, ImageStatus::TooLarge},
        {one, 0x7FFFFFFF, 0x7FFFFFFF, ImageStatus::TooLarge},
    };
    for (const Case& c : cases) {
        CAPTURE(c.width);
        CAPTURE(c.height);
        PixelImage image;
        // Pre-set so the check below shows that a refusal also resets the image.
        image.width = 99;
        CHECK(ConvertRgbaToPremultipliedBgra(c.pixels, c.width, c.height, 0, image) == c.expected);
        CHECK(image.bgra.empty());
        CHECK(image.width == 0);
    }
}

TEST_CASE("decoding a PNG gives the premultiplied top-down bitmap") {
    // 2 by 2: top row opaque red, half-transparent white; bottom row opaque magenta, clear.
    const std::vector<Rgba> pixels = {{255, 0, 0, 255}, {255, 255, 255, 128}, {255, 0, 255, 255}, {9, 9, 9, 0}};
    const std::string png = MakePng(2, 2, pixels);

    PixelImage image;
    // Mask 0xFFFF00FF matches the opaque magenta at index 2.
    REQUIRE(DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), 0xFFFF00FF, image) ==
            ImageStatus::Ok);
    CHECK(image.width == 2);
    CHECK(image.height == 2);
    CHECK(image.alpha);
    CHECK(PixelAt(image, 0) == 0xFFFF0000);
    // 255 * 128 / 255 = 128 in every channel.
    CHECK(PixelAt(image, 1) == 0x80808080);
    CHECK(PixelAt(image, 2) == 0x00000000);   // masked
    // Alpha 0 premultiplies the 9s down to 0.
    CHECK(PixelAt(image, 3) == 0x00000000);

    // The same bytes, all opaque and unmasked: no alpha flag.
    const std::string opaque = MakePng(1, 2, {{1, 2, 3, 255}, {4, 5, 6, 255}});
    REQUIRE(Decode(opaque, image) == ImageStatus::Ok);
    CHECK_FALSE(image.alpha);
    CHECK(BytesOf(image) == std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 255});
}

TEST_CASE("decoding failures leave no image") {
    const std::vector<Rgba> four(4, Rgba{1, 2, 3, 255});
    const std::string good = MakePng(2, 2, four);
    // A header that claims an enormous image; the data is never inflated.
    const std::string huge = MakePng(kMaxImageSide, kMaxImageSide, {});

    struct Case {
        const char* what;
        std::string bytes;
        uint64_t maxPixels;
        ImageStatus expected;
    };
    // 33 bytes is the signature (8) plus an IHDR chunk of 4 + 4 + 13 + 4, so the cut leaves no
    // IDAT. The good image is 2 by 2 = 4 pixels: a limit of 3 refuses it, and 4 accepts it.
    const Case cases[] = {
        {"empty", std::string(), kMaxImagePixels, ImageStatus::NoBytes},
        {"not an image", std::string("GIF89a and then some bytes"), kMaxImagePixels, ImageStatus::NotDecodable},
        {"cut after the header", good.substr(0, 33), kMaxImagePixels, ImageStatus::NotDecodable},
        {"cut inside the data", good.substr(0, good.size() - 20), kMaxImagePixels, ImageStatus::NotDecodable},
        {"above the pixel limit", huge, kMaxImagePixels, ImageStatus::TooLarge},
        {"above a lowered limit", good, 3, ImageStatus::TooLarge},
        {"at a lowered limit", good, 4, ImageStatus::Ok},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        PixelImage image;
        CHECK(Decode(c.bytes, image, c.maxPixels) == c.expected);
        // 16 bytes is 2 * 2 pixels of 4 bytes each. Every failure must leave the buffer empty.
        CHECK(image.bgra.size() == (c.expected == ImageStatus::Ok ? 16u : 0u));
    }
    PixelImage image;
    // A null pointer is refused even with a nonzero size.
    CHECK(DecodeImage(nullptr, 10, 0, image) == ImageStatus::NoBytes);
}
