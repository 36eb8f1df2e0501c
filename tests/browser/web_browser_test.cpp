// The web browser control hosting Wine's WebBrowser. Wine has no HTML engine
// here: navigations are announced (BeforeNavigate2) and fetched, and end in
// NavigateError, never in NavigateComplete2; those events are raised on the
// control's site directly where a test needs them.
#include <doctest/doctest.h>

#include <downloadmgr.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>

#include "tests/browser/browser_fixture.h"
#include "tests/support/variants.h"

namespace {

using Attributes = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// The attributes of the shipped layouts, in their order.
const Attributes kShippedAttributes = {
    {L"name", L"WebBrowser"}, {L"clsid", kWebBrowserClsidText}, {L"autonavi", L"true"}, {L"delaycreate", L"true"}};

// The command group in which documents report script errors.
constexpr GUID kDocHostCommandGroup = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};

// Two rectangles that differ in position and size, so a move from one to the other shows on every
// edge.
const UIRect kFirstRect{10, 20, 310, 220};
const UIRect kSecondRect{40, 30, 240, 330};

// The rectangle of `child` in the client coordinates of `parent`.
RECT RectIn(HWND parent, HWND child) {
    // GetWindowRect gives screen coordinates; mapping the rectangle's two corners as points from
    // the desktop into `parent` gives client coordinates.
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Each edge is checked on its own, so a failure names the edge that is off.
void CheckPlacedOn(HWND parent, HWND child, const UIRect& expected) {
    const RECT actual = RectIn(parent, child);
    CHECK(actual.left == expected.left);
    CHECK(actual.top == expected.top);
    CHECK(actual.right == expected.right);
    CHECK(actual.bottom == expected.bottom);
}

// A BSTR owned for the length of a test.
class Text {
public:
    // Holds the only reference to the BSTR; copying is deleted so it is freed exactly once.
    explicit Text(const wchar_t* text) : m_text(SysAllocString(text)) {}
    ~Text() { SysFreeString(m_text); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};

// The VARIANT borrows the BSTR: it must not be cleared, and must not be used after `text` is gone.
VARIANT MakeBstr(const Text& text) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = text.Get();
    return v;
}

// A created browser at kFirstRect with a recording handler, for the tests of
// the site.
struct CreatedBrowser {
    TestHostWindow window;
    RecordingHandler handler;
    std::unique_ptr<CWebBrowserUI> browser;
    // One reference to the client site, taken once the browser is created; null if creation
    // failed, which the tests REQUIRE against.
    IOleClientSite* site = nullptr;

    CreatedBrowser() {
        // The layout name "GameBrowser" is what NavigateComplete2 must report.
        browser = MakeBrowser(window, {{L"name", L"GameBrowser"}});
        browser->SetWebBrowserEventHandler(&handler);
        browser->SetPos(kFirstRect);
        site = SiteOf(*browser);
    }
    // The site reference is dropped before the control goes, and the control before the handler
    // and window it uses.
    ~CreatedBrowser() {
        if (site) site->Release();
        browser.reset();
    }

    // Returns the site's interface with a reference the caller releases, or null when there is no
    // site or the site lacks the interface.
    template <class T>
    T* SiteAs(REFIID iid) {
        T* out = nullptr;
        if (!site || FAILED(site->QueryInterface(iid, reinterpret_cast<void**>(&out)))) return nullptr;
        return out;
    }
};

}  // namespace

// The shipped attributes ask for late creation, so nothing exists until SetPos; the browser then
// becomes a shown child of the host window on the control's rectangle, and a second SetPos moves
// the same instance.
TEST_CASE("the browser is created at the first layout pass and kept on the control's rectangle") {
    TestHostWindow window;
    auto browser = MakeBrowser(window, kShippedAttributes);

    CHECK(browser->GetWebBrowser2() == nullptr);
    CHECK(browser->GetControlWindow() == nullptr);

    browser->SetPos(kFirstRect);
    REQUIRE(browser->GetWebBrowser2() != nullptr);
    HWND browserWindow = browser->GetControlWindow();
    REQUIRE(browserWindow != nullptr);
    CHECK(GetAncestor(browserWindow, GA_PARENT) == window.Handle());
    CHECK(IsShown(browserWindow));
    CheckPlacedOn(window.Handle(), browserWindow, kFirstRect);

    IWebBrowser2* first = browser->GetWebBrowser2();
    browser->SetPos(kSecondRect);
    CHECK(browser->GetWebBrowser2() == first);  // created once
    CheckPlacedOn(window.Handle(), browserWindow, kSecondRect);
}

