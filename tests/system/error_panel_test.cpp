// The error panel in the real shell, with the stand-in browser: the shell
// cancels the browser's own error page only for failures of the login page
// itself, shows its panel, tries the page again after about 5 seconds and
// shows the page once it completes; "重试" and the game window's reload
// button try at once however they are pressed; a skin without the panel
// leaves every failure to the browser, as before.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "tests/support/doctest_strings.h"
#include "tests/system/error_panel.h"

using namespace systest;
using namespace errorpanel;

namespace {

// The same shell with a skin that has no panel layout.
const wchar_t kNoPanelShell[] = MC_NO_PANEL_SHELL_EXE;
constexpr long kCannotConnect = static_cast<long>(0x800C0004u);
constexpr long kAborted = static_cast<long>(0x80004004u);

// The stand-in browser of the login page frame, once it went to the login page.
HWND LoginPage(const StartedShell& shell) {
    HWND page = WaitStandIn(shell.frame);
    REQUIRE(page != nullptr);
    return page;
}

standin::Calls CallsOf(HWND page) {
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    return calls;
}

// Waits until the stand-in has been asked for more than `count` navigations.
bool WaitNavigations(HWND page, size_t count) {
    for (int i = 0; i < 100; ++i) {
        if (CallsOf(page).navigate2.size() > count) return true;
        Pause(50);
    }
    return false;
}

// The retry button's centre in the login page frame at 100% (601 by 320):
// the shipped panel's content is 161 pixels high and centred, and the
// button is 122 pixels below its top.
constexpr POINT kRetryInFrame = {300, 191};
// A game window address: the login page's navigation there opens the game.
const wchar_t kGameAddress[] = L"http://127.0.0.1:9/start?client=pc";
// The reload button's centre, from the right edge of the game window's client area.
constexpr int kRefreshFromRight = 108 - 13;
constexpr int kButtonCentreY = 13;

// Hands the shell off to its game window through the login page and waits
// for the game's stand-in page to have been sent to the game. Null when any
// step fails.
HWND GamePage(const StartedShell& shell, HWND* gameWindow) {
    bool cancelled = false;
    HWND game = HandOffThroughPage(shell.process, kGameAddress, &cancelled);
    HWND page = game != nullptr ? WaitStandIn(game) : nullptr;
    if (page == nullptr || !WaitNavigations(page, 1)) return nullptr;
    *gameWindow = game;
    return page;
}

void PostClick(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// As a screen reader or an automation tool does: the messages sent from
// this process, each handled before the next is sent.
void SendClick(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, WM_MOUSEMOVE, 0, where, SMTO_NORMAL, 5000, &result);
    ::SendMessageTimeoutW(window, WM_LBUTTONDOWN, MK_LBUTTON, where, SMTO_NORMAL, 5000, &result);
    ::SendMessageTimeoutW(window, WM_LBUTTONUP, 0, where, SMTO_NORMAL, 5000, &result);
}

// The player's mouse, from the real input stream. The login window is
// hidden meanwhile: Wine without a window manager keeps its picture above
// the frame on the screen, where the pointer would find it.
void InputClick(HWND window, POINT at) {
    ::ClientToScreen(window, &at);
    ::SetCursorPos(at.x, at.y);
    Pause(100);
    for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        ::SendInput(1, &input, sizeof(input));
        Pause(50);
    }
}

}  // namespace

