// The game window in process, made as the hand-off makes it, with the
// stand-in browser: size buttons, title label, reload, keys, the player's
// zoom and logo.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/shell_fixture.h"
#include "toolkit/core/control.h"
#include "toolkit/win32/message_loop.h"
#include "windows/play_frame.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
constexpr int kRestoredWidth = 1286;
constexpr int kRestoredHeight = 768;

bool Visible(GameWindow& game, const wchar_t* name) {
    CControlUI* control = Control(game.Frame(), name);
    REQUIRE(control != nullptr);
    return control->IsVisible();
}

std::wstring TitleLabel(GameWindow& game) {
    CControlUI* label = Control(game.Frame(), L"titelLabel");
    REQUIRE(label != nullptr);
    return label->GetText().GetData();
}

// The 1286 by 768 window centred on the work area (the window has no frame).
RECT CentredPlacement(HWND window) {
    const RECT work = WorkAreaOf(window);
    const int left = (work.left + work.right) / 2 - kRestoredWidth / 2;
    const int top = (work.top + work.bottom) / 2 - kRestoredHeight / 2;
    return RECT{left, top, left + kRestoredWidth, top + kRestoredHeight};
}

// Ctrl and Alt held down, as far as this thread's keyboard state goes, for
// the length of a scope.
class HeldModifiers {
public:
    HeldModifiers(bool ctrl, bool alt) {
        ::GetKeyboardState(m_old);
        BYTE state[256];
        ::GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_MENU] = alt ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    ~HeldModifiers() { ::SetKeyboardState(m_old); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    BYTE m_old[256] = {};
};

// A key press or a wheel turn (`wheel` set: `value` is the delta, Ctrl
// carried in the message), with Ctrl and Alt held as given.
struct Gesture {
    const char* name;
    bool wheel;
    int value;
    bool ctrl;
    bool alt;
};

// Runs the message loop's handling of `gesture` sent to `target`; true when
// the loop consumed it.
bool Send(HWND target, const Gesture& gesture) {
    const HeldModifiers held(gesture.ctrl, gesture.alt);
    MSG msg = {target, WM_KEYDOWN, static_cast<WPARAM>(gesture.value), 1, ::GetTickCount(), {0, 0}};
    if (gesture.wheel) {
        msg.message = WM_MOUSEWHEEL;
        msg.wParam = MAKEWPARAM(gesture.ctrl ? MK_CONTROL : 0, static_cast<WORD>(static_cast<short>(gesture.value)));
        msg.lParam = 0;
    }
    return UIMessageLoop::Translate(&msg);
}

// The optical zoom percentages the page was asked for, in order.
std::vector<LONG> ZoomsAsked(const FakeBrowser* browser) {
    std::vector<LONG> zooms;
    for (const FakeExecCommand& command : browser->commands) {
        if (command.command == OLECMDID_OPTICAL_ZOOM) zooms.push_back(command.value);
    }
    return zooms;
}

}  // namespace

TEST_CASE("the game window starts maximised over the work area with the restore button shown") {
    GameWindow game(kGameAddress);
    CHECK(::IsZoomed(game.Handle()));
    CHECK(SameRect(WindowRect(game.Handle()), WorkAreaOf(game.Handle())));
    CHECK(Visible(game, L"restorebtn"));
    CHECK_FALSE(Visible(game, L"maxbtn"));
    CHECK((::GetWindowLongW(game.Handle(), GWL_STYLE) & WS_THICKFRAME) == 0);
    // The browser goes to the game address.
    REQUIRE(game.Browser() != nullptr);
    CHECK(PumpUntil([&] { return !game.Browser()->navigations.empty() &&
                                 game.Browser()->navigations.back() == kGameAddress; }, 3000));
}

TEST_CASE("restorebtn and maxbtn swap and restore to the centred placement or maximise to the work area") {
    // However the press arrives: a click on the button, or the system
    // command posted or sent (a caption double-click, the system's keys,
    // another program); the button shown always offers the other state.
    enum class Press { Click, Posted, Sent };
    struct Way {
        const char* label;
        Press press;
    };
    const Way ways[] = {{"click", Press::Click}, {"posted command", Press::Posted}, {"sent command", Press::Sent}};
    for (const Way& way : ways) {
        const std::string label = way.label;
        CAPTURE(label);
        GameWindow game(kGameAddress);
        const auto press = [&](const wchar_t* button, WPARAM command) {
            switch (way.press) {
                case Press::Click: return Click(game.Frame(), button);
                case Press::Posted: return ::PostMessageW(game.Handle(), WM_SYSCOMMAND, command, 0) != FALSE;
                case Press::Sent: ::SendMessageW(game.Handle(), WM_SYSCOMMAND, command, 0); return true;
            }
            return false;
        };
        for (int round = 0; round < 2; ++round) {
            CAPTURE(round);
            REQUIRE(press(L"restorebtn", SC_RESTORE));
            PumpFor(100);
            CHECK_FALSE(::IsZoomed(game.Handle()));
            CHECK(SameRect(WindowRect(game.Handle()), CentredPlacement(game.Handle())));
            CHECK(Visible(game, L"maxbtn"));
            CHECK_FALSE(Visible(game, L"restorebtn"));

            REQUIRE(press(L"maxbtn", SC_MAXIMIZE));
            PumpFor(100);
            CHECK(::IsZoomed(game.Handle()));
            CHECK(SameRect(WindowRect(game.Handle()), WorkAreaOf(game.Handle())));
            CHECK(Visible(game, L"restorebtn"));
            CHECK_FALSE(Visible(game, L"maxbtn"));
        }
    }
}

