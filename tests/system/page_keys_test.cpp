// The keys and buttons that would take the player out of the game, in the
// real shell, in both windows: key presses come from the input stream
// (SendInput) to the page, which has the focus; side-button clicks and
// application commands are posted to the page's window, as the system
// delivers them, and a command is also sent, as another program may. The
// stand-in browser records what reaches its window and what the control
// would have done with it (go back, open a window or a dialog, reload); its
// document is given a focused element outside and inside a text field.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kGameNavigation[] = L"go http://127.0.0.1:9/start?client=pc&server=1";
// Pressed after each input: once it reaches the page, so has everything before it.
constexpr WORD kMarkKey = 'Z';
constexpr DWORD kInputWaitMs = 5000;

// `key` pressed and released with `held` held around it.
void Press(WORD key, std::vector<WORD> held = {}) { REQUIRE(PressKeys(key, held)); }

void ClickSideButton(HWND page, WORD button) {
    const LPARAM at = MAKELPARAM(20, 20);
    ::PostMessageW(page, WM_XBUTTONDOWN, MAKEWPARAM(0, button), at);
    ::PostMessageW(page, WM_XBUTTONUP, MAKEWPARAM(0, button), at);
}

void PostCommand(HWND page, short command) {
    ::PostMessageW(page, WM_APPCOMMAND, reinterpret_cast<WPARAM>(page), MAKELPARAM(0, command));
}

void SendCommand(HWND page, short command) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(page, WM_APPCOMMAND, reinterpret_cast<WPARAM>(page), MAKELPARAM(0, command), SMTO_NORMAL,
                          kInputWaitMs, &result);
}

standin::Calls CallsOf(HWND page) {
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    return calls;
}

template <typename T>
void AddNew(std::vector<std::wstring>& seen, const wchar_t* name, const std::vector<T>& before,
            const std::vector<T>& after) {
    for (size_t i = before.size(); i < after.size(); ++i) {
        if constexpr (std::is_same_v<T, std::wstring>) seen.push_back(std::wstring(name) + L" " + after[i]);
        else seen.push_back(std::wstring(name) + L" " + std::to_wstring(after[i]));
    }
}

// What reached the page, and what the control did, between two readings.
std::vector<std::wstring> Reached(const standin::Calls& before, const standin::Calls& after) {
    std::vector<std::wstring> seen;
    AddNew(seen, L"key", before.keys, after.keys);
    AddNew(seen, L"syskey", before.sysKeys, after.sysKeys);
    AddNew(seen, L"xbutton", before.xButtons, after.xButtons);
    AddNew(seen, L"request", before.requests, after.requests);
    AddNew(seen, L"Refresh2", before.refresh2, after.refresh2);
    return seen;
}

// Performs an input and returns what reached the page up to the mark key,
// which is left out.
std::vector<std::wstring> Perform(HWND page, const std::function<void()>& input) {
    const standin::Calls before = CallsOf(page);
    input();
    Press(kMarkKey);
    standin::Calls after = CallsOf(page);
    const auto marked = [&] { return after.keys.size() > before.keys.size() && after.keys.back() == kMarkKey; };
    for (DWORD waited = 0; !marked() && waited < kInputWaitMs; waited += 50) {
        Pause(50);
        after = CallsOf(page);
    }
    REQUIRE_MESSAGE(marked(), "the mark key did not reach the page");
    after.keys.pop_back();
    return Reached(before, after);
}

using Seen = std::vector<std::wstring>;

// One input, and what reaches the page (and what the control does) in the
// login page frame and in the game window, outside and inside a text field
// (`typing`: what differs inside).
struct Row {
    const char* name;
    std::function<void(HWND page)> input;
    Seen login;
    Seen game;
    Seen loginTyping;
    Seen gameTyping;
    bool sameTyping;   // the same inside a text field as outside
};

