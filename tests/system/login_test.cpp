// The login window and the login page frame of the real shell.
#include <doctest/doctest.h>

#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_SHELL_EXE;
// The frame's expected rectangle in the login window's client coordinates, 601 by 320 pixels;
// every FrameOffset check compares against it.
const RECT kLoginWebRect = {468, 247, 1069, 567};   // the shipped settings
// Client coordinates, since Click posts them straight to the login window; the minimise button
// sits 18 pixels left of the close button on the same row.
const POINT kCloseButtonCentre = {1082, 231};
const POINT kMinButtonCentre = {1064, 231};

using Shell = StartedShell;

RECT WindowRect(HWND window) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return rc;
}

// The frame's rectangle relative to the login window's client origin.
RECT FrameOffset(const Shell& shell) {
    // Subtracting the client origin turns the frame's screen rectangle into login-client
    // coordinates, so the result is the same wherever the window is: client at (100,50) and frame
    // at (568,297) give (468,247).
    const RECT client = ClientRectOnScreen(shell.login);
    RECT frame = WindowRect(shell.frame);
    ::OffsetRect(&frame, -client.left, -client.top);
    return frame;
}

void Click(HWND window, POINT at) {
    // Posting queues move, press and release in that order and returns at once, so callers pause
    // or wait before checking.
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

}  // namespace

TEST_CASE("the login window has its configured size, is see-through and carries the frame over its web area") {
    Shell shell(kShell);
    const RECT client = ClientRectOnScreen(shell.login);
    CHECK(client.right - client.left == 1235);
    CHECK(client.bottom - client.top == 728);
    // WS_EX_LAYERED is the extended style that lets the window be drawn see-through.
    CHECK((::GetWindowLongW(shell.login, GWL_EXSTYLE) & WS_EX_LAYERED) != 0);
    CHECK(::GetWindow(shell.frame, GW_OWNER) == shell.login);
    CHECK(::IsWindowVisible(shell.frame));
    const RECT offset = FrameOffset(shell);
    CHECK(offset.left == kLoginWebRect.left);
    CHECK(offset.top == kLoginWebRect.top);
    CHECK(offset.right == kLoginWebRect.right);
    CHECK(offset.bottom == kLoginWebRect.bottom);

    // The frame follows every move of the login window.
    const RECT before = WindowRect(shell.login);
    ::SetWindowPos(shell.login, nullptr, before.left - 100, before.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The pause gives the shell time to follow the login window's move before the frame is
    // measured again.
    Pause(500);
    const RECT moved = FrameOffset(shell);
    CHECK(moved.left == kLoginWebRect.left);
    CHECK(moved.top == kLoginWebRect.top);
    CHECK(moved.right == kLoginWebRect.right);

    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("Return and Escape do nothing in the login window") {
    Shell shell(kShell);
    // Keys are posted to the login window itself, so they reach it whatever has the focus.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        ::PostMessageW(shell.login, WM_KEYDOWN, key, 0);
        ::PostMessageW(shell.login, WM_KEYUP, key, 0);
    }
    Pause(800);
    CHECK(::IsWindowVisible(shell.login));
    CHECK(::IsWindow(shell.frame));
    CHECK(shell.process.IsRunning());
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("the minimise button minimises, and restoring brings the frame back in place") {
    Shell shell(kShell);
    Click(shell.login, kMinButtonCentre);
    Pause(800);
    CHECK(::IsIconic(shell.login));
    ::ShowWindow(shell.login, SW_RESTORE);
    Pause(800);
    CHECK_FALSE(::IsIconic(shell.login));
    const RECT offset = FrameOffset(shell);
    CHECK(offset.left == kLoginWebRect.left);
    CHECK(offset.top == kLoginWebRect.top);
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("the close button ends the program with exit code 0") {
    Shell shell(kShell);
    Click(shell.login, kCloseButtonCentre);
    CHECK(shell.process.WaitExit() == 0);
}
