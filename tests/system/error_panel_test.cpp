// The error panel in the real shell, with the stand-in browser: the shell
// cancels the browser's own error page only for failures of the login page
// itself, shows its panel, tries the page again after about 5 seconds and
// shows the page once it completes; a skin without the panel leaves every
// failure to the browser, as before.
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
