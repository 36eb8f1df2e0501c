// The start of most system tests: the real shell started and showing its
// login window and login page frame. A shell that does not show them fails
// the test where it stands.
#pragma once

#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "tests/support/system_driver.h"

namespace systest {

struct StartedShell {
    Process process;
    HWND login = nullptr;
    HWND frame = nullptr;

    // Starts `exe` and waits for both windows, and for their first paint
    // unless `waitPainted` is false. The window titles are the same for
    // every brand.
    explicit StartedShell(const std::wstring& exe, bool waitPainted = true) {
        REQUIRE(process.Start(exe));
        login = WaitWindow(process.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        frame = WaitWindow(process.Id(), L"qelvo", L"PiskWindow");
        REQUIRE(frame != nullptr);
        if (waitPainted) {
            REQUIRE(WaitPainted(frame));
            REQUIRE(WaitPainted(login));
        }
    }
};

}  // namespace systest
