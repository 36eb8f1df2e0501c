// The images of one window, by name. Each record owns its bitmap; the cache
// deletes the bitmaps when it is destroyed with the window's paint manager.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

#include "toolkit/core/ui_string.h"

struct tagTImageInfo {
    HBITMAP hBitmap = nullptr;
    int nX = 0;               // width in pixels
    int nY = 0;               // height in pixels
    bool alphaChannel = false;  // draw with per-pixel alpha blending
    CUIString sResType;       // empty for images from the skin package
    uint32_t dwMask = 0;      // 0xAARRGGBB colour made transparent at load time
};

class CImageCache {
public:
    CImageCache() = default;
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // Takes ownership of `bitmap` and files it under `name`. Returns null (and
    // deletes the bitmap) for a missing bitmap or a width or height below 1.
    // A name already filed keeps its record: the new bitmap is deleted and the
    // existing record returned.
    const tagTImageInfo* Add(const wchar_t* name, HBITMAP bitmap, int width, int height, bool alpha,
                             const wchar_t* resType = L"", uint32_t mask = 0);

    // The record filed under `name`, or null.
    const tagTImageInfo* Find(const wchar_t* name) const;

private:
    std::map<CUIString, std::unique_ptr<tagTImageInfo>> m_images;
};
