// The hand-off to the game window in the real shell, and how the game ends.
#include <doctest/doctest.h>

#include <windows.h>
#include <shellapi.h>

#include "tests/system/driver.h"

using namespace systest;

namespace {

// Stamped with a login address that holds the keyword: it hands off at once.
const wchar_t kHandoffShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kQuestion[] = L"正在游戏是否退出？";

struct Game {
    Process process;
    HWND login = nullptr;
    HWND game = nullptr;

    Game() {
        REQUIRE(process.Start(kHandoffShell));
        login = WaitWindow(process.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        game = WaitWindow(process.Id(), L"qelvo", L"qelvo");
        REQUIRE(game != nullptr);
        // The hand-off ends by hiding the login window and maximising the game.
        for (int i = 0; i < 200 && ::IsWindowVisible(login); ++i) Pause(50);
        Pause(500);
    }
};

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

}  // namespace

TEST_CASE("a matching login address opens the game window maximised and hides the login windows") {
    Game g;
    CHECK(::IsWindowVisible(g.game));
    CHECK(::IsZoomed(g.game));
    CHECK_FALSE(::IsWindowVisible(g.login));
    HWND frame = WaitWindow(g.process.Id(), L"qelvo", L"PiskWindow", 1000);
    REQUIRE(frame != nullptr);
    CHECK_FALSE(::IsWindowVisible(frame));
    CHECK(FindWindows(g.process.Id(), L"qelvo", L"qelvo").size() == 1);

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
