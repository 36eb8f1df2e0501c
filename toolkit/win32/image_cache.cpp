#include "toolkit/win32/image_cache.h"

#include <utility>

// A bitmap refused here is deleted as `bitmap` goes out of scope.
const tagTImageInfo* CImageCache::Add(const wchar_t* name, ScopedBitmap bitmap, int width, int height, bool alpha,
                                      const wchar_t* resType, uint32_t mask) {
    if (!bitmap || width < 1 || height < 1 || name == nullptr) return nullptr;
    auto found = m_images.find(CUIString(name));
    if (found != m_images.end()) return found->second.get();
    auto info = std::make_unique<tagTImageInfo>();
    info->hBitmap = std::move(bitmap);
    info->nX = width;
    info->nY = height;
    info->alphaChannel = alpha;
    info->sResType = resType;
    info->dwMask = mask;
    const tagTImageInfo* record = info.get();
    m_images.emplace(CUIString(name), std::move(info));
    return record;
}

const tagTImageInfo* CImageCache::Find(const wchar_t* name) const {
    if (name == nullptr) return nullptr;
    auto found = m_images.find(CUIString(name));
    return found == m_images.end() ? nullptr : found->second.get();
}

const tagTImageInfo* CImageCache::Get(const wchar_t* name, const wchar_t* resType, uint32_t mask) {
    if (const tagTImageInfo* cached = Find(name)) return cached;
    LoadedImageBitmap loaded;
    const bool fromPackage = resType == nullptr || resType[0] == L'\0';
    const bool prefetched = fromPackage && m_prefetch.Take(name, mask, loaded);
    if (!prefetched && LoadImageBitmap(name, resType, mask, loaded) != ImageLoadStatus::Ok) return nullptr;
    return Add(name, std::move(loaded.bitmap), loaded.width, loaded.height, loaded.alpha || m_blendAll,
               resType != nullptr ? resType : L"", mask);
}
