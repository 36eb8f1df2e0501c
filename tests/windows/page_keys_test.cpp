// The keys and buttons that would take the player out of the game, in
// process: the message loop's first step takes them for the game window and
// the login page frame before they reach the page (the stand-in browser's
// window), asking the page's document where its focus is for Backspace;
// F5 and Ctrl+R reload the game page like "refreshbtn" and are left to the
// login page.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/shell_fixture.h"
#include "toolkit/win32/message_loop.h"
#include "windows/play_frame.h"
#include "windows/web_frame.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
constexpr LONG kCannotConnect = static_cast<LONG>(0x800C0004u);
constexpr LONG kRefreshCompletely = 3;
// A key message's context code: Alt was down.
constexpr LPARAM kAltDown = LPARAM{1} << 29;

// Ctrl, Alt and Shift held down, as far as this thread's keyboard state
// goes, for the length of a scope.
class HeldKeys {
public:
    HeldKeys(bool ctrl, bool alt, bool shift) {
        ::GetKeyboardState(m_old);
        BYTE state[256];
        ::GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_MENU] = alt ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_old); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_old[256] = {};
};

// One input of the player's, as the system gives it to the page's window.
struct Input {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool ctrl, alt, shift;
};

// Runs the message loop's handling of `input` meant for `page`; true when
// the loop took it, so that it does not reach the page.
bool Taken(HWND page, const Input& input) {
    const HeldKeys held(input.ctrl, input.alt, input.shift);
    MSG msg = {page, input.message, input.wParam, input.lParam, ::GetTickCount(), {0, 0}};
    return UIMessageLoop::Translate(&msg);
}

Input Key(const char* name, WPARAM key, bool ctrl = false, bool shift = false) {
    return {name, WM_KEYDOWN, key, 1, ctrl, false, shift};
}
Input AltKey(const char* name, WPARAM key) { return {name, WM_SYSKEYDOWN, key, 1 | kAltDown, false, true, false}; }
Input Button(const char* name, UINT message, WORD button) {
    return {name, message, MAKEWPARAM(0, button), MAKELPARAM(20, 20), false, false, false};
}
Input Command(const char* name, short command) {
    return {name, WM_APPCOMMAND, 0, MAKELPARAM(0, command), false, false, false};
}

// Where the page's focus is: an element described as the stand-in takes it
// (tag, INPUT type, editable content, read-only), or none.
struct Focus {
    const char* name;
    const wchar_t* tag;   // null: no element has the focus
    const wchar_t* type;
    bool editable;
    bool readOnly;
    bool typing;          // Backspace deletes there, or may (not known)
};

const Focus kFocuses[] = {
    {"no focused element", nullptr, L"", false, false, true},
    {"the body", L"BODY", L"", false, false, false},
    {"a link", L"A", L"", false, false, false},
    {"a check box", L"INPUT", L"checkbox", false, false, false},
    {"a read-only text field", L"INPUT", L"text", false, true, false},
    {"a text field", L"INPUT", L"text", false, false, true},
    {"a password field", L"INPUT", L"password", false, false, true},
    {"a text area", L"TEXTAREA", L"", false, false, true},
    {"editable content", L"DIV", L"", true, false, true},
    {"a frame of another site", L"IFRAME", L"", false, false, true},
};

void SetFocus(FakeBrowser* browser, const Focus& focus) {
    auto* document = new FakeDocument(L"Page");
    if (focus.tag != nullptr)
        document->SetActiveElement(new FakeElement(focus.tag, focus.type, focus.editable, focus.readOnly));
    browser->SetDocument(document);
}

