// The pages of the real shell at the display's scale, and the player's zoom
// of the game page. Run through cmake/dpi-run.sh, which gives the Wine prefix
// its DPI and a virtual screen of its own; MC_SCALE_EXPECTED_DPI is the scale
// the shell settles on. Both browsers are the scripted stand-in
// (tests/standin), which records the host flags, the zoom the shell asks
// for, the body's scrolling and the keys and wheel turns that reach the page.
//
// Wheel turns are posted to the page's window, as the system sends them to
// the window with the focus. Key presses come from the input stream
// (SendInput), so that the shell sees Ctrl held as a player's keyboard gives
// it; they go to the focus, which a click gives the page.
#include <doctest/doctest.h>

#include <windows.h>
#include <mshtmhst.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/display_scale.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kPageNavigation[] = L"go http://127.0.0.1:9/start?client=pc&server=1";
constexpr long kOpticalZoom = 63;   // OLECMDID_OPTICAL_ZOOM
constexpr long kHostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE;
constexpr DWORD kInputWaitMs = 5000;

UIScale ExpectedScale() {
    const char* value = std::getenv("MC_SCALE_EXPECTED_DPI");
    REQUIRE_MESSAGE(value != nullptr, "MC_SCALE_EXPECTED_DPI must be set (the test runs through cmake/dpi-run.sh)");
    return UIScale(std::atoi(value));
}

standin::Calls CallsOf(HWND page) {
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    return calls;
}

// Reads the page's calls until `done` holds of them, or the wait ends.
standin::Calls WaitCalls(HWND page, const std::function<bool(const standin::Calls&)>& done) {
    standin::Calls calls = CallsOf(page);
    for (DWORD waited = 0; !done(calls) && waited < kInputWaitMs; waited += 50) {
        Pause(50);
        calls = CallsOf(page);
    }
    return calls;
}

// The optical zooms the page was asked for, in percent, in order.
std::vector<long> ZoomsAsked(const standin::Calls& calls) {
    std::vector<long> zooms;
    for (const standin::ExecWB& call : calls.execWB) {
        if (call.command == kOpticalZoom) zooms.push_back(call.value);
    }
    return zooms;
}

// A wheel turn of `delta` over the page, with Ctrl held or not.
void TurnWheel(HWND page, short delta, bool ctrl) {
    RECT rc = {};
    ::GetWindowRect(page, &rc);
    const WPARAM keys = MAKEWPARAM(ctrl ? MK_CONTROL : 0, static_cast<WORD>(delta));
    ::PostMessageW(page, WM_MOUSEWHEEL, keys, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
}

// A key pressed and released, with Ctrl held around it or not.
void PressKey(WORD key, bool ctrl) {
    REQUIRE(PressKeys(key, ctrl ? std::vector<WORD>{VK_CONTROL} : std::vector<WORD>{}));
}

// A zoom gesture of the player, or another key press or wheel turn.
struct Gesture {
    const char* name;
    bool wheel;
    int value;   // wheel delta or virtual-key code
    bool ctrl;
};

void Perform(HWND page, const Gesture& gesture) {
    if (gesture.wheel) {
        TurnWheel(page, static_cast<short>(gesture.value), gesture.ctrl);
    } else {
        PressKey(static_cast<WORD>(gesture.value), gesture.ctrl);
    }
}

const Gesture kCtrlWheelUp{"Ctrl+wheel up", true, WHEEL_DELTA, true};
const Gesture kCtrlZero{"Ctrl+0", false, '0', true};

// A shell handed off to its game window; the game page has completed a
// titled document, and has the focus.
struct Game : StartedShell {
    HWND loginPage = nullptr;
    HWND game = nullptr;
    HWND page = nullptr;

    Game() : StartedShell(kShell, false) {
        loginPage = WaitStandIn(frame);
        REQUIRE(loginPage != nullptr);
        game = HandOffThroughPage(process, kPageNavigation);
        REQUIRE(game != nullptr);
        page = WaitStandIn(game);
        REQUIRE(page != nullptr);
        REQUIRE(WaitPainted(game));
        REQUIRE(standin::Complete(page, L"Battle of the Isles"));
        ClickInto(page);
    }
    ~Game() {
        ::PostMessageW(login, WM_CLOSE, 1, 0);
        CHECK(process.WaitExit() == 0);
    }
};

}  // namespace

TEST_CASE("both pages are told that the shell renders them at the zoom it asks for") {
    Game g;
    for (HWND page : {g.loginPage, g.page}) {
        const standin::Calls calls = CallsOf(page);
        CHECK(calls.hostFlags == std::vector<long>{kHostFlags});
    }
}

