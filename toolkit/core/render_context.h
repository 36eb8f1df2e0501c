// The painter controls draw through, and the text style bits it takes. The
// Win32 layer implements it with GDI; tests implement it with fakes that
// record what was asked.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

// Text style bits handed to IRenderContext::DrawText. They are this core's
// own values; the Win32 painter maps each bit to its DT_* counterpart.
// Left and top alignment are the absence of the other bits.
namespace UITextStyle {
constexpr uint32_t kLeft = 0;                 // DT_LEFT
constexpr uint32_t kTop = 0;                  // DT_TOP
constexpr uint32_t kCenter = 0x0001;          // DT_CENTER
constexpr uint32_t kRight = 0x0002;           // DT_RIGHT
constexpr uint32_t kVCenter = 0x0004;         // DT_VCENTER
constexpr uint32_t kBottom = 0x0008;          // DT_BOTTOM
constexpr uint32_t kSingleLine = 0x0010;      // DT_SINGLELINE
constexpr uint32_t kNoPrefix = 0x0020;        // DT_NOPREFIX
constexpr uint32_t kEndEllipsis = 0x0040;     // DT_END_ELLIPSIS
}  // namespace UITextStyle

// The painter controls draw through. Rectangles are client coordinates;
// colours are 0xAARRGGBB.
class IRenderContext {
public:
    virtual ~IRenderContext() = default;

    virtual void FillColor(const UIRect& rect, uint32_t color) = 0;

    // Draws the image named by `description` over `controlRect`, clipped to
    // `paintArea`. `modify` is a second description whose items override
    // those of the first, or null.
    virtual void DrawImage(const UIRect& controlRect, const UIRect& paintArea,
                           const wchar_t* description, const wchar_t* modify) = 0;

    // Draws text in `rect` with `font` (an index as for GetFontHeight) and
    // a UITextStyle combination. Only the colour's red, green and blue count.
    virtual void DrawText(const UIRect& rect, const wchar_t* text, uint32_t color,
                          int font, uint32_t style) = 0;

    // Draws a border inside `rect`; `widths` holds the thickness of the
    // left, top, right and bottom sides.
    virtual void DrawBorder(const UIRect& rect, const UIRect& widths, uint32_t color) = 0;
};
