// Mouse and keyboard on a real window: button clicks reach OnClick, the
// default click handling of the window's standard buttons, Return and Escape
// through ResponseDefaultKeyEvent, pre-message filters up the owner chain,
// accelerator translators, input previews (also of application commands
// sent to a page's window), the hand cursor and the tooltip.
#include <doctest/doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/win32/test_window.h"
#include "toolkit/core/button.h"
#include "toolkit/win32/message_loop.h"

namespace {

// Outside the client area: the pointer has left the window.
constexpr POINT kOutside = {-50, -50};

// Each step is sent, not posted, so the window has handled the whole gesture when this returns.
// The first move lets the control under `down` become hot before the press. The move to `up` with
// the button still held lets a pressed control see the pointer leave it before the release, as a
// real drag would.
void Press(HWND window, POINT down, POINT up) {
    ::SendMessageW(window, WM_MOUSEMOVE, 0, PointParam(down));
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(down));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, PointParam(up));
    ::SendMessageW(window, WM_LBUTTONUP, 0, PointParam(up));
}

// Posts a key-down to `target` and lets the message loop's handling see it.
void PressKey(HWND target, WPARAM key) {
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    // Posting puts the key in the thread's queue, so it meets the loop's translate stage
    // (accelerator translators and pre-message filters) before dispatch. A sent key would go
    // straight to the window procedure and skip that stage. The lParam of 1 is a repeat count of
    // one.
    PumpMessages();
}

// Takes every WM_KEYDOWN it is shown by setting `handled`, which stops the message there; other
// messages pass untouched.
class ConsumingFilter : public IMessageFilterUI {
public:
    // Counts only the key downs this filter took.
    int seen = 0;
    LRESULT MessageHandler(UINT msg, WPARAM, LPARAM, BOOL& handled) override {
        if (msg != WM_KEYDOWN) return 0;
        ++seen;
        handled = TRUE;
        return 0;
    }
};

// Claims each WM_KEYDOWN with S_OK, so the loop treats it as translated and takes it no further;
// S_FALSE lets any other message through.
class ConsumingTranslator : public ITranslateAccelerator {
public:
    int seen = 0;
    LRESULT TranslateAccelerator(MSG* msg) override {
        if (msg->message != WM_KEYDOWN) return S_FALSE;
        ++seen;
        return S_OK;
    }
};

// Records the messages it is shown; takes them or not.
class RecordingPreview : public IInputPreview {
public:
    // The preview covers messages aimed at `window` and at windows inside it, as the preview
    // test's cases show; `takes` fixes the answer for every message.
    RecordingPreview(HWND window, bool takes) : m_window(window), m_takes(takes) {}
    HWND GetPreviewWindow() const override { return m_window; }
    // True consumes the message; false lets it go on to the translators.
    bool PreviewInput(const MSG& msg) override {
        seen.push_back(msg.message);
        return m_takes;
    }
    std::vector<UINT> seen;

private:
    HWND m_window;
    bool m_takes;
};

// Records every message it is shown and takes none.
class RecordingTranslator : public ITranslateAccelerator {
public:
    // S_FALSE declines, so a recorded message still goes on to the filters and dispatch.
    LRESULT TranslateAccelerator(MSG* msg) override {
        seen.push_back(msg->message);
        return S_FALSE;
    }
    std::vector<UINT> seen;
};

}  // namespace

TEST_CASE("a press and release inside a button sends one click; a release outside none") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    CControlUI* button = window.Find(L"testbtn");
    CControlUI* label = window.Find(L"plain");
    REQUIRE(button != nullptr);
    REQUIRE(label != nullptr);
    const POINT inside = CentreOf(button);
    const POINT elsewhere = CentreOf(label);

    struct Case {
        const char* what;
        POINT down;
        POINT up;
        size_t clicks;
    };
    // A click needs both the press and the release over the same button. Releasing over another
    // control or outside the window gives none, and so does pressing elsewhere first.
    const Case cases[] = {
        {"down and up inside", inside, inside, 1},
        {"down inside, up over another control", inside, elsewhere, 0},
        {"down inside, up outside the window", inside, kOutside, 0},
        {"down elsewhere, up inside", elsewhere, inside, 0},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        // Cleared for each case so the count covers only that case's gesture.
        window.clicks.clear();
        Press(hwnd, c.down, c.up);
        REQUIRE(window.clicks.size() == c.clicks);
        if (c.clicks == 1) CHECK(window.clicks[0] == L"testbtn");
    }
}

