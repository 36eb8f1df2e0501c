// CRenderEngine: how images reach a window's surface. It draws the images an
// image description names, part by part as the nine-part geometry plans
// them, blended or copied, from the image cache it is handed; and it turns
// an icon into an image record. Text, colours and borders are render_gdi's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/core/nine_part.h"
#include "toolkit/win32/image_cache.h"


class CRenderEngine {
public:
    // A new image record holding a 32-bit bitmap of the icon at its own
    // size, made with GDI+. Null when the icon cannot be converted. The
    // record owns its bitmap; the caller may move it on (to a cache).
    static std::unique_ptr<tagTImageInfo> LoadImageFromHICON(HICON icon);

    // Draws every image that `description` names (then `modify`, when given,
    // read on with the values the first one collected) over the control
    // rectangle `rcItem`, leaving out parts that miss `rcPaint`. Images come
    // from `images`, loaded on first use, and are drawn at its scale: art
    // from the part of it resampled to the scaled size, corners scaled with
    // it (see PlanScaledPart), or, where that part cannot be resampled,
    // from the image itself, stretched by the system. False when an image it
    // names could not be loaded, or memory ran out for it; the others are
    // drawn regardless, and no exception leaves.
    // `targetClear`, when given, tells whether `hdc` still draws into an
    // all-zero surface (a window's canvas, CDibCanvas); it is passed on to
    // DrawImageBlits and turned false once something has been drawn. On such
    // a surface a part at another scale that lands whole, at its own size, is
    // resampled straight into the surface instead of into a kept part.
    static bool DrawImageString(HDC hdc, CImageCache* images, const RECT& rcItem, const RECT& rcPaint,
                                const wchar_t* description, const wchar_t* modify = nullptr,
                                bool* targetClear = nullptr);

    // Performs the blits of one image: alpha-blended (premultiplied source
    // over, constant opacity `fade`) when the record has its alpha flag set or
    // fade is below 255, else copied, with halftone stretching where the
    // sizes differ. Copied parts are made opaque where `hdc` draws into a
    // 32-bit DIB section, so that such a surface keeps correct per-pixel alpha.
    // With `targetClear` (the surface is all zero, i.e. fully transparent)
    // an alpha image at full opacity is copied wherever a part keeps its
    // size: premultiplied pixels over nothing are those pixels, and copying
    // costs a fraction of blending.
    static void DrawImageBlits(HDC hdc, const tagTImageInfo& image, const std::vector<ImageBlit>& blits,
                               uint8_t fade, bool targetClear = false);
};
