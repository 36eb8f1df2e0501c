// A 32-bit top-down DIB section selected into its own memory DC: the surface
// every window paints its controls on. Pixels are premultiplied 0xAARRGGBB
// words, row after row from the top; a new canvas is all zero, i.e. fully
// transparent, which is what a see-through window starts from.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "toolkit/core/geometry.h"
#include "toolkit/win32/scoped_win.h"

// A 32-bit DIB section whose rows run from the top down; `bits` receives its
// pixel memory. Empty (and no bitmap) when GDI cannot make one.
ScopedBitmap CreateTopDownDib(int width, int height, void** bits);

// The section behind `bitmap` where it is a 32-bit DIB section with pixel
// memory; false for anything else (null, a device bitmap, other depths).
bool GetSection32(HGDIOBJ bitmap, DIBSECTION& section);

// How many sections the calling thread has asked CreateTopDownDib for so
// far: large bitmaps are costly to make even when they are freed at once.
unsigned long DibsRequestedOnThisThread();

class CDibCanvas {
public:
    CDibCanvas() = default;
    ~CDibCanvas();
    CDibCanvas(const CDibCanvas&) = delete;
    CDibCanvas& operator=(const CDibCanvas&) = delete;

    // Makes a new all-zero canvas; false (and no canvas) for a width or height
    // below 1, a size whose byte count does not fit, or a GDI failure.
    bool Create(int width, int height);

    // Keeps the canvas when it already has this size and makes it all zero
    // again, else makes a new one as Create does: a window that repaints at
    // the same size reuses one bitmap instead of allocating one per paint.
    bool Reset(int width, int height);

    HDC GetDC() const { return m_dc.Get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    UIRect Bounds() const { return UIRect{0, 0, m_width, m_height}; }

    // Pixel access for code that works on the bits directly. GDI may still be
    // writing to the section, so these flush its queue first.
    uint32_t* Pixels();
    uint32_t GetPixel(int x, int y);

    // Blends a straight-alpha 0xAARRGGBB colour over `rect` (clipped to the canvas).
    void FillBlend(const UIRect& rect, uint32_t color);

    // Blends the opaque colour `rgb` over the canvas at (left, top), using each
    // pixel of `coverage` (white-on-black drawing, e.g. text) as its weight.
    void BlendCoverage(int left, int top, CDibCanvas& coverage, uint32_t rgb);

private:
    void Release();

    // Destroyed in reverse: the bitmap is selected out of the DC, the DC is
    // deleted, then the bitmap.
    ScopedBitmap m_bitmap;
    ScopedMemoryDC m_dc;
    std::optional<ScopedSelectObject> m_selected;
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
