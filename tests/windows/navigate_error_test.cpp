// The error panel in process, with the stand-in browser: a page of the game
// window or the login page frame that cannot be reached shows the shell's
// panel in the browser's place, which tries the page again by itself and on
// request and gives the page back once a try completes.
#include <doctest/doctest.h>

#include <windows.h>
#include <downloadmgr.h>
#include <exdisp.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/shell_fixture.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/control.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/web_browser.h"
#include "windows/play_frame.h"
#include "windows/web_frame.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
// The address this program is stamped with as its login page.
constexpr wchar_t kLoginPage[] = L"http://127.0.0.1:1/login?client=pc";
// Status codes handed to FireNavigateError as the event's status. The page's own failure with
// kCannotConnect shows the panel, while kAborted and kTerminatedBind are among the statuses it
// leaves alone.
constexpr LONG kCannotConnect = static_cast<LONG>(0x800C0004u);
constexpr LONG kAborted = static_cast<LONG>(0x80004004u);
constexpr LONG kTerminatedBind = static_cast<LONG>(0x800C0018u);
// Where the frame stands on the screen, at the login web area's size.
constexpr int kFrameX = 40, kFrameY = 40, kFrameWidth = 601, kFrameHeight = 320;

// REQUIRE ends the test case when no control has this name, so no later check reads text through a
// null pointer.
std::wstring TextOf(WindowImplBase& window, const wchar_t* name) {
    CControlUI* control = Control(window, name);
    REQUIRE(control != nullptr);
    return control->GetText().GetData();
}

// The browser control is looked up by its name. A missing control, or one that AsWebBrowser does
// not accept, ends the test case here.
CWebBrowserUI* BrowserControl(WindowImplBase& window) {
    CWebBrowserUI* browser = AsWebBrowser(Control(window, L"WebBrowser"));
    REQUIRE(browser != nullptr);
    return browser;
}

// The panel's root: the control that took the browser's place.
CControlUI* PanelRoot(WindowImplBase& window) {
    // Starts from the panel's errorText and climbs parent by parent until it reaches a control
    // whose parent is the browser's parent. That ancestor is the control standing where the
    // browser stood. If errorText is not under that parent, the climb stops at the top and the
    // REQUIRE after the loop fails.
    CControlUI* root = Control(window, L"errorText");
    REQUIRE(root != nullptr);
    CControlUI* browser = BrowserControl(window);
    while (root->GetParent() != nullptr && root->GetParent() != browser->GetParent()) root = root->GetParent();
    REQUIRE(root->GetParent() == browser->GetParent());
    return root;
}

// The hit-test answer of `window` at a point of its client area.
LRESULT HitTestAt(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    // WM_NCHITTEST carries screen coordinates in lParam, so the client point is converted first.
    // MAKELPARAM packs x into the low word and y into the high word.
    return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y));
}

}  // namespace

// Known failure codes show a short cause text and an HTTP status shows as "HTTP n". Any other code
// shows in hexadecimal, as in 0x800C0007. The countdown starts at 5 seconds.
TEST_CASE("a failure of the game page shows the panel in the browser's place, with the cause in short") {
    struct Case {
        const char* label;
        LONG status;
        const wchar_t* detail;
    };
    // Each entry pairs the status raised for the page with the text errorDetail must show. The
    // label names the case in failure reports through CAPTURE.
    const Case cases[] = {
        {"connection refused", kCannotConnect, L"无法连接服务器"},
        {"connection timed out", static_cast<LONG>(0x800C000Bu), L"连接超时"},
        {"unknown host", static_cast<LONG>(0x800C0005u), L"找不到服务器"},
        {"service unavailable", 503, L"HTTP 503"},
        {"another download failure", static_cast<LONG>(0x800C0007u), L"0x800C0007"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.label);
        // A fresh window for each case, so no panel state or retry delay from one status carries
        // into the next.
        GameWindow game(kGameAddress);
        // Taken before the failure, while the browser is still laid out, so the check at the end
        // proves the panel took exactly the browser's rectangle.
        const UIRect browserArea = BrowserControl(game.Frame())->GetPos();
        // FireNavigateError returns true when Cancel came back set. The page's own failure is
        // taken and cancelled by the panel.
        CHECK(game.Browser()->FireNavigateError(kGameAddress, c.status));
        // Lets queued window and layout messages run before the panel's state and texts are read.
        PumpFor(100);
        CHECK(game.Frame().GetErrorPanel().IsShown());
        CHECK(TextOf(game.Frame(), L"errorText") == L"网络连接失败，请检查网络后重试");
        CHECK(TextOf(game.Frame(), L"errorDetail") == c.detail);
        CHECK(TextOf(game.Frame(), L"countdown") == L"5秒后自动重试");
        CHECK(TextOf(game.Frame(), L"retry") == L"重试");
        // Both the toolkit control and the page's native window must be hidden. A visible page
        // window would paint over the panel.
        CHECK_FALSE(BrowserControl(game.Frame())->IsVisible());
        CHECK_FALSE(::IsWindowVisible(PageWindow(game.Browser())));
        const UIRect panelArea = PanelRoot(game.Frame())->GetPos();
        CHECK(panelArea == browserArea);
    }
}