TEST_CASE("the title label shows the client title from the first titled document on") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    REQUIRE(browser != nullptr);
    CHECK(TitleLabel(game) == L"");

    struct Step {
        const wchar_t* documentTitle;   // null: the browser has no document
        const wchar_t* label;
    };
    const Step steps[] = {
        {nullptr, L""},
        {L"", L""},
        // The label gets the fixed client title, not the page's.
        {L"Battle of the Isles", L"Vantrel"},
        {L"", L"Vantrel"},
        {L"Another page", L"Vantrel"},
    };
    for (const Step& step : steps) {
        const std::wstring title = step.documentTitle ? step.documentTitle : L"(none)";
        CAPTURE(title);
        if (step.documentTitle != nullptr) browser->SetDocument(new FakeDocument(step.documentTitle));
        browser->FireNavigateComplete2(kGameAddress);
        CHECK(TitleLabel(game) == step.label);
    }
}

TEST_CASE("refreshbtn reloads the page without the cache") {
    GameWindow game(kGameAddress);
    REQUIRE(game.Browser() != nullptr);
    CHECK(game.Browser()->refreshLevels.empty());
    REQUIRE(Click(game.Frame(), L"refreshbtn"));
    CHECK(game.Browser()->refreshLevels == std::vector<LONG>{3});
}

TEST_CASE("minbtn minimises the game window and it stays visible") {
    GameWindow game(kGameAddress);
    REQUIRE(Click(game.Frame(), L"minbtn"));
    PumpFor(100);
    CHECK(::IsIconic(game.Handle()));
    CHECK(::IsWindowVisible(game.Handle()));
}

TEST_CASE("Return and Escape do nothing in the game window") {
    GameWindow game(kGameAddress);
    BoxAnswerer answerNo(IDNO);
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        CAPTURE(key);
        ::PostMessageW(game.Handle(), WM_KEYDOWN, key, 1);
        ::PostMessageW(game.Handle(), WM_KEYUP, key, 0xC0000001);
        PumpFor(300);
        CHECK(::IsWindow(game.Handle()));
        CHECK(::IsZoomed(game.Handle()));
    }
    // Escape would close with the toolkit's default, which asks the question.
    CHECK(answerNo.Count() == 0);
}

TEST_CASE("a close request asks the question and No keeps the game window") {
    GameWindow game(kGameAddress);
    BoxAnswerer answerNo(IDNO);
    ::PostMessageW(game.Handle(), WM_CLOSE, 0, 0);
    CHECK(PumpUntil([&] { return answerNo.Count() == 1; }, 5000));
    PumpFor(200);
    CHECK(answerNo.LastText() == L"正在游戏是否退出？");
    CHECK(::IsWindow(game.Handle()));
    CHECK(::IsWindowVisible(game.Handle()));
}

TEST_CASE("the logo is the program icon registered as Logo.png") {
    GameWindow game(kGameAddress);
    CControlUI* logo = Control(game.Frame(), L"logo");
    REQUIRE(logo != nullptr);
    CHECK(std::wstring(logo->GetBkImage().GetData()) == L"Logo.png");
    // The skin package has no such file: the image comes only from the icon.
    const tagTImageInfo* image = ManagerOf(game.Frame()).GetImageEx(L"Logo.png");
    REQUIRE(image != nullptr);
    CHECK(image->hBitmap.Get() != nullptr);
    CHECK(image->nX == ::GetSystemMetrics(SM_CXSMICON));
    CHECK(image->nY == ::GetSystemMetrics(SM_CYSMICON));
}