// A WM_PAINT routed through the manager runs the layout; as the root control, the browser takes
// the whole client area.
TEST_CASE("in a window, the browser is created by the first paint's layout pass and fills the client area") {
    TestHostWindow window;
    CWebBrowserUI* browser = new CWebBrowserUI;
    for (const auto& attribute : kShippedAttributes) browser->SetAttribute(attribute.first, attribute.second);
    // The manager owns the control from here, so the test never deletes it.
    window.Manager().AttachDialog(browser);  // the manager owns it now
    CHECK(browser->GetWebBrowser2() == nullptr);

    LRESULT result = 0;
    window.Manager().MessageHandler(WM_PAINT, 0, 0, result);

    REQUIRE(browser->GetWebBrowser2() != nullptr);
    RECT client{};
    GetClientRect(window.Handle(), &client);
    CheckPlacedOn(window.Handle(), browser->GetControlWindow(), UIRect{0, 0, client.right, client.bottom});
}

// Late creation is on unless delaycreate is exactly "true" is absent... rather, it is off only
// when delaycreate is set to text other than "true" ("TRUE" counts as off), and with it off the
// browser exists once the host and attributes are set, in either order. A layout pass creates it
// in every case.
TEST_CASE("late creation decides whether the browser exists before the first layout pass") {
    struct Case {
        const char* what;
        Attributes attributes;
        bool createdBeforeLayout;
    };
    const Case cases[] = {
        {"shipped order", kShippedAttributes, false},
        {"default is late", {{L"clsid", kWebBrowserClsidText}}, false},
        {"off, then the class", {{L"delaycreate", L"false"}, {L"clsid", kWebBrowserClsidText}}, true},
        {"class, then switched off", {{L"clsid", kWebBrowserClsidText}, {L"delaycreate", L"false"}}, true},
        {"off without a class: the default class", {{L"delaycreate", L"false"}}, true},
        {"only the exact text true is true", {{L"delaycreate", L"TRUE"}}, true},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        TestHostWindow window;
        auto browser = MakeBrowser(window, c.attributes);
        CHECK((browser->GetWebBrowser2() != nullptr) == c.createdBeforeLayout);
        browser->SetPos(kFirstRect);
        CHECK(browser->GetWebBrowser2() != nullptr);
    }
}

// Attributes set before there is a host: with late creation off, SetHost itself creates the
// browser; with it on, creation waits for layout.
TEST_CASE("a browser built before it has a window is created when it joins one, unless late") {
    struct Case {
        const wchar_t* delayCreate;
        bool createdOnJoining;
    };
    const Case cases[] = {{L"false", true}, {L"true", false}};
    for (const Case& c : cases) {
        CAPTURE(c.createdOnJoining);
        TestHostWindow window;
        CWebBrowserUI browser;
        browser.SetAttribute(L"delaycreate", c.delayCreate);
        browser.SetAttribute(L"clsid", kWebBrowserClsidText);
        CHECK(browser.GetWebBrowser2() == nullptr);
        browser.SetHost(&window.Manager(), nullptr);
        CHECK((browser.GetWebBrowser2() != nullptr) == c.createdOnJoining);
    }
}

