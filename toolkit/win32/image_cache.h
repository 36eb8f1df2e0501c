// The images of one window, by name, loaded on first use, and the parts of
// them resampled for the window's display scale. Each record owns its
// bitmap, so the bitmaps go with the cache, which goes with the window's
// paint manager. The cache also keeps the worker that decodes the
// window's large backgrounds before its first paint (image_prefetch.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/image_prefetch.h"
#include "toolkit/win32/scoped_win.h"

struct tagTImageInfo {
    ScopedBitmap hBitmap;
    int nX = 0;               // width in pixels
    int nY = 0;               // height in pixels
    bool alphaChannel = false;  // draw with per-pixel alpha blending
    CUIString sResType;       // empty for images from the skin package
    uint32_t dwMask = 0;      // 0xAARRGGBB colour made transparent at load time
    // Image pixels per design (96-DPI) pixel: 1 for art loaded from the
    // package, a file or a resource, which is resampled at other scales; 0
    // for bitmaps registered by code, which are made in device pixels and
    // drawn as they are.
    int nDensity = 0;
};

class CImageCache {
public:
    CImageCache() = default;
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // Files `bitmap` under `name`. Returns null (and the bitmap is deleted)
    // for a missing bitmap or a width or height below 1. A name already filed
    // keeps its record: the new bitmap is deleted and the existing record
    // returned.
    const tagTImageInfo* Add(const wchar_t* name, ScopedBitmap bitmap, int width, int height, bool alpha,
                             const wchar_t* resType = L"", uint32_t mask = 0);

    // The record filed under `name`, or null.
    const tagTImageInfo* Find(const wchar_t* name) const;

    // The image filed under `name`, whatever mask or type it was loaded
    // with; loaded and filed on first use: taken from the prefetch worker
    // when it loaded that package image with that mask, else loaded from the
    // package, a file or a resource (see LoadImageBitmap). At a scale of
    // 150% or more a package image's twice-size variant (image_variants.h)
    // is loaded instead where the package has one. Null when it cannot be
    // loaded, which files nothing.
    const tagTImageInfo* Get(const wchar_t* name, const wchar_t* resType, uint32_t mask);

    // Every image loaded from now on gets the alpha flag: in a see-through
    // window everything is blended, opaque images included.
    void SetBlendAll(bool on) { m_blendAll = on; }

    // The display scale the window's images are drawn at.
    void SetScale(const UIScale& scale) { m_scale = scale; }
    const UIScale& GetScale() const { return m_scale; }

    // The part `source` (in `image`'s pixels) of a cached image resampled to
    // `size`, made on first use and kept with the cache: each part is
    // resampled once per size, never on every paint. The record has the
    // image's alpha flag. Null when `image` is not a DIB section of this
    // cache's or the part cannot be made (too large, or no memory for it);
    // such a part is remembered and not tried again: every paint then draws
    // the image unresampled at once.
    const tagTImageInfo* GetScaledPart(const tagTImageInfo& image, const UIRect& source, const UISize& size);

    // Whether that part is made and kept already.
    bool HasScaledPart(const tagTImageInfo& image, const UIRect& source, const UISize& size) const;

    CImagePrefetch& Prefetch() { return m_prefetch; }

private:
    struct PartKey {
        const tagTImageInfo* image;
        UIRect source;
        UISize size;
        bool operator<(const PartKey& other) const;
    };

    // Loads the twice-size variant of the package image `name` where the
    // scale calls for one and the package has it.
    bool LoadTwiceSize(const wchar_t* name, uint32_t mask, LoadedImageBitmap& loaded,
                       std::vector<CImagePrefetch::Part>& parts);
    // Files a bitmap under `name` as Add does, with the record's density.
    const tagTImageInfo* File(const wchar_t* name, ScopedBitmap bitmap, int width, int height, bool alpha,
                              const wchar_t* resType, uint32_t mask, int density);
    // Files a resampled part of `image`, made here or by the prefetch worker.
    void AddScaledPart(const tagTImageInfo& image, const UIRect& source, LoadedImageBitmap part);

    std::map<CUIString, std::unique_ptr<tagTImageInfo>> m_images;
    std::map<PartKey, std::unique_ptr<tagTImageInfo>> m_parts;
    // Parts that could not be made.
    std::set<PartKey> m_refusedParts;
    CImagePrefetch m_prefetch;
    UIScale m_scale;
    bool m_blendAll = false;
};
