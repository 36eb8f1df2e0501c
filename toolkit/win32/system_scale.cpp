/*
 * Reads the system DPI and the primary monitor's work area through Win32, falling back to older
 * calls when the newer ones are absent or fail.
 */
#include "toolkit/win32/system_scale.h"

#include "toolkit/win32/scoped_win.h"

namespace {

// GetDpiForSystem, looked up at run time: Windows 7 and 8 lack it.
using GetDpiForSystemProc = UINT(WINAPI*)();

// Null when user32 is not loaded or does not export GetDpiForSystem; FARPROC is converted through
// void*.
GetDpiForSystemProc FindGetDpiForSystem() {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    FARPROC found = user32 != nullptr ? ::GetProcAddress(user32, "GetDpiForSystem") : nullptr;
    return reinterpret_cast<GetDpiForSystemProc>(reinterpret_cast<void*>(found));
}

}  // namespace

namespace SystemScale {

int ReadSystemDpi() {
    if (const GetDpiForSystemProc getDpiForSystem = FindGetDpiForSystem()) {
        const UINT dpi = getDpiForSystem();
        if (dpi > 0) return static_cast<int>(dpi);
    }
    // Reached when GetDpiForSystem is missing or returns zero; if there is no screen DC either,
    // the base DPI is returned.
    const ScopedWindowDC screen(nullptr);
    const int dpi = screen.Get() != nullptr ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : UIScale::kBaseDpi;
}

UISize PrimaryWorkArea() {
    RECT work = {};
    // If the work area cannot be read, the full primary screen size is used.
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        return UISize{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    }
    return UISize{work.right - work.left, work.bottom - work.top};
}

}  // namespace SystemScale
