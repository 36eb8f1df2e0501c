// The hand-off to the game window in the real shell, and how the game ends.
// The shell is stamped with a login page address that holds the keyword. Its
// browsers are the scripted stand-in (tests/standin), so that the login page
// can navigate and the game page can be read back.
#include <doctest/doctest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"

using namespace systest;

namespace {

const wchar_t kHandoffShell[] = MC_HANDOFF_SHELL_EXE;
// Built with settings that have no keyword; its login page is kPlainLoginPage.
const wchar_t kNoKeywordShell[] = MC_NO_KEYWORD_SHELL_EXE;
const wchar_t kPlainLoginPage[] = L"http://127.0.0.1:9/login";
const wchar_t kQuestion[] = L"正在游戏是否退出？";
// The login page the shell is stamped with; it holds the keyword "client=pc".
const wchar_t kLoginPage[] = L"http://127.0.0.1:9/login?client=pc";
// A navigation of the login page that holds the keyword, and the game
// address the shell makes of it.
const wchar_t kPageNavigation[] = L"go http://127.0.0.1:9/start?client=pc&server=1";
const wchar_t kGameAddress[] = L"http://127.0.0.1:9/start?client=pc&server=1";
// How long a shell is watched for a hand-off that must not come.
constexpr DWORD kNoHandoffWaitMs = 3000;
// The title label's place in the game window's client area (playGameWindow.xml).
constexpr RECT kTitleLabelArea = {30, 0, 330, 32};
// The reload button's centre, from the right edge of the game window's client area.
constexpr int kRefreshFromRight = 108 - 13;
constexpr int kButtonCentreY = 13;

// A started shell showing its login window and login page frame.
struct Shell : StartedShell {
    explicit Shell(const wchar_t* exe = kHandoffShell) : StartedShell(exe, false) {}

    std::vector<HWND> GameWindows() const { return FindWindows(process.Id(), L"qelvo", L"qelvo"); }
};

// A shell handed off to its game window by a navigation of the login page.
struct Game : Shell {
    HWND loginPage = nullptr;
    HWND game = nullptr;
    bool cancelled = false;

    Game() {
        loginPage = WaitStandIn(frame);
        REQUIRE(loginPage != nullptr);
        game = HandOffThroughPage(process, kPageNavigation, &cancelled);
        REQUIRE(game != nullptr);
        Pause(300);
    }

    // The stand-in browser of the game window, once it has gone to the game.
    HWND GamePage() const { return PageSentTo(game, kGameAddress); }

    // The stand-in browser shown in `host`, once it has been sent to `address`.
    static HWND PageSentTo(HWND host, const std::wstring& address) {
        HWND page = WaitStandIn(host);
        REQUIRE(page != nullptr);
        standin::Calls calls;
        for (int i = 0; i < 100; ++i) {
            REQUIRE(standin::ReadCalls(page, calls));
            if (!calls.navigate2.empty() && calls.navigate2.back() == address) break;
            Pause(50);
        }
        return page;
    }
};

standin::Calls CallsOf(HWND page) {
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    return calls;
}

const std::vector<std::wstring> kLoginPageNavigations = {L"about:blank", kLoginPage};
const std::vector<std::wstring> kGamePageNavigations = {L"about:blank", kGameAddress};

// Waits for the exit confirmation and checks its texts.
HWND WaitQuestion(const Game& g) {
    HWND box = WaitMessageBox(g.process.Id());
    REQUIRE(box != nullptr);
    CHECK(WindowText(box) == L"提示");
    CHECK(MessageBoxText(box) == kQuestion);
    CHECK(::GetWindow(box, GW_OWNER) == g.game);
    return box;
}

// True while the shell has an icon registered for the game window.
bool HasTrayIcon(HWND game) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = game;
    nid.uID = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

// Closing the login window ends the shell, handed off or not.
void CloseLogin(Shell& s) {
    ::PostMessageW(s.login, WM_CLOSE, 1, 0);
    CHECK(s.process.WaitExit() == 0);
}

// The title label as shown once the game window has painted what it was told.
Pixels TitleLabel(HWND game) {
    Pause(300);
    return CaptureClientArea(game, kTitleLabelArea);
}

}  // namespace

