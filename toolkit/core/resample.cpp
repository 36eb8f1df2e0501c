#include "toolkit/core/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kChannels = 4;
constexpr int kAlpha = 3;
// The Catmull-Rom cubic reaches two source pixels either side.
constexpr double kRadius = 2.0;

double CatmullRom(double x) {
    x = std::fabs(x);
    if (x < 1.0) return 1.5 * x * x * x - 2.5 * x * x + 1.0;
    if (x < 2.0) return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
    return 0.0;
}

// Which source pixels make up each output pixel along one axis, and with
// what weights: output i reads `taps` pixels from first[i], weights
// weights[i * taps ...].
struct AxisFilter {
    int taps = 0;
    std::vector<int32_t> first;
    std::vector<float> weights;
};

// The filter that maps source pixels [from, to) onto `count` output pixels.
// Taps that fall outside the part read its edge pixel instead; they are
// folded onto that pixel here, so the passes never look outside the part.
AxisFilter MakeAxisFilter(int32_t from, int32_t to, int32_t count) {
    const double length = static_cast<double>(to) - from;
    const double step = length / count;
    // Made smaller, the kernel widens so that every source pixel counts.
    const double widen = std::max(1.0, step);
    const double reach = kRadius * widen;
    // Every source pixel the kernel reaches (it is zero at its reach), and
    // the window of the part the taps are folded into: no wider than the
    // part itself.
    const int kernelTaps = static_cast<int>(std::ceil(reach)) * 2;
    AxisFilter filter;
    filter.taps = static_cast<int>(std::min<int64_t>(kernelTaps, int64_t(to) - from));
    filter.first.resize(static_cast<size_t>(count));
    filter.weights.assign(static_cast<size_t>(count) * static_cast<size_t>(filter.taps), 0.0f);
    std::vector<double> raw(static_cast<size_t>(filter.taps));
    for (int32_t i = 0; i < count; ++i) {
        const double centre = from + (i + 0.5) * step - 0.5;
        const int64_t lowest = static_cast<int64_t>(std::floor(centre - reach)) + 1;
        // The window, moved inside the part where the kernel reaches past
        // it: every kernel tap, clamped to the part's edges, lands in it.
        const int64_t first = std::clamp<int64_t>(lowest, from, int64_t(to) - filter.taps);
        filter.first[static_cast<size_t>(i)] = static_cast<int32_t>(first);
        std::fill(raw.begin(), raw.end(), 0.0);
        double total = 0.0;
        for (int64_t x = lowest; x < lowest + kernelTaps; ++x) {
            const double w = CatmullRom((static_cast<double>(x) - centre) / widen);
            if (w == 0.0) continue;
            const int64_t slot = std::clamp<int64_t>(x, from, int64_t(to) - 1) - first;
            raw[static_cast<size_t>(slot)] += w;
            total += w;
        }
        // Weights that sum to one, so that a flat colour stays that colour.
        float* weights = &filter.weights[static_cast<size_t>(i) * static_cast<size_t>(filter.taps)];
        for (int t = 0; t < filter.taps; ++t) weights[t] = static_cast<float>(raw[static_cast<size_t>(t)] / total);
    }
    return filter;
}

// One pixel's four channels as floats, and the few operations the filter
// needs on them: with SSE2 (every x86 processor the shell runs on) all four
// at once, elsewhere one by one. Values of these types live in registers and
// on the stack only: a 32-bit Windows heap block is not aligned for them.
#if defined(__SSE2__)
struct Pixel4 {
    __m128 v;
};
inline Pixel4 LoadPixel(const float* at) { return Pixel4{_mm_loadu_ps(at)}; }
inline void StorePixel(const Pixel4& p, float* at) { _mm_storeu_ps(at, p.v); }
// A weight, given to all four channels.
struct Weight4 {
    __m128 v;
};
inline Weight4 MakeWeight(float w) { return Weight4{_mm_set1_ps(w)}; }
inline Pixel4 Scaled(const Pixel4& p, const Weight4& w) { return Pixel4{_mm_mul_ps(p.v, w.v)}; }
inline Pixel4 AddScaled(const Pixel4& sum, const Pixel4& p, const Weight4& w) {
    return Pixel4{_mm_add_ps(sum.v, _mm_mul_ps(p.v, w.v))};
}
// Back to 8 bits, kept premultiplied: an alpha above 255 (the cubic's
// overshoot) scales the whole pixel down, so its colour keeps its
// proportion to alpha; every channel is then kept between 0 and that alpha,
// so a negative alpha (the cubic's undershoot) leaves nothing.
inline void StoreBytes(const Pixel4& p, uint8_t* out) {
    const __m128 alpha = _mm_shuffle_ps(p.v, p.v, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 most = _mm_set1_ps(255.0f);
    const __m128 down = _mm_min_ps(_mm_set1_ps(1.0f), _mm_div_ps(most, _mm_max_ps(alpha, most)));
    const __m128 scaled = _mm_mul_ps(p.v, down);
    const __m128 top = _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 kept = _mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), top);
    const __m128i whole = _mm_cvtps_epi32(kept);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
    const int32_t packed = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &packed, kChannels);
}
#else
struct Pixel4 {
    float v[kChannels];
};
inline Pixel4 LoadPixel(const float* at) { return Pixel4{{at[0], at[1], at[2], at[3]}}; }
inline void StorePixel(const Pixel4& p, float* at) { std::memcpy(at, p.v, sizeof(p.v)); }
struct Weight4 {
    float v;
};
inline Weight4 MakeWeight(float w) { return Weight4{w}; }
inline Pixel4 Scaled(const Pixel4& p, const Weight4& w) {
    return Pixel4{{p.v[0] * w.v, p.v[1] * w.v, p.v[2] * w.v, p.v[3] * w.v}};
}
inline Pixel4 AddScaled(const Pixel4& sum, const Pixel4& p, const Weight4& w) {
    return Pixel4{{sum.v[0] + p.v[0] * w.v, sum.v[1] + p.v[1] * w.v, sum.v[2] + p.v[2] * w.v, sum.v[3] + p.v[3] * w.v}};
}
// As above, one channel at a time.
inline void StoreBytes(const Pixel4& p, uint8_t* out) {
    const float alpha = p.v[kAlpha];
    const float down = alpha > 255.0f ? 255.0f / alpha : 1.0f;
    const float top = alpha * down;
    for (int c = 0; c < kChannels; ++c) {
        out[c] = static_cast<uint8_t>(std::lrint(std::max(0.0f, std::min(p.v[c] * down, top))));
    }
}
#endif

