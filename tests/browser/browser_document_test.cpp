// The browser control with a stand-in browser: what needs a document (which
// Wine's browser has none of here) and what the browser is told at the end.
#include <doctest/doctest.h>

#include "tests/browser/browser_fixture.h"
#include "tests/support/fake_browser.h"

namespace {

// A 200 by 100 rectangle at the window's origin; handing it to SetPos is the layout pass that
// creates the fake browser, which is why every fixture calls SetPos before asking for Fake().
const UIRect kRect{0, 0, 200, 100};
// The address every fired event carries and the home page of the auto-navigation test; it contains
// "game.example", the text that test's handler cancels on.
constexpr wchar_t kPage[] = L"http://game.example/play";

// Records, at the moment NavigateComplete2 arrives, what the document knows.
class DocumentReadingHandler : public RecordingHandler {
public:
    // The base call runs first, so completed and completedNames are filled; the two snapshots
    // after it capture the document as it stands while the event is being delivered, which is what
    // lets a test tell whether the control installed the UI handler before or after forwarding the
    // event.
    void NavigateComplete2(IDispatch* disp, VARIANT* url, const CUIString& controlName) override {
        RecordingHandler::NavigateComplete2(disp, url, controlName);
        // Stays false when the test gave the handler no document, so only a test that sets
        // `document` can prove the order.
        uiHandlerSetFirst = document && document->UIHandler() != nullptr;
        // `browser` is null until FakeHostedBrowser links it, and TitleOf turns that into an empty
        // title.
        title = TitleOf(browser ? browser->GetWebBrowser2() : nullptr);
    }

    // The title of the browser's document, as a window reads it.
    static std::wstring TitleOf(IWebBrowser2* webBrowser) {
        IDispatch* dispatch = nullptr;
        if (!webBrowser || FAILED(webBrowser->get_Document(&dispatch)) || !dispatch) return L"";
        std::wstring text;
        IHTMLDocument2* document = nullptr;
        if (SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document)))) {
            BSTR title = nullptr;
            if (SUCCEEDED(document->get_title(&title)) && title) text = title;
            SysFreeString(title);
            document->Release();
        }
        dispatch->Release();
        return text;
    }

    // The document the test handed to the fake browser, kept so NavigateComplete2 can ask it for
    // its UI handler.
    FakeDocument* document = nullptr;
    CWebBrowserUI* browser = nullptr;
    bool uiHandlerSetFirst = false;
    std::wstring title;
};

// A browser control in a window attached at `scale`: it lays out, and its
// pages render, at that scale.
struct FakeHostedBrowser {
    // Members are built in declaration order and destroyed in reverse: fakes exists before SetPos
    // creates the browser through it, and the browser is destroyed first, before the handler it
    // points at and the window it sits in.
    FakeBrowserClass fakes;
    TestHostWindow window;
    DocumentReadingHandler handler;
    std::unique_ptr<CWebBrowserUI> browser;

    // The handler is set and linked before SetPos creates the browser, so it is in place for every
    // event the fake fires afterwards.
    explicit FakeHostedBrowser(const UIScale& scale = UIScale()) : window(scale) {
        browser = MakeBrowser(window, {{L"name", L"WebBrowser"}});
        browser->SetWebBrowserEventHandler(&handler);
        handler.browser = browser.get();
        browser->SetPos(kRect);
    }
    // Tests REQUIRE this to be non-null before use, since it is null when no browser was created.
    FakeBrowser* Fake() const { return fakes.Last(); }
};

}  // namespace

