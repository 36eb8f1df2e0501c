#include "toolkit/core/resample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kChannels = 4;
constexpr int kAlpha = 3;
// The Catmull-Rom cubic reaches two source pixels either side.
constexpr double kRadius = 2.0;

// The resampler works in fixed point, as 16-bit numbers multiplied into
// 32-bit sums (what SSE2's multiply-add does eight at a time):
// - the weights of each axis are 16-bit numbers with as many fraction bits
//   as the largest weight and the largest sum allow (14 to 22 across, 14 or
//   15 down), rounded so that they add up to exactly one: a flat colour
//   stays exactly that colour;
// - each source row is filtered across into 16-bit numbers with
//   kBetweenBits fraction bits. The cubic's over- and undershoot keeps them
//   between about -0.13 and 1.13 times 255 (-2100 to 18500 in these units),
//   well inside 16 bits;
// - the filtered rows are filtered down into 32-bit sums, and those are
//   rounded to the result's bytes.
constexpr int kBetweenBits = 6;
constexpr int64_t kMaxInt16 = 32767;
constexpr int64_t kMaxInt32 = 2147483647;
// Fraction bits of the weights at most; fewer where a weight or a sum would
// not fit (see WeightBits).
constexpr int kMaxWeightBits = 22;
// The largest byte of a source pixel, and the largest magnitude of a
// filtered value: the values the two passes multiply their weights by.
constexpr int64_t kMaxSourceValue = 255;
constexpr int64_t kMaxBetweenValue = kMaxInt16;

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
// weights[i * taps ...], each `bits` fraction bits.
struct AxisFilter {
    int taps = 0;
    int bits = 0;
    std::vector<int32_t> first;
    std::vector<int16_t> weights;
};

// The exact weights of output i into `raw` (taps of them, summing to one);
// returns the first source pixel they apply to. Taps that fall outside the
// part read its edge pixel instead; they are folded onto that pixel here,
// so the passes never look outside the part.
int32_t ExactWeights(const AxisReach& a, int32_t i, std::vector<double>& raw) {
    const double centre = a.Centre(i);
    const int64_t lowest = a.Lowest(centre);
    const int32_t first = a.First(lowest);
    std::fill(raw.begin(), raw.end(), 0.0);
    double total = 0.0;
    for (int64_t x = lowest; x < lowest + a.kernelTaps; ++x) {
        const double w = CatmullRom((static_cast<double>(x) - centre) / a.widen);
        if (w == 0.0) continue;
        const int64_t slot = std::clamp<int64_t>(x, a.from, int64_t(a.to) - 1) - first;
        raw[static_cast<size_t>(slot)] += w;
        total += w;
    }
    for (double& w : raw) w /= total;
    return first;
}

// The most fraction bits the weights of an axis can have: every weight,
// rounded, fits 16 bits, and no sum of values up to `maxValue` times the
// weights, plus the rounding added to it, leaves 32 bits. Rounding moves a
// weight by less than one unit.
int WeightBits(double largestWeight, double largestSum, int taps, int64_t maxValue) {
    int bits = kMaxWeightBits;
    for (; bits > 0; --bits) {
        const double unit = std::ldexp(1.0, bits);
        const double weightMost = largestWeight * unit + 1.0;
        const double sumMost =
            (largestSum * unit + taps) * static_cast<double>(maxValue) + std::ldexp(1.0, bits + kBetweenBits);
        if (weightMost <= static_cast<double>(kMaxInt16) && sumMost <= static_cast<double>(kMaxInt32)) break;
    }
    return bits;
}