TEST_CASE("Ctrl with the wheel or the zoom keys zooms the game page in steps of 10 between 50% and 300%") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    REQUIRE(browser != nullptr);
    browser->CompleteNavigation(L"Game");
    REQUIRE(ZoomsAsked(browser) == std::vector<LONG>{100});
    HWND page = PageWindow(game);

    struct Step {
        Gesture gesture;
        int zoom;   // the player's zoom afterwards; a change asks the page once
    };
    const Step steps[] = {
        {{"Ctrl+wheel up", true, WHEEL_DELTA, true, false}, 110},
        {{"Ctrl+wheel up", true, WHEEL_DELTA, true, false}, 120},
        {{"Ctrl+0", false, '0', true, false}, 100},
        {{"Ctrl+keypad minus", false, VK_SUBTRACT, true, false}, 90},
        {{"Ctrl+minus", false, VK_OEM_MINUS, true, false}, 80},
        {{"Ctrl+keypad plus", false, VK_ADD, true, false}, 90},
        {{"Ctrl+plus", false, VK_OEM_PLUS, true, false}, 100},
        {{"Ctrl+wheel down", true, -WHEEL_DELTA, true, false}, 90},
        {{"Ctrl+keypad 0", false, VK_NUMPAD0, true, false}, 100},
        // A fine wheel reports a notch in parts; a turn back starts afresh.
        {{"half a notch up", true, WHEEL_DELTA / 2, true, false}, 100},
        {{"the other half", true, WHEEL_DELTA / 2, true, false}, 110},
        {{"half a notch up again", true, WHEEL_DELTA / 2, true, false}, 110},
        {{"half a notch down", true, -WHEEL_DELTA / 2, true, false}, 110},
        {{"the other half down", true, -WHEEL_DELTA / 2, true, false}, 100},
        // Several notches at once, up to the limits and no further.
        {{"30 notches up", true, 30 * WHEEL_DELTA, true, false}, 300},
        {{"Ctrl+plus at 300%", false, VK_OEM_PLUS, true, false}, 300},
        {{"Ctrl+wheel up at 300%", true, WHEEL_DELTA, true, false}, 300},
        {{"Ctrl+keypad 0", false, VK_NUMPAD0, true, false}, 100},
        {{"6 notches down", true, -6 * WHEEL_DELTA, true, false}, 50},
        {{"Ctrl+minus at 50%", false, VK_OEM_MINUS, true, false}, 50},
        {{"Ctrl+wheel down at 50%", true, -WHEEL_DELTA, true, false}, 50},
        {{"Ctrl+0", false, '0', true, false}, 100},
    };
    std::vector<LONG> asked = {100};
    for (const Step& step : steps) {
        CAPTURE(std::string(step.gesture.name));
        const int before = game.Frame().GetPlayerZoom();
        // Sent to the page's window: the game window takes it before the page.
        CHECK(Send(page, step.gesture));
        CHECK(game.Frame().GetPlayerZoom() == step.zoom);
        if (step.zoom != before) asked.push_back(step.zoom);
        CHECK(ZoomsAsked(browser) == asked);
    }
    // To the game window itself, too.
    CHECK(Send(game.Handle(), Gesture{"Ctrl+plus", false, VK_OEM_PLUS, true, false}));
    CHECK(game.Frame().GetPlayerZoom() == 110);
}

TEST_CASE("other keys and wheel turns, and zoom keys with AltGr, go on to the page") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    REQUIRE(browser != nullptr);
    HWND page = PageWindow(game);
    const Gesture others[] = {
        {"wheel without Ctrl", true, WHEEL_DELTA, false, false},
        {"plus without Ctrl", false, VK_OEM_PLUS, false, false},
        {"0 without Ctrl", false, '0', false, false},
        {"Ctrl+A", false, 'A', true, false},
        {"Ctrl+1", false, '1', true, false},
        {"Ctrl+Alt+0 (AltGr+0 types a character)", false, '0', true, true},
        {"Ctrl+Alt+plus", false, VK_OEM_PLUS, true, true},
    };
    for (const Gesture& gesture : others) {
        CAPTURE(std::string(gesture.name));
        CHECK_FALSE(Send(page, gesture));
        CHECK(game.Frame().GetPlayerZoom() == 100);
    }
    CHECK(ZoomsAsked(browser).empty());
}

TEST_CASE("the zoom is the game window's own: a new game window starts at 100%") {
    {
        GameWindow first(kGameAddress);
        REQUIRE(Send(first.Handle(), Gesture{"Ctrl+plus", false, VK_OEM_PLUS, true, false}));
        REQUIRE(first.Frame().GetPlayerZoom() == 110);
    }
    GameWindow second(kGameAddress);
    CHECK(second.Frame().GetPlayerZoom() == 100);
    REQUIRE(second.Browser() != nullptr);
    second.Browser()->CompleteNavigation(L"Game");
    CHECK(ZoomsAsked(second.Browser()) == std::vector<LONG>{100});
    // The first window's preview went with it: a key now moves the second's zoom alone.
    CHECK(Send(second.Handle(), Gesture{"Ctrl+plus", false, VK_OEM_PLUS, true, false}));
    CHECK(ZoomsAsked(second.Browser()) == std::vector<LONG>{100, 110});
}
