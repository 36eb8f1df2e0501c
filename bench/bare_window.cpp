// The start-up anchor: a bare Win32 window of the login window's size that
// paints one bitmap, measured by the same probe as the shell's benchmark build.
#include <windows.h>

#include "app/startup_hooks.h"

namespace {

// The size of the window and of its bitmap, so one blit covers the whole client area.
constexpr int kWidth = 1235;
constexpr int kHeight = 728;
constexpr BYTE kGrey = 0x80;

// Made in WinMain before the window exists and read by every paint; deleted only after the message
// loop ends.
HBITMAP g_bitmap = nullptr;

// A 32-bit top-down DIB section of the window's size, filled with grey.
HBITMAP MakeBitmap() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    // A negative height is what makes the rows run top-down.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Four bytes a pixel with no row padding: 1235 × 728 × 4 = 3,596,320 bytes.
    if (bitmap != nullptr) ::FillMemory(bits, size_t(kWidth) * kHeight * 4, kGrey);
    return bitmap;
}

void Paint(HWND window) {
    PAINTSTRUCT ps = {};
    HDC dc = ::BeginPaint(window, &ps);
    HDC memory = ::CreateCompatibleDC(dc);
    // The old object goes back before the DC is deleted, leaving the bitmap unselected.
    HGDIOBJ old = ::SelectObject(memory, g_bitmap);
    ::BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::EndPaint(window, &ps);
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    StartupHooks::OnEntry();
    g_bitmap = MakeBitmap();
    if (g_bitmap == nullptr) return 1;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"BareBenchWindow";
    if (!::RegisterClassW(&wc)) return 1;
    // A popup has no frame, so its client area is exactly the bitmap's size.
    HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"bare", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                    nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ::ShowWindow(window, SW_SHOWNORMAL);
    StartupHooks::OnFirstShow(window);

    MSG msg;
    // GetMessageW gives -1 on error and 0 on WM_QUIT; both end the loop.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::DeleteObject(g_bitmap);
    return 0;
}