TEST_CASE("a button is hot under the pointer and pushed while pressed inside") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    auto* button = static_cast<CButtonUI*>(window.Find(L"testbtn"));
    REQUIRE(button != nullptr);
    const POINT inside = CentreOf(button);
    const POINT other = CentreOf(window.Find(L"plain"));

    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(inside));
    CHECK(button->IsHot());
    CHECK_FALSE(button->IsPushed());
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(inside));
    CHECK(button->IsPushed());
    ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, PointParam(other));
    CHECK_FALSE(button->IsHot());
    CHECK_FALSE(button->IsPushed());
    ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, PointParam(inside));
    CHECK(button->IsPushed());
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(inside));
    CHECK_FALSE(button->IsPushed());
    CHECK(window.clicks.size() == 1);
}

TEST_CASE("Space and Return click the button that has the focus") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    const POINT inside = CentreOf(window.Find(L"testbtn"));
    // A press outside any button gives the focus to the label: keys click nothing.
    Press(hwnd, CentreOf(window.Find(L"plain")), CentreOf(window.Find(L"plain")));
    ::SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
    CHECK(window.clicks.empty());

    // Clicking the button both focuses it and records the first click.
    Press(hwnd, inside, inside);  // focus, and one click
    REQUIRE(window.clicks.size() == 1);
    // Sent straight to the window, so the focused control itself handles each key. Space and
    // Return each add a click and 'A' adds none, so one plus two gives three.
    for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_RETURN), WPARAM('A')}) {
        ::SendMessageW(hwnd, WM_KEYDOWN, key, 1);
    }
    REQUIRE(window.clicks.size() == 3);
    CHECK(window.clicks[1] == L"testbtn");
    CHECK(window.clicks[2] == L"testbtn");
}

TEST_CASE("the standard buttons' clicks minimise, maximise, restore and close by default") {
    TestWindow window(L"buttons.xml");
    // With defaultClicks the window lets each standard button's click take its default action, as
    // well as recording it.
    window.defaultClicks = true;
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    auto click = [&](const wchar_t* name) {
        const POINT p = CentreOf(window.Find(name));
        Press(hwnd, p, p);
        PumpMessages();
    };
    click(L"maxbtn");
    CHECK(::IsZoomed(hwnd));
    click(L"restorebtn");
    CHECK_FALSE(::IsZoomed(hwnd));
    click(L"minbtn");
    CHECK(::IsIconic(hwnd));
    ::ShowWindow(hwnd, SW_RESTORE);
    PumpMessages();
    click(L"closebtn");
    CHECK_FALSE(::IsWindow(hwnd));
    // All four clicks are recorded, although each also changed or ended the window.
    CHECK(window.clicks.size() == 4);
}

TEST_CASE("Return and Escape reach ResponseDefaultKeyEvent and are not consumed") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    // The focused button also sees the key once the loop dispatches it.
    const POINT inside = CentreOf(window.Find(L"testbtn"));
    Press(hwnd, inside, inside);
    window.clicks.clear();

    // PressKey posts each key, so it first meets the window's pre-message filter. That filter
    // hands Return and Escape to ResponseDefaultKeyEvent, which records them in `keys`, and lets
    // them through; Space is never recorded there.
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM(VK_SPACE)}) PressKey(hwnd, key);
    REQUIRE(window.keys.size() == 2);
    CHECK(window.keys[0] == VK_RETURN);
    CHECK(window.keys[1] == VK_ESCAPE);
    // Return and Space were dispatched after the filter: both clicked.
    CHECK(window.clicks.size() == 2);
    // Escape does not close the window while defaultKeys is left off.
    CHECK(::IsWindow(hwnd));
}