// Traces one NavigateComplete2: the handler must hear kPage once with the control's layout name,
// and at that moment the document must already hold a UI handler and report the title "Game".
TEST_CASE("NavigateComplete2 makes the site the document's UI handler before the handler hears of it") {
    FakeHostedBrowser b;
    REQUIRE(b.fakes.IsRegistered());
    REQUIRE(b.Fake() != nullptr);
    // The handler keeps the same pointer the fake browser is given, so it can inspect the document
    // when the event arrives.
    b.handler.document = new FakeDocument(L"Game");
    b.Fake()->SetDocument(b.handler.document);

    b.Fake()->FireNavigateComplete2(kPage);

    CHECK(b.handler.completed == std::vector<std::wstring>{kPage});
    CHECK(b.handler.completedNames == std::vector<std::wstring>{L"WebBrowser"});
    CHECK(b.handler.uiHandlerSetFirst);
    CHECK(b.handler.title == L"Game");
    // The handler given to the document answers as the browser's site does.
    IDocHostUIHandler* uiHandler = b.handler.document->UIHandler();
    REQUIRE(uiHandler != nullptr);
    DOCHOSTUIINFO info{};
    // DOCHOSTUIINFO callers fill cbSize before asking.
    info.cbSize = sizeof(info);
    CHECK(uiHandler->GetHostInfo(&info) == S_OK);
    CHECK(info.dwFlags == (DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE));
}

// With no document set, TitleOf falls back to "", yet the event is still recorded.
TEST_CASE("NavigateComplete2 without a document still reaches the handler") {
    FakeHostedBrowser b;
    REQUIRE(b.Fake() != nullptr);
    b.Fake()->FireNavigateComplete2(kPage);
    CHECK(b.handler.completed == std::vector<std::wstring>{kPage});
    CHECK(b.handler.title.empty());
}

// At the default zoom of 100% the body is set to no scroll bars, hidden overflow and no border;
// the handler's completed list stays empty because DocumentComplete is not forwarded to
// NavigateComplete2.
TEST_CASE("DocumentComplete makes the page fill the control without scroll bars or border") {
    FakeHostedBrowser b;
    REQUIRE(b.Fake() != nullptr);
    FakeDocument* document = new FakeDocument(L"");
    b.Fake()->SetDocument(document);

    b.Fake()->FireDocumentComplete(kPage);

    CHECK(document->Body()->scroll == L"no");
    CHECK(document->Body()->Style()->overflow == L"hidden");
    CHECK(document->Body()->Style()->border == L"none");
    CHECK(document->Body()->Style()->borderStyle == L"none");
    CHECK(b.handler.completed.empty());  // DocumentComplete has no slot
}

namespace {

// The optical zoom asked of the page, as the browser is given it.
FakeExecCommand OpticalZoom(LONG percent) {
    // The Exec call as the fake records it: the optical zoom command, no prompt, and the
    // percentage as a VT_I4 argument.
    return FakeExecCommand{OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, VT_I4, percent};
}

// The body's scroll attribute and overflow style, "scroll/overflow".
std::wstring Scrolling(const FakeDocument* document) {
    // For example "no/hidden" at a page zoom of 100% or less, "auto/auto" above it.
    return document->Body()->scroll + L"/" + document->Body()->Style()->overflow;
}

}  // namespace

// A single entry shows host info was asked exactly once, during creation.
TEST_CASE("the browser is told at once that its host renders pages at the zoom it asks for") {
    FakeHostedBrowser b;
    REQUIRE(b.Fake() != nullptr);
    // Asked when the site is set, before the browser is activated.
    CHECK(b.Fake()->hostFlags ==
          std::vector<DWORD>{DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_DPI_AWARE});
}

// RenderPercent is dpi / 96 times zoom, rounded half up: 144 DPI at 110% is 1.5 × 110 = 165; 120
// DPI at 110% is 1.25 × 110 = 137.5, giving 138; 124 DPI at 100% is 129.17, giving 129. Each
// completed navigation asks for that value exactly once.
TEST_CASE("each DocumentComplete of the top document asks for the display's scale times the page zoom") {
    struct Case {
        int dpi;
        int zoom;
        LONG percent;
    };
    const Case cases[] = {
        {96, 100, 100}, {144, 100, 150}, {192, 100, 200}, {144, 110, 165}, {144, 50, 75},
        {144, 300, 450}, {120, 110, 138},   // 125% times 110%, 137.5 rounded half up
        {124, 100, 129},                    // the scale a screen too small for 144 DPI settles on
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        CAPTURE(c.zoom);
        FakeHostedBrowser b(UIScale(c.dpi));
        REQUIRE(b.Fake() != nullptr);
        b.browser->SetPageZoom(c.zoom);
        CHECK(b.browser->RenderPercent() == c.percent);
        // The zoom change on a created browser asks at once, so clearing here leaves only what the
        // navigations ask.
        b.Fake()->commands.clear();   // what the zoom change asked at once

        b.Fake()->CompleteNavigation(L"Game");
        CHECK(b.Fake()->commands == std::vector<FakeExecCommand>{OpticalZoom(c.percent)});
        b.Fake()->CompleteNavigation(L"Next");
        CHECK(b.Fake()->commands == std::vector<FakeExecCommand>{OpticalZoom(c.percent), OpticalZoom(c.percent)});
    }
}