// The inputs taken wherever the focus is, in both windows.
const Input kDropped[] = {
    AltKey("Alt+Left", VK_LEFT),
    AltKey("Alt+Right", VK_RIGHT),
    Key("Browser Back", VK_BROWSER_BACK),
    Key("Browser Forward", VK_BROWSER_FORWARD),
    {"Browser Back released", WM_KEYUP, VK_BROWSER_BACK, 1, false, false, false},
    Button("X1 pressed", WM_XBUTTONDOWN, XBUTTON1),
    Button("X1 released", WM_XBUTTONUP, XBUTTON1),
    Button("X1 double-clicked", WM_XBUTTONDBLCLK, XBUTTON1),
    Button("X2 pressed", WM_XBUTTONDOWN, XBUTTON2),
    Button("X2 released", WM_XBUTTONUP, XBUTTON2),
    Command("the back command", APPCOMMAND_BROWSER_BACKWARD),
    Command("the forward command", APPCOMMAND_BROWSER_FORWARD),
    Key("Ctrl+N", 'N', true),
    Key("Ctrl+O", 'O', true),
    Key("Ctrl+P", 'P', true),
    Key("Ctrl+L", 'L', true),
    Key("Ctrl+Shift+N", 'N', true, true),
};

// The inputs left to the page wherever the focus is, in both windows.
const Input kPassed[] = {
    Key("A", 'A'),
    Key("N", 'N'),
    Key("Left", VK_LEFT),
    Key("Ctrl+A", 'A', true),
    {"AltGr+N", WM_KEYDOWN, 'N', 1, true, true, false},
    AltKey("Alt+F4", VK_F4),
    {"Backspace released", WM_KEYUP, VK_BACK, 1, false, false, false},
    Command("the refresh command", APPCOMMAND_BROWSER_REFRESH),
};

const Input kBackspaces[] = {Key("Backspace", VK_BACK), Key("Shift+Backspace", VK_BACK, false, true)};
const Input kReloads[] = {Key("F5", VK_F5), Key("Ctrl+R", 'R', true), Key("Ctrl+F5", VK_F5, true)};

// Every input but the reloads, at every focus, in a window whose page is `browser`.
void CheckTable(FakeBrowser* browser) {
    const HWND page = PageWindow(browser);
    for (const Focus& focus : kFocuses) {
        CAPTURE(std::string(focus.name));
        SetFocus(browser, focus);
        for (const Input& input : kDropped) {
            CAPTURE(std::string(input.name));
            CHECK(Taken(page, input));
        }
        for (const Input& input : kPassed) {
            CAPTURE(std::string(input.name));
            CHECK_FALSE(Taken(page, input));
        }
        for (const Input& input : kBackspaces) {
            CAPTURE(std::string(input.name));
            CHECK(Taken(page, input) == !focus.typing);
        }
    }
}

}  // namespace

TEST_CASE("in the game window the keys that would leave the game do nothing, Backspace in text fields aside") {
    GameWindow game(kGameAddress);
    CheckTable(game.Browser());
    CHECK(game.Browser()->refreshLevels.empty());
}

TEST_CASE("in the login page frame the keys that would leave the game do nothing, Backspace in text fields aside") {
    StandaloneFrame frame;
    CheckTable(frame.ShowAt(10, 10, 400, 300));
}

TEST_CASE("F5 and Ctrl+R reload the game page from the network, and try a page that failed again") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    const HWND page = PageWindow(browser);
    std::vector<LONG> levels;
    for (const Input& input : kReloads) {
        CAPTURE(std::string(input.name));
        CHECK(Taken(page, input));
        levels.push_back(kRefreshCompletely);
        CHECK(browser->refreshLevels == levels);
    }
    // While the panel shows, the failed page is tried again, as by "refreshbtn".
    const std::wstring failed = L"http://127.0.0.1:1/start?client=pc&server=2";
    REQUIRE(browser->FireNavigateError(failed.c_str(), kCannotConnect));
    REQUIRE(game.Frame().GetErrorPanel().IsShown());
    for (const Input& input : kReloads) {
        CAPTURE(std::string(input.name));
        const size_t before = browser->navigations.size();
        CHECK(Taken(page, input));
        CHECK(browser->navigations.size() == before + 1);
        CHECK(browser->navigations.back() == failed);
    }
    CHECK(browser->refreshLevels == levels);
}

TEST_CASE("F5 and Ctrl+R are left to the login page") {
    StandaloneFrame frame;
    FakeBrowser* browser = frame.ShowAt(10, 10, 400, 300);
    const HWND page = PageWindow(browser);
    for (const Input& input : kReloads) {
        CAPTURE(std::string(input.name));
        CHECK_FALSE(Taken(page, input));
    }
    CHECK(browser->refreshLevels.empty());
}