// The filter of an axis whose pass multiplies values up to `maxValue`.
AxisFilter MakeAxisFilter(const AxisReach& a, int64_t maxValue) {
    AxisFilter filter;
    filter.taps = a.taps;
    filter.first.resize(static_cast<size_t>(a.count));
    filter.weights.assign(static_cast<size_t>(a.count) * static_cast<size_t>(filter.taps), 0);
    std::vector<double> raw(static_cast<size_t>(filter.taps));

    // The weights once to find how many fraction bits they can have...
    double largestWeight = 0.0;
    double largestSum = 0.0;
    for (int32_t i = 0; i < a.count; ++i) {
        ExactWeights(a, i, raw);
        double sum = 0.0;
        for (double w : raw) {
            largestWeight = std::max(largestWeight, std::fabs(w));
            sum += std::fabs(w);
        }
        largestSum = std::max(largestSum, sum);
    }
    filter.bits = WeightBits(largestWeight, largestSum, filter.taps, maxValue);

    // ...then again to round them: each running total is rounded, and each
    // weight is the step between two rounded totals, so that the weights
    // add up to exactly one unit and the rounding errors do not pile up
    // over a long window.
    const double unit = std::ldexp(1.0, filter.bits);
    for (int32_t i = 0; i < a.count; ++i) {
        filter.first[static_cast<size_t>(i)] = ExactWeights(a, i, raw);
        int16_t* weights = &filter.weights[static_cast<size_t>(i) * static_cast<size_t>(filter.taps)];
        double running = 0.0;
        int64_t previous = 0;
        for (int t = 0; t < filter.taps; ++t) {
            running += raw[static_cast<size_t>(t)];
            const int64_t rounded =
                t + 1 == filter.taps ? static_cast<int64_t>(unit) : static_cast<int64_t>(std::llround(running * unit));
            weights[t] = static_cast<int16_t>(rounded - previous);
            previous = rounded;
        }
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
// result's width (16-bit values). Then either
// - the filtered rows are kept in a ring of one row per tap while each
//   output row sums its window of them, or
// - each filtered row is added at once into every output row whose window
//   reaches it, and only those output rows are kept (as 32-bit sums);
// whichever takes less memory. A window grows with the reduction (a part
// made 100 times smaller reads 400 rows per output row), while the output
// rows that one source row reaches stay a handful however far a part is
// reduced: the rows held are bounded by the result, not by the source.
struct ScratchPlan {
    bool sumInto = false;  // the second way above
    int sumRows = 0;       // the output rows it keeps
    uint64_t bytes = 0;    // everything: the rows, the filters and their lists
};

ScratchPlan PlanScratch(const AxisReach& across, const AxisReach& down) {
    ScratchPlan plan;
    const uint64_t rowValues = uint64_t(across.count) * kChannels;
    const uint64_t filteredRow = rowValues * sizeof(int16_t);
    const uint64_t sumRow = rowValues * sizeof(int32_t);
    const uint64_t taps = uint64_t(down.taps);
    // The ring, and what each output row lists of it: the rows, their
    // weights, and the weights in pairs.
    const uint64_t ring =
        taps * filteredRow + taps * (sizeof(int32_t) + sizeof(const int16_t*) + sizeof(int16_t) + sizeof(int32_t));
    // The output rows being summed and the row just filtered, for as many
    // output rows as one source row reaches; counting stops at the first
    // count that would take as much as the ring.
    const uint64_t enough = (ring - filteredRow + sumRow - 1) / sumRow;
    const int outputsPerSource =
        MostWindowsOverOneSource(down, static_cast<int>(std::min<uint64_t>(enough, INT32_MAX)));
    const uint64_t sums = uint64_t(outputsPerSource) * sumRow + filteredRow;
    plan.sumInto = sums < ring;
    plan.sumRows = plan.sumInto ? outputsPerSource : 0;
    const uint64_t weights =
        uint64_t(across.count) * uint64_t(across.taps) + uint64_t(down.count) * uint64_t(down.taps);
    const uint64_t firsts = uint64_t(across.count) + uint64_t(down.count);
    const uint64_t raw = uint64_t(std::max(across.taps, down.taps));
    plan.bytes =
        (plan.sumInto ? sums : ring) + weights * sizeof(int16_t) + firsts * sizeof(int32_t) + raw * sizeof(double);
    return plan;
}

// Rounds a 32-bit sum with `shift` fraction bits to a whole number.
inline int32_t RoundShift(int32_t sum, int shift) { return (sum + (int32_t(1) << (shift - 1))) >> shift; }

// A pixel whose rounded alpha is above 255 (the cubic's overshoot), from its
// sums: alpha becomes 255 and its colour is scaled down by as much, kept
// between 0 and alpha, so that it keeps its proportion to alpha. Few pixels
// take this way; it is called rather than copied into every loop.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void StoreOvershoot(const int32_t* sums, uint8_t* out) {
    const int64_t alpha = sums[kAlpha];
    for (int c = 0; c < kAlpha; ++c) {
        const int64_t colour = std::clamp<int64_t>(sums[c], 0, alpha);
        out[c] = static_cast<uint8_t>((colour * 255 * 2 + alpha) / (alpha * 2));
    }
    out[kAlpha] = 255;
}

// Back to 8 bits, kept premultiplied: a negative alpha (the cubic's
// undershoot) leaves nothing, every colour is kept between 0 and alpha, and
// an alpha above 255 is handled by StoreOvershoot.
void StoreSums(const int32_t* sums, int shift, uint8_t* out) {
    const int32_t alpha = RoundShift(sums[kAlpha], shift);
    if (alpha > 255) {
        StoreOvershoot(sums, out);
        return;
    }
    const int32_t top = std::max(alpha, 0);
    for (int c = 0; c < kAlpha; ++c) out[c] = static_cast<uint8_t>(std::clamp(RoundShift(sums[c], shift), 0, top));
    out[kAlpha] = static_cast<uint8_t>(top);
}

// The passes, one channel at a time: the form every processor runs, and the
// one the SSE2 form below must match bit for bit.
struct PortableKernels {
    // Source row `row` (the image's own row) filtered across into `out`,
    // `width` pixels of four 16-bit values with kBetweenBits fraction bits.
    static void FilterAcross(const uint8_t* row, const AxisFilter& f, int32_t width, int16_t* out) {
        const int shift = f.bits - kBetweenBits;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = row + static_cast<size_t>(f.first[static_cast<size_t>(x)]) * kChannels;
            const int16_t* weights = &f.weights[static_cast<size_t>(x) * static_cast<size_t>(f.taps)];
            int32_t sums[kChannels] = {};
            for (int t = 0; t < f.taps; ++t) {
                for (int c = 0; c < kChannels; ++c) sums[c] += int32_t(weights[t]) * pixel[t * kChannels + c];
            }
            for (int c = 0; c < kChannels; ++c) {
                out[static_cast<size_t>(x) * kChannels + c] =
                    static_cast<int16_t>(std::clamp<int32_t>(RoundShift(sums[c], shift), -32768, 32767));
            }
        }
    }

    // Output row `out`: the `n` filtered rows `rows` times `weights`, summed
    // and rounded from `shift` fraction bits. `pairs` has room for n weights.
    static void SumRows(const int16_t* const* rows, const int16_t* weights, int n, int32_t width, int shift,
                        int32_t* /*pairs*/, uint8_t* out) {
        const size_t values = static_cast<size_t>(width) * kChannels;
        for (size_t i = 0; i < values; i += kChannels) {
            int32_t sums[kChannels] = {};
            for (int t = 0; t < n; ++t) {
                for (int c = 0; c < kChannels; ++c) sums[c] += int32_t(weights[t]) * rows[t][i + c];
            }
            StoreSums(sums, shift, out + i);
        }
    }

    // sums += row * weight over `values` values.
    static void AddRow(int32_t* sums, const int16_t* row, int16_t weight, size_t values) {
        for (size_t i = 0; i < values; ++i) sums[i] += int32_t(weight) * row[i];
    }

    // An output row from its sums.
    static void StoreRow(const int32_t* sums, int32_t width, int shift, uint8_t* out) {
        const size_t values = static_cast<size_t>(width) * kChannels;
        for (size_t i = 0; i < values; i += kChannels) StoreSums(sums + i, shift, out + i);
    }
};

