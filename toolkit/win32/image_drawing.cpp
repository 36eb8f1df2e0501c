#include "toolkit/win32/image_drawing.h"

#include <cstdint>
#include <new>
#include <utility>

#include "toolkit/core/image_description.h"
#include "toolkit/core/nine_part.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/gdiplus_flat.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/win_geometry.h"

namespace {

using gdiplus::GpBitmap;
using gdiplus::GpStatus;
using gdiplus::kOk;

constexpr uint8_t kOpaque = 255;
constexpr uint32_t kAlphaBits = 0xFF000000u;

// AlphaBlend lives in msimg32, which is loaded on first use and kept.
using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

AlphaBlendProc GetAlphaBlend() {
    static const AlphaBlendProc proc = [] {
        HMODULE library = ::LoadLibraryW(L"msimg32.dll");
        FARPROC found = library != nullptr ? ::GetProcAddress(library, "AlphaBlend") : nullptr;
        return reinterpret_cast<AlphaBlendProc>(reinterpret_cast<void*>(found));
    }();
    return proc;
}

// Halftone stretching on `dc` for the length of a scope. The brush origin is
// reset as the mode requires and both are put back afterwards.
class CHalftoneScope {
public:
    explicit CHalftoneScope(HDC dc) : m_dc(dc), m_oldMode(::SetStretchBltMode(dc, HALFTONE)) {
        ::SetBrushOrgEx(dc, 0, 0, &m_oldOrigin);
    }
    ~CHalftoneScope() {
        if (m_oldMode != 0) ::SetStretchBltMode(m_dc, m_oldMode);
        ::SetBrushOrgEx(m_dc, m_oldOrigin.x, m_oldOrigin.y, nullptr);
    }
    CHalftoneScope(const CHalftoneScope&) = delete;
    CHalftoneScope& operator=(const CHalftoneScope&) = delete;

private:
    HDC m_dc;
    int m_oldMode;
    POINT m_oldOrigin = {};
};

// Sets the alpha byte of every pixel of `dest` (logical coordinates, cut to
// the clip box) to 255 when `dc` draws into a 32-bit DIB section. Copying an
// opaque image there leaves the alpha bytes to the stretching mode (halftone
// clears them), which a surface shown with per-pixel alpha must not have.
// The rows are taken to run from the top down, as in every canvas
// (CDibCanvas): Wine reports every section's height as positive, and taking
// its word made the rows of a canvas upside down here.
void MakeOpaque(HDC dc, const UIRect& dest) {
    DIBSECTION section = {};
    if (!GetSection32(::GetCurrentObject(dc, OBJ_BITMAP), section)) return;

    RECT clip = {};
    UIRect area;
    if (::GetClipBox(dc, &clip) == ERROR || !IntersectUIRect(area, dest, ToUIRect(clip))) return;
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ::LPtoDP(dc, corners, 2);
    const UIRect device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const UIRect bounds{0, 0, section.dsBm.bmWidth, section.dsBm.bmHeight};
    if (!IntersectUIRect(area, device, bounds)) return;

    ::GdiFlush();
    auto* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    for (int y = area.top; y < area.bottom; ++y) {
        auto* pixels = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * section.dsBm.bmWidthBytes);
        for (int x = area.left; x < area.right; ++x) pixels[x] |= kAlphaBits;
    }
}

void AlphaBlendBlits(HDC target, HDC source, const std::vector<ImageBlit>& blits, uint8_t fade) {
    const AlphaBlendProc alphaBlend = GetAlphaBlend();
    if (alphaBlend == nullptr) return;
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
    for (const ImageBlit& blit : blits) {
        const UIRect& s = blit.source;
        const UIRect& d = blit.dest;
        alphaBlend(target, d.left, d.top, d.Width(), d.Height(), source, s.left, s.top, s.Width(), s.Height(), blend);
    }
}

bool Overlap(const UIRect& a, const UIRect& b) {
    UIRect common;
    return IntersectUIRect(common, a, b);
}

// Whether no two blits write the same pixel, so that their order does not
// matter and copying one cannot cover another.
bool DisjointDestinations(const std::vector<ImageBlit>& blits) {
    for (size_t i = 0; i < blits.size(); ++i) {
        for (size_t j = i + 1; j < blits.size(); ++j) {
            if (Overlap(blits[i].dest, blits[j].dest)) return false;
        }
    }
    return true;
}

// Premultiplied source over an all-zero target at full opacity: parts drawn
// at their own size are copied (the result is the source pixels exactly),
// stretched parts are blended as usual.
void CopyOntoClear(HDC target, HDC source, const std::vector<ImageBlit>& blits) {
    const AlphaBlendProc alphaBlend = GetAlphaBlend();
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, kOpaque, AC_SRC_ALPHA};
    for (const ImageBlit& blit : blits) {
        const UIRect& s = blit.source;
        const UIRect& d = blit.dest;
        if (s.Width() == d.Width() && s.Height() == d.Height()) {
            ::BitBlt(target, d.left, d.top, d.Width(), d.Height(), source, s.left, s.top, SRCCOPY);
        } else if (alphaBlend != nullptr) {
            alphaBlend(target, d.left, d.top, d.Width(), d.Height(), source, s.left, s.top, s.Width(), s.Height(),
                       blend);
        }
    }
}

