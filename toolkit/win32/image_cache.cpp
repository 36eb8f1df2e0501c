/*
 * Caches a window's images by name, plus copies of their parts resampled to other sizes. Get looks
 * the name up; on a miss it tries the package's twice-size variant, then what the prefetch worker
 * decoded, then a direct load. It files the result with File and adds any parts the worker
 * resampled with it. Parts are keyed by the record's address, its source rectangle and its size.
 * GetScaledPart resamples a missing part on demand. AddScaledPart keeps at most four sizes of each
 * part. Sizes that fail are remembered in a separate set so they are not tried again.
 */
#include "toolkit/win32/image_cache.h"

#include <cstdint>
#include <tuple>
#include <utility>

#include "toolkit/core/image_variants.h"
#include "toolkit/core/package_art.h"
#include "toolkit/win32/ui_process.h"

namespace {

// Sizes kept of one part of one image. A window draws a part at one or two
// sizes; a plain background shrunk with a window being resized gets a new
// size at every step, and only the latest few are worth keeping.
constexpr size_t kMaxSizesPerPart = 4;

std::unique_ptr<tagTImageInfo> MakeRecord(ScopedBitmap bitmap, int width, int height, bool alpha,
                                          const wchar_t* resType, uint32_t mask, int density) {
    auto info = std::make_unique<tagTImageInfo>();
    info->hBitmap = std::move(bitmap);
    info->nX = width;
    info->nY = height;
    info->alphaChannel = alpha;
    info->sResType = resType;
    info->dwMask = mask;
    info->nDensity = density;
    return info;
}

}  // namespace

// Orders by image address, then source, then size, so every size of one part sits next to the
// others in the map.
bool CImageCache::PartKey::operator<(const PartKey& other) const {
    const auto tie = [](const PartKey& k) {
        return std::make_tuple(k.image, k.source.left, k.source.top, k.source.right, k.source.bottom, k.size.cx,
                               k.size.cy);
    };
    return tie(*this) < tie(other);
}

// A bitmap refused here is deleted as `bitmap` goes out of scope.
const tagTImageInfo* CImageCache::Add(const wchar_t* name, ScopedBitmap bitmap, int width, int height, bool alpha,
                                      const wchar_t* resType, uint32_t mask) {
    return File(name, std::move(bitmap), width, height, alpha, resType, mask, /*density=*/0);
}

const tagTImageInfo* CImageCache::File(const wchar_t* name, ScopedBitmap bitmap, int width, int height, bool alpha,
                                       const wchar_t* resType, uint32_t mask, int density) {
    // These checks come before the lookup, so bad input returns null even for a name already
    // filed.
    if (!bitmap || width < 1 || height < 1 || name == nullptr) return nullptr;
    auto found = m_images.find(CUIString(name));
    // The duplicate's bitmap is deleted when the parameter goes out of scope on return.
    if (found != m_images.end()) return found->second.get();
    auto info = MakeRecord(std::move(bitmap), width, height, alpha, resType, mask, density);
    // The raw pointer stays valid after the move because the map owns the same heap record.
    const tagTImageInfo* record = info.get();
    m_images.emplace(CUIString(name), std::move(info));
    return record;
}

const tagTImageInfo* CImageCache::Find(const wchar_t* name) const {
    if (name == nullptr) return nullptr;
    auto found = m_images.find(CUIString(name));
    return found == m_images.end() ? nullptr : found->second.get();
}

bool CImageCache::LoadTwiceSize(const wchar_t* name, uint32_t mask, LoadedImageBitmap& loaded,
                                std::vector<CImagePrefetch::Part>& parts) {
    CZipArchive* archive = UIProcess().skin.Archive();
    if (archive == nullptr) return false;
    const PackageArt art = ChoosePackageArt(*archive, name, m_scale);
    // Returns false unless twice-size art was chosen, and Get then falls back to the plain name.
    if (art.density != kTwiceSizeDensity) return false;
    // The worker files its work under the variant's entry name, not the layout's name.
    if (m_prefetch.Take(art.entry, mask, loaded, parts)) return true;
    return LoadPackageImageBitmap(*archive, art.entry, mask, loaded) == ImageLoadStatus::Ok;
}