#if defined(__SSE2__)
// The same passes with SSE2 (every x86 processor the shell runs on): the
// multiply-add of eight 16-bit pairs into four 32-bit sums takes two taps of
// a pixel's four channels at once. Every load and store is unaligned: a
// 32-bit Windows heap block is only 8-byte aligned. The usual tap counts
// (4 made larger, 6 made up to 1.5 times smaller, as twice-size art is at
// 150% and 175%) have forms of their own, with the loops over taps unrolled.
struct Sse2Kernels {
    static __m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
    static __m128i Load8(const void* at) { return _mm_loadl_epi64(static_cast<const __m128i*>(at)); }
    static __m128i Load4(const void* at) {
        int32_t value;
        std::memcpy(&value, at, sizeof(value));
        return _mm_cvtsi32_si128(value);
    }
    static void Store(void* at, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(at), v); }
    static void Store8(void* at, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(at), v); }
    // A weight pair as the multiply-add takes it: (w0, w1) in every 32 bits.
    static int32_t Pair(int16_t w0, int16_t w1) {
        return static_cast<int32_t>(uint32_t(uint16_t(w0)) | uint32_t(uint16_t(w1)) << 16);
    }

    // One output pixel's four sums across `taps` pixels (kTaps of them when
    // not 0), added to `sum`.
    template <int kTaps>
    static __m128i SumAcross(const uint8_t* pixel, const int16_t* weights, int taps, __m128i sum) {
        const int n = kTaps > 0 ? kTaps : taps;
        const __m128i zero = _mm_setzero_si128();
        int t = 0;
        for (; t + 4 <= n; t += 4) {
            // Pixels p0 p1 p2 p3 become the 16-bit channel pairs of p0 and
            // p1 (b0 b1 g0 g1 r0 r1 a0 a1), then of p2 and p3.
            const __m128i four = Load(pixel + t * kChannels);
            const __m128i first = _mm_unpacklo_epi8(four, zero);
            const __m128i second = _mm_unpackhi_epi8(four, zero);
            const __m128i w = Load8(weights + t);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(first, _mm_unpackhi_epi64(first, first)),
                                                    _mm_shuffle_epi32(w, 0x00)));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(second, _mm_unpackhi_epi64(second, second)),
                                                    _mm_shuffle_epi32(w, 0x55)));
        }
        if (t + 2 <= n) {
            const __m128i two = Load8(pixel + t * kChannels);
            const __m128i paired = _mm_unpacklo_epi8(two, _mm_srli_si128(two, 4));
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(_mm_unpacklo_epi8(paired, zero), _mm_set1_epi32(Pair(weights[t], weights[t + 1]))));
            t += 2;
        }
        if (t < n) {
            const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(Load4(pixel + t * kChannels), zero), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(one, _mm_set1_epi32(Pair(weights[t], 0))));
        }
        return sum;
    }

    template <int kTaps>
    static void FilterAcrossWith(const uint8_t* row, const AxisFilter& f, int32_t width, int16_t* out) {
        const int shift = f.bits - kBetweenBits;
        const __m128i half = _mm_set1_epi32(int32_t(1) << (shift - 1));
        const __m128i count = _mm_cvtsi32_si128(shift);
        const int taps = f.taps;
        const int32_t* first = f.first.data();
        const int16_t* weights = f.weights.data();
        // The sums start at the rounding half, so that the shift rounds.
        auto pixel = [&](int32_t x) {
            return _mm_sra_epi32(
                SumAcross<kTaps>(row + static_cast<size_t>(first[x]) * kChannels,
                                 weights + static_cast<size_t>(x) * static_cast<size_t>(taps), taps, half),
                count);
        };
        int32_t x = 0;
        for (; x + 2 <= width; x += 2) {
            Store(out + static_cast<size_t>(x) * kChannels, _mm_packs_epi32(pixel(x), pixel(x + 1)));
        }
        if (x < width) Store8(out + static_cast<size_t>(x) * kChannels, _mm_packs_epi32(pixel(x), pixel(x)));
    }

    static void FilterAcross(const uint8_t* row, const AxisFilter& f, int32_t width, int16_t* out) {
        switch (f.taps) {
        case 4: FilterAcrossWith<4>(row, f, width, out); break;
        case 6: FilterAcrossWith<6>(row, f, width, out); break;
        default: FilterAcrossWith<0>(row, f, width, out); break;
        }
    }

    // Four pixels' sums (p0 to p3), each with the rounding half added, to
    // bytes at `out` (its first `pixels` of them), as StoreSums does.
    static void StoreFour(const __m128i (&sums)[4], __m128i half, __m128i count, int pixels, uint8_t* out) {
        auto whole = [&](int i) { return _mm_sra_epi32(sums[i], count); };
        const __m128i first = _mm_packs_epi32(whole(0), whole(1));
        const __m128i second = _mm_packs_epi32(whole(2), whole(3));
        // Alpha is the fourth 16-bit value of each pixel: bytes 6-7 and 14-15.
        const __m128i most = _mm_set1_epi16(255);
        const uint32_t over = (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi16(first, most))) |
                               static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi16(second, most))) << 16) &
                              0xC0C0C0C0u;
        auto kept = [](__m128i v) {
            const __m128i floor = _mm_max_epi16(v, _mm_setzero_si128());
            return _mm_min_epi16(floor, _mm_shufflehi_epi16(_mm_shufflelo_epi16(floor, 0xFF), 0xFF));
        };
        const __m128i bytes = _mm_packus_epi16(kept(first), kept(second));
        if (pixels == 4) {
            Store(out, bytes);
        } else {
            uint8_t all[4 * kChannels];
            Store(all, bytes);
            std::memcpy(out, all, static_cast<size_t>(pixels) * kChannels);
        }
        if (over != 0) {
            // The pixels whose alpha overshoots (bits 0xC0 of byte p of
            // `over` for pixel p), again from their sums. Only here are the
            // sums copied to memory: elsewhere they stay in registers.
            int32_t values[4 * kChannels];
            for (int i = 0; i < 4; ++i) Store(values + i * kChannels, _mm_sub_epi32(sums[i], half));
            for (int p = 0; p < pixels; ++p) {
                if (over & (0xC0u << (8 * p))) StoreOvershoot(values + p * kChannels, out + p * kChannels);
            }
        }
    }

    // StoreFour, called rather than copied into every loop: for the row
    // tails, the rows summed in memory and the uncommon tap counts.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    static void
    StoreFourCalled(const __m128i (&sums)[4], __m128i half, __m128i count, int pixels, uint8_t* out) {
        StoreFour(sums, half, count, pixels, out);
    }

    // The sums of four pixels' values (16 values from `i`, or fewer, read
    // as `Load16` does) over the filtered rows.
    template <int kRows, class Load16>
    static void SumFour(const int16_t* const* rows, const __m128i* pairs, int n, size_t i, Load16 load, __m128i half,
                        __m128i (&sums)[4]) {
        const int count = kRows > 0 ? kRows : n;
        const __m128i zero = _mm_setzero_si128();
        for (__m128i& s : sums) s = half;
        int t = 0;
        for (; t + 2 <= count; t += 2) {
            __m128i a[2], b[2];
            load(rows[t] + i, a);
            load(rows[t + 1] + i, b);
            const __m128i w = pairs[t / 2];
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi16(a[0], b[0]), w));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi16(a[0], b[0]), w));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi16(a[1], b[1]), w));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi16(a[1], b[1]), w));
        }
        if (t < count) {
            __m128i a[2];
            load(rows[t] + i, a);
            const __m128i w = pairs[t / 2];
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi16(a[0], zero), w));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi16(a[0], zero), w));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi16(a[1], zero), w));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi16(a[1], zero), w));
        }
    }

    // Rows t and t+1 meet as interleaved values, each pair of them with the
    // pair of the two rows' weights; an odd last row meets zeros.
    template <int kRows>
    static void SumRowsWith(const int16_t* const* rows, const int16_t* weights, int n, int32_t width, int shift,
                            int32_t* pairScratch, uint8_t* out) {
        const int count = kRows > 0 ? kRows : n;
        // The weight pairs as vectors: on the stack (in registers) for a
        // fixed count, otherwise built per use from `pairScratch`.
        constexpr int kHeld = kRows > 0 ? (kRows + 1) / 2 : 1;
        __m128i held[kHeld];
        for (int t = 0; t < count; t += 2) {
            const int32_t pair = Pair(weights[t], t + 1 < count ? weights[t + 1] : 0);
            if (kRows > 0) {
                held[t / 2] = _mm_set1_epi32(pair);
            } else {
                pairScratch[t / 2] = pair;
            }
        }
        const __m128i half = _mm_set1_epi32(int32_t(1) << (shift - 1));
        const __m128i shiftCount = _mm_cvtsi32_si128(shift);
        const size_t values = static_cast<size_t>(width) * kChannels;
        auto whole = [](const int16_t* at, __m128i(&v)[2]) {
            v[0] = Load(at);
            v[1] = Load(at + 8);
        };
        __m128i sums[4];
        size_t i = 0;
        if (kRows > 0) {
            for (; i + 4 * kChannels <= values; i += 4 * kChannels) {
                SumFour<kRows>(rows, held, n, i, whole, half, sums);
                StoreFour(sums, half, shiftCount, 4, out + i);
            }
        } else {
            // Pairs beyond the few held are made as they are used.
            for (; i + 4 * kChannels <= values; i += 4 * kChannels) {
                const __m128i zero = _mm_setzero_si128();
                for (__m128i& s : sums) s = half;
                for (int t = 0; t < count; t += 2) {
                    __m128i a[2], b[2] = {zero, zero};
                    whole(rows[t] + i, a);
                    if (t + 1 < count) whole(rows[t + 1] + i, b);
                    const __m128i w = _mm_set1_epi32(pairScratch[t / 2]);
                    sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi16(a[0], b[0]), w));
                    sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi16(a[0], b[0]), w));
                    sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi16(a[1], b[1]), w));
                    sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi16(a[1], b[1]), w));
                }
                StoreFourCalled(sums, half, shiftCount, 4, out + i);
            }
        }
        // The last one to three pixels, read 8 values at a time.
        for (; i < values; i += 2 * kChannels) {
            const int pixels = values - i >= 2 * kChannels ? 2 : 1;
            const __m128i zero = _mm_setzero_si128();
            for (__m128i& s : sums) s = half;
            for (int t = 0; t < count; t += 2) {
                const bool two = pixels == 2;
                const __m128i a = two ? Load(rows[t] + i) : Load8(rows[t] + i);
                const __m128i b = t + 1 < count ? (two ? Load(rows[t + 1] + i) : Load8(rows[t + 1] + i)) : zero;
                const __m128i w = kRows > 0 ? held[t / 2] : _mm_set1_epi32(pairScratch[t / 2]);
                sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
                sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
            }
            StoreFourCalled(sums, half, shiftCount, pixels, out + i);
        }
    }

    static void SumRows(const int16_t* const* rows, const int16_t* weights, int n, int32_t width, int shift,
                        int32_t* pairs, uint8_t* out) {
        switch (n) {
        case 4: SumRowsWith<4>(rows, weights, n, width, shift, pairs, out); break;
        case 6: SumRowsWith<6>(rows, weights, n, width, shift, pairs, out); break;
        default: SumRowsWith<0>(rows, weights, n, width, shift, pairs, out); break;
        }
    }

    static void AddRow(int32_t* sums, const int16_t* row, int16_t weight, size_t values) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i w = _mm_set1_epi32(Pair(weight, 0));
        size_t i = 0;
        for (; i + 8 <= values; i += 8) {
            const __m128i a = Load(row + i);
            Store(sums + i, _mm_add_epi32(Load(sums + i), _mm_madd_epi16(_mm_unpacklo_epi16(a, zero), w)));
            Store(sums + i + 4, _mm_add_epi32(Load(sums + i + 4), _mm_madd_epi16(_mm_unpackhi_epi16(a, zero), w)));
        }
        if (i < values) {
            Store(sums + i, _mm_add_epi32(Load(sums + i), _mm_madd_epi16(_mm_unpacklo_epi16(Load8(row + i), zero), w)));
        }
    }

    static void StoreRow(const int32_t* sums, int32_t width, int shift, uint8_t* out) {
        const __m128i half = _mm_set1_epi32(int32_t(1) << (shift - 1));
        const __m128i count = _mm_cvtsi32_si128(shift);
        const size_t values = static_cast<size_t>(width) * kChannels;
        for (size_t i = 0; i < values; i += 4 * kChannels) {
            const int pixels = static_cast<int>(std::min<size_t>(4, (values - i) / kChannels));
            __m128i four[4];
            for (int p = 0; p < 4; ++p) {
                four[p] = p < pixels ? _mm_add_epi32(Load(sums + i + static_cast<size_t>(p) * kChannels), half) : half;
            }
            StoreFourCalled(four, half, count, pixels, out + i);
        }
    }
};
using FastKernels = Sse2Kernels;
#else
using FastKernels = PortableKernels;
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
template <class Kernels>
void Resample(const PremultipliedView& image, const UIRect& source, const AxisReach& acrossReach,
              const AxisReach& downReach, const ScratchPlan& plan, uint8_t* out, size_t outStride) {
    const int32_t width = acrossReach.count;
    const int32_t height = downReach.count;
    const size_t rowValues = static_cast<size_t>(width) * kChannels;
    const AxisFilter across = MakeAxisFilter(acrossReach, kMaxSourceValue);
    const AxisFilter down = MakeAxisFilter(downReach, kMaxBetweenValue);
    const int downShift = down.bits + kBetweenBits;

    // Source row y of the part filtered across into `row`.
    auto filterAcross = [&](int32_t y, int16_t* row) {
        Kernels::FilterAcross(image.pixels + static_cast<size_t>(y) * image.stride, across, width, row);
    };
    auto outRow = [out, outStride](int32_t y) { return out + static_cast<size_t>(y) * outStride; };
    const auto weightsOf = [&down](int32_t y) {
        return &down.weights[static_cast<size_t>(y) * static_cast<size_t>(down.taps)];
    };

    if (plan.sumInto) {
        // Output rows [lo, hi) are being summed, each in slot y % slots,
        // cleared when the source rows reach its window and stored when
        // they pass its end.
        const int slots = plan.sumRows;
        std::vector<int32_t> sums(static_cast<size_t>(slots) * rowValues);
        std::vector<int16_t> filtered(rowValues);
        auto slot = [&](int32_t y) { return &sums[static_cast<size_t>(y % slots) * rowValues]; };
        int32_t lo = 0;
        int32_t hi = 0;
        for (int32_t sy = source.top; sy < source.bottom && lo < height; ++sy) {
            for (; hi < height && down.first[static_cast<size_t>(hi)] <= sy; ++hi) {
                std::fill(slot(hi), slot(hi) + rowValues, 0);
            }
            bool made = false;
            for (int32_t y = lo; y < hi; ++y) {
                const int16_t weight = weightsOf(y)[sy - down.first[static_cast<size_t>(y)]];
                if (weight == 0) continue;
                if (!made) filterAcross(sy, filtered.data());
                made = true;
                Kernels::AddRow(slot(y), filtered.data(), weight, rowValues);
            }
            for (; lo < hi && down.first[static_cast<size_t>(lo)] + down.taps - 1 <= sy; ++lo) {
                Kernels::StoreRow(slot(lo), width, downShift, outRow(lo));
            }
        }
        return;
    }

    // Source rows filtered across, kept in a ring: output rows read windows
    // of source rows that only move down, so each source row is filtered
    // once, when a window first reaches it.
    const int ringRows = down.taps;
    std::vector<int16_t> ring(static_cast<size_t>(ringRows) * rowValues);
    std::vector<int32_t> ringHolds(static_cast<size_t>(ringRows), -1);
    std::vector<const int16_t*> rows(static_cast<size_t>(ringRows));
    std::vector<int16_t> rowWeights(static_cast<size_t>(ringRows));
    std::vector<int32_t> pairs(static_cast<size_t>(ringRows));
    auto filteredRow = [&](int32_t y) -> const int16_t* {
        const size_t slot = static_cast<size_t>(y % ringRows);
        int16_t* row = &ring[slot * rowValues];
        if (ringHolds[slot] == y) return row;
        ringHolds[slot] = y;
        filterAcross(y, row);
        return row;
    };

    // Each output row sums the rows of its window that have a weight.
    for (int32_t y = 0; y < height; ++y) {
        const int16_t* weights = weightsOf(y);
        const int32_t firstRow = down.first[static_cast<size_t>(y)];
        int n = 0;
        for (int t = 0; t < down.taps; ++t) {
            if (weights[t] == 0) continue;
            rows[static_cast<size_t>(n)] = filteredRow(firstRow + t);
            rowWeights[static_cast<size_t>(n)] = weights[t];
            ++n;
        }
        Kernels::SumRows(rows.data(), rowWeights.data(), n, width, downShift, pairs.data(), outRow(y));
    }
}

template <class Kernels>
bool ResampleWith(const PremultipliedView& image, const UIRect& source, int32_t width, int32_t height, uint8_t* out,
                  size_t outStride) {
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
        Resample<Kernels>(image, source, MakeAxisReach(source.left, source.right, width),
                          MakeAxisReach(source.top, source.bottom, height), plan, out, outStride);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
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
    return ResampleWith<FastKernels>(image, source, width, height, out, outStride);
}

bool ResamplePremultipliedPortable(const PremultipliedView& image, const UIRect& source, int32_t width, int32_t height,
                                   uint8_t* out, size_t outStride) {
    return ResampleWith<PortableKernels>(image, source, width, height, out, outStride);
}