// An empty frame name means the top page and any other name means an inner frame. In every case
// Cancel must stay unset and the page must stay shown. That includes the 302 redirect status and
// the two stopped-navigation codes.
TEST_CASE("errors of inner frames and stopped navigations leave the page and Cancel alone") {
    struct Case {
        const char* label;
        const wchar_t* frame;
        LONG status;
    };
    const Case cases[] = {
        {"an inner frame cannot connect", L"news", kCannotConnect},
        {"an inner frame gets HTTP 404", L"ads", 404},
        {"the page's navigation was aborted", L"", kAborted},
        {"the page's navigation was replaced", L"", kTerminatedBind},
        {"a redirect status", L"", 302},
    };
    // One window serves every case, so an ignored error that left any state behind would show up
    // in the checks of a later case.
    GameWindow game(kGameAddress);
    for (const Case& c : cases) {
        CAPTURE(c.label);
        // False here means Cancel was not set, so the browser goes on with its own handling of the
        // error.
        CHECK_FALSE(game.Browser()->FireNavigateError(kGameAddress, c.status, c.frame));
        PumpFor(50);
        CHECK_FALSE(game.Frame().GetErrorPanel().IsShown());
        CHECK(BrowserControl(game.Frame())->IsVisible());
        CHECK(::IsWindowVisible(PageWindow(game.Browser())));
    }
}

// A retry goes to the address the failure reported, not the start address. The panel stays up with
// "retrying" until the try completes. A try that fails again doubles the wait from 5 to 10
// seconds.
TEST_CASE("重试 and the reload button try the remembered address at once; a failed try waits longer") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    // This differs from kGameAddress by its query, so the checks can tell the remembered failing
    // address from the address the window started at.
    const std::wstring failed = L"http://127.0.0.1:1/start?client=pc&server=2";
    REQUIRE(browser->FireNavigateError(failed.c_str(), kCannotConnect));

    REQUIRE(Click(game.Frame(), L"retry"));
    REQUIRE_FALSE(browser->navigations.empty());
    CHECK(browser->navigations.back() == failed);
    // Clicking retry does not hide the panel. Only a completion of the try brings the page back.
    CHECK(TextOf(game.Frame(), L"countdown") == L"正在重试…");
    CHECK(game.Frame().GetErrorPanel().IsShown());

    // A second failure during the try replaces the cause text and moves the next automatic try
    // from 5 to 10 seconds.
    CHECK(browser->FireNavigateError(failed.c_str(), 503));
    CHECK(TextOf(game.Frame(), L"errorDetail") == L"HTTP 503");
    CHECK(TextOf(game.Frame(), L"countdown") == L"10秒后自动重试");

    // The reload button must add exactly one navigation, which is counted from here.
    const size_t before = browser->navigations.size();
    REQUIRE(Click(game.Frame(), L"refreshbtn"));
    CHECK(browser->navigations.size() == before + 1);
    CHECK(browser->navigations.back() == failed);
    // refreshLevels records refresh calls on the browser. An empty list shows the reload button
    // navigated to the remembered address instead of refreshing.
    CHECK(browser->refreshLevels.empty());   // not a reload of whatever page the browser holds
}

