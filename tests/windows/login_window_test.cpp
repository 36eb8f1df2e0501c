// The login window: placing its floating buttons, the frame's first-call
// position rule, and a running login window made as start-up makes it,
// with the shipped settings or a window higher than wide: which of its
// points drag the window, and a drag that the frame follows.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "config/client_config.h"
#include "resources/resource_ids.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/core/control.h"
#include "windows/login_window.h"
#include "windows/web_frame.h"

namespace {

constexpr DWORD kPaintWaitMs = 3000;
constexpr DWORD kMoveWaitMs = 2000;
constexpr DWORD kSettleMs = 300;

// Settings of a login window higher than wide: the caption reaches down as
// far as the window is wide (300), not to its bottom (500). The buttons sit
// at the top right; the web area lies above the 300 line.
const std::vector<std::pair<const wchar_t*, const wchar_t*>> kTallSettings = {
    {L"loginFrameSize", L"300,500"},
    {L"miniRect", L"250,20,265,35"},
    {L"closeRect", L"270,20,285,35"},
    {L"loginWebRect", L"110,150,270,250"},
};

// Gives the settings record the values of one test; the shipped settings
// come back when it goes.
class SettingsOverride {
public:
    explicit SettingsOverride(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& values) {
        for (const auto& value : values) GetClientConfig()->SetConfigValue(value.first, value.second);
    }
    ~SettingsOverride() {
        CConfigMarkup shipped(::GetModuleHandleW(nullptr));
        shipped.LoadConfigResource(MC_ID_SETTINGS);
        shipped.FillClientConfig(GetClientConfig());
    }
    SettingsOverride(const SettingsOverride&) = delete;
    SettingsOverride& operator=(const SettingsOverride&) = delete;
};

// A login window object of its own (not the process's single one), created
// with no parent as "Vantrel", centred and shown as start-up does, and
// painted once. Its object deletes itself with its window.
class LoginWindow {
public:
    LoginWindow() {
        m_login = new CMicroClientLogin();
        m_window = m_login->Create(nullptr, kLoginWindowTitle, kLoginWindowStyle, 0, 0, 0, 0, 0, nullptr);
        REQUIRE(m_window != nullptr);
        m_login->CenterWindow();
        ::ShowWindow(m_window, SW_SHOWNORMAL);
        REQUIRE(m_login->GetWebFrame() != nullptr);
        m_frame = m_login->GetWebFrame()->GetHWND();
        // A see-through window is layered by its first paint.
        REQUIRE(PumpUntil([&] { return (::GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; },
                          kPaintWaitMs));
    }
    ~LoginWindow() {
        // Its destruction posts the quit message, which the tests' pump skips.
        if (::IsWindow(m_window)) ::DestroyWindow(m_window);
        PumpFor(50);
    }
    LoginWindow(const LoginWindow&) = delete;
    LoginWindow& operator=(const LoginWindow&) = delete;

    HWND Handle() const { return m_window; }
    HWND Frame() const { return m_frame; }
    CMicroClientLogin& Object() { return *m_login; }

    POINT ToScreen(POINT client) const {
        ::ClientToScreen(m_window, &client);
        return client;
    }
    LRESULT HitTest(POINT client) const {
        const POINT p = ToScreen(client);
        return ::SendMessageW(m_window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    }

private:
    CMicroClientLogin* m_login = nullptr;   // deletes itself with its window
    HWND m_window = nullptr;
    HWND m_frame = nullptr;
};

// A press at one screen point, a move to another and a release, from the
// real input stream as the player's mouse gives them. A thread of its own
// drives the pointer, since the system's move loop that a press in a
// caption starts runs inside the dispatch of this thread's pump.
class PointerDrag {
public:
    PointerDrag(POINT from, POINT to) : m_from(from), m_to(to) {
        m_thread = ::CreateThread(nullptr, 0, &PointerDrag::Run, this, 0, nullptr);
        REQUIRE(m_thread != nullptr);
    }
    ~PointerDrag() {
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
    }
    PointerDrag(const PointerDrag&) = delete;
    PointerDrag& operator=(const PointerDrag&) = delete;

    bool Done() const { return ::WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0; }

private:
    static constexpr DWORD kStepMs = 150;

    static void Button(DWORD flag) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        ::SendInput(1, &input, sizeof(input));
    }
    static DWORD WINAPI Run(void* self) {
        const auto* drag = static_cast<PointerDrag*>(self);
        ::SetCursorPos(drag->m_from.x, drag->m_from.y);
        ::Sleep(kStepMs);
        Button(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(kStepMs);
        // Through a point on the way, as a hand moves.
        ::SetCursorPos((drag->m_from.x + drag->m_to.x) / 2, (drag->m_from.y + drag->m_to.y) / 2);
        ::Sleep(kStepMs);
        ::SetCursorPos(drag->m_to.x, drag->m_to.y);
        ::Sleep(kStepMs);
        Button(MOUSEEVENTF_LEFTUP);
        return 0;
    }

    POINT m_from;
    POINT m_to;
    HANDLE m_thread = nullptr;
};

// Where the frame lies against the login window's top-left corner.
POINT FrameOffset(const LoginWindow& login) {
    const RECT window = WindowRect(login.Handle());
    const RECT frame = WindowRect(login.Frame());
    return POINT{frame.left - window.left, frame.top - window.top};
}

std::string Text(const char* text) { return text; }

}  // namespace

TEST_CASE("PlaceFloatControl makes a control float at the given place and size, as given") {
    CHECK_FALSE(PlaceFloatControl(nullptr, 1, 2, 3, 4));

    // Every control starts 8 by 6 pixels large.
    constexpr int kWidthBefore = 8;
    constexpr int kHeightBefore = 6;
    struct Case {
        bool floatingBefore;
        int left, top, width, height;
        int widthAfter, heightAfter;
    };
    const Case cases[] = {
        {false, 1057, 224, 15, 15, 15, 15},
        {true, 1075, 224, 15, 15, 15, 15},
        {false, -3, -4, 0, 0, 0, 0},
        // Negative sizes (a rectangle given right to left) are handed to the
        // size setters as they are, and the setters ignore negative sizes:
        // neither made positive nor cut to 0.
        {false, 40, 30, -10, -5, kWidthBefore, kHeightBefore},
    };
    for (const Case& c : cases) {
        CAPTURE(c.left);
        CAPTURE(c.width);
        CControlUI control;
        control.SetFloat(c.floatingBefore);
        control.SetFixedWidth(kWidthBefore);
        control.SetFixedHeight(kHeightBefore);
        CHECK(PlaceFloatControl(&control, c.left, c.top, c.width, c.height));
        CHECK(control.IsFloat());
        CHECK(control.GetFixedXY().x == c.left);
        CHECK(control.GetFixedXY().y == c.top);
        CHECK(control.GetFixedWidth() == c.widthAfter);
        CHECK(control.GetFixedHeight() == c.heightAfter);
    }
}

TEST_CASE("the frame's first position call records an offset only when it is not 0,0") {
    // Login window screen rectangles of the later calls: first where it
    // stands, then moved by (10, 20).
    const RECT placed{100, 50, 1335, 778};
    const RECT moved{110, 70, 1345, 798};
    struct Case {
        const char* name;
        RECT webRect;        // the first call, in login window client coordinates
        RECT afterPlaced;    // the frame after the second call
        RECT afterMoved;     // and after the third
    };
    const Case cases[] = {
        {"web area at 468,247", {468, 247, 1069, 567}, {568, 297, 1169, 617}, {578, 317, 1179, 637}},
        // Left and top 0 leave the offset unrecorded: the next call records the
        // login window's own rectangle, so the frame covers it, and later moves
        // add that first position to the login window's.
        {"web area at 0,0", {0, 0, 601, 320}, {100, 50, 1335, 778}, {210, 120, 1445, 848}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        auto* frame = new CMircroClientWebFrame();
        frame->UpdatePosition(c.webRect.left, c.webRect.top, c.webRect.right, c.webRect.bottom);
        const HWND window = frame->Create(nullptr, kLoginFrameTitle, kLoginFrameStyle, 0, 0, 0, 0, 0, nullptr);
        REQUIRE(window != nullptr);

        frame->UpdatePosition(placed.left, placed.top, placed.right, placed.bottom);
        CHECK(SameRect(WindowRect(window), c.afterPlaced));
        CHECK(::IsWindowVisible(window));
        frame->UpdatePosition(moved.left, moved.top, moved.right, moved.bottom);
        CHECK(SameRect(WindowRect(window), c.afterMoved));
        ::DestroyWindow(window);
    }
}

TEST_CASE("the login window's caption reaches as far down as the window is wide, outside its buttons") {
    struct Point {
        const char* what;
        POINT client;
        LRESULT expected;
    };
    struct Setup {
        const char* name;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> settings;
        SIZE client;
        std::vector<Point> points;
    };
    const Setup setups[] = {
        {"shipped settings, 1235 by 728", {}, {1235, 728},
         {
             {"top left", {0, 0}, HTCAPTION},
             {"artwork", {250, 600}, HTCAPTION},
             {"bottom right", {1234, 727}, HTCAPTION},
             {"minbtn", {1064, 231}, HTCLIENT},
             {"closebtn", {1082, 231}, HTCLIENT},
             {"between the buttons", {1073, 231}, HTCAPTION},
         }},
        {"higher than wide, 300 by 500", kTallSettings, {300, 500},
         {
             {"top left", {0, 0}, HTCAPTION},
             {"artwork above the line", {60, 150}, HTCAPTION},
             {"last row above the line", {150, 299}, HTCAPTION},
             {"first row below the line", {150, 300}, HTCLIENT},
             {"artwork below the line", {60, 350}, HTCLIENT},
             {"bottom right", {299, 499}, HTCLIENT},
             {"minbtn", {257, 27}, HTCLIENT},
             {"closebtn", {277, 27}, HTCLIENT},
             {"between the buttons", {267, 27}, HTCAPTION},
         }},
    };
    for (const Setup& setup : setups) {
        CAPTURE(Text(setup.name));
        SettingsOverride settings(setup.settings);
        LoginWindow login;
        RECT client = {};
        ::GetClientRect(login.Handle(), &client);
        CHECK(client.right == setup.client.cx);
        CHECK(client.bottom == setup.client.cy);
        for (const Point& point : setup.points) {
            CAPTURE(Text(point.what));
            CHECK(login.HitTest(point.client) == point.expected);
        }
        // The web area is the frame's: a pointer there is over the frame's
        // window and never reaches the login window's hit test.
        const UIRect& web = GetClientConfig()->GetLoginWebRect();
        const POINT inWeb = login.ToScreen(POINT{(web.left + web.right) / 2, (web.top + web.bottom) / 2});
        CHECK(::GetAncestor(::WindowFromPoint(inWeb), GA_ROOT) == login.Frame());
    }
}

TEST_CASE("pressing in the login window's caption and moving drags it, and the frame follows") {
    struct Case {
        const char* what;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> settings;
        POINT press;   // client point, on opaque artwork
        bool drags;
    };
    const Case cases[] = {
        {"shipped settings, low on the artwork", {}, {250, 600}, true},
        {"higher than wide, above the width line", kTallSettings, {60, 150}, true},
        {"higher than wide, below the width line", kTallSettings, {60, 350}, false},
    };
    constexpr POINT kMove = {-37, 23};
    for (const Case& c : cases) {
        CAPTURE(Text(c.what));
        SettingsOverride settings(c.settings);
        LoginWindow login;
        const RECT before = WindowRect(login.Handle());
        const POINT frameOffset = FrameOffset(login);
        const UIRect& web = GetClientConfig()->GetLoginWebRect();
        REQUIRE(frameOffset.x == web.left);
        REQUIRE(frameOffset.y == web.top);

        const POINT start = login.ToScreen(c.press);
        {
            PointerDrag drag(start, POINT{start.x + kMove.x, start.y + kMove.y});
            REQUIRE(PumpUntil([&] { return drag.Done(); }, kMoveWaitMs));
        }
        const RECT expected = c.drags ? RECT{before.left + kMove.x, before.top + kMove.y, before.right + kMove.x,
                                             before.bottom + kMove.y}
                                      : before;
        PumpUntil([&] { return SameRect(WindowRect(login.Handle()), expected); }, kMoveWaitMs);
        PumpFor(kSettleMs);
        const RECT after = WindowRect(login.Handle());
        CHECK(after.left == expected.left);
        CHECK(after.top == expected.top);
        CHECK(after.right == expected.right);
        CHECK(after.bottom == expected.bottom);
        // The frame keeps its place on the login window.
        const POINT offsetAfter = FrameOffset(login);
        CHECK(offsetAfter.x == web.left);
        CHECK(offsetAfter.y == web.top);
    }
}