TEST_CASE("the default answer to Escape closes the window; to Return it does nothing") {
    TestWindow window(L"buttons.xml");
    // With defaultKeys the window keeps the default answer: Escape destroys the window and Return
    // leaves it open.
    window.defaultKeys = true;
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    PressKey(hwnd, VK_RETURN);
    CHECK(::IsWindow(hwnd));
    PressKey(hwnd, VK_ESCAPE);
    CHECK_FALSE(::IsWindow(hwnd));
    // Both keys were recorded before the default answer acted.
    CHECK(window.keys.size() == 2);
}

TEST_CASE("key messages meet the filters of their window and of every toolkit window above it") {
    TestWindow owner(L"buttons.xml");
    REQUIRE(owner.CreateShown() != nullptr);
    TestWindow owned(L"buttons.xml");
    HWND ownedHwnd = owned.CreateShown(owner.GetHWND());
    REQUIRE(ownedHwnd != nullptr);
    REQUIRE(::GetWindow(ownedHwnd, GW_OWNER) == owner.GetHWND());
    // A plain child window of the owned window: not a toolkit window itself.
    HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, ownedHwnd, nullptr,
                                   nullptr, nullptr);
    REQUIRE(child != nullptr);
    PumpMessages();

    // The key is posted to a plain child. The climb starts at the toolkit window that holds it and
    // goes on to that window's owner, and each window's base filter records it once.
    PressKey(child, VK_RETURN);
    CHECK(owned.keys.size() == 1);
    CHECK(owner.keys.size() == 1);

    // Doctest runs the test from the top for each subcase, so each subcase starts with fresh
    // windows and the checks above pass again first.
    SUBCASE("a filter that consumes the message stops the climb") {
        ConsumingFilter filter;
        owned.Manager().AddPreMessageFilter(&filter);
        // Filters run in the order they were added: the window base's own first.
        PressKey(child, VK_ESCAPE);
        CHECK(filter.seen == 1);
        CHECK(owned.keys.size() == 2);
        // The owned window's base filter still records Escape, then the consuming filter takes it.
        // So the owner's filters never see it and owner.keys stays at one.
        CHECK(owner.keys.size() == 1);
        owned.Manager().RemovePreMessageFilter(&filter);
    }
    SUBCASE("an accelerator translator sees key messages first and may consume them") {
        ConsumingTranslator translator;
        // The translator is registered through CPaintManagerUI's static call rather than on one
        // window, so it is removed right after the key and before any check.
        CPaintManagerUI::AddTranslateAccelerator(&translator);
        PressKey(child, VK_RETURN);
        CPaintManagerUI::RemoveTranslateAccelerator(&translator);
        CHECK(translator.seen == 1);
        // The translator took Return before any filter ran, so neither window recorded it this
        // time.
        CHECK(owned.keys.size() == 1);
        CHECK(owner.keys.size() == 1);
    }
    ::DestroyWindow(child);
}

