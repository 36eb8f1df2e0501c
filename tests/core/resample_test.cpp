#include "toolkit/core/resample.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A premultiplied image built pixel by pixel, 0xAARRGGBB each (stored as
// blue, green, red, alpha bytes, as the image cache keeps it).
struct TestImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;

    TestImage(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) Set(x, y, fill);
    }
    void Set(int32_t x, int32_t y, uint32_t argb) {
        uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = argb & 0xFF;
        p[1] = (argb >> 8) & 0xFF;
        p[2] = (argb >> 16) & 0xFF;
        p[3] = argb >> 24;
    }
    uint32_t At(int32_t x, int32_t y) const {
        const uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    PremultipliedView View() const { return PremultipliedView{bytes.data(), width, height, size_t(width) * 4}; }
};

TestImage Resample(const TestImage& in, const UIRect& part, int32_t w, int32_t h) {
    TestImage out(w, h, 0xDEADBEEF);
    REQUIRE(ResamplePremultiplied(in.View(), part, w, h, out.bytes.data(), size_t(w) * 4));
    return out;
}

uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>((argb >> shift) & 0xFF); }

// No colour above alpha: what every premultiplied pixel must hold.
bool IsPremultiplied(uint32_t argb) {
    const uint8_t a = Channel(argb, 24);
    return Channel(argb, 16) <= a && Channel(argb, 8) <= a && Channel(argb, 0) <= a;
}

struct Scaling {
    int32_t fromW, fromH, toW, toH;
};
// 1.25, 1.5, 1.75 and 2 times up; 0.75 down (art drawn at twice the size
// shown at 150%); odd sizes both ways.
const Scaling kScalings[] = {{8, 8, 10, 10}, {8, 6, 12, 9}, {8, 8, 14, 14}, {9, 7, 18, 14},
                             {16, 16, 12, 12}, {7, 5, 11, 3}, {3, 9, 2, 17}};

}  // namespace

TEST_CASE("a flat colour stays exactly that colour at every size") {
    for (uint32_t colour : {0xFF3366CCu, 0x80402010u, 0x00000000u, 0xFFFFFFFFu}) {
        for (const Scaling& s : kScalings) {
            CAPTURE(colour);
            CAPTURE(s.toW);
            CAPTURE(s.toH);
            const TestImage out = Resample(TestImage(s.fromW, s.fromH, colour), UIRect{0, 0, s.fromW, s.fromH},
                                           s.toW, s.toH);
            size_t others = 0;
            for (int32_t y = 0; y < s.toH; ++y)
                for (int32_t x = 0; x < s.toW; ++x) others += out.At(x, y) != colour;
            CHECK(others == 0);
        }
    }
}

TEST_CASE("opaque art over transparency gets no fringe") {
    // An opaque ring of one colour, one pixel wide, around a transparent
    // inside, and a solid block of it (where the cubic overshoots past full
    // alpha), on a transparent surround: every result pixel must be that
    // colour at some coverage, premultiplied (colour = colour * alpha / 255),
    // never darker or lighter than it.
    const uint32_t colour = 0xFFC86432;   // red 200, green 100, blue 50
    TestImage in(12, 12, 0);
    for (int32_t i = 2; i < 10; ++i) {
        in.Set(i, 2, colour);
        in.Set(i, 9, colour);
        in.Set(2, i, colour);
        in.Set(9, i, colour);
    }
    for (int32_t y = 4; y < 8; ++y)
        for (int32_t x = 4; x < 8; ++x) in.Set(x, y, colour);
    for (const Scaling& s : {Scaling{12, 12, 15, 15}, Scaling{12, 12, 18, 18}, Scaling{12, 12, 24, 24},
                             Scaling{12, 12, 9, 9}, Scaling{12, 12, 21, 16}}) {
        CAPTURE(s.toW);
        CAPTURE(s.toH);
        const TestImage out = Resample(in, UIRect{0, 0, 12, 12}, s.toW, s.toH);
        int covered = 0;
        for (int32_t y = 0; y < s.toH; ++y) {
            for (int32_t x = 0; x < s.toW; ++x) {
                const uint32_t p = out.At(x, y);
                const int a = Channel(p, 24);
                if (a == 0) {
                    CHECK(p == 0);
                    continue;
                }
                ++covered;
                for (int shift : {16, 8, 0}) {
                    const int expected = (Channel(colour, shift) * a + 127) / 255;
                    CHECK(std::abs(Channel(p, shift) - expected) <= 1);
                }
            }
        }
        CHECK(covered > 0);
    }
}

