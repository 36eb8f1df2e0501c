// What the system itself takes to show a see-through window: a bare layered
// window of the given size, shown, and updated twice from a 32-bit bitmap
// with per-pixel alpha as the shell's login window is. Prints the times of
// the first and the second UpdateLayeredWindow in milliseconds. The first
// includes what the system makes for a new window of that size; no code of
// the shell runs here, so this is the part of a first paint no change of the
// shell can shorten.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/win32/scoped_win.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency = {};
    ::QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return 2;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"LayeredUpdateBench";
    if (!::RegisterClassW(&wc)) return 1;
    const ScopedWindow window(::CreateWindowExW(WS_EX_LAYERED, wc.lpszClassName, L"layered", WS_POPUP, 0, 0, width,
                                                height, nullptr, nullptr, nullptr, nullptr));
    if (!window) return 1;
    ::ShowWindow(window.Get(), SW_SHOWNORMAL);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const ScopedBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!bitmap || bits == nullptr || !dc) return 1;
    const ScopedSelectObject selected(dc.Get(), bitmap.Get());
    // Opaque grey but for a transparent corner, as a skin with rounded corners.
    auto* pixels = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) pixels[i] = 0xFF808080u;
    for (int y = 0; y < height && y < 16; ++y) {
        for (int x = 0; x < width && x < 16; ++x) pixels[size_t(y) * width + x] = 0;
    }

    double times[2] = {};
    for (double& time : times) {
        POINT destination = {0, 0};
        POINT source = {0, 0};
        SIZE size = {width, height};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        LARGE_INTEGER before = {}, after = {};
        ::QueryPerformanceCounter(&before);
        const BOOL updated = ::UpdateLayeredWindow(window.Get(), nullptr, &destination, &size, dc.Get(), &source, 0,
                                                   &blend, ULW_ALPHA);
        ::QueryPerformanceCounter(&after);
        if (!updated) return 1;
        time = Milliseconds(before, after);
    }
    std::printf("first %.3f second %.3f\n", times[0], times[1]);
    return 0;
}