// The start navigations are made before the events are connected (the order
// of the calls is checked with the stand-in, browser_document_test.cpp), so
// the handler does not hear what the browser reports while Navigate2 runs.
// Wine does so for about:blank, its first page; the home page, asked for
// while the browser has a page, Wine reports later from its message queue,
// when the events are connected.
TEST_CASE("auto-navigation fetches the home page only with both set, and the handler never hears about:blank") {
    struct Case {
        const char* what;
        Attributes attributes;
        const wchar_t* homePage;  // set from code, as the windows do
        bool navigates;
    };
    // Only autonavi exactly "true" together with a home page, given in code or as an attribute,
    // starts a fetch.
    const Case cases[] = {
        {"autonavi and a home page", {{L"autonavi", L"true"}}, kUnservedPage, true},
        {"home page from the attribute", {{L"autonavi", L"true"}, {L"homepage", kUnservedPage}}, nullptr, true},
        {"autonavi without a home page", {{L"autonavi", L"true"}}, nullptr, false},
        {"a home page without autonavi", {}, kUnservedPage, false},
        {"autonavi is off unless exactly true", {{L"autonavi", L"yes"}}, kUnservedPage, false},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        TestHostWindow window;
        RecordingHandler handler;
        auto browser = MakeBrowser(window, c.attributes);
        if (c.homePage) browser->SetHomePage(c.homePage);
        browser->SetWebBrowserEventHandler(&handler);
        CHECK(handler.before.empty());  // SetHomePage only stores

        browser->SetPos(kFirstRect);
        REQUIRE(browser->GetWebBrowser2() != nullptr);
        if (c.navigates) {
            // The home page is fetched and refused: the error marks the end.
            CHECK(PumpUntil([&] { return handler.HasError(kUnservedPage); }, kNavigationWaitMs));
        } else {
            // A second of pumping gives a navigation that should not happen time to show as an
            // error.
            PumpFor(1000);
            CHECK(handler.errors.empty());
        }
        CHECK_FALSE(handler.HasBefore(kBlankPage));
        // The handler hears the home page at most once and never about:blank.
        CHECK(handler.before == (c.navigates ? std::vector<std::wstring>{kUnservedPage} : std::vector<std::wstring>{}));
    }
}

// Both navigations are asked in order; the handler cancels the one whose address contains
// "cancelled", so only the other ends in NavigateError.
TEST_CASE("a navigation cancelled in BeforeNavigate2 is not fetched") {
    const std::wstring cancelled = L"http://127.0.0.1:1/cancelled";
    const std::wstring allowed = L"http://127.0.0.1:1/allowed";
    TestHostWindow window;
    RecordingHandler handler;
    handler.cancelContaining = L"cancelled";
    auto browser = MakeBrowser(window, {});
    browser->SetWebBrowserEventHandler(&handler);
    browser->SetPos(kFirstRect);
    REQUIRE(browser->GetWebBrowser2() != nullptr);

    browser->Navigate2(cancelled.c_str());
    browser->Navigate2(allowed.c_str());
    // The allowed one is fetched and refused; by then the cancelled one would have been too.
    REQUIRE(PumpUntil([&] { return handler.HasError(allowed); }, kNavigationWaitMs));
    // The extra half second lets any error for the cancelled address arrive before it is checked.
    PumpFor(500);

    CHECK(handler.HasBefore(cancelled));
    CHECK(handler.HasBefore(allowed));
    CHECK_FALSE(handler.HasError(cancelled));
}

// Navigations run while no handler is set are not replayed to one set later, and setting a null
// handler leaves the current one in place.
TEST_CASE("events reach only a handler that has been set") {
    TestHostWindow window;
    auto browser = MakeBrowser(window, {{L"autonavi", L"true"}});
    browser->SetHomePage(kUnservedPage);
    browser->SetPos(kFirstRect);
    REQUIRE(browser->GetWebBrowser2() != nullptr);
    PumpFor(1000);  // the way home runs without anyone to tell

    RecordingHandler handler;
    RecordingHandler ignoredNull;
    browser->SetWebBrowserEventHandler(&handler);
    browser->SetWebBrowserEventHandler(nullptr);  // ignored: the handler stays
    CHECK(browser->GetWebBrowserEventHandler() == &handler);
    CHECK(handler.before.empty());

    const std::wstring later = L"http://127.0.0.1:1/later";
    browser->Navigate2(later.c_str());
    PumpUntil([&] { return handler.HasError(later); }, kNavigationWaitMs);
    CHECK(handler.before == std::vector<std::wstring>{later});
}

// Refresh2 and SetVisible before creation neither create the browser nor start a navigation; the
// hidden state is applied when the window is created, and later changes show and hide it.
TEST_CASE("Refresh2 and visibility before creation do no harm, and visibility carries over") {
    TestHostWindow window;
    RecordingHandler handler;
    auto browser = MakeBrowser(window, kShippedAttributes);
    browser->SetWebBrowserEventHandler(&handler);

    browser->Refresh2(REFRESH_COMPLETELY);
    browser->SetVisible(false);
    CHECK(browser->GetWebBrowser2() == nullptr);
    CHECK_FALSE(browser->IsVisible());

    browser->SetPos(kFirstRect);
    HWND browserWindow = browser->GetControlWindow();
    REQUIRE(browserWindow != nullptr);
    CHECK_FALSE(IsShown(browserWindow));  // created hidden, as the control is

    browser->SetVisible(true);
    CHECK(IsShown(browserWindow));
    browser->SetVisible(false);
    CHECK_FALSE(IsShown(browserWindow));
    CHECK(handler.before.empty());
}