TEST_CASE("every result is premultiplied, also where the cubic overshoots") {
    // Hard edges between opaque white, opaque black, half-transparent red
    // and nothing: the filter's overshoot must not leave a colour above its
    // alpha or wrap around.
    TestImage in(6, 4, 0);
    const uint32_t colours[] = {0xFFFFFFFF, 0xFF000000, 0x80800000, 0x00000000, 0xFFFFFFFF, 0xFF0000FF};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) in.Set(x, y, colours[(x + y) % 6]);
    for (const Scaling& s : {Scaling{6, 4, 9, 6}, Scaling{6, 4, 13, 11}, Scaling{6, 4, 4, 3}, Scaling{6, 4, 12, 8}}) {
        const TestImage out = Resample(in, UIRect{0, 0, 6, 4}, s.toW, s.toH);
        for (int32_t y = 0; y < s.toH; ++y)
            for (int32_t x = 0; x < s.toW; ++x) CHECK(IsPremultiplied(out.At(x, y)));
    }
}

TEST_CASE("a part is resampled from its own pixels only") {
    // A strip of three cells, as button images are drawn: red, green, blue.
    // The middle cell scaled up holds green alone: its neighbours never
    // bleed in at its edges.
    TestImage strip(9, 3, 0);
    const uint32_t cells[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x) strip.Set(x, y, cells[x / 3]);
    const TestImage middle = Resample(strip, UIRect{3, 0, 6, 3}, 5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) CHECK(middle.At(x, y) == 0xFF00FF00);
}

TEST_CASE("a part at its own size is copied unchanged") {
    TestImage in(5, 4, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) in.Set(x, y, 0x10203040u * uint32_t(x + 1) + uint32_t(y));
    const TestImage out = Resample(in, UIRect{1, 1, 4, 3}, 3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) CHECK(out.At(x, y) == in.At(x + 1, y + 1));
}

TEST_CASE("scaling up keeps a gradient ordered and its ends in place") {
    // A smooth ramp stays a ramp: no step backwards between neighbours,
    // and the first and last pixels keep the ends' values.
    TestImage in(16, 1, 0);
    for (int32_t x = 0; x < 16; ++x) {
        const uint32_t v = uint32_t(x) * 17;
        in.Set(x, 0, 0xFF000000u | v << 16 | v << 8 | v);
    }
    const TestImage out = Resample(in, UIRect{0, 0, 16, 1}, 32, 1);
    for (int32_t x = 1; x < 32; ++x) CHECK(Channel(out.At(x, 0), 16) >= Channel(out.At(x - 1, 0), 16));
    CHECK(Channel(out.At(0, 0), 16) <= 4);
    CHECK(Channel(out.At(31, 0), 16) >= 251);
}

TEST_CASE("what is refused, writing nothing") {
    const TestImage in(4, 4, 0xFF112233);
    struct Case {
        const char* label;
        PremultipliedView view;
        UIRect part;
        int32_t w, h;
        size_t stride;
    };
    const PremultipliedView good = in.View();
    PremultipliedView narrowStride = good;
    narrowStride.stride = 12;
    PremultipliedView noPixels = good;
    noPixels.pixels = nullptr;
    const Case cases[] = {
        {"empty part", good, UIRect{1, 1, 1, 3}, 4, 4, 16},
        {"part past the right edge", good, UIRect{0, 0, 5, 4}, 4, 4, 16},
        {"part before the top", good, UIRect{0, -1, 4, 4}, 4, 4, 16},
        {"zero width", good, UIRect{0, 0, 4, 4}, 0, 4, 16},
        {"negative height", good, UIRect{0, 0, 4, 4}, 4, -2, 16},
        {"output stride too small", good, UIRect{0, 0, 4, 4}, 4, 4, 12},
        {"image stride too small", narrowStride, UIRect{0, 0, 4, 4}, 4, 4, 16},
        {"no pixels", noPixels, UIRect{0, 0, 4, 4}, 4, 4, 16},
        {"too many pixels", good, UIRect{0, 0, 4, 4}, 1 << 13, (1 << 11) + 1, size_t(1) << 15},
        // A row of 32-bit sums and a filtered row of a million pixels:
        // 24 MB of working memory.
        {"too much working memory", good, UIRect{0, 0, 4, 4}, 1 << 20, 1, size_t(1) << 22},
    };
    std::vector<uint8_t> out(64, 0xAB);
    for (const Case& c : cases) {
        CAPTURE(c.label);
        CHECK_FALSE(ResamplePremultiplied(c.view, c.part, c.w, c.h, out.data(), c.stride));
        CHECK(out == std::vector<uint8_t>(64, 0xAB));
    }
}