bool ViewIsSound(const PremultipliedView& image) {
    return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
           image.stride >= static_cast<size_t>(image.width) * kChannels;
}

bool PartIsInside(const UIRect& part, const PremultipliedView& image) {
    return !part.IsEmpty() && part.left >= 0 && part.top >= 0 && part.right <= image.width &&
           part.bottom <= image.height;
}

}  // namespace

bool ResamplePremultiplied(const PremultipliedView& image, const UIRect& source, int32_t width, int32_t height,
                           uint8_t* out, size_t outStride) {
    if (!ViewIsSound(image) || !PartIsInside(source, image) || out == nullptr || width < 1 || height < 1) return false;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxResampledPixels) return false;
    const size_t rowBytes = static_cast<size_t>(width) * kChannels;
    if (outStride < rowBytes) return false;

    if (width == source.Width() && height == source.Height()) {
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(out + static_cast<size_t>(y) * outStride,
                        image.pixels + static_cast<size_t>(source.top + y) * image.stride +
                            static_cast<size_t>(source.left) * kChannels,
                        rowBytes);
        }
        return true;
    }

    const AxisFilter across = MakeAxisFilter(source.left, source.right, width);
    const AxisFilter down = MakeAxisFilter(source.top, source.bottom, height);

    // Source rows filtered across, kept in a ring: output rows read windows
    // of source rows that only move down, so each source row is filtered
    // once, when a window first reaches it.
    const int ringRows = down.taps;
    std::vector<float> ring(static_cast<size_t>(ringRows) * rowBytes);
    std::vector<int32_t> ringHolds(static_cast<size_t>(ringRows), -1);
    std::vector<float> sourceRow(static_cast<size_t>(image.width) * kChannels);
    auto filteredRow = [&](int32_t y) -> const float* {
        const size_t slot = static_cast<size_t>(y % ringRows);
        float* row = &ring[slot * rowBytes];
        if (ringHolds[slot] == y) return row;
        ringHolds[slot] = y;
        const uint8_t* in = image.pixels + static_cast<size_t>(y) * image.stride;
        for (size_t i = static_cast<size_t>(source.left) * kChannels; i < static_cast<size_t>(source.right) * kChannels; ++i) {
            sourceRow[i] = in[i];
        }
        for (int32_t x = 0; x < width; ++x) {
            const float* weights = &across.weights[static_cast<size_t>(x) * static_cast<size_t>(across.taps)];
            const float* pixel = &sourceRow[static_cast<size_t>(across.first[static_cast<size_t>(x)]) * kChannels];
            Pixel4 sum = Scaled(LoadPixel(pixel), MakeWeight(weights[0]));
            for (int t = 1; t < across.taps; ++t) {
                sum = AddScaled(sum, LoadPixel(pixel + t * kChannels), MakeWeight(weights[t]));
            }
            StorePixel(sum, row + static_cast<size_t>(x) * kChannels);
        }
        return row;
    };

    // Each output row sums its window of filtered rows, one row at a time.
    std::vector<float> sums(rowBytes);
    for (int32_t y = 0; y < height; ++y) {
        const float* weights = &down.weights[static_cast<size_t>(y) * static_cast<size_t>(down.taps)];
        const int32_t firstRow = down.first[static_cast<size_t>(y)];
        const float* row = filteredRow(firstRow);
        const Weight4 first = MakeWeight(weights[0]);
        for (size_t i = 0; i < rowBytes; i += kChannels) StorePixel(Scaled(LoadPixel(row + i), first), &sums[i]);
        for (int t = 1; t < down.taps; ++t) {
            if (weights[t] == 0.0f) continue;
            row = filteredRow(firstRow + t);
            const Weight4 weight = MakeWeight(weights[t]);
            for (size_t i = 0; i < rowBytes; i += kChannels) {
                StorePixel(AddScaled(LoadPixel(&sums[i]), LoadPixel(row + i), weight), &sums[i]);
            }
        }
        uint8_t* outRow = out + static_cast<size_t>(y) * outStride;
        for (size_t i = 0; i < rowBytes; i += kChannels) StoreBytes(LoadPixel(&sums[i]), outRow + i);
    }
    return true;
}
