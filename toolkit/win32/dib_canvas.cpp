#include "toolkit/win32/dib_canvas.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kBytesPerPixel = 4;

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

// Premultiplied "source over": the source's channels are already weighted by
// its alpha `a`; the destination keeps (255 - a) / 255 of itself.
uint32_t SourceOver(uint32_t src, uint32_t a, uint32_t dst) {
    const uint32_t keep = 255u - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t value = Channel(src, shift) + (Channel(dst, shift) * keep + 127u) / 255u;
        out |= (value > 255u ? 255u : value) << shift;
    }
    return out;
}

// The straight-alpha colour `rgb` at opacity `a`, premultiplied.
uint32_t Premultiply(uint32_t rgb, uint32_t a) {
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= ((Channel(rgb, shift) * a + 127u) / 255u) << shift;
    return out;
}

}  // namespace

CDibCanvas::~CDibCanvas() { Release(); }

void CDibCanvas::Release() {
    m_selected.reset();
    m_dc.Reset();
    m_bitmap.Reset();
    m_bits = nullptr;
    m_width = m_height = 0;
}

namespace {

// Sections asked for by this thread (see DibsRequestedOnThisThread).
thread_local unsigned long t_dibsRequested = 0;

// Sections at least this large are faulted in at once when made.
constexpr size_t kFaultInBytes = size_t(1) << 20;

// Brings the pages of a new section into memory with one call, where the
// system allows it: locking pages faults them all in, unlocking leaves them
// there. Every page is written as soon as the section is drawn on, and a
// fault per page can cost far more than one call for all of them: under Wine
// on a virtual machine, writing the 14 MB of a new 2470x1456 canvas took
// 54 ms, and 30 ms with its pages brought in first. Where the process may not lock that much (Windows' default working
// set), nothing happens and the pages come in as they are first written.
void FaultIn(void* bits, size_t bytes) {
    if (bytes < kFaultInBytes) return;
    if (::VirtualLock(bits, bytes)) ::VirtualUnlock(bits, bytes);
}

}  // namespace

unsigned long DibsRequestedOnThisThread() { return t_dibsRequested; }

bool GetSection32(HGDIOBJ bitmap, DIBSECTION& section) {
    section = DIBSECTION{};
    return bitmap != nullptr && ::GetObjectW(bitmap, sizeof(section), &section) == sizeof(section) &&
           section.dsBm.bmBitsPixel == 32 && section.dsBm.bmBits != nullptr;
}

ScopedBitmap CreateTopDownDib(int width, int height, void** bits) {
    ++t_dibsRequested;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows run from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    ScopedBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
    if (*bits == nullptr) bitmap.Reset();
    if (*bits != nullptr) FaultIn(*bits, size_t(width) * size_t(height) * kBytesPerPixel);
    return bitmap;
}

bool CDibCanvas::Create(int width, int height) {
    Release();
    if (width < 1 || height < 1 || width > INT_MAX / kBytesPerPixel / height) return false;

    void* bits = nullptr;
    m_bitmap = CreateTopDownDib(width, height, &bits);
    m_dc.Reset(::CreateCompatibleDC(nullptr));
    if (!m_bitmap || !m_dc) {
        Release();
        return false;
    }
    m_selected.emplace(m_dc.Get(), m_bitmap.Get());
    m_bits = static_cast<uint32_t*>(bits);
    m_width = width;
    m_height = height;
    std::memset(m_bits, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
    return true;
}

bool CDibCanvas::Reset(int width, int height) {
    if (m_bits == nullptr || width != m_width || height != m_height) return Create(width, height);
    std::memset(Pixels(), 0, static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
    return true;
}

uint32_t* CDibCanvas::Pixels() {
    ::GdiFlush();
    return m_bits;
}

uint32_t CDibCanvas::GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return Pixels()[static_cast<size_t>(y) * m_width + x];
}

void CDibCanvas::FillBlend(const UIRect& rect, uint32_t color) {
    UIRect area;
    const uint32_t alpha = color >> 24;
    if (alpha == 0 || !IntersectUIRect(area, rect, Bounds())) return;
    const uint32_t src = Premultiply(color, alpha);
    uint32_t* pixels = Pixels();
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * m_width;
        for (int x = area.left; x < area.right; ++x) row[x] = alpha == 255u ? src : SourceOver(src, alpha, row[x]);
    }
}

void CDibCanvas::BlendCoverage(int left, int top, CDibCanvas& coverage, uint32_t rgb) {
    UIRect area;
    const UIRect placed{left, top, left + coverage.Width(), top + coverage.Height()};
    if (!IntersectUIRect(area, placed, Bounds())) return;
    uint32_t* pixels = Pixels();
    const uint32_t* mask = coverage.Pixels();
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * m_width;
        const uint32_t* maskRow = mask + static_cast<size_t>(y - top) * coverage.Width();
        for (int x = area.left; x < area.right; ++x) {
            // Sub-pixel smoothing may cover the channels unevenly; the
            // strongest one stands for the pixel.
            const uint32_t m = maskRow[x - left];
            uint32_t a = Channel(m, 16);
            if (Channel(m, 8) > a) a = Channel(m, 8);
            if (Channel(m, 0) > a) a = Channel(m, 0);
            if (a != 0) row[x] = SourceOver(Premultiply(rgb, a), a, row[x]);
        }
    }
}