TEST_CASE("key presses and releases, wheel turns, side buttons and commands inside a window meet its input preview "
          "first") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    TestWindow owned(L"buttons.xml");
    HWND ownedHwnd = owned.CreateShown(hwnd);
    REQUIRE(ownedHwnd != nullptr);
    // A page's windows: a child and a grandchild, no toolkit windows.
    HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd, nullptr, nullptr,
                                   nullptr);
    REQUIRE(child != nullptr);
    HWND grandchild = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child, nullptr,
                                        nullptr, nullptr);
    REQUIRE(grandchild != nullptr);
    PumpMessages();

    struct Case {
        const char* name;
        HWND target;
        UINT message;
        bool previewTakes;
        bool previewed;
        bool consumed;
    };
    // Previewed are key downs and ups, Alt key downs, wheel turns, side-button presses, releases
    // and double clicks, and application commands, when aimed at the preview's window or at a
    // window inside it. Not previewed are characters, Alt releases, Alt characters and left-button
    // presses, and neither are messages to an owned window or to no window.
    const Case cases[] = {
        {"key press to the window", hwnd, WM_KEYDOWN, true, true, true},
        {"key press to a grandchild", grandchild, WM_KEYDOWN, true, true, true},
        {"wheel turn to a grandchild", grandchild, WM_MOUSEWHEEL, true, true, true},
        {"wheel turn to the window", hwnd, WM_MOUSEWHEEL, true, true, true},
        {"declined key press goes on to the translators", child, WM_KEYDOWN, false, true, false},
        {"key release to a grandchild", grandchild, WM_KEYUP, true, true, true},
        {"Alt key press to a grandchild", grandchild, WM_SYSKEYDOWN, true, true, true},
        {"side-button press to a grandchild", grandchild, WM_XBUTTONDOWN, true, true, true},
        {"side-button release to a grandchild", grandchild, WM_XBUTTONUP, true, true, true},
        {"side-button double click to a grandchild", grandchild, WM_XBUTTONDBLCLK, true, true, true},
        {"posted application command to a grandchild", grandchild, WM_APPCOMMAND, true, true, true},
        {"declined Alt key press goes on to the translators", child, WM_SYSKEYDOWN, false, true, false},
        {"character is not previewed", grandchild, WM_CHAR, true, false, false},
        {"Alt key release is not previewed", grandchild, WM_SYSKEYUP, true, false, false},
        {"Alt character is not previewed", grandchild, WM_SYSCHAR, true, false, false},
        {"left-button press is not previewed", grandchild, WM_LBUTTONDOWN, true, false, false},
        {"owned window is not inside", ownedHwnd, WM_KEYDOWN, true, false, false},
        {"no window", nullptr, WM_KEYDOWN, true, false, false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        // A fresh preview and translator for each case, both removed before the checks, so a
        // failing case leaves nothing registered.
        RecordingPreview preview(hwnd, c.previewTakes);
        RecordingTranslator translator;
        UIMessageLoop::AddInputPreview(&preview);
        CPaintManagerUI::AddTranslateAccelerator(&translator);
        // The message is built by hand and given to Translate, not posted, so only the translate
        // stage runs and nothing is dispatched. The fields are window, message, wParam, lParam,
        // time and point.
        MSG msg = {c.target, c.message, 0, 0, 0, {0, 0}};
        const bool consumed = UIMessageLoop::Translate(&msg);
        CPaintManagerUI::RemoveTranslateAccelerator(&translator);
        UIMessageLoop::RemoveInputPreview(&preview);

        CHECK(consumed == c.consumed);
        CHECK(preview.seen == (c.previewed ? std::vector<UINT>{c.message} : std::vector<UINT>{}));
        // A key message the preview did not take goes on to the translators.
        const bool keyMessage = c.message >= WM_KEYFIRST && c.message <= WM_KEYLAST;
        // WM_KEYFIRST..WM_KEYLAST includes WM_CHAR, WM_SYSKEYUP and WM_SYSCHAR, so those
        // unpreviewed messages still reach the translator. The wheel, side-button,
        // application-command and left-button messages lie outside that range and never do.
        CHECK(translator.seen == (keyMessage && !c.consumed ? std::vector<UINT>{c.message} : std::vector<UINT>{}));
    }

    // A removed preview sees nothing.
    RecordingPreview removed(hwnd, true);
    UIMessageLoop::AddInputPreview(&removed);
    UIMessageLoop::RemoveInputPreview(&removed);
    MSG msg = {child, WM_KEYDOWN, 0, 0, 0, {0, 0}};
    // Nothing is registered now, so Translate reports the key as not consumed.
    CHECK_FALSE(UIMessageLoop::Translate(&msg));
    CHECK(removed.seen.empty());
    ::DestroyWindow(child);
}

namespace {

// A page's window that counts the application commands sent to it.
LRESULT CALLBACK CountingWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Counts through the int pointer that CreateCountingChild stores in GWLP_USERDATA. It returns
    // TRUE so the command counts as handled instead of going to DefWindowProcW, which passes
    // application commands on to the parent.
    if (msg == WM_APPCOMMAND) {
        ++*reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return TRUE;
    }
    return ::DefWindowProcW(window, msg, wParam, lParam);
}

HWND CreateCountingChild(HWND parent, int* count) {
    // Registers the class on the first call only; a failed registration is remembered, and every
    // later call then returns null.
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = CountingWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"McCountingChild";
        return ::RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    HWND child = ::CreateWindowExW(0, L"McCountingChild", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    // The counter is stored only after creation returns, and the int must outlive the window. The
    // test destroys the page before its counter goes out of scope.
    if (child != nullptr) ::SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(count));
    return child;
}

}  // namespace

