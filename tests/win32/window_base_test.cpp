// The skinned window base on real windows: where the layout puts the
// controls, hit-testing, the rounded region, see-through painting, system
// commands and maximising to the work area.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/win32/test_window.h"
#include "toolkit/win32/window_wnd.h"

namespace {

UIRect ClientRect(HWND window) {
    RECT r = {};
    ::GetClientRect(window, &r);
    return UIRect{r.left, r.top, r.right, r.bottom};
}

// The colour on screen at a client point, as 0xRRGGBB.
uint32_t ScreenColourAt(HWND window, POINT p) {
    HDC dc = ::GetDC(window);
    const COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(window, dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A plain window filled with a system colour, to lie behind a see-through
// window so that what shows through is known.
class Backdrop {
public:
    Backdrop(const RECT& place, int colourIndex) : m_colour(::GetSysColor(colourIndex)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        // A system colour brush: the system owns it, nobody deletes it.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colourIndex + 1));
        ::RegisterClassW(&wc);
        m_window = ::CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                     place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                     wc.hInstance, nullptr);
        REQUIRE(m_window != nullptr);
        ::UpdateWindow(m_window);
    }
    ~Backdrop() {
        ::DestroyWindow(m_window);
        ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // As 0xRRGGBB.
    uint32_t Colour() const { return (GetRValue(m_colour) << 16) | (GetGValue(m_colour) << 8) | GetBValue(m_colour); }

private:
    static constexpr const wchar_t* kClassName = L"SkinUITestBackdrop";
    COLORREF m_colour;
    HWND m_window = nullptr;
};

// The colour the display shows at a client point of `window`, whatever
// window it belongs to, as 0xRRGGBB.
uint32_t DisplayedColourAt(HWND window, POINT p) {
    ::ClientToScreen(window, &p);
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Whether two 0xRRGGBB colours differ by at most `tolerance` in each channel.
bool NearColour(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) > tolerance) {
            return false;
        }
    }
    return true;
}

// A premultiplied 0xAARRGGBB pixel over an opaque 0xRRGGBB colour.
uint32_t Over(uint32_t pixel, uint32_t under) {
    const uint32_t alpha = pixel >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t top = (pixel >> shift) & 0xFFu;
        const uint32_t below = (under >> shift) & 0xFFu;
        out |= std::min<uint32_t>(255u, top + (below * (255u - alpha) + 127u) / 255u) << shift;
    }
    return out;
}

LRESULT HitTest(HWND window, int x, int y) {
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

}  // namespace