// Each identifier fails creation: repeated layout passes and a refresh create nothing, leave no
// child window, and the handler hears no navigation.
TEST_CASE("a class that cannot be hosted as a browser leaves no browser and no events") {
    const wchar_t* const classes[] = {
        L"{00000000-0000-0000-0000-000000000000}",  // well formed, no such class
        L"{8856F961-340A-11D0",                       // not a class identifier
        L"No.Such.Control",                           // unknown programmatic identifier
        L"",
    };
    for (const wchar_t* clsid : classes) {
        // Each wide character is narrowed on its own; these identifiers are plain ASCII, so they
        // stay readable in the report.
        INFO(std::string(clsid, clsid + wcslen(clsid)));
        TestHostWindow window;
        RecordingHandler handler;
        auto browser = MakeBrowser(window, {{L"clsid", clsid}, {L"autonavi", L"true"}});
        browser->SetHomePage(kUnservedPage);
        browser->SetWebBrowserEventHandler(&handler);
        browser->SetPos(kFirstRect);
        browser->SetPos(kSecondRect);
        browser->Refresh2(REFRESH_COMPLETELY);
        PumpFor(300);
        CHECK(browser->GetWebBrowser2() == nullptr);
        CHECK(browser->GetControlWindow() == nullptr);
        CHECK(GetWindow(window.Handle(), GW_CHILD) == nullptr);
        CHECK(handler.before.empty());
    }
}

TEST_CASE("the programmatic identifier of the browser creates it") {
    TestHostWindow window;
    auto browser = MakeBrowser(window, {{L"clsid", L"Shell.Explorer.2"}});
    browser->SetPos(kFirstRect);
    CHECK(browser->GetWebBrowser2() != nullptr);
}

// BeforeNavigate2 reaches the handler only with all seven arguments, the address a by-reference
// BSTR and the cancel flag a by-reference VARIANT_BOOL; one bad argument or a short list drops it.
TEST_CASE("navigation events reach the handler only with well-formed arguments") {
    CreatedBrowser b;
    REQUIRE(b.site != nullptr);
    Text url(L"http://example.invalid/page");
    VARIANT address = MakeBstr(url);
    VARIANT notAddress = MakeI4(7);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT empty = MakeEmpty();
    // The browser itself is passed as the event's dispatch argument, borrowed without a reference.
    IDispatch* disp = b.browser->GetWebBrowser2();

    struct Case {
        const char* what;
        EventArgs args;
        bool reaches;
    };
    const Case cases[] = {
        {"as the browser sends them",
         {MakeDispatch(disp), MakeVariantRef(&address), MakeVariantRef(&empty), MakeVariantRef(&empty),
          MakeVariantRef(&empty), MakeVariantRef(&empty), MakeBoolRef(&cancel)},
         true},
        {"too few", {MakeDispatch(disp), MakeVariantRef(&address)}, false},
        {"address not text",
         {MakeDispatch(disp), MakeVariantRef(&notAddress), MakeVariantRef(&empty), MakeVariantRef(&empty),
          MakeVariantRef(&empty), MakeVariantRef(&empty), MakeBoolRef(&cancel)},
         false},
        {"cancel not by reference",
         {MakeDispatch(disp), MakeVariantRef(&address), MakeVariantRef(&empty), MakeVariantRef(&empty),
          MakeVariantRef(&empty), MakeVariantRef(&empty), MakeBool(VARIANT_FALSE)},
         false},
        {"none", {}, false},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        // Cleared each time, so each case counts only its own delivery.
        b.handler.before.clear();
        FireEvent(b.site, DISPID_BEFORENAVIGATE2, c.args);
        CHECK(b.handler.before.size() == (c.reaches ? 1u : 0u));
    }
}

