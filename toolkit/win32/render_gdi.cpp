#include "toolkit/win32/render_gdi.h"

#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/win_geometry.h"

namespace {

struct StyleFlag {
    uint32_t style;
    UINT flag;
};

constexpr StyleFlag kStyleFlags[] = {
    {UITextStyle::kCenter, DT_CENTER},         {UITextStyle::kRight, DT_RIGHT},
    {UITextStyle::kVCenter, DT_VCENTER},       {UITextStyle::kBottom, DT_BOTTOM},
    {UITextStyle::kSingleLine, DT_SINGLELINE}, {UITextStyle::kNoPrefix, DT_NOPREFIX},
    {UITextStyle::kEndEllipsis, DT_END_ELLIPSIS},
};

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

}  // namespace

UINT CGdiRenderContext::MapTextStyle(uint32_t style) {
    UINT flags = DT_LEFT | DT_TOP;
    for (const StyleFlag& entry : kStyleFlags) {
        if (style & entry.style) flags |= entry.flag;
    }
    return flags;
}

void CGdiRenderContext::FillColor(const UIRect& rect, uint32_t color) {
    m_canvasClear = false;
    m_canvas.FillBlend(rect, color);
}

void CGdiRenderContext::DrawImage(const UIRect& controlRect, const UIRect& paintArea, const wchar_t* description,
                                  const wchar_t* modify) {
    CRenderEngine::DrawImageString(m_canvas.GetDC(), m_images, ToRECT(controlRect), ToRECT(paintArea), description,
                                   modify, &m_canvasClear);
}

void CGdiRenderContext::DrawText(const UIRect& rect, const wchar_t* text, uint32_t color, int font,
                                 uint32_t style) {
    UIRect area;
    if (text == nullptr || text[0] == L'\0' || !IntersectUIRect(area, rect, m_canvas.Bounds())) return;
    m_canvasClear = false;

    // GDI writes text into a 32-bit bitmap with alpha 0, which a see-through
    // window would show as nothing. So the text is drawn white on black into
    // a scratch canvas of the visible part of `rect`, and the brightness of
    // each scratch pixel is used as the coverage of the text colour.
    CDibCanvas scratch;
    if (!scratch.Create(area.Width(), area.Height())) return;
    HDC dc = scratch.GetDC();
    {
        const ScopedSelectObject selected(dc, m_fonts.Get(font).hFont.Get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        RECT placed = {rect.left - area.left, rect.top - area.top, rect.right - area.left, rect.bottom - area.top};
        ::DrawTextW(dc, text, -1, &placed, MapTextStyle(style));
    }

    // A colour is 0xAARRGGBB; GDI's COLORREF would be 0x00BBGGRR, but the
    // canvas stores pixels as 0xAARRGGBB too, so the red, green and blue bytes
    // are taken as they are and the alpha byte is dropped.
    m_canvas.BlendCoverage(area.left, area.top, scratch, color & kRgbMask);
}

void CGdiRenderContext::DrawBorder(const UIRect& rect, const UIRect& widths, uint32_t color) {
    // Top and bottom span the full width; the sides fit between them, so no
    // pixel is blended twice with a translucent colour.
    const int innerTop = rect.top + widths.top;
    const int innerBottom = rect.bottom - widths.bottom;
    const UIRect sides[] = {
        {rect.left, rect.top, rect.right, innerTop},
        {rect.left, innerBottom, rect.right, rect.bottom},
        {rect.left, innerTop, rect.left + widths.left, innerBottom},
        {rect.right - widths.right, innerTop, rect.right, innerBottom},
    };
    m_canvasClear = false;
    for (const UIRect& side : sides) m_canvas.FillBlend(side, color);
}
