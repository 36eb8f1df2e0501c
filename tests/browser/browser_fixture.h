// Fixtures of the browser control tests: a toolkit-like host window, an
// event handler that records what it hears, and access to the COM site the
// browser talks to. The tests wait with the shared message pump.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "tests/support/doctest_strings.h"
#include "tests/support/message_pump.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/web_browser.h"

using testsupport::PumpFor;
using testsupport::PumpUntil;

// Nothing listens on port 1 of the loopback interface, so navigations there
// are refused at once and end in NavigateError.
constexpr wchar_t kUnservedPage[] = L"http://127.0.0.1:1/home";
constexpr wchar_t kWebBrowserClsidText[] = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";
// Long enough for Wine to fail a refused loopback connection.
constexpr DWORD kNavigationWaitMs = 5000;

// A top-level window with a paint manager attached at `scale`, standing in
// for a toolkit window: controls given its manager as host find the window
// through it. It stays hidden: Wine takes seconds to take a shown top-level
// window down without a window manager, and the browser does not need to be
// seen.
class TestHostWindow {
public:
    explicit TestHostWindow(const UIScale& scale = UIScale());
    ~TestHostWindow();
    TestHostWindow(const TestHostWindow&) = delete;
    TestHostWindow& operator=(const TestHostWindow&) = delete;

    HWND Handle() const { return m_window; }
    CPaintManagerUI& Manager() { return m_manager; }

private:
    HWND m_window = nullptr;
    CPaintManagerUI m_manager;
};

// Whether `window` itself is shown (its parents may not be).
bool IsShown(HWND window);

// The address held by an event's url argument, "" when it holds none.
std::wstring AddressOf(const VARIANT* url);

// Records the events and host questions that reach it.
class RecordingHandler : public CWebBrowserEventHandler {
public:
    void BeforeNavigate2(IDispatch* disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                         VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override;
    void NavigateError(IDispatch* disp, VARIANT* url, VARIANT* targetFrameName, VARIANT* statusCode,
                       VARIANT_BOOL* cancel) override;
    void NavigateComplete2(IDispatch* disp, VARIANT* url, const CUIString& controlName) override;
    void NewWindow3(IDispatch** disp, VARIANT_BOOL* cancel, DWORD flags, BSTR urlContext, BSTR url) override;
    void CommandStateChange(LONG command, VARIANT_BOOL enable) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override;

    bool HasBefore(const std::wstring& url) const;
    bool HasError(const std::wstring& url) const;

    // A navigation whose address contains this text is cancelled ("" cancels none).
    std::wstring cancelContaining;
    // What ShowUI answers.
    HRESULT showUIAnswer = S_FALSE;

    std::vector<std::wstring> before;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> completed;
    std::vector<std::wstring> completedNames;
    std::vector<std::wstring> newWindows;
    std::vector<std::pair<LONG, VARIANT_BOOL>> commandStates;
    int hostInfoCalls = 0;
    int showUICalls = 0;
};

// A web browser control given the test window's manager as host, with the
// attributes applied in order, as the layout builder does.
std::unique_ptr<CWebBrowserUI> MakeBrowser(TestHostWindow& window,
                                           const std::vector<std::pair<const wchar_t*, const wchar_t*>>& attributes);

// The client site the hosted control talks to (also its event sink), or null
// before creation. The caller releases it.
IOleClientSite* SiteOf(CWebBrowserUI& browser);

// An argument list for FireEvent, in the order the event declares them.
using EventArgs = std::vector<VARIANT>;
// Calls `id` on the site's IDispatch as the browser raises an event.
HRESULT FireEvent(IUnknown* site, DISPID id, EventArgs args);