TEST_CASE("only failures of the login page itself replace it with the panel, which tries it again") {
    StartedShell shell(kUnreachableShell);
    HWND page = LoginPage(shell);
    CHECK(standin::FailNavigation(page, kLoginPage, kCannotConnect, L"news") == standin::Navigation::WentOn);
    CHECK(standin::FailNavigation(page, kLoginPage, kAborted) == standin::Navigation::WentOn);
    CHECK(::IsWindowVisible(page));

    const DWORD failedAt = ::GetTickCount();
    CHECK(standin::FailNavigation(page, kLoginPage, kCannotConnect) == standin::Navigation::Cancelled);
    CHECK(WaitPanel(shell, 3000));
    CHECK_FALSE(::IsWindowVisible(page));

    // The first try, about 5 seconds later, goes to the login page again
    // and is not handed off.
    const size_t navigations = CallsOf(page).navigate2.size();
    while (CallsOf(page).navigate2.size() == navigations && ::GetTickCount() - failedAt < 10000) Pause(100);
    const DWORD triedAfter = ::GetTickCount() - failedAt;
    const standin::Calls calls = CallsOf(page);
    REQUIRE(calls.navigate2.size() == navigations + 1);
    CHECK(calls.navigate2.back() == kLoginPage);
    CHECK(calls.cancelled.empty());
    CHECK(triedAfter >= 4500);
    CHECK(triedAfter <= 8000);

    REQUIRE(standin::Complete(page, L"Login"));
    Pause(300);
    CHECK(::IsWindowVisible(page));
    CHECK_FALSE(ShowsPanel(shell.frame));
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("重试 tries the login page at once however it is pressed") {
    struct Way {
        const char* name;
        void (*press)(HWND frame, POINT at);
    };
    const Way ways[] = {
        {"mouse messages posted", PostClick},
        {"mouse messages sent from another program", SendClick},
        {"a click with SendInput", InputClick},
    };
    StartedShell shell(kUnreachableShell);
    HWND page = LoginPage(shell);
    for (const Way& way : ways) {
        CAPTURE(way.name);
        // The first failure, or the failure of the last way's try.
        REQUIRE(standin::FailNavigation(page, kLoginPage, kCannotConnect) == standin::Navigation::Cancelled);
        const size_t before = CallsOf(page).navigate2.size();
        {
            const OwnerHidden hidden(shell.login);
            way.press(shell.frame, kRetryInFrame);
            CHECK(WaitNavigations(page, before));
        }
        const standin::Calls calls = CallsOf(page);
        REQUIRE_FALSE(calls.navigate2.empty());
        CHECK(calls.navigate2.back() == kLoginPage);
        CHECK(calls.cancelled.empty());
    }
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("the game window's reload button tries the failed game page while the panel shows") {
    StartedShell shell(kUnreachableShell);
    HWND game = nullptr;
    HWND page = GamePage(shell, &game);
    REQUIRE(page != nullptr);
    CHECK(standin::FailNavigation(page, kGameAddress, 503) == standin::Navigation::Cancelled);
    CHECK_FALSE(::IsWindowVisible(page));

    const size_t before = CallsOf(page).navigate2.size();
    RECT rc = {};
    ::GetClientRect(game, &rc);
    PostClick(game, POINT{rc.right - kRefreshFromRight, kButtonCentreY});
    CHECK(WaitNavigations(page, before));
    const standin::Calls calls = CallsOf(page);
    CHECK(calls.navigate2.back() == kGameAddress);
    CHECK(calls.refresh2.empty());
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("a skin without the panel leaves the browser's own error page, as before") {
    StartedShell shell(kNoPanelShell);
    HWND page = LoginPage(shell);
    CHECK(standin::FailNavigation(page, kLoginPage, kCannotConnect) == standin::Navigation::WentOn);
    CHECK(standin::FailNavigation(page, kLoginPage, 503) == standin::Navigation::WentOn);
    Pause(1500);
    CHECK(::IsWindowVisible(page));
    CHECK(CallsOf(page).navigate2 == std::vector<std::wstring>{L"about:blank", kLoginPage});
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}

TEST_CASE("a try the server redirects elsewhere brings the page back, in the login page and in the game") {
    StartedShell shell(kUnreachableShell);
    HWND login = LoginPage(shell);
    REQUIRE(standin::FailNavigation(login, kLoginPage, kCannotConnect) == standin::Navigation::Cancelled);
    REQUIRE(WaitPanel(shell, 3000));
    size_t before = CallsOf(login).navigate2.size();
    PostClick(shell.frame, kRetryInFrame);
    REQUIRE(WaitNavigations(login, before));
    REQUIRE(standin::Redirect(login, L"https://127.0.0.1:9/login/"));
    REQUIRE(standin::Complete(login, L"Login"));
    Pause(300);
    CHECK(::IsWindowVisible(login));
    CHECK_FALSE(ShowsPanel(shell.frame));
    CHECK(CallsOf(login).cancelled.empty());

    HWND game = nullptr;
    HWND page = GamePage(shell, &game);
    REQUIRE(page != nullptr);
    REQUIRE(standin::FailNavigation(page, kGameAddress, kCannotConnect) == standin::Navigation::Cancelled);
    CHECK_FALSE(::IsWindowVisible(page));
    before = CallsOf(page).navigate2.size();
    RECT rc = {};
    ::GetClientRect(game, &rc);
    PostClick(game, POINT{rc.right - kRefreshFromRight, kButtonCentreY});
    REQUIRE(WaitNavigations(page, before));
    REQUIRE(standin::Redirect(page, L"https://127.0.0.1:9/start/?client=pc"));
    REQUIRE(standin::Complete(page, L"Game"));
    Pause(300);
    CHECK(::IsWindowVisible(page));
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}