// A DocumentComplete whose dispatch is a second browser object counts as a frame's: it asks no
// zoom but still sets up the body. The one-argument call counts as the top document's and asks
// 100%, the default scale times the default zoom.
TEST_CASE("a frame's DocumentComplete leaves the zoom to the top document") {
    FakeHostedBrowser b;
    REQUIRE(b.Fake() != nullptr);
    b.Fake()->SetDocument(new FakeDocument(L""));
    // A second fake browser, reached as IDispatch, serves as the frame's browser in the event.
    const ScopedComPtr<IOleObject> frame(new FakeBrowser);
    const ScopedComQIPtr<IDispatch> frameBrowser(frame.Get());
    REQUIRE(frameBrowser);

    b.Fake()->FireDocumentComplete(kPage, frameBrowser.Get());
    CHECK(b.Fake()->commands.empty());
    // The page still fills the control.
    CHECK(Scrolling(b.Fake()->Document()) == L"no/hidden");

    b.Fake()->FireDocumentComplete(kPage);
    CHECK(b.Fake()->commands == std::vector<FakeExecCommand>{OpticalZoom(100)});
}

// At 144 DPI the scale is 1.5, so each zoom asks 1.5 times itself (110 gives 165, 90 gives 135);
// repeating the current zoom asks nothing, and the body scrolls only while the zoom is above 100.
TEST_CASE("a page zoom change asks the page at once, and lets it scroll only above 100%") {
    FakeHostedBrowser b(UIScale(144));
    REQUIRE(b.Fake() != nullptr);
    b.Fake()->CompleteNavigation(L"Game");
    REQUIRE(b.Fake()->commands == std::vector<FakeExecCommand>{OpticalZoom(150)});
    b.Fake()->commands.clear();

    struct Step {
        int zoom;
        const wchar_t* scrolling;          // the body's scroll and overflow afterwards
        std::vector<FakeExecCommand> asked;
    };
    const Step steps[] = {
        {110, L"auto/auto", {OpticalZoom(165)}},
        {120, L"auto/auto", {OpticalZoom(180)}},
        {120, L"auto/auto", {}},            // no change, nothing asked
        {100, L"no/hidden", {OpticalZoom(150)}},
        {90, L"no/hidden", {OpticalZoom(135)}},
        {300, L"auto/auto", {OpticalZoom(450)}},
    };
    for (const Step& step : steps) {
        CAPTURE(step.zoom);
        b.browser->SetPageZoom(step.zoom);
        CHECK(b.browser->GetPageZoom() == step.zoom);
        CHECK(b.Fake()->commands == step.asked);
        CHECK(Scrolling(b.Fake()->Document()) == step.scrolling);
        b.Fake()->commands.clear();
    }

    // A new page at a zoom above 100% scrolls from the start, without a border.
    b.Fake()->CompleteNavigation(L"Next");
    CHECK(Scrolling(b.Fake()->Document()) == L"auto/auto");
    CHECK(b.Fake()->Document()->Body()->Style()->border == L"none");
    CHECK(b.Fake()->commands == std::vector<FakeExecCommand>{OpticalZoom(450)});
}

// Zoom stored before creation: creation asks nothing, and the first completed page at the default
// scale asks 120 and, being above 100%, scrolls.
TEST_CASE("a page zoom set before the browser exists is asked for at its first DocumentComplete") {
    FakeBrowserClass fakes;
    TestHostWindow window;
    auto browser = MakeBrowser(window, {});
    browser->SetPageZoom(120);
    browser->SetPos(kRect);
    FakeBrowser* fake = fakes.Last();
    REQUIRE(fake != nullptr);
    CHECK(fake->commands.empty());
    fake->CompleteNavigation(L"Game");
    CHECK(fake->commands == std::vector<FakeExecCommand>{OpticalZoom(120)});
    CHECK(Scrolling(fake->Document()) == L"auto/auto");
}

