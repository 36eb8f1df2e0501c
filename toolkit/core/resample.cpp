#include "toolkit/core/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// A filtered pixel back to 8 bits, kept premultiplied: a negative alpha
// (the cubic's undershoot) leaves nothing; an alpha above 255 scales the
// whole pixel down, so its colour keeps its proportion to alpha; no colour
// exceeds alpha.
inline void StorePixel(const float* sum, uint8_t* out) {
    float alpha = sum[kAlpha];
    if (alpha < 0.5f) {
        std::memset(out, 0, kChannels);
        return;
    }
    const float down = alpha > 255.0f ? 255.0f / alpha : 1.0f;
    alpha = std::min(alpha, 255.0f);
    for (int c = 0; c < kAlpha; ++c) {
        const float value = std::clamp(sum[c] * down, 0.0f, alpha);
        out[c] = static_cast<uint8_t>(value + 0.5f);
    }
    out[kAlpha] = static_cast<uint8_t>(alpha + 0.5f);
}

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
            float sum[kChannels] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int t = 0; t < across.taps; ++t, pixel += kChannels) {
                for (int c = 0; c < kChannels; ++c) sum[c] += weights[t] * pixel[c];
            }
            for (int c = 0; c < kChannels; ++c) row[static_cast<size_t>(x) * kChannels + c] = sum[c];
        }
        return row;
    };

    std::vector<float> sums(rowBytes);
    for (int32_t y = 0; y < height; ++y) {
        const float* weights = &down.weights[static_cast<size_t>(y) * static_cast<size_t>(down.taps)];
        const int32_t firstRow = down.first[static_cast<size_t>(y)];
        const float* row = filteredRow(firstRow);
        for (size_t i = 0; i < rowBytes; ++i) sums[i] = weights[0] * row[i];
        for (int t = 1; t < down.taps; ++t) {
            if (weights[t] == 0.0f) continue;
            row = filteredRow(firstRow + t);
            const float w = weights[t];
            for (size_t i = 0; i < rowBytes; ++i) sums[i] += w * row[i];
        }
        uint8_t* outRow = out + static_cast<size_t>(y) * outStride;
        for (int32_t x = 0; x < width; ++x) {
            StorePixel(&sums[static_cast<size_t>(x) * kChannels], outRow + static_cast<size_t>(x) * kChannels);
        }
    }
    return true;
}