TEST_CASE("the game page renders at the display's scale times the player's zoom, in steps of 10 from 50% to 300%") {
    const UIScale scale = ExpectedScale();
    const auto percent = [&](int zoom) { return static_cast<long>(::MulDiv(scale.Percent(), zoom, 100)); };
    Game g;
    // The completed document was asked for the display's scale: 150 at 144 DPI, 100 at 96.
    std::vector<long> asked = {percent(100)};
    CHECK(ZoomsAsked(CallsOf(g.page)) == asked);

    struct Step {
        Gesture gesture;
        int zoom;   // the player's zoom afterwards; a change asks the page once
    };
    const Step steps[] = {
        {kCtrlWheelUp, 110},
        {kCtrlWheelUp, 120},
        {kCtrlZero, 100},
        {{"Ctrl+keypad plus", false, VK_ADD, true}, 110},
        {{"Ctrl+minus", false, VK_OEM_MINUS, true}, 100},
        {{"Ctrl+keypad minus", false, VK_SUBTRACT, true}, 90},
        {{"Ctrl+plus", false, VK_OEM_PLUS, true}, 100},
        {{"Ctrl+wheel down 6 notches", true, -6 * WHEEL_DELTA, true}, 50},
        {{"Ctrl+minus at 50%", false, VK_OEM_MINUS, true}, 50},
        {{"Ctrl+wheel down at 50%", true, -WHEEL_DELTA, true}, 50},
        {{"Ctrl+keypad 0", false, VK_NUMPAD0, true}, 100},
        {{"Ctrl+wheel up 30 notches", true, 30 * WHEEL_DELTA, true}, 300},
        {{"Ctrl+plus at 300%", false, VK_OEM_PLUS, true}, 300},
        {kCtrlWheelUp, 300},
        {kCtrlZero, 100},
    };
    int zoom = 100;
    for (const Step& step : steps) {
        CAPTURE(std::string(step.gesture.name));
        Perform(g.page, step.gesture);
        // A step that changes nothing shows at the next step that changes
        // something: the list then has one new entry, not two.
        if (step.zoom == zoom) continue;
        zoom = step.zoom;
        asked.push_back(percent(zoom));
        const standin::Calls calls =
            WaitCalls(g.page, [&](const standin::Calls& c) { return ZoomsAsked(c).size() >= asked.size(); });
        CHECK(ZoomsAsked(calls) == asked);
    }
    // None of the zoom gestures reached the page.
    const standin::Calls calls = CallsOf(g.page);
    CHECK(calls.wheelTurns.empty());
    for (long key : calls.keys) CHECK(key == VK_CONTROL);
}

TEST_CASE("while the game page is zoomed in it can scroll; at 100% or less it fills the window as before") {
    Game g;
    struct Step {
        Gesture gesture;
        const wchar_t* scrolling;   // the body's scroll and overflow afterwards
    };
    const Step steps[] = {
        {{"none", false, 0, false}, L"no/hidden"},
        {kCtrlWheelUp, L"auto/auto"},
        {kCtrlZero, L"no/hidden"},
        {{"Ctrl+wheel down", true, -WHEEL_DELTA, true}, L"no/hidden"},
        {{"Ctrl+plus", false, VK_OEM_PLUS, true}, L"no/hidden"},   // back at 100%
        {{"Ctrl+plus", false, VK_OEM_PLUS, true}, L"auto/auto"},
    };
    size_t asked = ZoomsAsked(CallsOf(g.page)).size();
    for (const Step& step : steps) {
        CAPTURE(std::string(step.gesture.name));
        if (step.gesture.value != 0) {
            Perform(g.page, step.gesture);
            ++asked;
        }
        const standin::Calls calls =
            WaitCalls(g.page, [&](const standin::Calls& c) { return ZoomsAsked(c).size() >= asked; });
        REQUIRE(calls.hasDocument);
        CHECK(calls.scroll + L"/" + calls.overflow == std::wstring(step.scrolling));
    }
    // A new page while zoomed in scrolls from the start.
    REQUIRE(standin::Complete(g.page, L"Next"));
    const standin::Calls calls = CallsOf(g.page);
    CHECK(calls.scroll + L"/" + calls.overflow == std::wstring(L"auto/auto"));
}

TEST_CASE("other keys and wheel turns still reach the game page") {
    Game g;
    const size_t asked = ZoomsAsked(CallsOf(g.page)).size();
    TurnWheel(g.page, WHEEL_DELTA, false);
    PressKey('A', false);
    PressKey('A', true);
    const standin::Calls calls = WaitCalls(g.page, [](const standin::Calls& c) { return c.keys.size() >= 3; });
    CHECK(calls.wheelTurns == std::vector<long>{WHEEL_DELTA});
    CHECK(calls.keys == std::vector<long>{'A', VK_CONTROL, 'A'});
    CHECK(ZoomsAsked(calls).size() == asked);
}

TEST_CASE("the login page follows the display's scale only: the zoom gestures reach it and change nothing") {
    const UIScale scale = ExpectedScale();
    StartedShell shell(kShell, false);
    HWND page = WaitStandIn(shell.frame);
    REQUIRE(page != nullptr);
    REQUIRE(WaitPainted(shell.frame));
    REQUIRE(standin::Complete(page, L"Sign in"));
    ClickInto(page);
    const std::vector<long> asked = {scale.Percent()};
    CHECK(ZoomsAsked(CallsOf(page)) == asked);

    TurnWheel(page, WHEEL_DELTA, true);
    const WORD zoomKeys[] = {VK_OEM_PLUS, VK_ADD, '0'};
    for (WORD key : zoomKeys) PressKey(key, true);
    const standin::Calls calls = WaitCalls(page, [](const standin::Calls& c) { return c.keys.size() >= 6; });
    CHECK(calls.wheelTurns == std::vector<long>{WHEEL_DELTA});
    CHECK(calls.keys == std::vector<long>{VK_CONTROL, VK_OEM_PLUS, VK_CONTROL, VK_ADD, VK_CONTROL, '0'});
    CHECK(ZoomsAsked(calls) == asked);
    CHECK(calls.scroll + L"/" + calls.overflow == std::wstring(L"no/hidden"));
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}
