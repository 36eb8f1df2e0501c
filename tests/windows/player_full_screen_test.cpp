// The game window's full screen in process: F11 puts the page alone over
// the whole monitor, with nothing to drag or size and no rounded corners,
// the panel for an unreachable page fills it as the page does, and F11
// again brings back the state before it, after which the title bar's size
// buttons work as before.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "tests/support/shell_fixture.h"
#include "toolkit/core/control.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/scoped_win.h"
#include "windows/play_frame.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
constexpr LONG kCannotConnect = static_cast<LONG>(0x800C0004u);
constexpr int kRestoredWidth = 1286;
constexpr int kRestoredHeight = 768;

RECT MonitorRectOf(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    REQUIRE(::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    return monitor.rcMonitor;
}

RECT ClientRect(HWND window) {
    RECT rc = {};
    ::GetClientRect(window, &rc);
    return rc;
}

RECT PosOf(CControlUI* control) {
    REQUIRE(control != nullptr);
    const UIRect& pos = control->GetPos();
    return RECT{pos.left, pos.top, pos.right, pos.bottom};
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// F11 as the message loop sees it from the page's window, no modifier held.
bool PressF11(HWND target) {
    MSG msg = {target, WM_KEYDOWN, VK_F11, 1, ::GetTickCount(), {0, 0}};
    const bool taken = UIMessageLoop::Translate(&msg);
    PumpFor(200);
    return taken;
}

LRESULT HitTest(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y));
}

bool HasRegion(HWND window) {
    const ScopedRegion region(::CreateRectRgn(0, 0, 0, 0));
    return ::GetWindowRgn(window, region.Get()) != ERROR;
}

// The 1286 by 768 window centred on the work area.
RECT CentredPlacement(HWND window) {
    const RECT work = WorkAreaOf(window);
    const int left = (work.left + work.right) / 2 - kRestoredWidth / 2;
    const int top = (work.top + work.bottom) / 2 - kRestoredHeight / 2;
    return RECT{left, top, left + kRestoredWidth, top + kRestoredHeight};
}

}  // namespace

TEST_CASE("F11 shows the page alone over the whole monitor and F11 again brings back the state before it") {
    GameWindow game(kGameAddress);
    const HWND window = game.Handle();
    const HWND page = PageWindow(game);
    CControlUI* browser = Control(game.Frame(), L"WebBrowser");
    const RECT monitor = MonitorRectOf(window);

    struct Start {
        const char* name;
        const wchar_t* button;   // pressed first, or null
        bool maximised;
    };
    const Start starts[] = {
        {"maximised", nullptr, true},
        {"restored by restorebtn", L"restorebtn", false},
        {"maximised again by maxbtn", L"maxbtn", true},
    };
    for (const Start& start : starts) {
        CAPTURE(std::string(start.name));
        if (start.button != nullptr) {
            // The title bar's buttons work after full screen as before it.
            REQUIRE(Click(game.Frame(), start.button));
            PumpFor(200);
        }
        REQUIRE(bool(::IsZoomed(window)) == start.maximised);
        const RECT before = start.maximised ? WorkAreaOf(window) : CentredPlacement(window);
        CHECK(RectText(WindowRect(window)) == RectText(before));
        const RECT pageBefore = PosOf(browser);

        CHECK(PressF11(page));
        CHECK(game.Frame().IsFullScreen());
        CHECK_FALSE(::IsZoomed(window));
        CHECK(RectText(WindowRect(window)) == RectText(monitor));
        // The page alone: no title bar, no border, no rounded corners.
        CHECK(RectText(PosOf(browser)) == RectText(ClientRect(window)));
        CHECK_FALSE(Control(game.Frame(), L"closebtn")->GetParent()->GetParent()->IsVisible());
        CHECK_FALSE(HasRegion(window));
        // Nothing drags or sizes the window, not even where the caption and
        // the sizing borders were.
        CHECK(HitTest(window, POINT{1, 1}) == HTCLIENT);
        CHECK(HitTest(window, POINT{400, 10}) == HTCLIENT);
        const RECT client = ClientRect(window);
        CHECK(HitTest(window, POINT{client.right - 2, client.bottom - 2}) == HTCLIENT);

        CHECK(PressF11(page));
        CHECK_FALSE(game.Frame().IsFullScreen());
        CHECK(bool(::IsZoomed(window)) == start.maximised);
        CHECK(RectText(WindowRect(window)) == RectText(before));
        CHECK(RectText(PosOf(browser)) == RectText(pageBefore));
        CHECK(Control(game.Frame(), L"closebtn")->GetParent()->GetParent()->IsVisible());
    }
}

TEST_CASE("in full screen the panel for an unreachable page fills the screen as the page does") {
    GameWindow game(kGameAddress);
    const HWND window = game.Handle();
    const HWND page = PageWindow(game);
    struct Order {
        const char* name;
        bool failFirst;   // the page fails before F11, or while full screen
    };
    for (const Order& order : {Order{"failed, then F11", true}, Order{"F11, then failed", false}}) {
        CAPTURE(std::string(order.name));
        if (order.failFirst) REQUIRE(game.Browser()->FireNavigateError(kGameAddress, kCannotConnect));
        CHECK(PressF11(page));
        if (!order.failFirst) REQUIRE(game.Browser()->FireNavigateError(kGameAddress, kCannotConnect));
        PumpFor(200);
        REQUIRE(game.Frame().GetErrorPanel().IsShown());
        CHECK(RectText(PosOf(game.Frame().GetErrorPanel().GetControl())) == RectText(ClientRect(window)));
        // F11 still works with the panel in the page's place.
        CHECK(PressF11(game.Handle()));
        CHECK_FALSE(game.Frame().IsFullScreen());
        CHECK(::IsZoomed(window));
        CHECK(RectText(PosOf(game.Frame().GetErrorPanel().GetControl())) != RectText(ClientRect(window)));
        // The page comes back for the next round.
        REQUIRE(Click(game.Frame(), L"refreshbtn"));
        game.Browser()->CompleteNavigation(L"Game");
        PumpFor(200);
    }
}
