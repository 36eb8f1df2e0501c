// Resampling premultiplied images: a part of an image drawn at another size,
// computed once and kept by the window, so that art drawn at a display scale
// above 100% is filtered rather than stretched pixel by pixel.
//
// The filter is the Catmull-Rom cubic, widened by the reduction factor when
// an image is made smaller, applied to rows and then to columns, in fixed
// point (16-bit weights, 32-bit sums; with SSE2 where the processor has it):
// a result channel is within one level of the exact filter's. It works on
// premultiplied pixels, so transparent pixels (all zero) add no colour of
// their own: the see-through edge of an image gets no dark or light fringe.
// Pixels outside the part are never read: the part's own edge pixels stand
// in for them, so neighbouring cells of an image strip do not bleed into
// each other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/geometry.h"

// Pixels as the image cache keeps them: 4 bytes each, blue, green, red,
// alpha, colour premultiplied by alpha; rows `stride` bytes apart, top-down.
struct PremultipliedView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;
};

// Largest result accepted, in pixels (64 MB of pixels).
constexpr uint64_t kMaxResampledPixels = uint64_t(1) << 24;

// Most working memory a resample takes besides its result, in bytes.
constexpr uint64_t kMaxResampleScratchBytes = uint64_t(16) << 20;

// The working memory resampling the part `source` to `width` by `height`
// takes besides its result, in bytes: the filters' weights (a few 16-bit
// numbers per result pixel along each axis) and a handful of rows of the
// result's width, however far the part is reduced.
// 0 for a part drawn at its own size (copied), an empty part or a size
// below 1.
uint64_t ResampleScratchBytes(const UIRect& source, int32_t width, int32_t height);

// Whether ResamplePremultiplied takes the part `source` of an image of
// imageWidth by imageHeight pixels to `width` by `height`: the part is
// inside the image and not empty, the size at least 1, and neither the
// result's pixels nor the working memory above their limits. A caller that
// makes the result's bitmap asks this first.
bool ResampleAccepts(int32_t imageWidth, int32_t imageHeight, const UIRect& source, int32_t width, int32_t height);

// Resamples the part `source` of `image` (image pixels, right and bottom
// exclusive) to `width` by `height` pixels into `out`, whose rows are
// `outStride` bytes apart. Every result pixel stays premultiplied (no colour
// above its alpha). A part drawn at its own size is copied unchanged.
// False, writing nothing, when the part is empty or not inside the image,
// the image view is malformed, the size is below 1, the result would have
// more than kMaxResampledPixels pixels, the working memory would be more
// than kMaxResampleScratchBytes or cannot be had (no exception leaves).
bool ResamplePremultiplied(const PremultipliedView& image, const UIRect& source, int32_t width, int32_t height,
                           uint8_t* out, size_t outStride);

// The same resample computed one channel at a time, without vector
// instructions: the bytes ResamplePremultiplied writes, to the bit, on every
// processor. The vector form is checked against it.
bool ResamplePremultipliedPortable(const PremultipliedView& image, const UIRect& source, int32_t width, int32_t height,
                                   uint8_t* out, size_t outStride);