namespace {

// The filter written out plainly, in doubles, for one axis: the weight of
// each source pixel in output pixel i of `count` over source pixels
// [from, to), taps past the part reading its edge pixel.
std::vector<double> ReferenceWeights(int32_t from, int32_t to, int32_t count, int32_t i) {
    const double step = double(to - from) / count;
    const double widen = step > 1.0 ? step : 1.0;
    const double centre = from + (i + 0.5) * step - 0.5;
    std::vector<double> weights(size_t(to - from), 0.0);
    double total = 0.0;
    for (int32_t x = int32_t(centre - 2 * widen) - 1; x <= int32_t(centre + 2 * widen) + 1; ++x) {
        const double d = std::abs(x - centre) / widen;
        const double w = d < 1   ? 1.5 * d * d * d - 2.5 * d * d + 1
                         : d < 2 ? -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2
                                 : 0;
        const int32_t at = x < from ? from : (x >= to ? to - 1 : x);
        weights[size_t(at - from)] += w;
        total += w;
    }
    for (double& w : weights) w /= total;
    return weights;
}

// The part resampled by the plain filter: across, then down, then back to
// premultiplied bytes as the resampler stores them.
TestImage ReferenceResample(const TestImage& in, const UIRect& part, int32_t w, int32_t h) {
    const int32_t pw = part.Width(), ph = part.Height();
    std::vector<double> across(size_t(w) * size_t(ph) * 4, 0.0);
    for (int32_t x = 0; x < w; ++x) {
        const std::vector<double> weights = ReferenceWeights(part.left, part.right, w, x);
        for (int32_t y = 0; y < ph; ++y)
            for (int32_t sx = 0; sx < pw; ++sx)
                for (int c = 0; c < 4; ++c)
                    across[(size_t(y) * w + x) * 4 + c] +=
                        weights[size_t(sx)] * Channel(in.At(part.left + sx, part.top + y), c == 3 ? 24 : 8 * c);
    }
    TestImage out(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const std::vector<double> weights = ReferenceWeights(part.top, part.bottom, h, y);
        for (int32_t x = 0; x < w; ++x) {
            double v[4] = {0, 0, 0, 0};
            for (int32_t sy = 0; sy < ph; ++sy)
                for (int c = 0; c < 4; ++c) v[c] += weights[size_t(sy)] * across[(size_t(sy) * w + x) * 4 + c];
            const double down = v[3] > 255 ? 255 / v[3] : 1;
            const double top = v[3] * down;
            uint32_t argb = 0;
            for (int c = 0; c < 4; ++c) {
                const double kept = std::max(0.0, std::min(v[c] * down, top));
                argb |= uint32_t(std::lround(kept)) << (c == 3 ? 24 : 8 * c);
            }
            out.Set(x, y, argb);
        }
    }
    return out;
}

}  // namespace

TEST_CASE("the result is the plain filter's, however far a part is made smaller or larger") {
    // Hard-edged, half-transparent, changing every pixel: every tap counts.
    TestImage in(23, 400);
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
            const uint32_t a = uint32_t((x * 37 + y * 11) % 256);
            const uint32_t r = a * uint32_t((x * 5 + y) % 7) / 6, g = a * uint32_t(y % 3) / 2, b = a * uint32_t(x % 2);
            in.Set(x, y, a << 24 | r << 16 | g << 8 | b);
        }
    struct Case {
        UIRect part;
        int32_t w, h;
    };
    const Case cases[] = {
        {{0, 0, 23, 400}, 29, 1},     // a tall picture drawn one pixel high
        {{0, 0, 23, 400}, 7, 3},
        {{2, 5, 21, 390}, 20, 9},
        {{0, 0, 23, 400}, 17, 300},   // twice-size art at 150%
        {{1, 0, 4, 400}, 1, 37},
        {{0, 0, 23, 40}, 46, 80},     // 200%
        {{3, 7, 12, 15}, 11, 10},     // 125%
        {{0, 0, 23, 9}, 12, 31},
    };
    for (const Case& c : cases) {
        CAPTURE(c.w);
        CAPTURE(c.h);
        const TestImage out = Resample(in, c.part, c.w, c.h);
        const TestImage expected = ReferenceResample(in, c.part, c.w, c.h);
        int off = 0;
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    off += std::abs(Channel(out.At(x, y), shift) - Channel(expected.At(x, y), shift)) > 1;
        CHECK(off == 0);
    }
}