TEST_CASE("application commands sent to a window inside a previewed window that had the focus meet the preview") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    // The command code sits in the high word of lParam, with zero in the low word; wParam names
    // the window the command came from.
    const LPARAM back = MAKELPARAM(0, APPCOMMAND_BROWSER_BACKWARD);
    struct Case {
        const char* name;
        bool previewTakes;
        bool focused;
        int reached;        // commands that reached the page's window
        size_t previewed;   // commands the preview saw
    };
    const Case cases[] = {
        {"taken", true, true, 0, 1},
        {"declined", false, true, 1, 1},
        {"to a window that never had the focus", true, false, 1, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        RecordingPreview preview(hwnd, c.previewTakes);
        UIMessageLoop::AddInputPreview(&preview);
        int reached = 0;
        HWND page = CreateCountingChild(hwnd, &reached);
        REQUIRE(page != nullptr);
        if (c.focused) {
            ::SetFocus(page);
            ::SetFocus(hwnd);   // the subclass stays when the focus leaves
        }
        ::SendMessageW(page, WM_APPCOMMAND, reinterpret_cast<WPARAM>(page), back);
        CHECK(reached == c.reached);
        CHECK(preview.seen.size() == c.previewed);
        UIMessageLoop::RemoveInputPreview(&preview);
        // Without the preview the command goes on.
        ::SendMessageW(page, WM_APPCOMMAND, reinterpret_cast<WPARAM>(page), back);
        // Once the preview is removed, every case reaches the page exactly once more.
        CHECK(reached == c.reached + 1);
        ::DestroyWindow(page);
    }
}

TEST_CASE("the pointer over a button is the hand cursor") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    ::SetForegroundWindow(hwnd);
    PumpMessages();
    struct Case {
        const wchar_t* control;
        bool hand;
    };
    for (const Case c : {Case{L"testbtn", true}, Case{L"plain", false}}) {
        INFO(Narrow(c.control));
        POINT p = CentreOf(window.Find(c.control));
        ::ClientToScreen(hwnd, &p);
        // WM_SETCURSOR carries no pointer position, so the pointer is moved to the control on
        // screen first.
        REQUIRE(::SetCursorPos(p.x, p.y));
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        const LRESULT answered = ::SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        CHECK((::GetCursor() == ::LoadCursorW(nullptr, IDC_HAND)) == c.hand);
        // A nonzero answer means the window set the cursor itself; over the label it answers zero.
        CHECK((answered != 0) == c.hand);
    }
}

TEST_CASE("resting the pointer on a control with a tooltip shows the standard tooltip window") {
    TestWindow window(L"buttons.xml");
    HWND hwnd = window.CreateShown();
    REQUIRE(hwnd != nullptr);
    PumpMessages();
    auto findToolTip = [&]() -> HWND {
        // Tooltip windows are top-level, so they are searched among all top-level windows of the
        // tooltips class and matched by owner.
        for (HWND w = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
             w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
            if (::GetWindow(w, GW_OWNER) == hwnd) return w;
        }
        return nullptr;
    };

    const POINT onButton = CentreOf(window.Find(L"testbtn"));
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(onButton));
    ::SendMessageW(hwnd, WM_MOUSEHOVER, 0, PointParam(onButton));
    HWND tip = findToolTip();
    REQUIRE(tip != nullptr);
    CHECK(::IsWindowVisible(tip));
    // A tooltip breaks lines only once a maximum tip width is set; 300 is the width the toolkit
    // gives it.
    CHECK(::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0) == 300);
    wchar_t text[80] = {};
    TOOLINFOW tool = {};
    // TTTOOLINFOW_V2_SIZE leaves out the newest field, so the query works across common-controls
    // versions. The tool is looked up with the window handle as its id, and wParam gives the
    // buffer length of 80 characters.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    // The line break survives as a CR LF pair, so the tip shows two lines.
    CHECK(std::wstring(text) == L"first line\r\nsecond line");

    // Moving on to a control without a tooltip hides it, and resting there shows none.
    const POINT onLabel = CentreOf(window.Find(L"plain"));
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(onLabel));
    ::SendMessageW(hwnd, WM_MOUSEHOVER, 0, PointParam(onLabel));
    CHECK_FALSE(::IsWindowVisible(tip));
}