void CopyBlits(HDC target, HDC source, const std::vector<ImageBlit>& blits) {
    CHalftoneScope halftone(target);
    for (const ImageBlit& blit : blits) {
        const UIRect& s = blit.source;
        const UIRect& d = blit.dest;
        if (s.Width() == d.Width() && s.Height() == d.Height()) {
            ::BitBlt(target, d.left, d.top, d.Width(), d.Height(), source, s.left, s.top, SRCCOPY);
        } else {
            ::StretchBlt(target, d.left, d.top, d.Width(), d.Height(), source, s.left, s.top, s.Width(), s.Height(),
                         SRCCOPY);
        }
        MakeOpaque(target, d);
    }
}

// The pixels at `dest` of the 32-bit section `hdc` draws into, where that
// device rectangle is wholly inside it and inside the DC's clipping, and
// logical units are device pixels; null otherwise. The rows are taken to run
// from the top down, as in every canvas (CDibCanvas): GetObject does not
// tell (Wine reports every section's height as positive).
uint8_t* TargetPixels(HDC hdc, const UIRect& dest, size_t& stride) {
    DIBSECTION section = {};
    if (!GetSection32(::GetCurrentObject(hdc, OBJ_BITMAP), section)) return nullptr;
    POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    if (!::LPtoDP(hdc, corners, 2) || corners[0].x != dest.left || corners[0].y != dest.top ||
        corners[1].x != dest.right || corners[1].y != dest.bottom) {
        return nullptr;
    }
    RECT clip = {};
    UIRect drawable;
    UIRect reached;
    const UIRect bounds{0, 0, section.dsBm.bmWidth, section.dsBm.bmHeight};
    if (::GetClipBox(hdc, &clip) != SIMPLEREGION || !IntersectUIRect(drawable, ToUIRect(clip), bounds) ||
        !IntersectUIRect(reached, drawable, dest) || !(reached == dest)) {
        return nullptr;
    }
    stride = static_cast<size_t>(section.dsBm.bmWidthBytes);
    ::GdiFlush();
    return static_cast<uint8_t*>(section.dsBm.bmBits) + static_cast<size_t>(dest.top) * stride +
           static_cast<size_t>(dest.left) * 4;
}

// Draws the planned `part` of `image` onto a target nothing has been drawn
// on yet by resampling it straight into the target's pixels, where the part
// is not kept already and lands whole, at its own size, as one piece: the
// pixels drawing the kept part would give (premultiplied pixels over nothing
// are those pixels), without a bitmap of the part's size. A window's
// background at another scale is such a part, as large as the window. False
// where the part is not drawn this way; the usual way then draws it.
bool ResampleOntoClear(HDC hdc, CImageCache& images, const tagTImageInfo& image, const ImageDrawItem& item,
                       const ScaledImagePart& part, const UIRect& control, const UIRect& paint) {
    if (!DrawsAsOnePiece(item) || images.HasScaledPart(image, part.source, part.size)) return false;
    const std::vector<ImageBlit> blits = PlanImageBlits(part.item, part.size.cx, part.size.cy, control, paint);
    if (blits.size() != 1 || !(blits[0].source == UIRect{0, 0, part.size.cx, part.size.cy}) ||
        blits[0].dest.Width() != part.size.cx || blits[0].dest.Height() != part.size.cy) {
        return false;
    }
    size_t stride = 0;
    uint8_t* pixels = TargetPixels(hdc, blits[0].dest, stride);
    if (pixels == nullptr ||
        ResampleImageInto(image.hBitmap.Get(), part.source, part.size, pixels, stride) != ImageLoadStatus::Ok) {
        return false;
    }
    // An opaque image is drawn opaque, as copying it makes it.
    if (!image.alphaChannel) {
        for (int y = 0; y < part.size.cy; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
            for (int x = 0; x < part.size.cx; ++x) row[x] |= kAlphaBits;
        }
    }
    return true;
}

// What one description item draws from, and with which values.
struct ImageToDraw {
    const tagTImageInfo* image = nullptr;   // null: nothing (more) to draw
    ImageDrawItem item;
    bool drawnOntoClear = false;            // drawn already, by ResampleOntoClear
};

