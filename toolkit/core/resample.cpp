#include "toolkit/core/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kChannels = 4;
// The Catmull-Rom cubic reaches two source pixels either side.
constexpr double kRadius = 2.0;

double CatmullRom(double x) {
    x = std::fabs(x);
    if (x < 1.0) return 1.5 * x * x * x - 2.5 * x * x + 1.0;
    if (x < 2.0) return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
    return 0.0;
}

// Which source pixels each output pixel along one axis reads, before any
// weight is worked out: output i reads `taps` pixels from First(i). The
// part is source pixels [from, to), mapped onto `count` output pixels.
struct AxisReach {
    int32_t from = 0;
    int32_t to = 0;
    int32_t count = 0;
    double step = 1.0;
    double widen = 1.0;
    double reach = kRadius;
    // Every source pixel the kernel reaches (it is zero at its reach).
    int kernelTaps = 0;
    // The window the taps are folded into: no wider than the part itself.
    int taps = 0;

    double Centre(int32_t i) const { return from + (i + 0.5) * step - 0.5; }
    int64_t Lowest(double centre) const { return static_cast<int64_t>(std::floor(centre - reach)) + 1; }
    // The window, moved inside the part where the kernel reaches past it:
    // every kernel tap, clamped to the part's edges, lands in it.
    int32_t First(int64_t lowest) const {
        return static_cast<int32_t>(std::clamp<int64_t>(lowest, from, int64_t(to) - taps));
    }
};

AxisReach MakeAxisReach(int32_t from, int32_t to, int32_t count) {
    AxisReach a;
    a.from = from;
    a.to = to;
    a.count = count;
    a.step = (static_cast<double>(to) - from) / count;
    // Made smaller, the kernel widens so that every source pixel counts.
    a.widen = std::max(1.0, a.step);
    a.reach = kRadius * a.widen;
    a.kernelTaps = static_cast<int>(std::ceil(a.reach)) * 2;
    a.taps = static_cast<int>(std::min<int64_t>(a.kernelTaps, int64_t(to) - from));
    return a;
}

// Which source pixels make up each output pixel along one axis, and with
// what weights: output i reads `taps` pixels from first[i], weights
// weights[i * taps ...].
struct AxisFilter {
    int taps = 0;
    std::vector<int32_t> first;
    std::vector<float> weights;
};

// The filter of an axis. Taps that fall outside the part read its edge
// pixel instead; they are folded onto that pixel here, so the passes never
// look outside the part.
AxisFilter MakeAxisFilter(const AxisReach& a) {
    AxisFilter filter;
    filter.taps = a.taps;
    filter.first.resize(static_cast<size_t>(a.count));
    filter.weights.assign(static_cast<size_t>(a.count) * static_cast<size_t>(filter.taps), 0.0f);
    std::vector<double> raw(static_cast<size_t>(filter.taps));
    for (int32_t i = 0; i < a.count; ++i) {
        const double centre = a.Centre(i);
        const int64_t lowest = a.Lowest(centre);
        const int64_t first = a.First(lowest);
        filter.first[static_cast<size_t>(i)] = static_cast<int32_t>(first);
        std::fill(raw.begin(), raw.end(), 0.0);
        double total = 0.0;
        for (int64_t x = lowest; x < lowest + a.kernelTaps; ++x) {
            const double w = CatmullRom((static_cast<double>(x) - centre) / a.widen);
            if (w == 0.0) continue;
            const int64_t slot = std::clamp<int64_t>(x, a.from, int64_t(a.to) - 1) - first;
            raw[static_cast<size_t>(slot)] += w;
            total += w;
        }
        // Weights that sum to one, so that a flat colour stays that colour.
        float* weights = &filter.weights[static_cast<size_t>(i) * static_cast<size_t>(filter.taps)];
        for (int t = 0; t < filter.taps; ++t) weights[t] = static_cast<float>(raw[static_cast<size_t>(t)] / total);
    }
    return filter;
}

// The most output windows that reach one source row: every window has the
// same length and they only move down, so those reaching a row are
// consecutive. Counting stops at `enough`.
int MostWindowsOverOneSource(const AxisReach& a, int enough) {
    auto firstOf = [&a](int32_t i) { return a.First(a.Lowest(a.Centre(i))); };
    int most = 0;
    int32_t lo = 0;
    int32_t loFirst = firstOf(0);
    for (int32_t hi = 0; hi < a.count && most < enough; ++hi) {
        const int32_t hiFirst = firstOf(hi);
        while (int64_t(loFirst) + a.taps <= hiFirst) loFirst = firstOf(++lo);
        most = std::max(most, static_cast<int>(hi - lo + 1));
    }
    return most;
}

