// The display a system test sees when cmake/dpi-run.sh runs it: the Wine
// prefix set to a DPI, on a virtual screen of its own. MC_SCALE_DPI is that
// DPI and MC_SCALE_EXPECTED_DPI the scale the shell should settle on (the
// DPI, or less where the login window would not fit the screen).
#pragma once

#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "toolkit/core/display_scale.h"

namespace systest {

// A number from the environment the run sets; fails the test without it.
inline int DpiRunNumber(const char* name) {
    const char* value = std::getenv(name);
    REQUIRE_MESSAGE(value != nullptr, name, " must be set (the test runs through cmake/dpi-run.sh)");
    return std::atoi(value);
}

// This process sees the display as the shell does: aware of its DPI, so
// that window and screen coordinates are the display's own pixels.
inline void BecomeDpiAware() {
    using SetProcessDpiAwareProc = BOOL(WINAPI*)();
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto setAware = reinterpret_cast<SetProcessDpiAwareProc>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetProcessDPIAware")));
    const bool found = setAware != nullptr;
    REQUIRE(found);
    setAware();
}

struct DpiRun {
    int dpi = 0;    // the display's
    UIScale scale;  // the shell's

    DpiRun() {
        BecomeDpiAware();
        dpi = DpiRunNumber("MC_SCALE_DPI");
        scale = UIScale(DpiRunNumber("MC_SCALE_EXPECTED_DPI"));
    }
};

}  // namespace systest