TEST_CASE("a window built from a layout shows its controls where the layout rules put them") {
    TestWindow window(L"placement.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    CHECK(window.initCount == 1);
    PumpMessages();

    // `size` sized the window; there is no frame, so the client area is the window.
    RECT outer = {};
    ::GetWindowRect(hwnd, &outer);
    CHECK(outer.right - outer.left == 400);
    CHECK(outer.bottom - outer.top == 300);
    CHECK(outer.left == 50);   // where it was created: `size` does not move it
    CHECK(outer.top == 50);
    CHECK(ClientRect(hwnd) == UIRect{0, 0, 400, 300});
    CHECK((::GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == 0);
    CHECK(CUIString(CPaintManagerUI::GetResourceZip()) == L"membuffer");
    const CUIString& path = CPaintManagerUI::GetResourcePath();
    CHECK(path.Right(3) == L"\\.\\");

    // A label without a fixed height asks for its font's height plus 4.
    const int titleHeight = window.Manager().GetFonts().Get(0).tm.tmHeight + 4;
    const int rowTop = 10 + titleHeight;
    const int restTop = rowTop + 60;
    struct Expected {
        const wchar_t* name;
        UIRect rect;
        POINT sample;      // a point of the control that no child or text covers
        uint32_t colour;
    };
    const Expected expected[] = {
        {L"root", {0, 0, 400, 300}, {5, 5}, 0x202020},
        {L"title", {10, 10, 390, rowTop}, {385, 12}, 0x0000FF},
        {L"row", {10, rowTop, 390, restTop}, {200, restTop - 2}, 0x00FF00},
        {L"left", {10, rowTop, 110, restTop - 6}, {12, rowTop + 2}, 0xFF0000},
        {L"fill", {110, rowTop, 310, restTop - 6}, {112, rowTop + 2}, 0xFFFF00},
        {L"right", {310, rowTop, 390, restTop - 6}, {312, rowTop + 2}, 0xFF00FF},
        {L"rest", {10, restTop, 390, 290}, {12, restTop + 2}, 0x00FFFF},
        {L"floater", {20, restTop + 10, 70, restTop + 40}, {22, restTop + 12}, 0x808080},
    };
    for (const Expected& e : expected) {
        INFO("control ", Narrow(e.name));
        CControlUI* control = window.Find(e.name);
        REQUIRE(control != nullptr);
        CHECK(control->GetPos() == e.rect);
        CHECK(ScreenColourAt(hwnd, e.sample) == e.colour);
    }
}

namespace {

// The process's display scale for the length of a scope, as start-up sets it.
class ProcessScaleAt {
public:
    explicit ProcessScaleAt(int dpi) : m_old(CPaintManagerUI::GetProcessScale()) {
        CPaintManagerUI::SetProcessScale(UIScale(dpi));
    }
    ~ProcessScaleAt() { CPaintManagerUI::SetProcessScale(m_old); }
    ProcessScaleAt(const ProcessScaleAt&) = delete;
    ProcessScaleAt& operator=(const ProcessScaleAt&) = delete;

private:
    UIScale m_old;
};

// What placement.xml lays out at `scale`, and draws, where its rules put
// it: sizes are 96-DPI pixels scaled, the title as high as its font.
void CheckPlacementAt(TestWindow& window, const UIScale& scale) {
    HWND hwnd = window.GetHWND();
    CHECK(window.Manager().GetScale() == scale);
    CHECK(window.Manager().GetImages().GetScale() == scale);
    CHECK(window.Manager().GetFonts().Get(0).iSize == scale.Length(20));
    const int width = scale.Length(400);
    const int height = scale.Length(300);
    CHECK(ClientRect(hwnd) == UIRect{0, 0, width, height});

    const int inset = scale.Length(10);
    const int rowTop = inset + window.Manager().GetFonts().Get(0).tm.tmHeight + scale.Length(4);
    const int restTop = rowTop + scale.Length(60);
    const int buttonBottom = restTop - scale.Length(6);
    struct Expected {
        const wchar_t* name;
        UIRect rect;
        uint32_t colour;
    };
    const Expected expected[] = {
        {L"left", {inset, rowTop, inset + scale.Length(100), buttonBottom}, 0xFF0000},
        {L"right", {width - inset - scale.Length(80), rowTop, width - inset, buttonBottom}, 0xFF00FF},
        {L"rest", {inset, restTop, width - inset, height - inset}, 0x00FFFF},
        {L"floater", {inset + scale.Length(10), restTop + scale.Length(10), inset + scale.Length(60),
                      restTop + scale.Length(40)}, 0x808080},
    };
    for (const Expected& e : expected) {
        INFO("control ", Narrow(e.name));
        CControlUI* control = window.Find(e.name);
        REQUIRE(control != nullptr);
        CHECK(control->GetPos() == e.rect);
        // Near the top left corner and in the bottom right one, clear of any text.
        CHECK(ScreenColourAt(hwnd, POINT{e.rect.left + scale.Length(2), e.rect.top + scale.Length(2)}) == e.colour);
        CHECK(ScreenColourAt(hwnd, POINT{e.rect.right - 1, e.rect.bottom - 1}) == e.colour);
    }
}

}  // namespace

TEST_CASE("two windows of one process lay out and draw each at the scale it was handed") {
    // The process's own scale is a third one, which neither window takes.
    const ProcessScaleAt processScale(120);
    struct Case {
        int dpi;
        POINT at;   // where the window is placed: side by side, both on screen
    };
    const Case cases[] = {{96, {20, 20}}, {192, {440, 20}}};
    std::vector<std::unique_ptr<TestWindow>> windows;
    for (const Case& c : cases) {
        windows.push_back(std::make_unique<TestWindow>(L"placement.xml"));
        windows.back()->SetScale(UIScale(c.dpi));
        REQUIRE(windows.back()->CreateShown(nullptr, 0, c.at) != nullptr);
    }
    PumpMessages();
    for (size_t i = 0; i < windows.size(); ++i) {
        CAPTURE(cases[i].dpi);
        CheckPlacementAt(*windows[i], UIScale(cases[i].dpi));
    }
}

TEST_CASE("a window object made before the process's scale is set is created at that scale") {
    TestWindow window(L"placement.xml");
    const ProcessScaleAt processScale(144);
    REQUIRE(window.CreateShown() != nullptr);
    PumpMessages();
    CheckPlacementAt(window, UIScale(144));
}

TEST_CASE("WM_NCHITTEST answers from the sizing zones and the caption area") {
    TestWindow window(L"hittest.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    REQUIRE(ClientRect(hwnd) == UIRect{0, 0, 634, 423});

    struct Case {
        int x, y;
        LRESULT normal;     // not maximised
    };
    // Label 0..200, button 200..300, layout 300..634 across the top 120 pixels.
    const Case cases[] = {
        {3, 200, HTLEFT},          {4, 200, HTCLIENT},        {629, 200, HTRIGHT},
        {628, 200, HTCLIENT},      {2, 2, HTTOPLEFT},         {629, 418, HTBOTTOMRIGHT},
        {300, 3, HTTOP},           {300, 4, HTCAPTION},       {300, 418, HTBOTTOM},
        {300, 417, HTCLIENT},      {629, 2, HTTOPRIGHT},      {2, 418, HTBOTTOMLEFT},
        {100, 97, HTCAPTION},      {250, 97, HTCLIENT},       {400, 97, HTCAPTION},
        {100, 98, HTCLIENT},       {400, 98, HTCLIENT},
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CAPTURE(c.y);
        CHECK(HitTest(hwnd, c.x, c.y) == c.normal);
    }

    // Maximised there are no sizing zones: the edges answer as the inside does.
    ::ShowWindow(hwnd, SW_MAXIMIZE);
    PumpMessages();
    REQUIRE(::IsZoomed(hwnd));
    const UIRect client = ClientRect(hwnd);
    struct MaxCase {
        int x, y;
        LRESULT expected;
    };
    const MaxCase maximised[] = {
        {3, 200, HTCLIENT},
        {client.right - 3, 200, HTCLIENT},
        {2, 2, HTCAPTION},
        {client.right - 2, client.bottom - 2, HTCLIENT},
        {250, 50, HTCLIENT},
    };
    for (const MaxCase& c : maximised) {
        CAPTURE(c.x);
        CAPTURE(c.y);
        CHECK(HitTest(hwnd, c.x, c.y) == c.expected);
    }
}

TEST_CASE("roundcorner sets a rounded region at every size change, but not while minimised") {
    TestWindow window(L"roundcorner.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();

    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    struct Size {
        int cx, cy;
    };
    for (const Size size : {Size{210, 150}, Size{321, 123}, Size{90, 260}}) {
        CAPTURE(size.cx);
        // Drop the region, so that only the size change can bring one back.
        ::SetWindowRgn(hwnd, nullptr, FALSE);
        ::SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        REQUIRE(::GetWindowRgn(hwnd, region) != ERROR);
        RECT box = {};
        ::GetRgnBox(region, &box);
        CHECK(box.right == size.cx);
        CHECK(box.bottom == size.cy);
        // The corners are cut off; the middle of each edge is inside.
        CHECK_FALSE(::PtInRegion(region, 0, 0));
        CHECK_FALSE(::PtInRegion(region, size.cx - 1, size.cy - 1));
        CHECK(::PtInRegion(region, size.cx / 2, 0));
        CHECK(::PtInRegion(region, 0, size.cy / 2));
    }

    ::SetWindowRgn(hwnd, nullptr, FALSE);
    ::ShowWindow(hwnd, SW_MINIMIZE);
    PumpMessages();
    REQUIRE(::IsIconic(hwnd));
    CHECK(::GetWindowRgn(hwnd, region) == ERROR);

    ::ShowWindow(hwnd, SW_RESTORE);
    PumpMessages();
    CHECK(::GetWindowRgn(hwnd, region) != ERROR);
    ::DeleteObject(region);
}

TEST_CASE("roundcorner 0,0 sets no region") {
    TestWindow window(L"squarecorner.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    CHECK(::GetWindowRgn(hwnd, region) == ERROR);
    ::DeleteObject(region);
}

TEST_CASE("a bktrans window becomes layered at its first paint") {
    TestWindow window(L"seethrough.xml");
    // Created hidden, so that nothing has painted yet.
    HWND hwnd = window.Create(nullptr, L"test", WS_OVERLAPPEDWINDOW, 0, 60, 60, 0, 0);
    REQUIRE(hwnd != nullptr);
    CHECK((::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) == 0);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd);
    PumpMessages();
    CHECK((::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0);
}

TEST_CASE("a maximised window covers the work area of its monitor") {
    TestWindow window(L"hittest.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    REQUIRE(::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;

    // The size query is answered with the work area, whatever was proposed.
    // (Wine's work area is the whole screen, so the message is checked
    // directly as well as through maximising.)
    MINMAXINFO info = {};
    info.ptMaxSize = POINT{12345, 12345};
    info.ptMaxPosition = POINT{-777, -777};
    ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    CHECK(info.ptMaxSize.x == work.right - work.left);
    CHECK(info.ptMaxSize.y == work.bottom - work.top);
    CHECK(info.ptMaxPosition.x == work.left - monitor.rcMonitor.left);
    CHECK(info.ptMaxPosition.y == work.top - monitor.rcMonitor.top);

    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpMessages();
    REQUIRE(::IsZoomed(hwnd));
    RECT placed = {};
    ::GetWindowRect(hwnd, &placed);
    CHECK(placed.left == work.left);
    CHECK(placed.top == work.top);
    CHECK(placed.right == work.right);
    CHECK(placed.bottom == work.bottom);
}

TEST_CASE("SC_CLOSE becomes WM_CLOSE; other system commands take their default course") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    CHECK(::IsIconic(hwnd));
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    CHECK_FALSE(::IsIconic(hwnd));
    // WM_CLOSE is not overridden by the test window, so the default destroys it.
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    CHECK_FALSE(::IsWindow(hwnd));
    CHECK(window.finalMessage);
}

namespace {

// A bare window object that deletes itself at its final message, as the
// shell's windows do, and logs what happens to it.
class SelfDeletingWindow : public CWindowWnd {
public:
    static constexpr UINT kDestroyInHandler = WM_APP + 1;   // destroys the window inside its handler
    static constexpr UINT kModalLoop = WM_APP + 2;          // runs a nested loop in which the window is destroyed

    explicit SelfDeletingWindow(std::vector<std::string>& log) : m_log(log) {}

    LPCWSTR GetWndClassName() const override { return L"SkinUISelfDeletingWindow"; }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kDestroyInHandler) {
            m_log.push_back("handler begins");
            ::DestroyWindow(m_hWnd);
            // Reads and writes of the object after its window is gone.
            m_touched = m_log.size();
            m_log.push_back(m_hWnd == nullptr ? "handler ends, detached" : "handler ends, still attached");
            return 0;
        }
        if (msg == kModalLoop) {
            m_log.push_back("outer handler begins");
            HWND window = m_hWnd;
            ::PostMessageW(window, kDestroyInHandler, 0, 0);
            // The loop of a message box the window opened: it runs until the
            // window that owns it is gone.
            for (int i = 0; i < 200 && ::IsWindow(window); ++i) {
                MSG m = {};
                while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
                ::Sleep(5);
            }
            m_touched = m_log.size();
            m_log.push_back("outer handler ends");
            return 0;
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }

    void OnFinalMessage(HWND) override {
        m_log.push_back("final message");
        delete this;
    }

private:
    std::vector<std::string>& m_log;
    size_t m_touched = 0;
};

}  // namespace

TEST_CASE("a window object outlives every handler that runs while its window is destroyed") {
    struct Case {
        const char* name;
        UINT message;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"destroyed inside its own handler", SelfDeletingWindow::kDestroyInHandler,
         {"handler begins", "handler ends, detached", "final message"}},
        {"destroyed in a nested loop of its handler", SelfDeletingWindow::kModalLoop,
         {"outer handler begins", "handler begins", "handler ends, detached", "outer handler ends", "final message"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        std::vector<std::string> log;
        auto* window = new SelfDeletingWindow(log);
        HWND hwnd = window->Create(nullptr, L"self-deleting", WS_OVERLAPPEDWINDOW, 0, 10, 10, 100, 100);
        REQUIRE(hwnd != nullptr);
        ::SendMessageW(hwnd, c.message, 0, 0);
        CHECK_FALSE(::IsWindow(hwnd));
        CHECK(log == c.expected);
    }
}

TEST_CASE("a window destroyed outside its handlers gets its final message at once") {
    std::vector<std::string> log;
    auto* window = new SelfDeletingWindow(log);
    HWND hwnd = window->Create(nullptr, L"self-deleting", WS_OVERLAPPEDWINDOW, 0, 10, 10, 100, 100);
    REQUIRE(hwnd != nullptr);
    ::DestroyWindow(hwnd);
    CHECK(log == std::vector<std::string>{"final message"});
}

namespace {

// A window object that deletes itself at its final message, whose window dies
// while it is being created. Its operator delete fills the object's block
// with 0xDD and keeps it, so that a test sees anything written to the object
// after its deletion.
class DiesInCreation final : public CWindowWnd {
public:
    enum class Death {
        ClosedInNestedLoop,   // a WM_CLOSE from outside, handled in a loop run by its WM_CREATE
        DestroyedInCreate,    // destroys itself in its WM_CREATE
        RefusesCreate,        // WM_CREATE answers -1: the system destroys it
        DestroyedWhenShown,   // created visible, destroyed at its first WM_SHOWWINDOW
    };

    explicit DiesInCreation(Death death) : m_death(death) {}

    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* block, size_t size) {
        std::memset(block, 0xDD, size);
        s_freed.push_back(Block{static_cast<unsigned char*>(block), size});
    }

    struct Block {
        unsigned char* bytes;
        size_t size;
    };
    // Blocks deleted and kept, in deletion order; the caller frees them.
    static std::vector<Block> s_freed;

    LPCWSTR GetWndClassName() const override { return L"SkinUIDiesInCreation"; }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        HWND window = m_hWnd;
        if (msg == WM_CREATE) {
            switch (m_death) {
                case Death::ClosedInNestedLoop:
                    ::PostMessageW(window, WM_CLOSE, 0, 0);
                    testsupport::PumpUntil([&] { return !::IsWindow(window); }, 2000);
                    return 0;
                case Death::DestroyedInCreate:
                    ::DestroyWindow(window);
                    return 0;
                case Death::RefusesCreate:
                    return -1;
                case Death::DestroyedWhenShown:
                    break;
            }
        }
        if (msg == WM_SHOWWINDOW && wParam != 0 && m_death == Death::DestroyedWhenShown) {
            ::DestroyWindow(window);
            return 0;
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }

    void OnFinalMessage(HWND) override { delete this; }

private:
    Death m_death;
};

std::vector<DiesInCreation::Block> DiesInCreation::s_freed;

}  // namespace

TEST_CASE("a window destroyed during its own creation: Create returns null and leaves the deleted object alone") {
    using Death = DiesInCreation::Death;
    struct Case {
        const char* name;
        Death death;
        DWORD style;
    };
    const Case cases[] = {
        {"closed in a nested loop of its WM_CREATE", Death::ClosedInNestedLoop, WS_OVERLAPPEDWINDOW},
        {"destroyed in its WM_CREATE", Death::DestroyedInCreate, WS_OVERLAPPEDWINDOW},
        {"WM_CREATE answers -1", Death::RefusesCreate, WS_OVERLAPPEDWINDOW},
        {"destroyed when first shown", Death::DestroyedWhenShown, WS_OVERLAPPEDWINDOW | WS_VISIBLE},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        DiesInCreation::s_freed.clear();
        auto* window = new DiesInCreation(c.death);
        CHECK(window->Create(nullptr, L"dies in creation", c.style, 0, 10, 10, 100, 100) == nullptr);
        // Deleted once, during creation, and not written to since.
        REQUIRE(DiesInCreation::s_freed.size() == 1);
        const DiesInCreation::Block freed = DiesInCreation::s_freed.front();
        CHECK(freed.size == sizeof(DiesInCreation));
        const size_t untouched = static_cast<size_t>(
            std::count(freed.bytes, freed.bytes + freed.size, static_cast<unsigned char>(0xDD)));
        CHECK(untouched == freed.size);
        ::operator delete(freed.bytes);
    }
}

TEST_CASE("a see-through window shows its translucent pixels over what lies behind it, and nothing elsewhere") {
    // seethrough.xml, 200 by 100: a label with its text at the left of the
    // top 30 rows, the rest nothing; below it a container of red at alpha
    // 128, premultiplied 0x80800000.
    constexpr uint32_t kHalfRed = 0x80800000u;
    const Backdrop backdrop(RECT{30, 30, 290, 190}, COLOR_HIGHLIGHT);
    TestWindow window(L"seethrough.xml");
    HWND hwnd = window.CreateShown();   // at 50,50: over the backdrop
    REQUIRE(hwnd != nullptr);
    const uint32_t behind = backdrop.Colour();
    REQUIRE_FALSE(NearColour(behind, kHalfRed & 0xFFFFFFu, 16));

    struct Sample {
        const char* what;
        POINT point;
        bool translucent;   // over the container, else where nothing is painted
    };
    const Sample samples[] = {
        {"beside the label's text", {190, 5}, false},
        {"below the label's text", {150, 25}, false},
        {"container, top left", {5, 35}, true},
        {"container, middle", {100, 65}, true},
        {"container, bottom right", {198, 98}, true},
    };
    // A display that composites shows the pixel over what lies behind; one
    // that does not (a virtual X display without a compositing manager, as
    // under Wine here) shows the window's own colour where its alpha is not
    // 0. Either way no opaque pixel shows, and where the window painted
    // nothing, what lies behind shows.
    auto shown = [&](const Sample& s, uint32_t colour) {
        if (!s.translucent) return NearColour(colour, behind, 2);
        return NearColour(colour, Over(kHalfRed, behind), 2) || NearColour(colour, kHalfRed & 0xFFFFFFu, 2);
    };
    auto allShown = [&] {
        for (const Sample& s : samples) {
            if (!shown(s, DisplayedColourAt(hwnd, s.point))) return false;
        }
        return true;
    };
    // The display takes a moment to show a new picture.
    for (int i = 0; i < 40 && !allShown(); ++i) PumpMessages(50);
    for (const Sample& s : samples) {
        CAPTURE(std::string(s.what));
        const uint32_t colour = DisplayedColourAt(hwnd, s.point);
        CAPTURE(colour);
        CHECK(shown(s, colour));
    }
}