// Each event lands in its own list: NewWindow3 records its url, the last argument, not the opener
// context, and NavigateComplete2 carries the control's layout name.
TEST_CASE("each event goes to its own slot, NavigateComplete2 with the control's layout name") {
    CreatedBrowser b;
    REQUIRE(b.site != nullptr);
    Text url(L"http://example.invalid/done");
    Text context(L"http://example.invalid/opener");
    VARIANT address = MakeBstr(url);
    VARIANT empty = MakeEmpty();
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* newWindow = nullptr;
    IDispatch* disp = b.browser->GetWebBrowser2();

    FireEvent(b.site, DISPID_NAVIGATECOMPLETE2, {MakeDispatch(disp), MakeVariantRef(&address)});
    FireEvent(b.site, DISPID_NAVIGATEERROR,
              {MakeDispatch(disp), MakeVariantRef(&address), MakeVariantRef(&empty), MakeVariantRef(&empty),
               MakeBoolRef(&cancel)});
    VARIANT newWindowRef;
    VariantInit(&newWindowRef);
    // NewWindow3 passes the new-window dispatch as a by-reference out parameter.
    V_VT(&newWindowRef) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&newWindowRef) = &newWindow;
    FireEvent(b.site, DISPID_NEWWINDOW3,
              {newWindowRef, MakeBoolRef(&cancel), MakeI4(0), MakeBstr(context), MakeBstr(url)});
    FireEvent(b.site, DISPID_COMMANDSTATECHANGE, {MakeI4(CSC_NAVIGATEBACK), MakeBool(VARIANT_TRUE)});
    // Dropped: progress and status text have no slot that hears them.
    FireEvent(b.site, DISPID_PROGRESSCHANGE, {MakeI4(1), MakeI4(2)});

    CHECK(b.handler.completed == std::vector<std::wstring>{url.Get()});
    CHECK(b.handler.completedNames == std::vector<std::wstring>{L"GameBrowser"});
    CHECK(b.handler.errors == std::vector<std::wstring>{url.Get()});
    CHECK(b.handler.newWindows == std::vector<std::wstring>{url.Get()});
    REQUIRE(b.handler.commandStates.size() == 1);
    CHECK(b.handler.commandStates[0].first == CSC_NAVIGATEBACK);
    CHECK(b.handler.commandStates[0].second == VARIANT_TRUE);
    CHECK(b.handler.before.empty());
}

// The site answers host info from its own flags, replacing the flags passed in and never calling
// the handler; ShowUI is forwarded and the handler's answer returned; the remaining questions get
// the base handler's defaults.
TEST_CASE("the site answers host info itself and hands the other host questions to the handler") {
    CreatedBrowser b;
    IDocHostUIHandler* host = b.SiteAs<IDocHostUIHandler>(IID_IDocHostUIHandler);
    REQUIRE(host != nullptr);

    DOCHOSTUIINFO info{};
    info.cbSize = sizeof(info);
    info.dwFlags = DOCHOSTUIFLAG_DIALOG;
    CHECK(host->GetHostInfo(&info) == S_OK);
    CHECK(info.dwFlags == (DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE));
    CHECK(b.handler.hostInfoCalls == 0);

    const HRESULT answers[] = {S_OK, S_FALSE};
    for (HRESULT answer : answers) {
        b.handler.showUIAnswer = answer;
        CHECK(host->ShowUI(0, nullptr, nullptr, nullptr, nullptr) == answer);
    }
    CHECK(b.handler.showUICalls == 2);

    // Defaults of the handler base, out parameters left null.
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    CHECK(host->GetExternal(&external) == E_NOTIMPL);
    CHECK(external == nullptr);
    LPWSTR translated = reinterpret_cast<LPWSTR>(1);
    wchar_t address[] = L"http://example.invalid/";
    CHECK(host->TranslateUrl(0, address, &translated) == S_OK);
    CHECK(translated == nullptr);
    CHECK(host->ShowContextMenu(0, nullptr, nullptr, nullptr) == S_OK);
    CHECK(host->TranslateAccelerator(nullptr, nullptr, 0) == S_FALSE);
    host->Release();
}

