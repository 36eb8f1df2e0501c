// The images of one window, by name, loaded on first use. Each record owns
// its bitmap, so the bitmaps go with the cache, which goes with the window's
// paint manager. The cache also keeps the worker that decodes the
// window's large backgrounds before its first paint (image_prefetch.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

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
    // package, a file or a resource (see LoadImageBitmap). Null when it
    // cannot be loaded, which files nothing.
    const tagTImageInfo* Get(const wchar_t* name, const wchar_t* resType, uint32_t mask);

    // Every image loaded from now on gets the alpha flag: in a see-through
    // window everything is blended, opaque images included.
    void SetBlendAll(bool on) { m_blendAll = on; }

    CImagePrefetch& Prefetch() { return m_prefetch; }

private:
    std::map<CUIString, std::unique_ptr<tagTImageInfo>> m_images;
    CImagePrefetch m_prefetch;
    bool m_blendAll = false;
};
