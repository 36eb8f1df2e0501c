/*
 * Converts an icon into a bitmap record through GDI+'s flat C entry points, declared here by hand
 * with minimal types. EnsureGdiplus starts GDI+ once. LoadImageFromHICON makes a GDI+ bitmap from
 * the icon, reads its size, converts it to an HBITMAP and disposes the GDI+ bitmap. The new record
 * then owns that HBITMAP.
 */
#include "toolkit/win32/render_engine.h"

#include <cstdint>

namespace {

// The few GDI+ entry points needed, through its flat interface.
using GpBitmap = void;
using GpStatus = int;
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
extern "C" {
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
GpStatus WINAPI GdipCreateBitmapFromHICON(HICON icon, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* result, DWORD background);
GpStatus WINAPI GdipGetImageWidth(void* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(void* image, UINT* height);
GpStatus WINAPI GdipDisposeImage(void* image);
}
constexpr GpStatus kOk = 0;

// GDI+ is started once, on first use, and left running to the process end.
bool EnsureGdiplus() {
    // The local static is initialised once, even with several threads. A failed start is
    // remembered too and never retried. The token is dropped because nothing here shuts GDI+ down.
    static bool started = [] {
        ULONG_PTR token = 0;
        GdiplusStartupInput input;
        return GdiplusStartup(&token, &input, nullptr) == kOk;
    }();
    return started;
}

}  // namespace

tagTImageInfo* CRenderEngine::LoadImageFromHICON(HICON icon) {
    if (icon == nullptr || !EnsureGdiplus()) return nullptr;
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromHICON(icon, &bitmap) != kOk || bitmap == nullptr) return nullptr;
    UINT width = 0;
    UINT height = 0;
    HBITMAP converted = nullptr;
    // The chain stops at the first failure, and a zero-sized image is rejected before any
    // conversion.
    const bool ok = GdipGetImageWidth(bitmap, &width) == kOk && GdipGetImageHeight(bitmap, &height) == kOk &&
                    width > 0 && height > 0 && GdipCreateHBITMAPFromBitmap(bitmap, &converted, 0) == kOk &&
                    converted != nullptr;
    // Disposed whether or not the conversion worked; the converted HBITMAP does not depend on the
    // GDI+ bitmap.
    GdipDisposeImage(bitmap);
    if (!ok) return nullptr;
    auto* record = new tagTImageInfo();
    record->hBitmap = converted;
    record->nX = static_cast<int>(width);
    record->nY = static_cast<int>(height);
    return record;
}
