// The few GDI+ entry points the toolkit uses, through GDI+'s flat interface
// (gdiplus.dll, part of every Windows): no C++ wrapper classes.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "toolkit/win32/scoped_win.h"

namespace gdiplus {

using GpBitmap = void;
using GpStatus = int;
constexpr GpStatus kOk = 0;

// PixelFormat32bppRGB: 32 bits a pixel, blue, green, red and an unused byte.
constexpr int kPixelFormat32bppRGB = 0x00022009;

extern "C" {
GpStatus WINAPI GdipCreateBitmapFromHICON(HICON icon, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0,
                                          GpBitmap** bitmap);
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* result, DWORD background);
GpStatus WINAPI GdipGetImageWidth(void* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(void* image, UINT* height);
GpStatus WINAPI GdipSaveImageToStream(void* image, IStream* stream, const CLSID* encoder, const void* parameters);
GpStatus WINAPI GdipDisposeImage(void* image);
}

// A GDI+ image, disposed of at the end of its scope.
using ScopedImage = ScopedHandle<GpBitmap*, &GdipDisposeImage>;

// Starts GDI+ on first use and leaves it running to the process end; false
// when it cannot start.
bool EnsureStarted();

}  // namespace gdiplus