// Each Refresh2 level reaches the created browser unchanged and in call order.
TEST_CASE("Refresh2 hands its level to the created browser") {
    FakeHostedBrowser b;
    REQUIRE(b.Fake() != nullptr);
    const int levels[] = {REFRESH_NORMAL, REFRESH_COMPLETELY};
    for (int level : levels) b.browser->Refresh2(level);
    CHECK(b.Fake()->refreshLevels == std::vector<LONG>{REFRESH_NORMAL, REFRESH_COMPLETELY});
}

// Both start navigations contain the cancelled text, yet none is cancelled because the event sink
// is connected only after them; the later navigation, raised once the sink is connected, is heard
// and cancelled.
TEST_CASE("auto-navigation asks the browser for about:blank, then the home page, and only then connects the events") {
    FakeBrowserClass fakes;
    TestHostWindow window;
    RecordingHandler handler;
    handler.cancelContaining = L"game.example";
    auto browser = MakeBrowser(window, {{L"autonavi", L"true"}});
    browser->SetHomePage(kPage);
    browser->SetWebBrowserEventHandler(&handler);
    browser->SetPos(kRect);
    FakeBrowser* fake = fakes.Last();
    REQUIRE(fake != nullptr);
    CHECK(fake->navigations == std::vector<std::wstring>{kBlankPage, kPage});
    // The stand-in reports each navigation while Navigate2 runs, as the
    // browser does: no sink heard them, so neither was cancelled.
    CHECK(handler.before.empty());
    CHECK(fake->cancelled.empty());
    CHECK(fake->Location() == std::wstring(kPage));

    // What the page does afterwards reaches the handler.
    REQUIRE(fake->HasSink());
    const std::wstring next = L"http://game.example/next";
    CHECK(fake->FireBeforeNavigate2(next.c_str()));
    CHECK(handler.before == std::vector<std::wstring>{next});
    CHECK(fake->cancelled == std::vector<std::wstring>{next});
}

// Destroying the control disconnects the sink, clears the client site, closes the object and
// leaves no child window behind.
TEST_CASE("the browser is disconnected, closed and let go of its site when the control goes") {
    FakeBrowserClass fakes;
    TestHostWindow window;
    auto browser = MakeBrowser(window, {});
    browser->SetPos(kRect);
    FakeBrowser* fake = fakes.Last();
    REQUIRE(fake != nullptr);
    CHECK(fake->HasSink());
    CHECK(fake->HasClientSite());
    CHECK_FALSE(fake->IsClosed());

    browser.reset();

    CHECK_FALSE(fake->HasSink());
    CHECK_FALSE(fake->HasClientSite());
    CHECK(fake->IsClosed());
    CHECK(GetWindow(window.Handle(), GW_CHILD) == nullptr);
}

// The fake class built with false does not act as a browser: creation is tried once, the object is
// closed and unhooked, no start navigation is made, and a further layout pass does not try again.
TEST_CASE("a control of the class that is no browser is closed again and leaves no browser and no events") {
    FakeBrowserClass fakes(false);
    TestHostWindow window;
    RecordingHandler handler;
    auto browser = MakeBrowser(window, {{L"autonavi", L"true"}});
    browser->SetHomePage(kPage);
    browser->SetWebBrowserEventHandler(&handler);
    browser->SetPos(kRect);
    FakeBrowser* fake = fakes.Last();
    REQUIRE(fake != nullptr);

    CHECK(browser->GetWebBrowser2() == nullptr);
    CHECK_FALSE(browser->IsControlCreated());
    CHECK(fake->IsClosed());
    CHECK_FALSE(fake->HasClientSite());
    CHECK_FALSE(fake->HasSink());
    CHECK(fake->navigations.empty());
    CHECK(GetWindow(window.Handle(), GW_CHILD) == nullptr);

    browser->SetPos(kRect);  // no second attempt
    CHECK(fakes.CreatedCount() == 1);
    CHECK(handler.before.empty());
}