// The working memory of one resample, worked out before any of it is
// taken. Each source row is filtered across once, into a row of the
// result's width (floats). Then either
// - the filtered rows are kept in a ring of one row per tap while each
//   output row sums its window of them, or
// - each filtered row is added at once into every output row whose window
//   reaches it, and only those output rows are kept;
// whichever holds fewer rows. A window grows with the reduction (a part made
// 100 times smaller reads 400 rows per output row), while the output rows
// that one source row reaches stay a handful however far a part is reduced:
// the rows held are bounded by the result, not by the source.
struct ScratchPlan {
    bool sumInto = false;  // the second way above
    int rows = 0;          // rows of the result's width (floats) held at once
    uint64_t bytes = 0;    // everything: those rows, the filters, the source row
};

ScratchPlan PlanScratch(const AxisReach& across, const AxisReach& down) {
    ScratchPlan plan;
    const int outputsPerSource = MostWindowsOverOneSource(down, down.taps);
    plan.sumInto = outputsPerSource < down.taps;
    // The ring and the row an output is summed in, or the output rows and
    // the row just filtered.
    plan.rows = (plan.sumInto ? outputsPerSource : down.taps) + 1;
    const uint64_t rowFloats = uint64_t(across.count) * kChannels;
    const uint64_t weights =
        uint64_t(across.count) * uint64_t(across.taps) + uint64_t(down.count) * uint64_t(down.taps);
    const uint64_t firsts = uint64_t(across.count) + uint64_t(down.count);
    const uint64_t raw = uint64_t(std::max(across.taps, down.taps));
    const uint64_t ringHolds = plan.sumInto ? 0 : uint64_t(down.taps);
    const uint64_t sourceRow = uint64_t(across.to) * kChannels;
    plan.bytes = (uint64_t(plan.rows) * rowFloats + weights + sourceRow) * sizeof(float) +
                 (firsts + ringHolds) * sizeof(int32_t) + raw * sizeof(double);
    return plan;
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
constexpr int kAlpha = 3;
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

bool PartIsInside(const UIRect& part, int32_t imageWidth, int32_t imageHeight) {
    return !part.IsEmpty() && part.left >= 0 && part.top >= 0 && part.right <= imageWidth && part.bottom <= imageHeight;
}

// The sizes checks of ResampleAccepts; `plan` receives the working memory
// of a part that is not simply copied.
bool SizesAccepted(int32_t imageWidth, int32_t imageHeight, const UIRect& source, int32_t width, int32_t height,
                   ScratchPlan& plan) {
    if (!PartIsInside(source, imageWidth, imageHeight) || width < 1 || height < 1) return false;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxResampledPixels) return false;
    if (width == source.Width() && height == source.Height()) return true;
    plan =
        PlanScratch(MakeAxisReach(source.left, source.right, width), MakeAxisReach(source.top, source.bottom, height));
    return plan.bytes <= kMaxResampleScratchBytes;
}

