/*
 * Implements the browser test fixtures. TestHostWindow registers a plain window class once per
 * process, creates a hidden top-level window of it and initialises the paint manager on that
 * window at the given scale. RecordingHandler appends what each event carries to public lists,
 * where the tests read it. MakeBrowser gives a control its host before its attributes; SiteOf
 * reaches the client site through the hosted OLE object; FireEvent calls the site's event dispatch
 * with its arguments laid out as IDispatch::Invoke expects them.
 */
#include "tests/browser/browser_fixture.h"

#include <algorithm>

namespace {

constexpr wchar_t kTestWindowClass[] = L"BrowserTestHost";
constexpr int kTestWindowWidth = 640;
constexpr int kTestWindowHeight = 480;

// The flag is set only when RegisterClassW succeeds, so a failed registration is tried again by
// the next window.
void RegisterTestWindowClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kTestWindowClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    registered = RegisterClassW(&wc) != 0;
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TestHostWindow::TestHostWindow(const UIScale& scale) {
    RegisterTestWindowClass();
    // Created without WS_VISIBLE and never shown.
    m_window = CreateWindowExW(0, kTestWindowClass, L"browser test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                               kTestWindowWidth, kTestWindowHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    // The manager is initialised only after the window exists, since it is given the window's
    // handle.
    m_manager.Init(m_window, scale);
}

TestHostWindow::~TestHostWindow() {
    // Skips the call when CreateWindowExW failed and left the handle null.
    if (m_window) DestroyWindow(m_window);
}

bool IsShown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

std::wstring AddressOf(const VARIANT* url) {
    // Yields "" for a null variant, a type other than VT_BSTR, or a null BSTR, so malformed events
    // record an empty address.
    return url && V_VT(url) == VT_BSTR && V_BSTR(url) ? std::wstring(V_BSTR(url)) : std::wstring();
}

void RecordingHandler::BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                       VARIANT_BOOL* cancel) {
    const std::wstring address = AddressOf(url);
    before.push_back(address);
    // The empty check matters: find("") returns 0 rather than npos, so without it every navigation
    // would be cancelled.
    if (!cancelContaining.empty() && address.find(cancelContaining) != std::wstring::npos) *cancel = VARIANT_TRUE;
}

void RecordingHandler::NavigateError(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT_BOOL*) {
    errors.push_back(AddressOf(url));
}

void RecordingHandler::NavigateComplete2(IDispatch*, VARIANT* url, const CUIString& controlName) {
    completed.push_back(AddressOf(url));
    completedNames.push_back(controlName.Str());
}

void RecordingHandler::NewWindow3(IDispatch**, VARIANT_BOOL*, DWORD, BSTR, BSTR url) {
    // A null url is recorded as "".
    newWindows.push_back(url ? url : L"");
}

void RecordingHandler::CommandStateChange(LONG command, VARIANT_BOOL enable) {
    commandStates.emplace_back(command, enable);
}

HRESULT RecordingHandler::GetHostInfo(DOCHOSTUIINFO* info) {
    ++hostInfoCalls;
    // Counts the call, then answers as the base handler does; the site answers host info itself,
    // so the count shows whether the handler was consulted.
    return CWebBrowserEventHandler::GetHostInfo(info);
}

HRESULT RecordingHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                 IOleInPlaceUIWindow*) {
    ++showUICalls;
    return showUIAnswer;
}

bool RecordingHandler::HasBefore(const std::wstring& url) const { return Contains(before, url); }
bool RecordingHandler::HasError(const std::wstring& url) const { return Contains(errors, url); }

std::unique_ptr<CWebBrowserUI> MakeBrowser(TestHostWindow& window,
                                           const std::vector<std::pair<const wchar_t*, const wchar_t*>>& attributes) {
    auto browser = std::make_unique<CWebBrowserUI>();
    // Host first, then the attributes in order: as the late-creation cases show, an attribute that
    // turns late creation off creates the browser at once once a host is set.
    browser->SetHost(&window.Manager(), nullptr);
    for (const auto& attribute : attributes) browser->SetAttribute(attribute.first, attribute.second);
    return browser;
}

IOleClientSite* SiteOf(CWebBrowserUI& browser) {
    IOleObject* object = nullptr;
    // Before creation the control has no OLE object, and null is returned.
    if (FAILED(browser.GetControl(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object) return nullptr;
    IOleClientSite* site = nullptr;
    // COM's GetClientSite hands over a reference, which the caller of SiteOf releases.
    if (FAILED(object->GetClientSite(&site))) site = nullptr;
    object->Release();
    return site;
}

HRESULT FireEvent(IUnknown* site, DISPID id, EventArgs args) {
    IDispatch* sink = nullptr;
    HRESULT hr = site->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&sink));
    if (FAILED(hr)) return hr;
    // Callers list arguments in declared order, but DISPPARAMS holds them last to first: for
    // BeforeNavigate2 the dispatch argument ends up last and the cancel flag first.
    std::reverse(args.begin(), args.end());  // DISPPARAMS holds them last to first
    // Positional arguments only, none named; an empty list passes a null array with a count of
    // zero.
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    // The argument variants are never cleared here, so BSTRs and references in them stay owned by
    // the caller.
    hr = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink->Release();
    return hr;
}
