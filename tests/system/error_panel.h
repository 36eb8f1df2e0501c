// What the system tests of the error panel share: the shells they start and
// how they see the panel in the login page frame.
#pragma once

#include <windows.h>

#include <cstdint>

#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"

namespace errorpanel {

// Stamped with a login page on a loopback port where nothing listens.
inline const wchar_t kUnreachableShell[] = MC_UNREACHABLE_SHELL_EXE;
inline const wchar_t kLoginPage[] = L"http://127.0.0.1:9/login";
// The shipped panel's background (skin/navigateError.xml), as 0x00RRGGBB.
constexpr uint32_t kPanelColour = 0x1E263A;
// A patch of the login page frame's client area clear of the panel's
// texts, and a band that holds its texts (at 100%, 601 by 320).
constexpr RECT kPlainPatch = {8, 8, 88, 28};
constexpr RECT kTextBand = {150, 80, 450, 240};
constexpr DWORD kPanelWaitMs = 20000;

// The login page frame lies over its owner's web area. Wine without a
// window manager leaves the login window's own picture above the frame on
// the X screen (its z-order among windows is right), and another process
// reads a window's pixels from the screen; the login window is hidden for
// the capture and shown again after it.
class OwnerHidden {
public:
    explicit OwnerHidden(HWND login) : m_login(login) {
        ::ShowWindowAsync(m_login, SW_HIDE);
        systest::Pause(300);
    }
    ~OwnerHidden() {
        ::ShowWindowAsync(m_login, SW_SHOWNA);
        systest::Pause(100);
    }
    OwnerHidden(const OwnerHidden&) = delete;
    OwnerHidden& operator=(const OwnerHidden&) = delete;

private:
    HWND m_login;
};

// The frame shows the panel: its plain patch in the panel's colour, and
// texts drawn in the band.
inline bool ShowsPanel(HWND frame) {
    const systest::Pixels plain = systest::CaptureClientArea(frame, kPlainPatch);
    const systest::Pixels text = systest::CaptureClientArea(frame, kTextBand);
    const size_t drawn = text.CountOtherThan(kPanelColour);
    return plain.width > 0 && plain.CountOtherThan(kPanelColour) == 0 && text.width > 0 && drawn > 0 &&
           drawn < text.data.size() / 2;
}

// Waits until the login page frame of `shell` shows the panel.
inline bool WaitPanel(const systest::StartedShell& shell, DWORD timeoutMs = kPanelWaitMs) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        const OwnerHidden hidden(shell.login);
        if (ShowsPanel(shell.frame)) return true;
        systest::Pause(300);
    }
    return false;
}

}  // namespace errorpanel