// With an empty failure address there is nothing remembered, so retry falls back to the address
// the game window was opened with.
TEST_CASE("a failure reported without an address tries the page the browser started with") {
    GameWindow game(kGameAddress);
    REQUIRE(game.Browser()->FireNavigateError(L"", kCannotConnect));
    REQUIRE(Click(game.Frame(), L"retry"));
    CHECK(game.Browser()->navigations.back() == kGameAddress);
}

// The countdown must show 4 within 3 seconds. The automatic try must go out between 4.5 and 7
// seconds after the failure, which allows for pumping jitter around the nominal 5.
TEST_CASE("the first automatic try comes after about 5 seconds, counted down second by second") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    const size_t before = browser->navigations.size();
    const DWORD start = ::GetTickCount();
    REQUIRE(browser->FireNavigateError(kGameAddress, kCannotConnect));
    CHECK(PumpUntil([&] { return TextOf(game.Frame(), L"countdown") == L"4秒后自动重试"; }, 3000));
    // PumpUntil pumps messages until the predicate holds or the timeout in milliseconds runs out,
    // and reports which came first. Ten seconds leaves room beyond the 7-second upper bound
    // checked below.
    REQUIRE(PumpUntil([&] { return browser->navigations.size() > before; }, 10000));
    // DWORD subtraction stays correct even if the tick count wraps between the two readings.
    const DWORD elapsed = ::GetTickCount() - start;
    CHECK(elapsed >= 4500);
    CHECK(elapsed <= 7000);
    CHECK(browser->navigations.back() == kGameAddress);
    // Once the automatic try has gone out, the countdown text changes to "retrying" and stops
    // counting.
    CHECK(TextOf(game.Frame(), L"countdown") == L"正在重试…");
}

TEST_CASE("a try that completes brings the page back, and the schedule starts over") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    REQUIRE(browser->FireNavigateError(kGameAddress, kCannotConnect));
    PumpFor(200);
    // A patch at the panel's top-left, clear of its texts: the panel's colour.
    const UIRect panel = PanelRoot(game.Frame())->GetPos();
    // The top byte of the background colour is masked off so the comparison covers only red, green
    // and blue.
    const uint32_t panelColour = PanelRoot(game.Frame())->GetBkColor() & 0x00FFFFFFu;
    // A 40-by-10 patch, 4 pixels in from the panel's top-left corner, where no text is drawn.
    const RECT patch = {panel.left + 4, panel.top + 4, panel.left + 44, panel.top + 14};
    const systest::Pixels shown = systest::CaptureClientArea(game.Handle(), patch);
    // A capture that did not get the full width would make the count below meaningless, so the
    // test stops here.
    REQUIRE(shown.width == 40);
    CHECK(shown.CountOtherThan(panelColour) == 0);

    // A completion heard before the try began is not the try's.
    browser->FireNavigateComplete2(kGameAddress);
    CHECK(game.Frame().GetErrorPanel().IsShown());
    // The ignored completion leaves the first wait of 5 seconds in place.
    CHECK(TextOf(game.Frame(), L"countdown") == L"5秒后自动重试");

    REQUIRE(Click(game.Frame(), L"retry"));
    // The completion now follows the panel's own try, so it counts and the page comes back.
    browser->CompleteNavigation(L"Game");
    PumpFor(200);
    CHECK_FALSE(game.Frame().GetErrorPanel().IsShown());
    CHECK(BrowserControl(game.Frame())->IsVisible());
    CHECK(::IsWindowVisible(PageWindow(game.Browser())));
    const systest::Pixels back = systest::CaptureClientArea(game.Handle(), patch);
    REQUIRE(back.width == 40);
    // Every captured pixel must differ from the panel colour. A single panel-coloured pixel would
    // mean the panel still shows through.
    CHECK(back.CountOtherThan(panelColour) == back.data.size());   // the page covers the panel's place again

    // After a recovery, a new failure waits 5 seconds again, not the 10 reached earlier.
    REQUIRE(browser->FireNavigateError(kGameAddress, kCannotConnect));
    CHECK(TextOf(game.Frame(), L"countdown") == L"5秒后自动重试");
}