std::vector<Row> Rows() {
    const Seen none;
    const Seen ctrl = {L"key 17"};
    const Seen alt = {L"syskey 18"};
    return {
        {"Backspace", [](HWND) { Press(VK_BACK); }, none, none, {L"key 8"}, {L"key 8"}, false},
        {"Shift+Backspace", [](HWND) { Press(VK_BACK, {VK_SHIFT}); }, {L"key 16"}, {L"key 16"},
         {L"key 16", L"key 8"}, {L"key 16", L"key 8"}, false},
        {"Alt+Left", [](HWND) { Press(VK_LEFT, {VK_MENU}); }, alt, alt, {}, {}, true},
        {"Alt+Right", [](HWND) { Press(VK_RIGHT, {VK_MENU}); }, alt, alt, {}, {}, true},
        {"Browser Back", [](HWND) { Press(VK_BROWSER_BACK); }, none, none, {}, {}, true},
        {"Browser Forward", [](HWND) { Press(VK_BROWSER_FORWARD); }, none, none, {}, {}, true},
        {"the mouse's back button (X1)", [](HWND page) { ClickSideButton(page, XBUTTON1); }, none, none, {}, {}, true},
        {"the mouse's forward button (X2)", [](HWND page) { ClickSideButton(page, XBUTTON2); }, none, none, {}, {},
         true},
        {"the back command, posted", [](HWND page) { PostCommand(page, APPCOMMAND_BROWSER_BACKWARD); }, none, none,
         {}, {}, true},
        {"the forward command, sent", [](HWND page) { SendCommand(page, APPCOMMAND_BROWSER_FORWARD); }, none, none,
         {}, {}, true},
        {"Ctrl+N", [](HWND) { Press('N', {VK_CONTROL}); }, ctrl, ctrl, {}, {}, true},
        {"Ctrl+O", [](HWND) { Press('O', {VK_CONTROL}); }, ctrl, ctrl, {}, {}, true},
        {"Ctrl+P", [](HWND) { Press('P', {VK_CONTROL}); }, ctrl, ctrl, {}, {}, true},
        {"Ctrl+L", [](HWND) { Press('L', {VK_CONTROL}); }, ctrl, ctrl, {}, {}, true},
        // Reloading: left to the login page, like "refreshbtn" in the game window.
        {"F5", [](HWND) { Press(VK_F5); }, {L"key 116", L"request reload"}, {L"Refresh2 3"}, {}, {}, true},
        {"Ctrl+R", [](HWND) { Press('R', {VK_CONTROL}); }, {L"key 17", L"key 82", L"request reload"},
         {L"key 17", L"Refresh2 3"}, {}, {}, true},
        // Other keys reach the page.
        {"A", [](HWND) { Press('A'); }, {L"key 65"}, {L"key 65"}, {}, {}, true},
        {"Left", [](HWND) { Press(VK_LEFT); }, {L"key 37"}, {L"key 37"}, {}, {}, true},
    };
}

// Every row in the window whose page is `page`, outside a text field, then
// inside one.
void CheckRows(HWND page, bool game) {
    for (const char* focus : {"BODY", "INPUT type=text"}) {
        const bool typing = focus[0] == 'I';
        CAPTURE(std::string(focus));
        REQUIRE(standin::SetFocusedElement(page, std::wstring(focus, focus + std::strlen(focus))));
        for (const Row& row : Rows()) {
            CAPTURE(std::string(row.name));
            const Seen& outside = game ? row.game : row.login;
            const Seen& inside = game ? row.gameTyping : row.loginTyping;
            CHECK(Perform(page, [&] { row.input(page); }) == (typing && !row.sameTyping ? inside : outside));
        }
    }
}

}  // namespace

TEST_CASE("in both windows the keys and buttons that would leave the game reach neither page") {
    StartedShell shell(kShell, false);
    HWND loginPage = WaitStandIn(shell.frame);
    REQUIRE(loginPage != nullptr);
    REQUIRE(WaitPainted(shell.frame));
    REQUIRE(standin::Complete(loginPage, L"Sign in"));
    ClickInto(loginPage);
    CheckRows(loginPage, false);

    HWND game = HandOffThroughPage(shell.process, kGameNavigation);
    REQUIRE(game != nullptr);
    HWND gamePage = WaitStandIn(game);
    REQUIRE(gamePage != nullptr);
    REQUIRE(WaitPainted(game));
    REQUIRE(standin::Complete(gamePage, L"Battle of the Isles"));
    ClickInto(gamePage);
    CheckRows(gamePage, true);

    // None of it moved either page's history or opened anything.
    for (HWND page : {loginPage, gamePage}) {
        const standin::Calls calls = CallsOf(page);
        for (const std::wstring& request : calls.requests) CHECK(request == L"reload");
        CHECK(calls.newWindows.empty());
    }
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}
