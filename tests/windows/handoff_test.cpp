// The hand-off from the login page to the game window, in process: the login
// page frame hears navigations, cancels those holding the settings keyword
// and opens (or re-maximises) the game window for them.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "config/client_config.h"
#include "tests/support/shell_fixture.h"
#include "windows/login_window.h"
#include "windows/play_frame.h"
#include "windows/web_frame.h"

namespace {

// The style start-up gives the login window and the login window gives its frame.
constexpr DWORD kWaitMs = 5000;
// The address this program is stamped with as its login page; it holds the keyword.
constexpr wchar_t kStampedLoginPage[] = L"http://127.0.0.1:1/login?client=pc";

std::wstring Text(const CUIString& text) {
    return std::wstring(text.GetData());
}

// Top-level windows of this process titled "qelvo": game windows.
int GameWindowCount() {
    int count = 0;
    HWND window = nullptr;
    while ((window = ::FindWindowExW(nullptr, window, L"qelvo", L"qelvo")) != nullptr) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == ::GetCurrentProcessId()) ++count;
    }
    return count;
}

}  // namespace

TEST_CASE("the game address drops any text before the first http://") {
    struct Case {
        const wchar_t* reported;
        const wchar_t* game;
    };
    const Case cases[] = {
        {L"http://127.0.0.1:1/start?client=pc", L"http://127.0.0.1:1/start?client=pc"},
        {L"javascript:go('http://127.0.0.1:1/start?client=pc')", L"http://127.0.0.1:1/start?client=pc')"},
        {L"xhttp://a/?client=pc", L"http://a/?client=pc"},
        {L"https://127.0.0.1:1/start?client=pc", L"https://127.0.0.1:1/start?client=pc"},
        {L"about:client=pc", L"about:client=pc"},
        // Only the first "http://" counts.
        {L"go http://a/?client=pc&next=http://b/", L"http://a/?client=pc&next=http://b/"},
        // The search is case-sensitive: "HTTP://" is no match.
        {L"go HTTP://a/?client=pc", L"go HTTP://a/?client=pc"},
    };
    for (const Case& c : cases) {
        const std::wstring reported = c.reported;
        CAPTURE(reported);
        CHECK(Text(GameAddressFrom(CUIString(c.reported))) == c.game);

        // The same address through a frame's hand-off reaches the game window.
        StandaloneFrame frame;
        CHECK(frame.Navigate(c.reported) == VARIANT_TRUE);
        REQUIRE(frame.Frame().GetPlayFrame() != nullptr);
        CHECK(Text(frame.Frame().GetPlayFrame()->GetGameUrl()) == c.game);
    }
}