TEST_CASE("the login page address holding the keyword is shown and not handed off") {
    Shell s;
    HWND page = WaitStandIn(s.frame);
    REQUIRE(page != nullptr);
    Pause(kNoHandoffWaitMs);
    const standin::Calls calls = CallsOf(page);
    CHECK(calls.navigate2 == kLoginPageNavigations);
    CHECK(calls.cancelled.empty());
    CHECK(s.GameWindows().empty());
    CHECK(::IsWindowVisible(s.login));
    CHECK(::IsWindowVisible(s.frame));
    CloseLogin(s);
}

TEST_CASE("with no keyword, the login page is shown and the page's first navigation is handed off") {
    Shell s(kNoKeywordShell);
    HWND page = WaitStandIn(s.frame);
    REQUIRE(page != nullptr);
    Pause(kNoHandoffWaitMs);
    CHECK(CallsOf(page).navigate2 == std::vector<std::wstring>{L"about:blank", kPlainLoginPage});
    CHECK(s.GameWindows().empty());
    CHECK(::IsWindowVisible(s.frame));

    const std::wstring first = L"http://127.0.0.1:9/news";
    CHECK(standin::NavigateAsPage(page, first) == standin::Navigation::Cancelled);
    HWND game = WaitWindow(s.process.Id(), L"qelvo", L"qelvo");
    REQUIRE(game != nullptr);
    CHECK(CallsOf(page).cancelled == std::vector<std::wstring>{first});
    HWND gamePage = Game::PageSentTo(game, first);
    CHECK(CallsOf(gamePage).navigate2 == std::vector<std::wstring>{L"about:blank", first});
    CloseLogin(s);
}

TEST_CASE("a page navigation holding the keyword is cancelled and opens the game window maximised for its address") {
    Game g;
    CHECK(g.cancelled);
    const standin::Calls login = CallsOf(g.loginPage);
    CHECK(login.cancelled == std::vector<std::wstring>{kPageNavigation});
    CHECK(login.navigate2 == kLoginPageNavigations);

    CHECK(::IsWindowVisible(g.game));
    CHECK(::IsZoomed(g.game));
    CHECK_FALSE(::IsWindowVisible(g.login));
    CHECK_FALSE(::IsWindowVisible(g.frame));
    CHECK(g.GameWindows().size() == 1);
    // The game page goes to the address without the text before "http://".
    CHECK(CallsOf(g.GamePage()).navigate2 == kGamePageNavigations);

    // Maximised, the game window covers the work area, not the whole screen.
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT window = {};
    ::GetWindowRect(g.game, &window);
    CHECK(window.left == work.left);
    CHECK(window.top == work.top);
    CHECK(window.right == work.right);
    CHECK(window.bottom == work.bottom);
    CHECK(HasTrayIcon(g.game));
}

TEST_CASE("a later match maximises the same game window again and leaves its page alone") {
    Game g;
    HWND gamePage = g.GamePage();
    const std::wstring later = L"http://127.0.0.1:9/other?client=pc";
    std::vector<std::wstring> cancelled = {kPageNavigation};
    for (int show : {SW_RESTORE, SW_MINIMIZE}) {
        CAPTURE(show);
        ::ShowWindow(g.game, show);
        Pause(300);
        REQUIRE_FALSE(::IsZoomed(g.game));
        CHECK(standin::NavigateAsPage(g.loginPage, later) == standin::Navigation::Cancelled);
        cancelled.push_back(later);
        Pause(300);
        CHECK(::IsZoomed(g.game));
        CHECK(g.GameWindows() == std::vector<HWND>{g.game});
        CHECK_FALSE(::IsWindowVisible(g.login));
        CHECK_FALSE(::IsWindowVisible(g.frame));
        CHECK(CallsOf(g.loginPage).cancelled == cancelled);
        // No new navigation of the game page.
        CHECK(CallsOf(gamePage).navigate2 == kGamePageNavigations);
    }
    // Addresses without the keyword go on in the hidden login page.
    CHECK(standin::NavigateAsPage(g.loginPage, L"http://127.0.0.1:9/news") == standin::Navigation::WentOn);
    CHECK(CallsOf(g.loginPage).cancelled == cancelled);
}