TEST_CASE("the working memory of a resample is a few rows of its result, however far it is reduced") {
    // A picture 1024 by 16384 drawn 1280 by 1 (its filter window is the
    // whole picture, 16384 rows), and others made much smaller or larger:
    // the resampler holds a few rows of the result's width, never a row per
    // source row its windows reach.
    struct Case {
        const char* label;
        UIRect part;
        int32_t w, h;
    };
    const Case cases[] = {
        {"tall picture drawn one pixel high", {0, 0, 1024, 16384}, 1280, 1},
        {"wide picture drawn one pixel wide", {0, 0, 16384, 1024}, 1, 1280},
        {"large picture as an icon", {0, 0, 4096, 4096}, 16, 16},
        {"login background at 200%", {0, 0, 1235, 728}, 2470, 1456},
        {"twice-size login background at 150%", {0, 0, 2470, 1456}, 1852, 1092},
        {"game frame at 800%", {0, 0, 126, 101}, 1008, 808},
    };
    constexpr uint64_t kBound = uint64_t(1) << 20;
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        const uint64_t bytes = ResampleScratchBytes(c.part, c.w, c.h);
        CAPTURE(bytes);
        CHECK(bytes > 0);
        CHECK(bytes <= kBound);
    }
    // A part drawn at its own size is copied and takes nothing.
    CHECK(ResampleScratchBytes(UIRect{0, 0, 1024, 16384}, 1024, 16384) == 0);
}

TEST_CASE("whether a resample is taken is known before its result is made") {
    struct Case {
        const char* label;
        UIRect part;
        int32_t w, h;
        bool taken;
    };
    const Case cases[] = {
        {"made larger", {0, 0, 4, 4}, 9, 7, true},
        {"copied at its own size", {1, 1, 3, 4}, 2, 3, true},
        {"tall picture drawn one pixel high", {0, 0, 4, 4}, 1280, 1, true},
        {"empty part", {1, 1, 1, 3}, 4, 4, false},
        {"part past the right edge", {0, 0, 5, 4}, 4, 4, false},
        {"zero width", {0, 0, 4, 4}, 0, 4, false},
        {"too many pixels", {0, 0, 4, 4}, 1 << 13, (1 << 11) + 1, false},
        {"too much working memory", {0, 0, 4, 4}, 1 << 20, 1, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        CHECK(ResampleAccepts(4, 4, c.part, c.w, c.h) == c.taken);
    }
}

namespace {

// Premultiplied pixels from a fixed sequence: a third of them transparent,
// a third opaque, the rest half-transparent, each colour up to its alpha;
// neighbours differ as much as they can, so every tap and the cubic's
// over- and undershoot count.
TestImage NoiseImage(int32_t w, int32_t h, uint32_t seed) {
    TestImage image(w, h);
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t kind = next() % 3;
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : next() % 256;
            const uint32_t r = next() % (a + 1), g = next() % (a + 1), b = next() % (a + 1);
            image.Set(x, y, a << 24 | r << 16 | g << 8 | b);
        }
    return image;
}

struct PartSize {
    const char* label;
    int32_t imageW, imageH;
    UIRect part;
    int32_t w, h;
};

// Made larger and smaller by the display scales and by odd factors, parts
// of one pixel, results of one pixel, and widths that leave every tail of
// the vector loops (one, two and three pixels past a multiple of four).
const PartSize kPartSizes[] = {
    {"200%", 24, 18, {0, 0, 24, 18}, 48, 36},
    {"125%", 24, 18, {0, 0, 24, 18}, 30, 23},
    {"150% of a part", 24, 18, {3, 2, 20, 17}, 26, 23},
    {"175%, odd", 13, 11, {0, 0, 13, 11}, 23, 19},
    {"twice-size art at 150%", 32, 24, {0, 0, 32, 24}, 24, 18},
    {"halved", 30, 22, {0, 0, 30, 22}, 15, 11},
    {"a third, odd", 31, 29, {0, 0, 31, 29}, 10, 9},
    {"a tenth", 60, 50, {0, 0, 60, 50}, 6, 5},
    {"wider, shorter", 16, 40, {0, 0, 16, 40}, 33, 7},
    {"one-pixel part made larger", 5, 5, {2, 3, 3, 4}, 7, 6},
    {"one-pixel-wide part", 9, 12, {4, 0, 5, 12}, 3, 25},
    {"one-pixel-high part", 12, 9, {0, 4, 12, 5}, 27, 2},
    {"two pixels to five", 6, 6, {1, 1, 3, 3}, 5, 5},
    {"three pixels to one", 6, 6, {0, 2, 3, 5}, 1, 1},
    {"to one pixel", 17, 13, {0, 0, 17, 13}, 1, 1},
    {"a column of one pixel", 17, 13, {0, 0, 17, 13}, 1, 20},
    {"width 4n+1", 12, 6, {0, 0, 12, 6}, 21, 9},
    {"width 4n+2", 12, 6, {0, 0, 12, 6}, 22, 9},
    {"width 4n+3", 12, 6, {0, 0, 12, 6}, 23, 9},
    {"a tall part to a few rows", 8, 300, {0, 0, 8, 300}, 9, 4},
};

}  // namespace