// Art is drawn at the window's scale from a resampled part of it, made once
// and kept by the cache; at 100% it is drawn as it is. A part that cannot
// be resampled is drawn from the image itself, left to the system's
// stretching (the cache remembers it, so later paints go there at once).
// Bitmaps registered by code are already in device pixels: only the
// description's destination offsets, which are 96-DPI pixels, are scaled.
// With `targetClear` (nothing drawn on `hdc` yet) a part may be drawn at once
// by ResampleOntoClear.
ImageToDraw AtScale(HDC hdc, CImageCache& images, const tagTImageInfo& image, const ImageDrawItem& item,
                    const UIRect& control, const UIRect& paint, bool targetClear) {
    const UIScale& scale = images.GetScale();
    ImageToDraw drawn{&image, item};
    if (image.nDensity == 0) {
        drawn.item.dest = scale.Rect(item.dest);
        return drawn;
    }
    if (!DrawsFromScaledParts(scale, image.nDensity)) return drawn;
    const ScaledImagePart part = PlanScaledPart(item, image.nX, image.nY, scale, image.nDensity, &control);
    if (part.source.IsEmpty()) return ImageToDraw{};
    if (targetClear && ResampleOntoClear(hdc, images, image, item, part, control, paint)) {
        return ImageToDraw{nullptr, {}, true};
    }
    const tagTImageInfo* scaled = images.GetScaledPart(image, part.source, part.size);
    if (scaled == nullptr) return ImageToDraw{&image, part.unscaled};
    return ImageToDraw{scaled, part.item};
}

}  // namespace

std::unique_ptr<tagTImageInfo> CRenderEngine::LoadImageFromHICON(HICON icon) {
    if (icon == nullptr || !gdiplus::EnsureStarted()) return nullptr;
    GpBitmap* made = nullptr;
    const GpStatus created = gdiplus::GdipCreateBitmapFromHICON(icon, &made);
    const gdiplus::ScopedImage image(made);
    if (created != kOk || !image) return nullptr;
    UINT width = 0;
    UINT height = 0;
    if (gdiplus::GdipGetImageWidth(image.Get(), &width) != kOk ||
        gdiplus::GdipGetImageHeight(image.Get(), &height) != kOk || width == 0 || height == 0) {
        return nullptr;
    }
    HBITMAP bitmap = nullptr;
    const GpStatus converted = gdiplus::GdipCreateHBITMAPFromBitmap(image.Get(), &bitmap, 0);
    ScopedBitmap owned(bitmap);
    if (converted != kOk || !owned) return nullptr;
    auto record = std::make_unique<tagTImageInfo>();
    record->hBitmap = std::move(owned);
    record->nX = static_cast<int>(width);
    record->nY = static_cast<int>(height);
    return record;
}

namespace {

// Draws one description item; false when its image cannot be loaded.
bool DrawItem(HDC hdc, CImageCache& images, const ImageDrawItem& item, const UIRect& control, const UIRect& paint,
              bool* targetClear) {
    const wchar_t* resType = item.resType.IsEmpty() ? nullptr : item.resType.GetData();
    const tagTImageInfo* image = images.Get(item.name, resType, item.mask);
    if (image == nullptr) return false;
    const ImageToDraw drawn =
        AtScale(hdc, images, *image, item, control, paint, targetClear != nullptr && *targetClear);
    if (drawn.drawnOntoClear) *targetClear = false;
    if (drawn.image == nullptr) return true;
    const std::vector<ImageBlit> blits = PlanImageBlits(drawn.item, drawn.image->nX, drawn.image->nY, control, paint);
    if (blits.empty()) return true;
    CRenderEngine::DrawImageBlits(hdc, *drawn.image, blits, item.fade, targetClear != nullptr && *targetClear);
    if (targetClear != nullptr) *targetClear = false;
    return true;
}

}  // namespace

bool CRenderEngine::DrawImageString(HDC hdc, CImageCache* images, const RECT& rcItem, const RECT& rcPaint,
                                    const wchar_t* description, const wchar_t* modify, bool* targetClear) {
    if (images == nullptr) return false;
    const UIRect control = ToUIRect(rcItem);
    const UIRect paint = ToUIRect(rcPaint);
    // Drawing runs inside window messages, where an exception must not
    // arrive: memory that runs out while an item is loaded, planned or drawn
    // costs that item, as an image that cannot be loaded does, and the
    // others are drawn regardless.
    std::vector<ImageDrawItem> items;
    try {
        items = ReadImageDescription(description, modify);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool allLoaded = true;
    for (const ImageDrawItem& item : items) {
        try {
            allLoaded &= DrawItem(hdc, *images, item, control, paint, targetClear);
        } catch (const std::bad_alloc&) {
            allLoaded = false;
        }
    }
    return allLoaded;
}

void CRenderEngine::DrawImageBlits(HDC hdc, const tagTImageInfo& image, const std::vector<ImageBlit>& blits,
                                   uint8_t fade, bool targetClear) {
    if (hdc == nullptr || !image.hBitmap || blits.empty()) return;
    // One memory DC per image, whatever the number of parts. The bitmap is
    // selected out of it before it is deleted.
    const ScopedMemoryDC source(::CreateCompatibleDC(hdc));
    const ScopedSelectObject selected(source.Get(), image.hBitmap.Get());
    if (!selected.IsSelected()) return;
    if (image.alphaChannel && fade == kOpaque && targetClear && DisjointDestinations(blits)) {
        CopyOntoClear(hdc, source.Get(), blits);
    } else if (image.alphaChannel || fade < kOpaque) {
        AlphaBlendBlits(hdc, source.Get(), blits, fade);
    } else {
        CopyBlits(hdc, source.Get(), blits);
    }
}
