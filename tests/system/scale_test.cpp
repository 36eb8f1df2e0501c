// The real shell on a display of another DPI: its windows, hit areas and
// controls at the shipped 96-DPI geometry scaled, or scaled down to fit the
// screen. Run through cmake/dpi-run.sh (tests/support/dpi_run.h).
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "tests/support/dpi_run.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/display_scale.h"
#include "toolkit/win32/scoped_win.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kPageNavigation[] = L"go http://127.0.0.1:9/start?client=pc&server=1";

// The shipped settings and layouts, in 96-DPI pixels.
const UISize kLoginFrameSize{1235, 728};
const UIRect kLoginWebRect{468, 247, 1069, 567};
const UIRect kMiniRect{1057, 224, 1072, 239};
const UIRect kCloseRect{1075, 224, 1090, 239};
constexpr int32_t kTitleBarHeight = 32;
constexpr int32_t kButtonWidth = 27;
constexpr int32_t kButtonGroupWidth = 135;
const UIRect kTitleLabel{30, 0, 330, 32};
constexpr int32_t kBrowserInset = 2;

UISize WorkArea() {
    RECT work = {};
    REQUIRE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    return UISize{work.right - work.left, work.bottom - work.top};
}

RECT WindowRect(HWND window) {
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return rc;
}

POINT Centre(const UIRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The system's hit-test answer of `window` at a point of its client area.
LRESULT HitTest(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y));
}

void Click(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void EndShell(StartedShell& shell) {
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

}  // namespace

TEST_CASE("the prefix's DPI reaches programs, and the shell's scale follows the fit rule") {
    const DpiRun display;
    const ScopedWindowDC screen(nullptr);
    CHECK(::GetDeviceCaps(screen.Get(), LOGPIXELSX) == display.dpi);
    CHECK(FitScale(display.dpi, kLoginFrameSize, WorkArea()) == display.scale);
}

TEST_CASE("the login window, its frame and its two buttons at the display scale") {
    const DpiRun display;
    const UIScale& s = display.scale;
    StartedShell shell(kShell);

    const RECT client = ClientRectOnScreen(shell.login);
    CHECK(client.right - client.left == s.Length(kLoginFrameSize.cx));
    CHECK(client.bottom - client.top == s.Length(kLoginFrameSize.cy));
    const UISize work = WorkArea();
    CHECK(client.right - client.left <= work.cx);
    CHECK(client.bottom - client.top <= work.cy);

    // The frame lies over the scaled web area.
    RECT frame = WindowRect(shell.frame);
    ::OffsetRect(&frame, -client.left, -client.top);
    const UIRect web = s.Rect(kLoginWebRect);
    CHECK(frame.left == web.left);
    CHECK(frame.top == web.top);
    CHECK(frame.right == web.right);
    CHECK(frame.bottom == web.bottom);

    // The buttons take the mouse at their scaled centres; just outside them
    // the window is dragged.
    for (const UIRect& button : {kMiniRect, kCloseRect}) {
        const UIRect scaled = s.Rect(button);
        CHECK(HitTest(shell.login, Centre(scaled)) == HTCLIENT);
        CHECK(HitTest(shell.login, POINT{scaled.left + 1, scaled.top + 1}) == HTCLIENT);
        CHECK(HitTest(shell.login, POINT{Centre(scaled).x, scaled.top - 2}) == HTCAPTION);
        CHECK(HitTest(shell.login, POINT{Centre(scaled).x, scaled.bottom + 1}) == HTCAPTION);
    }
    CHECK(HitTest(shell.login, POINT{s.Rect(kMiniRect).left - 2, Centre(s.Rect(kMiniRect)).y}) == HTCAPTION);

    // The close button, clicked at its scaled centre, ends the program.
    Click(shell.login, Centre(s.Rect(kCloseRect)));
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("the game window's title bar, label, buttons and browser at the display scale") {
    const DpiRun display;
    const UIScale& s = display.scale;
    StartedShell shell(kShell, false);
    REQUIRE(WaitStandIn(shell.frame) != nullptr);
    HWND game = HandOffThroughPage(shell.process, kPageNavigation);
    REQUIRE(game != nullptr);
    HWND page = WaitStandIn(game);
    REQUIRE(page != nullptr);
    Pause(300);

    RECT client = {};
    ::GetClientRect(game, &client);
    const int32_t W = client.right, H = client.bottom;
    const int32_t bar = s.Length(kTitleBarHeight);

    // The browser fills the body: below the title bar, inside the 2-pixel strips.
    RECT browser = WindowRect(page);
    const RECT origin = ClientRectOnScreen(game);
    ::OffsetRect(&browser, -origin.left, -origin.top);
    CHECK(browser.left == s.Length(kBrowserInset));
    CHECK(browser.top == bar);
    CHECK(browser.right == W - s.Length(kBrowserInset));
    CHECK(browser.bottom == H - s.Length(kBrowserInset));

    // The title label and the filler drag the window; the five visible
    // buttons, each 27 pixels at 100%, take the mouse.
    CHECK(HitTest(game, Centre(s.Rect(kTitleLabel))) == HTCAPTION);
    CHECK(HitTest(game, POINT{W / 2, bar - 1}) == HTCAPTION);
    const int32_t button = s.Length(kButtonWidth);
    const int32_t groupLeft = W - s.Length(kButtonGroupWidth);
    for (int i = 0; i < 5; ++i) {
        CAPTURE(i);
        const POINT centre{groupLeft + i * button + button / 2, button / 2};
        CHECK(HitTest(game, centre) == HTCLIENT);
    }
    CHECK(HitTest(game, POINT{groupLeft + button / 2, button + 1}) == HTCAPTION);

    // The close button, the fifth, clicked at its scaled centre, asks.
    Click(game, POINT{groupLeft + 4 * button + button / 2, button / 2});
    HWND box = WaitMessageBox(shell.process.Id());
    REQUIRE(box != nullptr);
    CHECK(MessageBoxText(box) == L"正在游戏是否退出？");
    REQUIRE(PressDialogButton(box, IDNO));
    CHECK(WaitGone(box));
    EndShell(shell);
}