TEST_CASE("the login page frame shows the panel, does not drag from it, and its try is never handed off") {
    // With an empty keyword every navigation the frame hears would open the
    // game; the try of a failed login page must not.
    KeywordOverride empty(L"");
    // The frame is shown at 40,40 with a size of 601 by 320, as the file's constants give.
    StandaloneFrame frame;
    FakeBrowser* browser = frame.ShowAt(kFrameX, kFrameY, kFrameWidth, kFrameHeight);
    // A client point near the top-left. While the login page shows, the frame answers HTCAPTION
    // there, so the frame can be dragged from that spot.
    const POINT inCaption = {20, 20};
    CHECK(HitTestAt(frame.Handle(), inCaption) == HTCAPTION);

    REQUIRE(browser->FireNavigateError(kLoginPage, kCannotConnect));
    PumpFor(100);
    CHECK(frame.Frame().GetErrorPanel().IsShown());
    {
        const uint32_t panelColour = PanelRoot(frame.Frame())->GetBkColor() & 0x00FFFFFFu;
        // Measured from the client origin, so the panel must fill the frame's top-left corner the
        // way the page did.
        const systest::Pixels shown = systest::CaptureClientArea(frame.Handle(), RECT{4, 4, 44, 14});
        REQUIRE(shown.width == 40);
        CHECK(shown.CountOtherThan(panelColour) == 0);
    }
    CHECK(TextOf(frame.Frame(), L"errorDetail") == L"无法连接服务器");
    // While the panel is shown, the same point is plain client area, so a press there does not
    // drag the frame.
    CHECK(HitTestAt(frame.Handle(), inCaption) == HTCLIENT);

    REQUIRE(Click(frame.Frame(), L"retry"));
    // The retry goes to the login page. It is not cancelled, and despite the empty keyword no game
    // window is opened for it.
    CHECK(browser->navigations.back() == kLoginPage);
    CHECK(browser->cancelled.empty());
    CHECK(frame.Frame().GetPlayFrame() == nullptr);

    // Once the login page completes, the panel hides, the page window shows again and the caption
    // area drags the frame once more.
    browser->CompleteNavigation(L"Login");
    PumpFor(100);
    CHECK_FALSE(frame.Frame().GetErrorPanel().IsShown());
    CHECK(::IsWindowVisible(PageWindow(browser)));
    CHECK(HitTestAt(frame.Handle(), inCaption) == HTCAPTION);
}

// Once a game window exists, the login page frame neither shows the panel nor sets Cancel. Its
// page's failures are left to the browser.
TEST_CASE("after the hand-off the hidden login page frame ignores errors of its page") {
    StandaloneFrame frame;
    FakeBrowser* browser = frame.ShowAt(kFrameX, kFrameY, kFrameWidth, kFrameHeight);
    // A navigation to the game's address is what hands the frame off and creates the play frame.
    REQUIRE(browser->FireBeforeNavigate2(kGameAddress));
    REQUIRE(frame.Frame().GetPlayFrame() != nullptr);
    CHECK_FALSE(browser->FireNavigateError(kLoginPage, kCannotConnect));
    // Long enough for the countdown to have ticked at least once, had a panel started.
    PumpFor(1500);
    CHECK_FALSE(frame.Frame().GetErrorPanel().IsShown());
    // Only the two navigations made while showing the frame, so no try of the login page went out.
    CHECK(browser->navigations == std::vector<std::wstring>{L"about:blank", kLoginPage});
}