TEST_CASE("the fixed-point result stays within one level of the exact filter, and mostly equals it") {
    // The exact filter in doubles (ReferenceResample) rounds once; the
    // resampler rounds its weights to 16 bits and its rows between the
    // passes to 1/64 of a level, so where the exact value lies within a
    // few hundredths of a half it may round the other way: by one level,
    // on fewer than one channel in a hundred.
    size_t channels = 0;
    size_t offByOne = 0;
    for (const PartSize& c : kPartSizes) {
        const std::string label = c.label;
        CAPTURE(label);
        const TestImage in = NoiseImage(c.imageW, c.imageH, uint32_t(c.w * 131 + c.h));
        const TestImage out = Resample(in, c.part, c.w, c.h);
        const TestImage expected = ReferenceResample(in, c.part, c.w, c.h);
        int worst = 0;
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                for (int shift = 0; shift < 32; shift += 8) {
                    const int off = std::abs(Channel(out.At(x, y), shift) - Channel(expected.At(x, y), shift));
                    worst = std::max(worst, off);
                    offByOne += off == 1;
                    ++channels;
                }
        CHECK(worst <= 1);
    }
    CAPTURE(offByOne);
    CAPTURE(channels);
    CHECK(offByOne * 100 < channels);
}

#if defined(__SSE2__)
TEST_CASE("the SSE2 resampler writes the portable one's bytes exactly") {
    // Both compute the same fixed-point sums; the vector form only takes
    // them several at a time. Larger images than above, so that the
    // vector loops and their tails all run, including pixels whose alpha
    // overshoots and parts reduced far enough to be summed output row by
    // output row.
    struct Case {
        const char* label;
        int32_t imageW, imageH;
        UIRect part;
        int32_t w, h;
    };
    const Case cases[] = {
        {"200%", 61, 37, {0, 0, 61, 37}, 122, 74},
        {"150% of a part", 61, 37, {5, 3, 58, 36}, 79, 50},
        {"twice-size art at 150% (six taps)", 80, 60, {0, 0, 80, 60}, 60, 45},
        {"halved (eight taps)", 81, 61, {0, 0, 81, 61}, 40, 30},
        {"a fifth, summed by output row", 150, 120, {0, 0, 150, 120}, 30, 24},
        {"one-pixel part", 7, 7, {3, 3, 4, 4}, 13, 9},
        {"two-pixel-wide part", 7, 40, {2, 0, 4, 40}, 11, 17},
        {"to one pixel", 33, 21, {0, 0, 33, 21}, 1, 1},
    };
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        for (int32_t extra = 0; extra < 4; ++extra) {
            CAPTURE(extra);
            const TestImage in = NoiseImage(c.imageW, c.imageH, uint32_t(extra * 7919 + c.w));
            TestImage fast(c.w + extra, c.h, 0xDEADBEEF);
            TestImage portable(c.w + extra, c.h, 0xDEADBEEF);
            REQUIRE(
                ResamplePremultiplied(in.View(), c.part, c.w + extra, c.h, fast.bytes.data(), size_t(c.w + extra) * 4));
            REQUIRE(ResamplePremultipliedPortable(in.View(), c.part, c.w + extra, c.h, portable.bytes.data(),
                                                  size_t(c.w + extra) * 4));
            CHECK(fast.bytes == portable.bytes);
        }
    }
}
#endif
