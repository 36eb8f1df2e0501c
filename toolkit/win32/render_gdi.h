// The painter the controls of a window draw through: colours, text and
// borders on a CDibCanvas, with the window's fonts.
#pragma once

#include <windows.h>

#include "toolkit/core/render_context.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/font_list.h"

class CImageCache;

class CGdiRenderContext : public IRenderContext {
public:
    // Images are drawn from `images`, the window's image cache; without one
    // no image is drawn. `canvasClear` says that the canvas is all zero (just
    // made or reset), which lets the first image be copied instead of blended.
    CGdiRenderContext(CDibCanvas& canvas, const CFontList& fonts, CImageCache* images = nullptr,
                      bool canvasClear = false)
        : m_canvas(canvas), m_fonts(fonts), m_images(images), m_canvasClear(canvasClear) {}

    void FillColor(const UIRect& rect, uint32_t color) override;
    void DrawImage(const UIRect& controlRect, const UIRect& paintArea,
                   const wchar_t* description, const wchar_t* modify) override;
    void DrawText(const UIRect& rect, const wchar_t* text, uint32_t color, int font, uint32_t style) override;
    void DrawBorder(const UIRect& rect, const UIRect& widths, uint32_t color) override;

    // The DT_* flags for a UITextStyle combination.
    static UINT MapTextStyle(uint32_t style);

private:
    CDibCanvas& m_canvas;
    const CFontList& m_fonts;
    CImageCache* m_images;
    bool m_canvasClear;   // nothing has been drawn on the all-zero canvas yet
};