// Every case runs in the game window and again in the login page frame. Only a completion after a
// failed try leaves the panel up.
TEST_CASE("a try counts wherever it lands, in both windows, unless it failed first") {
    // The browser reports the address it finally landed on, after server
    // redirects and normalisation, not the one it was sent to.
    struct Case {
        const char* label;
        const wchar_t* failed;   // the address the failure reported ("" for none)
        const wchar_t* landed;
        bool errorFirst;         // the try failed before a completion came
        bool pageBack;
    };
    const Case cases[] = {
        {"the same address", L"http://127.0.0.1:1/login", L"http://127.0.0.1:1/login", false, true},
        {"redirected to https", L"http://127.0.0.1:1/login", L"https://127.0.0.1:1/login", false, true},
        {"redirected to a trailing slash", L"http://127.0.0.1:1/login", L"http://127.0.0.1:1/login/", false, true},
        {"normalised start page", L"", L"http://127.0.0.1:1/", false, true},
        {"somewhere else entirely", L"http://127.0.0.1:1/login", L"http://127.0.0.1:2/maintenance", false, true},
        {"the try failed, then a page completed", L"http://127.0.0.1:1/login", L"http://127.0.0.1:1/login",
         true, false},
    };
    // One sequence for both windows: a failure, a click on retry, an optional second failure, then
    // a completion at the landed address.
    auto check = [](const Case& c, WindowImplBase& window, FakeBrowser* browser, const CNavigateErrorPanel& panel) {
        REQUIRE(browser->FireNavigateError(c.failed, kCannotConnect));
        REQUIRE(Click(window, L"retry"));
        // The second failure ends the try. The completion that follows is not counted, and the
        // wait moves to 10 seconds.
        if (c.errorFirst) REQUIRE(browser->FireNavigateError(c.failed, kCannotConnect));
        browser->FireNavigateComplete2(c.landed);
        PumpFor(50);
        CHECK(panel.IsShown() == !c.pageBack);
        CHECK(BrowserControl(window)->IsVisible() == c.pageBack);
        CHECK(::IsWindowVisible(PageWindow(browser)) == (c.pageBack ? TRUE : FALSE));
        // A recovered page keeps the "retrying" text from the click. A failed try shows the
        // doubled wait.
        CHECK(TextOf(window, L"countdown") == (c.pageBack ? L"正在重试…" : L"10秒后自动重试"));
    };
    for (const Case& c : cases) {
        CAPTURE(c.label);
        {
            GameWindow game(kGameAddress);
            check(c, game.Frame(), game.Browser(), game.Frame().GetErrorPanel());
        }
        {
            StandaloneFrame frame;
            FakeBrowser* browser = frame.ShowAt(kFrameX, kFrameY, kFrameWidth, kFrameHeight);
            check(c, frame.Frame(), browser, frame.Frame().GetErrorPanel());
            // A completion of the login frame's try never hands off to the game.
            CHECK(frame.Frame().GetPlayFrame() == nullptr);
        }
    }
}

namespace {

// While it lives, every game window ("qelvo" titled "qelvo") this thread
// tries to create is refused before its first message.
class RefuseGameWindows {
public:
    // A CBT hook for this thread alone, installed for the object's lifetime. Returning nonzero for
    // HCBT_CREATEWND makes the window's creation fail.
    RefuseGameWindows() : m_hook(::SetWindowsHookExW(WH_CBT, &Refuse, nullptr, ::GetCurrentThreadId())) {
        REQUIRE(m_hook);
    }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
            // lpszName may hold a resource ordinal rather than a pointer, so it is tested before a
            // string is built from it. Only top-level windows are refused, because WS_CHILD
            // windows pass.
            if (create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName) &&
                std::wstring(create->lpszName) == L"qelvo" && (create->style & WS_CHILD) == 0) {
                return 1;
            }
        }
        // Every other hook event, and every other window, is passed on unchanged.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    ScopedHook m_hook;
};

}  // namespace

// The hook lives only in the inner block, so the later hand-off can create its window.
TEST_CASE("a hand-off whose game window cannot be created leaves the login page's panel working") {
    StandaloneFrame frame;
    FakeBrowser* browser = frame.ShowAt(kFrameX, kFrameY, kFrameWidth, kFrameHeight);
    {
        RefuseGameWindows refuse;
        // Cancel is still set even though the game window could not be created.
        CHECK(browser->FireBeforeNavigate2(kGameAddress));
    }
    REQUIRE(frame.Frame().GetPlayFrame() == nullptr);
    // With no play frame, the frame still handles its page's failures with the panel and the usual
    // first wait.
    CHECK(browser->FireNavigateError(kLoginPage, kCannotConnect));
    PumpFor(100);
    CHECK(frame.Frame().GetErrorPanel().IsShown());
    CHECK(TextOf(frame.Frame(), L"countdown") == L"5秒后自动重试");

    // A later hand-off that works stops it for good.
    REQUIRE(browser->FireBeforeNavigate2(kGameAddress));
    // Once a game window exists, the panel is hidden and later failures of the login page are left
    // alone.
    REQUIRE(frame.Frame().GetPlayFrame() != nullptr);
    CHECK_FALSE(frame.Frame().GetErrorPanel().IsShown());
    CHECK_FALSE(browser->FireNavigateError(kLoginPage, kCannotConnect));
}