const tagTImageInfo* CImageCache::Get(const wchar_t* name, const wchar_t* resType, uint32_t mask) {
    if (const tagTImageInfo* cached = Find(name)) return cached;
    LoadedImageBitmap loaded;
    std::vector<CImagePrefetch::Part> parts;
    // A null or empty type means the skin package; only package images use the prefetch worker or
    // twice-size variants.
    const bool fromPackage = resType == nullptr || resType[0] == L'\0';
    // Art is drawn in design pixels: one image pixel per 96-DPI pixel, two
    // in a twice-size variant, filed under the name the layout gives.
    int density = 1;
    if (fromPackage && LoadTwiceSize(name, mask, loaded, parts)) {
        density = kTwiceSizeDensity;
    } else {
        const bool prefetched = fromPackage && m_prefetch.Take(name, mask, loaded, parts);
        if (!prefetched && LoadImageBitmap(name, resType, mask, loaded) != ImageLoadStatus::Ok) return nullptr;
    }
    const tagTImageInfo* record = File(name, std::move(loaded.bitmap), loaded.width, loaded.height,
                                       loaded.alpha || m_blendAll, resType != nullptr ? resType : L"", mask, density);
    // When File refuses the bitmap, the parts that came with it are dropped unfiled.
    if (record != nullptr) {
        for (CImagePrefetch::Part& part : parts) AddScaledPart(*record, part.source, std::move(part.image));
    }
    return record;
}

void CImageCache::AddScaledPart(const tagTImageInfo& image, const UIRect& source, LoadedImageBitmap part) {
    if (!part.bitmap) return;
    const PartKey key{&image, source, UISize{part.width, part.height}};
    // A size already kept stays as it is; the new bitmap is deleted with `part`.
    if (m_parts.count(key) != 0) return;
    // Keys of one part are neighbours in the map: they differ in size only.
    const auto first = m_parts.lower_bound(PartKey{&image, source, UISize{INT32_MIN, INT32_MIN}});
    auto last = first;
    size_t sizes = 0;
    while (last != m_parts.end() && last->first.image == &image && last->first.source == source) {
        ++last;
        ++sizes;
    }
    // Drops the smallest size by width, then height. With 100x50, 120x60, 140x70 and 160x80 kept,
    // adding 180x90 or 90x45 erases 100x50.
    if (sizes >= kMaxSizesPerPart) m_parts.erase(first);
    m_parts.emplace(key, MakeRecord(std::move(part.bitmap), part.width, part.height, image.alphaChannel,
                                    image.sResType, image.dwMask, image.nDensity));
}

bool CImageCache::HasScaledPart(const tagTImageInfo& image, const UIRect& source, const UISize& size) const {
    return m_parts.count(PartKey{&image, source, size}) != 0;
}

const tagTImageInfo* CImageCache::GetScaledPart(const tagTImageInfo& image, const UIRect& source,
                                                const UISize& size) {
    const PartKey key{&image, source, size};
    const auto found = m_parts.find(key);
    if (found != m_parts.end()) return found->second.get();
    // Failed keys are never retried, so each later paint returns null here without resampling.
    if (m_refusedParts.count(key) != 0) return nullptr;
    LoadedImageBitmap part;
    if (ResampleImageBitmap(image.hBitmap.Get(), source, size, part) != ImageLoadStatus::Ok) {
        m_refusedParts.insert(key);
        return nullptr;
    }
    AddScaledPart(image, source, std::move(part));
    // AddScaledPart reports nothing and files nothing for an empty bitmap, so the map is searched
    // again.
    const auto filed = m_parts.find(key);
    return filed != m_parts.end() ? filed->second.get() : nullptr;
}