TEST_CASE("the title label reads the client title from the first titled document on, and no page clears it") {
    Game g;
    HWND gamePage = g.GamePage();
    const Pixels empty = TitleLabel(g.game);
    REQUIRE(empty.width == kTitleLabelArea.right - kTitleLabelArea.left);
    REQUIRE(empty.height == kTitleLabelArea.bottom - kTitleLabelArea.top);

    // A page without a title leaves the label empty.
    REQUIRE(standin::Complete(gamePage, L""));
    CHECK(TitleLabel(g.game) == empty);

    REQUIRE(standin::Complete(gamePage, L"Battle of the Isles"));
    const Pixels titled = TitleLabel(g.game);
    CHECK(titled != empty);

    // The label keeps showing the same text: it is the client title
    // "Vantrel", not the page's, and an untitled page does not clear it.
    for (const wchar_t* documentTitle : {L"", L"Another page", L""}) {
        const std::wstring title = documentTitle;
        CAPTURE(title);
        REQUIRE(standin::Complete(gamePage, documentTitle));
        CHECK(TitleLabel(g.game) == titled);
    }
}

TEST_CASE("refreshbtn asks the game page for a complete reload") {
    Game g;
    HWND gamePage = g.GamePage();
    CHECK(CallsOf(gamePage).refresh2.empty());
    RECT rc = {};
    ::GetClientRect(g.game, &rc);
    const LPARAM at = MAKELPARAM(rc.right - kRefreshFromRight, kButtonCentreY);
    ::PostMessageW(g.game, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(g.game, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(g.game, WM_LBUTTONUP, 0, at);
    standin::Calls calls;
    for (int i = 0; i < 100 && calls.refresh2.empty(); ++i) {
        Pause(50);
        calls = CallsOf(gamePage);
    }
    CHECK(calls.refresh2 == std::vector<long>{3});   // REFRESH_COMPLETELY
    CHECK(calls.navigate2 == kGamePageNavigations);
}

TEST_CASE("every way of closing the game asks first; No keeps the game") {
    struct Way {
        const char* name;
        void (*request)(HWND game);
    };
    const Way ways[] = {
        {"WM_CLOSE", [](HWND game) { ::PostMessageW(game, WM_CLOSE, 0, 0); }},
        {"Alt+F4", [](HWND game) { ::PostMessageW(game, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"menu item", [](HWND game) { ::PostMessageW(game, WM_COMMAND, 40007, 0); }},
        {"close button", [](HWND game) {
             RECT rc = {};
             ::GetClientRect(game, &rc);
             const LPARAM at = MAKELPARAM(rc.right - 13, 13);
             ::PostMessageW(game, WM_MOUSEMOVE, 0, at);
             ::PostMessageW(game, WM_LBUTTONDOWN, MK_LBUTTON, at);
             ::PostMessageW(game, WM_LBUTTONUP, 0, at);
         }},
    };
    Game g;
    for (const Way& way : ways) {
        const std::string name = way.name;
        CAPTURE(name);
        way.request(g.game);
        HWND box = WaitQuestion(g);
        CHECK(PressDialogButton(box, IDNO));
        CHECK(WaitGone(box));
        Pause(300);
        CHECK(g.process.IsRunning());
        CHECK(::IsWindowVisible(g.game));
    }
    ::PostMessageW(g.game, WM_CLOSE, 0, 0);
    HWND box = WaitQuestion(g);
    CHECK(PressDialogButton(box, IDYES));
    CHECK(g.process.WaitExit() == 0);
    CHECK_FALSE(HasTrayIcon(g.game));
}

namespace {

void PressCloseButton(HWND game) {
    RECT rc = {};
    ::GetClientRect(game, &rc);
    const LPARAM at = MAKELPARAM(rc.right - 13, 13);
    ::PostMessageW(game, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(game, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(game, WM_LBUTTONUP, 0, at);
}

// A box of the process other than `first`, once one appears.
HWND WaitSecondBox(const Game& g, HWND first) {
    for (int i = 0; i < 100; ++i) {
        for (HWND box : FindWindows(g.process.Id(), L"#32770")) {
            if (box != first && ::IsWindowVisible(box)) return box;
        }
        Pause(100);
    }
    return nullptr;
}

}  // namespace

TEST_CASE("two confirmations open at once: Yes in either ends the program at once, No leaves the other") {
    using Request = void (*)(HWND game);
    struct Order {
        const char* name;
        Request first;
        Request second;   // sent while the game window is disabled by the first box: no clicks
    };
    const Order orders[] = {
        {"close button, then the menu's exit item", PressCloseButton,
         [](HWND game) { ::PostMessageW(game, WM_COMMAND, 40007, 0); }},
        {"close button, then WM_CLOSE from outside", PressCloseButton,
         [](HWND game) { ::PostMessageW(game, WM_CLOSE, 0, 0); }},
        {"WM_CLOSE, then the menu's exit item", [](HWND game) { ::PostMessageW(game, WM_CLOSE, 0, 0); },
         [](HWND game) { ::PostMessageW(game, WM_COMMAND, 40007, 0); }},
    };
    struct Answer {
        const char* name;
        bool firstAnswersNo;    // one box is answered No first, and the other must stay open
        bool noInSecond;        // which box is answered No; the other then answers Yes
        bool yesInSecond;       // without a No: which box answers Yes
    };
    const Answer answers[] = {
        {"Yes in the second box", false, false, true},
        {"Yes in the first box, while the second is open", false, false, false},
        {"No in the second box, then Yes in the first", true, true, false},
        {"No in the first box, then Yes in the second", true, false, true},
    };
    for (const Order& order : orders) {
        for (const Answer& answer : answers) {
            const std::string name = std::string(order.name) + ": " + answer.name;
            CAPTURE(name);
            Game g;
            order.first(g.game);
            HWND first = WaitQuestion(g);
            order.second(g.game);
            HWND second = WaitSecondBox(g, first);
            REQUIRE(second != nullptr);
            CHECK(MessageBoxText(second) == kQuestion);
            if (answer.firstAnswersNo) {
                HWND no = answer.noInSecond ? second : first;
                HWND other = answer.noInSecond ? first : second;
                CHECK(PressDialogButton(no, IDNO));
                Pause(500);
                CHECK(g.process.IsRunning());
                CHECK(::IsWindow(g.game));
                CHECK(::IsWindow(other));
                CHECK(::IsWindowVisible(other));
                CHECK(PressDialogButton(other, IDYES));
            } else {
                CHECK(PressDialogButton(answer.yesInSecond ? second : first, IDYES));
            }
            // At once: the program does not wait for the other box.
            CHECK(g.process.WaitExit(5000) == 0);
            CHECK_FALSE(HasTrayIcon(g.game));
        }
    }
}

namespace {

// How long a press sent from this process may take to be answered.
constexpr UINT kSendTimeoutMs = 5000;

// One way another program presses a button of a message box.
struct Press {
    const char* name;
    bool (*press)(HWND box, int buttonId);
};

bool SendToBox(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(box, msg, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &ignored) != 0;
}

bool SendCommand(HWND box, int buttonId) {
    HWND button = ::GetDlgItem(box, buttonId);
    return button != nullptr &&
           SendToBox(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// What UI Automation's Invoke, screen readers and automation tools do to a push button.
bool SendButtonClick(HWND box, int buttonId) {
    HWND button = ::GetDlgItem(box, buttonId);
    return button != nullptr && SendToBox(button, BM_CLICK, 0, 0);
}

// The player's mouse: a press and a release on the button's centre, from the
// real input stream, once the box is in front. (Windows keeps a box above
// the window that owns it; Wine without a window manager lets the game
// window rise over its open boxes when another box closes.)
bool ClickWithInput(HWND box, int buttonId) {
    HWND button = ::GetDlgItem(box, buttonId);
    if (button == nullptr) return false;
    ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT rc = {};
    ::GetWindowRect(button, &rc);
    ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    Pause(100);
    for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        if (::SendInput(1, &input, sizeof(input)) != 1) return false;
        Pause(50);
    }
    return true;
}

const Press kPresses[] = {
    {"WM_COMMAND posted to the box", PressDialogButton},
    {"WM_COMMAND sent to the box", SendCommand},
    {"BM_CLICK sent to the button", SendButtonClick},
    {"a click with SendInput on the button", ClickWithInput},
};

// A second question over the first, moved aside so that a click meant for
// the first one lands on it.
HWND OpenSecondQuestion(const Game& g, HWND first) {
    ::PostMessageW(g.game, WM_COMMAND, 40007, 0);   // the notification-area menu's exit item
    HWND second = WaitSecondBox(g, first);
    REQUIRE(second != nullptr);
    CHECK(MessageBoxText(second) == kQuestion);
    RECT rc = {};
    ::GetWindowRect(second, &rc);
    ::SetWindowPos(second, nullptr, rc.left + 300, rc.top + 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pause(200);
    return second;
}

// After No in `answered`: that box goes away, and the program, its game
// window and the login window stay, and so does `stillOpen` when it is given.
void CheckNoAnswered(const Game& g, HWND answered, HWND stillOpen = nullptr) {
    for (int i = 0; i < 50 && ::IsWindowVisible(answered); ++i) Pause(100);
    CHECK_FALSE(::IsWindowVisible(answered));
    Pause(500);
    CHECK(g.process.IsRunning());
    CHECK(::IsWindowVisible(g.game));
    CHECK(::IsWindow(g.login));
    CHECK(HasTrayIcon(g.game));
    if (stillOpen != nullptr) CHECK(::IsWindowVisible(stillOpen));
}

}  // namespace

TEST_CASE("Yes ends the program however the box is answered; No, however answered, leaves the game") {
    enum class Boxes { One, TwoYesInFirst, TwoYesInSecond };
    struct Setup {
        const char* name;
        Boxes boxes;
    };
    const Setup setups[] = {
        {"one box", Boxes::One},
        {"two boxes, Yes in the first", Boxes::TwoYesInFirst},
        {"two boxes, Yes in the second", Boxes::TwoYesInSecond},
    };
    for (const Setup& setup : setups) {
        for (const Press& press : kPresses) {
            const std::string name = std::string(setup.name) + ", " + press.name;
            CAPTURE(name);
            Game g;
            ::PostMessageW(g.game, WM_CLOSE, 0, 0);
            HWND first = WaitQuestion(g);
            HWND yes = nullptr;
            switch (setup.boxes) {
                case Boxes::One:
                    CHECK(press.press(first, IDNO));
                    CheckNoAnswered(g, first);
                    ::PostMessageW(g.game, WM_CLOSE, 0, 0);
                    yes = WaitQuestion(g);
                    break;
                case Boxes::TwoYesInFirst: {
                    // No in the second leaves the first; then a second box
                    // again, so that Yes comes while both are open.
                    HWND second = OpenSecondQuestion(g, first);
                    CHECK(press.press(second, IDNO));
                    CheckNoAnswered(g, second, first);
                    OpenSecondQuestion(g, first);
                    yes = first;
                    break;
                }
                case Boxes::TwoYesInSecond: {
                    HWND second = OpenSecondQuestion(g, first);
                    CHECK(press.press(first, IDNO));
                    CheckNoAnswered(g, first, second);
                    yes = second;
                    break;
                }
            }
            CHECK(press.press(yes, IDYES));
            CHECK(g.process.WaitExit(5000) == 0);
            CHECK(FindWindows(g.process.Id()).empty());
            CHECK_FALSE(HasTrayIcon(g.game));
        }
    }
}