namespace {

// A window's own handler that answers every operation in a way of its own:
// a distinctive HRESULT, distinctive out-parameters and Cancel set, and
// records what it heard.
class AnsweringWindow : public CWebBrowserEventHandler {
public:
    // Distinct objects whose addresses stand for the out-parameters.
    static inline int marks[5] = {};
    // A success-severity HRESULT with FACILITY_ITF and code 0x700 plus the slot, so each slot
    // differs from the others and from S_OK. A forwarded result can then be told from one the
    // stage made itself.
    static HRESULT Answer(int slot) { return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x700 + slot); }

    void BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT_BOOL* cancel) override {
        // Records the event and its address, then sets Cancel, so the test can see that the
        // window's answer came back through the stage.
        Heard(L"BeforeNavigate2 " + std::wstring(EventAddress(url).GetData()));
        *cancel = VARIANT_TRUE;
    }
    void NavigateError(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT_BOOL* cancel) override {
        Heard(L"NavigateError " + std::wstring(EventAddress(url).GetData()));
        *cancel = VARIANT_TRUE;
    }
    void NavigateComplete2(IDispatch*, VARIANT* url, const CUIString& controlName) override {
        Heard(L"NavigateComplete2 " + std::wstring(EventAddress(url).GetData()) + L" " + controlName.GetData());
    }
    void ProgressChange(LONG progress, LONG progressMax) override {
        Heard(L"ProgressChange " + std::to_wstring(progress) + L"/" + std::to_wstring(progressMax));
    }
    void NewWindow3(IDispatch**, VARIANT_BOOL* cancel, DWORD flags, BSTR, BSTR url) override {
        Heard(L"NewWindow3 " + std::wstring(url) + L" " + std::to_wstring(flags));
        *cancel = VARIANT_TRUE;
    }
    void CommandStateChange(LONG command, VARIANT_BOOL enable) override {
        Heard(L"CommandStateChange " + std::to_wstring(command) + L" " + std::to_wstring(enable));
    }
    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return Said(L"ShowContextMenu", 1); }
    HRESULT GetHostInfo(DOCHOSTUIINFO* info) override {
        // A value the site would not write by itself, so the test can tell the window's answer
        // reached the caller.
        info->dwFlags = 0x5A5A;
        return Said(L"GetHostInfo", 2);
    }
    HRESULT ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                   IOleInPlaceUIWindow*) override {
        return Said(L"ShowUI", 3);
    }
    HRESULT HideUI() override { return Said(L"HideUI", 4); }
    HRESULT UpdateUI() override { return Said(L"UpdateUI", 5); }
    HRESULT EnableModeless(BOOL) override { return Said(L"EnableModeless", 6); }
    HRESULT OnDocWindowActivate(BOOL) override { return Said(L"OnDocWindowActivate", 7); }
    HRESULT OnFrameWindowActivate(BOOL) override { return Said(L"OnFrameWindowActivate", 8); }
    HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return Said(L"ResizeBorder", 9); }
    HRESULT TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return Said(L"TranslateAccelerator", 10); }
    HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        *key = reinterpret_cast<LPOLESTR>(&marks[0]);
        return Said(L"GetOptionKeyPath", 11);
    }
    HRESULT GetDropTarget(IDropTarget*, IDropTarget** replacement) override {
        *replacement = reinterpret_cast<IDropTarget*>(&marks[1]);
        return Said(L"GetDropTarget", 12);
    }
    HRESULT GetExternal(IDispatch** external) override {
        *external = reinterpret_cast<IDispatch*>(&marks[2]);
        return Said(L"GetExternal", 13);
    }
    HRESULT TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override {
        *translated = reinterpret_cast<LPWSTR>(&marks[3]);
        return Said(L"TranslateUrl", 14);
    }
    HRESULT FilterDataObject(IDataObject*, IDataObject** replacement) override {
        *replacement = reinterpret_cast<IDataObject*>(&marks[4]);
        return Said(L"FilterDataObject", 15);
    }
    HRESULT Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR, UINT) override {
        return Said(L"Download", 16);
    }

    // Each event or question heard, in arrival order. The test clears it before each one.
    std::vector<std::wstring> heard;