// The resample itself, once the part, sizes and plan are known to be sound.
void Resample(const PremultipliedView& image, const UIRect& source, const AxisReach& acrossReach,
              const AxisReach& downReach, const ScratchPlan& plan, uint8_t* out, size_t outStride) {
    const int32_t width = acrossReach.count;
    const int32_t height = downReach.count;
    const size_t rowFloats = static_cast<size_t>(width) * kChannels;
    const AxisFilter across = MakeAxisFilter(acrossReach);
    const AxisFilter down = MakeAxisFilter(downReach);
    // The source row as floats, indexed like the image's own row; only the
    // part's pixels are converted and read.
    std::vector<float> sourceRow(static_cast<size_t>(source.right) * kChannels);

    // Source row y of the part filtered across into `row`.
    auto filterAcross = [&](int32_t y, float* row) {
        const uint8_t* in = image.pixels + static_cast<size_t>(y) * image.stride;
        for (size_t i = static_cast<size_t>(source.left) * kChannels; i < sourceRow.size(); ++i) {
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
    };
    auto storeRow = [out, outStride, rowFloats](int32_t y, const float* sums) {
        uint8_t* outRow = out + static_cast<size_t>(y) * outStride;
        for (size_t i = 0; i < rowFloats; i += kChannels) StoreBytes(LoadPixel(&sums[i]), outRow + i);
    };
    auto addRow = [rowFloats](float* sums, const float* row, float weight) {
        const Weight4 w = MakeWeight(weight);
        for (size_t i = 0; i < rowFloats; i += kChannels) {
            StorePixel(AddScaled(LoadPixel(&sums[i]), LoadPixel(row + i), w), &sums[i]);
        }
    };
    auto scaleRow = [rowFloats](float* sums, const float* row, float weight) {
        const Weight4 w = MakeWeight(weight);
        for (size_t i = 0; i < rowFloats; i += kChannels) StorePixel(Scaled(LoadPixel(row + i), w), &sums[i]);
    };
    const auto weightsOf = [&down](int32_t y) {
        return &down.weights[static_cast<size_t>(y) * static_cast<size_t>(down.taps)];
    };

    if (plan.sumInto) {
        // Output rows [lo, hi) are being summed, each in slot y % slots;
        // row y opens when the source rows reach its window and is stored
        // when they pass its end. Its first contribution is stored, the
        // others added, as the ring's way does.
        const int slots = plan.rows - 1;
        std::vector<float> sums(static_cast<size_t>(slots) * rowFloats);
        std::vector<uint8_t> begun(static_cast<size_t>(slots));
        std::vector<float> filtered(rowFloats);
        auto slot = [&](int32_t y) { return &sums[static_cast<size_t>(y % slots) * rowFloats]; };
        int32_t lo = 0;
        int32_t hi = 0;
        for (int32_t sy = source.top; sy < source.bottom && lo < height; ++sy) {
            for (; hi < height && down.first[static_cast<size_t>(hi)] <= sy; ++hi) {
                begun[static_cast<size_t>(hi % slots)] = 0;
            }
            bool made = false;
            for (int32_t y = lo; y < hi; ++y) {
                const float weight = weightsOf(y)[sy - down.first[static_cast<size_t>(y)]];
                if (weight == 0.0f) continue;
                if (!made) filterAcross(sy, filtered.data());
                made = true;
                uint8_t& started = begun[static_cast<size_t>(y % slots)];
                if (started) {
                    addRow(slot(y), filtered.data(), weight);
                } else {
                    scaleRow(slot(y), filtered.data(), weight);
                    started = 1;
                }
            }
            for (; lo < hi && down.first[static_cast<size_t>(lo)] + down.taps - 1 <= sy; ++lo) {
                if (!begun[static_cast<size_t>(lo % slots)]) std::fill(slot(lo), slot(lo) + rowFloats, 0.0f);
                storeRow(lo, slot(lo));
            }
        }
        return;
    }

    // Source rows filtered across, kept in a ring: output rows read windows
    // of source rows that only move down, so each source row is filtered
    // once, when a window first reaches it.
    const int ringRows = down.taps;
    std::vector<float> ring(static_cast<size_t>(ringRows) * rowFloats);
    std::vector<int32_t> ringHolds(static_cast<size_t>(ringRows), -1);
    auto filteredRow = [&](int32_t y) -> const float* {
        const size_t slot = static_cast<size_t>(y % ringRows);
        float* row = &ring[slot * rowFloats];
        if (ringHolds[slot] == y) return row;
        ringHolds[slot] = y;
        filterAcross(y, row);
        return row;
    };

    // Each output row sums its window of filtered rows, one row at a time.
    std::vector<float> sums(rowFloats);
    for (int32_t y = 0; y < height; ++y) {
        const float* weights = weightsOf(y);
        const int32_t firstRow = down.first[static_cast<size_t>(y)];
        const float* row = filteredRow(firstRow);
        const Weight4 first = MakeWeight(weights[0]);
        for (size_t i = 0; i < rowFloats; i += kChannels) StorePixel(Scaled(LoadPixel(row + i), first), &sums[i]);
        for (int t = 1; t < down.taps; ++t) {
            if (weights[t] == 0.0f) continue;
            addRow(sums.data(), filteredRow(firstRow + t), weights[t]);
        }
        storeRow(y, sums.data());
    }
}

}  // namespace

uint64_t ResampleScratchBytes(const UIRect& source, int32_t width, int32_t height) {
    if (source.IsEmpty() || width < 1 || height < 1) return 0;
    if (width == source.Width() && height == source.Height()) return 0;
    return PlanScratch(MakeAxisReach(source.left, source.right, width),
                       MakeAxisReach(source.top, source.bottom, height))
        .bytes;
}

bool ResampleAccepts(int32_t imageWidth, int32_t imageHeight, const UIRect& source, int32_t width, int32_t height) {
    ScratchPlan plan;
    return SizesAccepted(imageWidth, imageHeight, source, width, height, plan);
}

bool ResamplePremultiplied(const PremultipliedView& image, const UIRect& source, int32_t width, int32_t height,
                           uint8_t* out, size_t outStride) {
    ScratchPlan plan;
    if (!ViewIsSound(image) || out == nullptr ||
        !SizesAccepted(image.width, image.height, source, width, height, plan)) {
        return false;
    }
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

    // All memory is taken before the first result pixel is written, so a
    // failed allocation leaves the result untouched; it is reported like
    // any refusal instead of ending the drawing that asked.
    try {
        Resample(image, source, MakeAxisReach(source.left, source.right, width),
                 MakeAxisReach(source.top, source.bottom, height), plan, out, outStride);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