TEST_CASE("only addresses holding the keyword in its own letter case are cancelled and handed off") {
    struct Case {
        const wchar_t* address;
        bool handedOff;
    };
    const Case cases[] = {
        {L"http://127.0.0.1:1/start?client=pc", true},
        {L"http://127.0.0.1:1/frame/inner?a=1&client=pc&b=2", true},
        {L"client=pc", true},
        {L"http://127.0.0.1:1/start?CLIENT=PC", false},
        {L"http://127.0.0.1:1/start?Client=pc", false},
        {L"http://127.0.0.1:1/start?client=p", false},
        {L"http://127.0.0.1:1/start?client = pc", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        const std::wstring address = c.address;
        CAPTURE(address);
        const int gamesBefore = GameWindowCount();
        StandaloneFrame frame;
        const VARIANT_BOOL cancel = frame.Navigate(c.address);
        CHECK(cancel == (c.handedOff ? VARIANT_TRUE : VARIANT_FALSE));
        CHECK((frame.Frame().GetPlayFrame() != nullptr) == c.handedOff);
        CHECK(GameWindowCount() == gamesBefore + (c.handedOff ? 1 : 0));
        // A navigation that goes on leaves the frame as it was.
        if (!c.handedOff) CHECK(::IsWindowVisible(frame.Handle()));
    }
}

TEST_CASE("an empty keyword hands off the first navigation the frame hears") {
    KeywordOverride empty(L"");
    StandaloneFrame frame;
    CHECK(frame.Navigate(L"about:blank") == VARIANT_TRUE);
    REQUIRE(frame.Frame().GetPlayFrame() != nullptr);
    CHECK(Text(frame.Frame().GetPlayFrame()->GetGameUrl()) == L"about:blank");
    CHECK_FALSE(::IsWindowVisible(frame.Handle()));
}

// The frame's browser goes to about:blank and the login page before it
// reports anything to the frame: with an empty keyword, the first navigation
// of the page is what opens the game.
TEST_CASE("with an empty keyword, the page's first navigation is handed off, not the start navigations") {
    KeywordOverride empty(L"");
    const size_t browsersBefore = Fakes().CreatedCount();
    StandaloneFrame frame;
    // Placed and shown, the frame paints and its browser is created.
    frame.Frame().UpdatePosition(10, 10, 310, 210);
    REQUIRE(PumpUntil([&] { return Fakes().CreatedCount() > browsersBefore; }, kWaitMs));
    FakeBrowser* browser = Fakes().Last();
    CHECK(browser->navigations == std::vector<std::wstring>{L"about:blank", kStampedLoginPage});
    PumpFor(100);
    CHECK(browser->cancelled.empty());
    CHECK(frame.Frame().GetPlayFrame() == nullptr);
    CHECK(::IsWindowVisible(frame.Handle()));

    const std::wstring news = L"http://127.0.0.1:1/news";
    CHECK(browser->FireBeforeNavigate2(news.c_str()));
    REQUIRE(frame.Frame().GetPlayFrame() != nullptr);
    CHECK(Text(frame.Frame().GetPlayFrame()->GetGameUrl()) == news);
    CHECK(browser->cancelled == std::vector<std::wstring>{news});
    CHECK_FALSE(::IsWindowVisible(frame.Handle()));
}

TEST_CASE("the game window ends with the frame that opened it, and takes its tray icon along") {
    HWND game = nullptr;
    {
        StandaloneFrame frame;
        CHECK(frame.Navigate(L"http://127.0.0.1:1/start?client=pc") == VARIANT_TRUE);
        REQUIRE(frame.Frame().GetPlayFrame() != nullptr);
        game = frame.Frame().GetPlayFrame()->GetHWND();
        REQUIRE(::IsWindow(game));
        CHECK(TrayIconRegistered(game));
    }
    CHECK_FALSE(::IsWindow(game));
    CHECK_FALSE(TrayIconRegistered(game));
}

// The whole road in a process that starts the login window as start-up does:
// the navigation comes from the frame's browser as an event.
TEST_CASE("hand-off through the login window: matches open one game window and hide both login windows") {
    CMicroClientLogin* login = GetLoginWindow();
    REQUIRE(login != nullptr);
    REQUIRE(login->Create(nullptr, kLoginWindowTitle, kLoginWindowStyle, 0, 0, 0, 0, 0, nullptr) != nullptr);
    login->CenterWindow();
    ::ShowWindow(login->GetHWND(), SW_SHOWNORMAL);
    CMircroClientWebFrame* frame = login->GetWebFrame();
    REQUIRE(frame != nullptr);

    // The frame's browser is created at its first layout and goes to the stamped login page.
    FakeBrowser* loginBrowser = nullptr;
    REQUIRE(PumpUntil([&] {
        loginBrowser = Fakes().Last();
        return loginBrowser != nullptr && !loginBrowser->navigations.empty() &&
               loginBrowser->navigations.back() == kStampedLoginPage;
    }, kWaitMs));
    REQUIRE(loginBrowser->HasSink());
    // The login page holds the keyword, but its navigation is made before the
    // frame hears the browser: it is shown, not handed off.
    CHECK(loginBrowser->navigations == std::vector<std::wstring>{L"about:blank", kStampedLoginPage});
    PumpFor(100);
    CHECK(loginBrowser->cancelled.empty());
    CHECK(frame->GetPlayFrame() == nullptr);
    CHECK(GameWindowCount() == 0);

    // Wrong letter case: the navigation goes on and nothing opens.
    CHECK_FALSE(loginBrowser->FireBeforeNavigate2(L"http://127.0.0.1:1/start?Client=PC"));
    CHECK(frame->GetPlayFrame() == nullptr);
    CHECK(::IsWindowVisible(login->GetHWND()));
    CHECK(::IsWindowVisible(frame->GetHWND()));

    CHECK(loginBrowser->FireBeforeNavigate2(L"go http://127.0.0.1:1/start?client=pc"));
    CHECK(loginBrowser->cancelled == std::vector<std::wstring>{L"go http://127.0.0.1:1/start?client=pc"});
    CMircroClientPlayFrame* game = frame->GetPlayFrame();
    REQUIRE(game != nullptr);
    const HWND gameWindow = game->GetHWND();
    CHECK(Text(game->GetGameUrl()) == L"http://127.0.0.1:1/start?client=pc");
    CHECK(::IsWindowVisible(gameWindow));
    CHECK(::IsZoomed(gameWindow));
    CHECK_FALSE(::IsWindowVisible(login->GetHWND()));
    CHECK_FALSE(::IsWindowVisible(frame->GetHWND()));
    CHECK(GameWindowCount() == 1);

    // The game browser goes to the game address once it has laid out.
    FakeBrowser* gameBrowser = nullptr;
    REQUIRE(PumpUntil([&] {
        gameBrowser = Fakes().Last();
        return gameBrowser != loginBrowser && !gameBrowser->navigations.empty() &&
               gameBrowser->navigations.back() == L"http://127.0.0.1:1/start?client=pc";
    }, kWaitMs));
    const size_t gameNavigations = gameBrowser->navigations.size();

    // Restored, then minimised: each later match maximises the same window again.
    for (int show : {SW_RESTORE, SW_MINIMIZE}) {
        CAPTURE(show);
        ::ShowWindow(gameWindow, show);
        PumpFor(100);
        REQUIRE_FALSE(::IsZoomed(gameWindow));
        CHECK(loginBrowser->FireBeforeNavigate2(L"http://127.0.0.1:1/other?client=pc"));
        CHECK(frame->GetPlayFrame() == game);
        CHECK(game->GetHWND() == gameWindow);
        CHECK(::IsZoomed(gameWindow));
        CHECK(GameWindowCount() == 1);
        // The game keeps its first address and its page is not touched.
        CHECK(Text(game->GetGameUrl()) == L"http://127.0.0.1:1/start?client=pc");
        PumpFor(100);
        CHECK(gameBrowser->navigations.size() == gameNavigations);
        CHECK_FALSE(::IsWindowVisible(login->GetHWND()));
        CHECK_FALSE(::IsWindowVisible(frame->GetHWND()));
    }
    // Addresses without the keyword still go on in the hidden login page.
    CHECK_FALSE(loginBrowser->FireBeforeNavigate2(L"http://127.0.0.1:1/news"));
}