private:
    void Heard(const std::wstring& what) { heard.push_back(what); }
    // Records the call's name and returns the slot's distinctive HRESULT.
    HRESULT Said(const wchar_t* what, int slot) {
        Heard(what);
        return Answer(slot);
    }
};

}  // namespace

// A second panel is attached with the answering window as its handler and becomes the control's
// event handler. The control is handed back to the window's own panel at the end.
TEST_CASE("the panel stage hands every event and question it does not take to the window, unchanged") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    CWebBrowserUI* control = BrowserControl(game.Frame());
    AnsweringWindow window;
    CNavigateErrorPanel panel;
    panel.Attach(game.Handle(), ManagerOf(game.Frame()), control, window);
    REQUIRE(control->GetWebBrowserEventHandler() == &panel);

    // Questions reach the stage the way the browser sends them. Host-UI questions come through the
    // client site's IDocHostUIHandler, and Download comes through the download manager the site's
    // service provider hands out.
    ScopedComPtr<IOleClientSite> site(browser->ClientSite());
    REQUIRE(site);
    const ScopedComQIPtr<IDocHostUIHandler> host(site.Get());
    REQUIRE(host);
    const ScopedComQIPtr<IServiceProvider> services(site.Get());
    REQUIRE(services);
    ScopedComPtr<IDownloadManager> downloads;
    REQUIRE(services->QueryService(__uuidof(IDownloadManager), __uuidof(IDownloadManager), downloads.PutVoid()) ==
            S_OK);

    using Mark = const void*;
    const auto mark = [](int i) -> Mark { return &AnsweringWindow::marks[i]; };
    LPOLESTR key = nullptr;
    IDropTarget* dropTarget = nullptr;
    IDispatch* external = nullptr;
    LPWSTR translated = nullptr;
    IDataObject* dataObject = nullptr;
    // A writable array, because TranslateUrl takes a non-const LPWSTR.
    wchar_t address[] = L"http://127.0.0.1:1/x";
    DOCHOSTUIINFO info = {};
    // Each question gives its call, the slot whose HRESULT must come back, and an optional check
    // that the window's out-parameter reached the caller.
    struct Question {
        const wchar_t* name;
        std::function<HRESULT()> ask;
        int slot;
        std::function<bool()> outAsLeft;   // null: no out-parameter
    };
    const Question questions[] = {
        {L"ShowContextMenu", [&] { return host->ShowContextMenu(0, nullptr, nullptr, nullptr); }, 1, nullptr},
        // The browser's site answers this one itself; the stage still hands it on.
        {L"GetHostInfo", [&] { return panel.GetHostInfo(&info); }, 2, [&] { return info.dwFlags == 0x5A5A; }},
        {L"ShowUI", [&] { return host->ShowUI(0, nullptr, nullptr, nullptr, nullptr); }, 3, nullptr},
        {L"HideUI", [&] { return host->HideUI(); }, 4, nullptr},
        {L"UpdateUI", [&] { return host->UpdateUI(); }, 5, nullptr},
        {L"EnableModeless", [&] { return host->EnableModeless(TRUE); }, 6, nullptr},
        {L"OnDocWindowActivate", [&] { return host->OnDocWindowActivate(TRUE); }, 7, nullptr},
        {L"OnFrameWindowActivate", [&] { return host->OnFrameWindowActivate(TRUE); }, 8, nullptr},
        {L"ResizeBorder", [&] { return host->ResizeBorder(nullptr, nullptr, TRUE); }, 9, nullptr},
        {L"TranslateAccelerator", [&] { return host->TranslateAccelerator(nullptr, nullptr, 0); }, 10, nullptr},
        {L"GetOptionKeyPath", [&] { return host->GetOptionKeyPath(&key, 0); }, 11,
         [&] { return Mark(key) == mark(0); }},
        {L"GetDropTarget", [&] { return host->GetDropTarget(nullptr, &dropTarget); }, 12,
         [&] { return Mark(dropTarget) == mark(1); }},
        {L"GetExternal", [&] { return host->GetExternal(&external); }, 13, [&] { return Mark(external) == mark(2); }},
        {L"TranslateUrl", [&] { return host->TranslateUrl(0, address, &translated); }, 14,
         [&] { return Mark(translated) == mark(3); }},
        {L"FilterDataObject", [&] { return host->FilterDataObject(nullptr, &dataObject); }, 15,
         [&] { return Mark(dataObject) == mark(4); }},
        {L"Download",
         [&] { return downloads->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, CP_UTF8); }, 16,
         nullptr},
    };
    // Every question must reach the window exactly once, return the window's HRESULT unchanged and
    // leave the window's out-parameter in the caller's variable.
    for (const Question& q : questions) {
        CAPTURE(std::wstring(q.name));
        window.heard.clear();
        CHECK(q.ask() == AnsweringWindow::Answer(q.slot));
        CHECK(window.heard == std::vector<std::wstring>{q.name});
        if (q.outAsLeft) CHECK(q.outAsLeft());
    }

    const std::wstring page = L"http://127.0.0.1:1/elsewhere";
    struct Event {
        const char* label;
        std::function<bool()> raise;   // true when Cancel came back set
        bool cancelled;
        std::vector<std::wstring> heard;
    };
    // The flags 0x10002 show in decimal as 65538. CSC_NAVIGATEBACK is 2, and true arrives as
    // VARIANT_TRUE, printed as -1. The entries run in order, and the last three depend on it: the
    // page's failure is taken, then RetryNow sends the try, then the completion is passed on and
    // also brings the page back.
    const Event events[] = {
        {"a navigation of the page", [&] { return browser->FireBeforeNavigate2(page.c_str()); }, true,
         {L"BeforeNavigate2 " + page}},
        {"an inner frame's failure", [&] { return browser->FireNavigateError(page.c_str(), kCannotConnect, L"ads"); },
         true, {L"NavigateError " + page}},
        {"a stopped navigation", [&] { return browser->FireNavigateError(page.c_str(), kAborted); }, true,
         {L"NavigateError " + page}},
        {"a completed navigation", [&] { browser->FireNavigateComplete2(page.c_str()); return false; }, false,
         {L"NavigateComplete2 " + page + L" WebBrowser"}},
        {"a new window", [&] { return browser->FireNewWindow3(page.c_str(), 0x10002); }, true,
         {L"NewWindow3 " + page + L" 65538"}},
        {"a command state", [&] { browser->FireCommandStateChange(CSC_NAVIGATEBACK, true); return false; }, false,
         {L"CommandStateChange 2 -1"}},
        {"progress (the control drops it; the stage does not)", [&] { panel.ProgressChange(1, 2); return false; },
         false, {L"ProgressChange 1/2"}},
        // What the panel takes itself goes no further.
        {"a failure of the page itself", [&] { return browser->FireNavigateError(page.c_str(), kCannotConnect); },
         true, {}},
        {"the panel's own try", [&] { panel.RetryNow(); return false; }, false, {}},
        {"the try completing", [&] { browser->FireNavigateComplete2(page.c_str()); return false; }, false,
         {L"NavigateComplete2 " + page + L" WebBrowser"}},
    };
    // Cancel as it came back, and everything the window heard, are compared for each event after
    // the recorded list is cleared.
    for (const Event& e : events) {
        CAPTURE(e.label);
        window.heard.clear();
        CHECK(e.raise() == e.cancelled);
        CHECK(window.heard == e.heard);
    }
    // RetryNow went to the failed page's address, which the completion then matched.
    CHECK(browser->navigations.back() == page);   // the try went out
    CHECK_FALSE(panel.IsShown());                 // and its completion brought the page back

    // The window's own panel takes the browser's events again for the rest.
    control->SetWebBrowserEventHandler(const_cast<CNavigateErrorPanel*>(&game.Frame().GetErrorPanel()));
}