TEST_CASE("script errors keep the script running without a dialog") {
    CreatedBrowser b;
    IOleCommandTarget* target = b.SiteAs<IOleCommandTarget>(IID_IOleCommandTarget);
    REQUIRE(target != nullptr);
    // Copied to locals so Exec can be given their addresses.
    const GUID docHostGroup = kDocHostCommandGroup;
    const GUID otherGroup = IID_IUnknown;

    struct Case {
        const char* what;
        const GUID* group;
        DWORD command;
        bool handled;
    };
    // Only the script-error command of the document host group is handled: any other command,
    // group or a null group is not answered with S_OK.
    const Case cases[] = {
        {"script error", &docHostGroup, OLECMDID_SHOWSCRIPTERROR, true},
        {"other command of the group", &docHostGroup, OLECMDID_SHOWMESSAGE, false},
        {"other group", &otherGroup, OLECMDID_SHOWSCRIPTERROR, false},
        {"no group", nullptr, OLECMDID_SHOWSCRIPTERROR, false},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        VARIANT out;
        VariantInit(&out);
        const HRESULT hr = target->Exec(c.group, c.command, 0, nullptr, &out);
        CHECK((hr == S_OK) == c.handled);
        if (c.handled) {
            CHECK(V_VT(&out) == VT_BOOL);
            // A true out value means the page's scripts keep running.
            CHECK(V_BOOL(&out) == VARIANT_TRUE);  // keep running the page's scripts
        }
        VariantClear(&out);
    }
    target->Release();
}

TEST_CASE("the ambient download control lets images and videos load") {
    CreatedBrowser b;
    IDispatch* ambient = b.SiteAs<IDispatch>(IID_IDispatch);
    REQUIRE(ambient != nullptr);
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    // The site's IDispatch answers the download-control ambient property with images and videos
    // enabled.
    CHECK(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                          &result, nullptr, nullptr) == S_OK);
    CHECK(V_VT(&result) == VT_I4);
    CHECK(V_I4(&result) == (DLCTL_DLIMAGES | DLCTL_VIDEOS));
    ambient->Release();
}

TEST_CASE("downloads are offered to the handler through the download manager service") {
    struct RefusingHandler : RecordingHandler {
        int downloads = 0;
        HRESULT Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR, UINT) override {
            ++downloads;
            return E_ABORT;
        }
    };
    CreatedBrowser b;
    RefusingHandler refusing;
    // Replaced after creation: the download is offered to the handler current at the time of the
    // call.
    b.browser->SetWebBrowserEventHandler(&refusing);
    IServiceProvider* services = b.SiteAs<IServiceProvider>(IID_IServiceProvider);
    REQUIRE(services != nullptr);
    IDownloadManager* downloads = nullptr;
    // The download manager is reached as a service of the site, not by QueryInterface.
    REQUIRE(services->QueryService(__uuidof(IDownloadManager), __uuidof(IDownloadManager),
                                   reinterpret_cast<void**>(&downloads)) == S_OK);
    CHECK(downloads->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0) == E_ABORT);
    CHECK(refusing.downloads == 1);
    downloads->Release();
    services->Release();
}

// After the control is destroyed the test's references keep the site alive; events are then
// dropped, ShowUI gets the default answer, and GetWindow fails and nulls its output.
TEST_CASE("the site outlives the control without reaching it") {
    TestHostWindow window;
    RecordingHandler handler;
    auto browser = MakeBrowser(window, {});
    browser->SetWebBrowserEventHandler(&handler);
    browser->SetPos(kFirstRect);
    IOleClientSite* site = SiteOf(*browser);
    REQUIRE(site != nullptr);
    IDocHostUIHandler* host = nullptr;
    REQUIRE(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&host)) == S_OK);
    handler.showUIAnswer = S_OK;

    browser.reset();  // the layout goes; the COM references stay

    Text url(L"http://example.invalid/late");
    VARIANT address = MakeBstr(url);
    VARIANT empty = MakeEmpty();
    VARIANT_BOOL cancel = VARIANT_FALSE;
    FireEvent(site, DISPID_BEFORENAVIGATE2,
              {MakeDispatch(nullptr), MakeVariantRef(&address), MakeVariantRef(&empty), MakeVariantRef(&empty),
               MakeVariantRef(&empty), MakeVariantRef(&empty), MakeBoolRef(&cancel)});
    CHECK(handler.before.empty());
    CHECK(host->ShowUI(0, nullptr, nullptr, nullptr, nullptr) == S_FALSE);  // the default, not the handler's
    CHECK(handler.showUICalls == 0);
    // Preset to a non-null value, so the check proves GetWindow wrote null.
    HWND wnd = reinterpret_cast<HWND>(1);
    IOleInPlaceSite* inPlace = nullptr;
    REQUIRE(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)) == S_OK);
    CHECK(FAILED(inPlace->GetWindow(&wnd)));
    CHECK(wnd == nullptr);
    inPlace->Release();
    host->Release();
    site->Release();
}
