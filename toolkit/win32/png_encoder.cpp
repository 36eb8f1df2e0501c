/*
 * Encodes a buffer of 32-bit pixels as PNG bytes. GDI+ wraps the caller's pixels in a bitmap,
 * saves it with its PNG encoder into an in-memory stream, and ReadAll copies that stream back out
 * into the vector.
 */
#include "toolkit/win32/png_encoder.h"

#include <windows.h>
#include <objidl.h>

#include "toolkit/win32/gdiplus_flat.h"
#include "toolkit/win32/scoped_win.h"

namespace {

// GDI+'s built-in PNG encoder.
constexpr CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Everything written to `stream`, from its start.
bool ReadAll(IStream* stream, std::vector<uint8_t>& bytes) {
    STATSTG stat = {};
    // The vector is sized from the low 32 bits only, so a stream of 4 GB or more is refused.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.HighPart != 0) return false;
    bytes.resize(stat.cbSize.LowPart);
    LARGE_INTEGER start = {};
    // Writing left the position after the last byte, so the stream is rewound before it is read.
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
    ULONG read = 0;
    // An empty stream succeeds without a Read; otherwise a short read counts as failure.
    return bytes.empty() ||
           (SUCCEEDED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) && read == bytes.size());
}

}  // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, int stride, std::vector<uint8_t>& png) {
    // Cleared first, so that a refused input leaves no earlier bytes behind.
    png.clear();
    if (pixels == nullptr || width <= 0 || height <= 0 || !gdiplus::EnsureStarted()) return false;
    gdiplus::GpBitmap* made = nullptr;
    // GDI+ reads the pixels where they are and writes nothing to them.
    const gdiplus::GpStatus created = gdiplus::GdipCreateBitmapFromScan0(
        width, height, stride, gdiplus::kPixelFormat32bppRGB, const_cast<BYTE*>(pixels), &made);
    // The holder disposes whatever bitmap was made, on every return path below.
    const gdiplus::ScopedImage image(made);
    if (created != gdiplus::kOk || !image) return false;
    ScopedComPtr<IStream> stream;
    // TRUE lets the stream free its memory when `stream` releases the last reference.
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())) || !stream) return false;
    if (gdiplus::GdipSaveImageToStream(image.Get(), stream.Get(), &kPngEncoder, nullptr) != gdiplus::kOk) return false;
    return ReadAll(stream.Get(), png);
}
