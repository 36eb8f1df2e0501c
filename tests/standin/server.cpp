// The scripted stand-in WebBrowser: an in-process COM server whose browser is
// the in-process tests' FakeBrowser, with an in-place window that takes
// commands from other processes (tests/support/standin_protocol.h).
// Registered under the WebBrowser class in a Wine prefix of its own
// (cmake/standin-prefix.sh), it lets the system tests drive the real,
// unchanged shell through what a page does: navigate, complete a navigation
// with a titled document, and have the calls the shell made read back, with
// the keys and wheel turns that reached the page.
//
// The window paints the location, the document title, the zoom the page was
// last asked for (its text drawn at that zoom) and the body's scrolling, so
// that a screenshot shows which page the stand-in is on and how the shell
// asked it to render. Like a page, it takes the focus when clicked.
//
// It also answers the keys and buttons that reach it as the control would
// (kStandInReadCalls lists what it would have done): Backspace outside a
// text field and Alt+Left, the Browser Back key, the mouse's back button or
// the back command go back; Ctrl+N asks for a new window, Ctrl+P for the
// print dialog, Ctrl+O and Ctrl+L for the open dialog; F5 and Ctrl+R reload.
// At its creation it records whether the process has the control's
// navigation sounds turned off.
#include <windows.h>
#include <urlmon.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/support/fake_browser.h"
#include "toolkit/win32/scoped_win.h"
#include "tests/support/standin_protocol.h"

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}: the class this server stands in for.
constexpr CLSID kWebBrowserClass = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
constexpr COLORREF kPageColour = RGB(0xF4, 0xF1, 0xE8);
constexpr COLORREF kTextColour = RGB(0x30, 0x30, 0x30);
constexpr int kTextMargin = 12;
constexpr int kNormalZoom = 100;

HMODULE g_module = nullptr;

// "STATUS FRAME ADDRESS" of kStandInNavigateError.
bool ParseNavigateError(const std::wstring& text, LONG& status, std::wstring& frame, std::wstring& address) {
    const size_t first = text.find(L' ');
    const size_t second = first == std::wstring::npos ? first : text.find(L' ', first + 1);
    if (second == std::wstring::npos) return false;
    status = static_cast<LONG>(std::wcstoul(text.substr(0, first).c_str(), nullptr, 0));
    frame = text.substr(first + 1, second - first - 1);
    address = text.substr(second + 1);
    return !frame.empty();
}

// "FLAGS ADDRESS" of kStandInNewWindow.
bool ParseNewWindow(const std::wstring& text, DWORD& flags, std::wstring& address) {
    const size_t space = text.find(L' ');
    if (space == std::wstring::npos) return false;
    flags = static_cast<DWORD>(std::wcstoul(text.substr(0, space).c_str(), nullptr, 0));
    address = text.substr(space + 1);
    return true;
}

// "TAG [type=TYPE] [editable] [readonly]" of kStandInFocus; null for "".
FakeElement* ParseFocus(const std::wstring& text) {
    std::vector<std::wstring> words;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L' ', start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (words.empty()) return nullptr;
    std::wstring type;
    bool editable = false, readOnly = false;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i].compare(0, 5, L"type=") == 0) type = words[i].substr(5);
        editable = editable || words[i] == L"editable";
        readOnly = readOnly || words[i] == L"readonly";
    }
    return new FakeElement(words[0], type, editable, readOnly);
}

bool IsKeyDown(int key) { return ::GetKeyState(key) < 0; }

std::wstring Hex(unsigned long value) {
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"0x%08lX", value);
    return text;
}

std::wstring Argument(const COPYDATASTRUCT& data) {
    if (data.lpData == nullptr) return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
}

class ScriptedBrowser : public FakeBrowser {
public:
    // What the process answers about the navigation sounds as the browser is made.
    ScriptedBrowser()
        : m_soundsOff(::CoInternetIsFeatureEnabled(FEATURE_DISABLE_NAVIGATION_SOUNDS, GET_FEATURE_FROM_PROCESS)) {}

    static bool RegisterWindowClass();

    // Recorded as the fake does; the window shows the zoom asked for at once,
    // as a page renders anew.
    STDMETHODIMP ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) override {
        const HRESULT result = FakeBrowser::ExecWB(command, option, in, out);
        if (InPlaceWindow() != nullptr) ::InvalidateRect(InPlaceWindow(), nullptr, FALSE);
        return result;
    }

protected:
    HWND CreateInPlaceWindow(HWND parent, const RECT& rect) override {
        if (!RegisterWindowClass()) return nullptr;
        return ::CreateWindowExW(0, kStandInWindowClass, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, g_module, this);
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnCommand(HWND reply, const COPYDATASTRUCT& data);
    void Paint(HWND window);
    std::wstring CallsText() const;
    // The optical zoom the page was last asked for, 100 before any.
    LONG LastZoom() const;
    // The body's scroll attribute and overflow style, "" for what the
    // current document's body has not been given (or without a document).
    std::wstring BodyScroll() const;
    std::wstring BodyOverflow() const;

    // The control's answers to a key press, an Alt key press and an
    // application command that reached the page's window.
    void OnKey(WPARAM key);
    void OnSysKey(WPARAM key);
    void OnAppCommand(int command);
    // True when Backspace would delete rather than go back.
    bool FocusTakesTyping() const;

    std::wstring m_title;
    HRESULT m_soundsOff;
    // What reached the page's window: key presses (virtual-key codes),
    // wheel turns (deltas), Alt key presses and side-button messages
    // (XBUTTON1, XBUTTON2), in order.
    std::vector<WPARAM> m_keys;
    std::vector<short> m_wheelTurns;
    std::vector<WPARAM> m_sysKeys;
    std::vector<WORD> m_xButtons;
    // What the control would have done, in order: "back", "forward",
    // "new-window", "print", "open", "reload".
    std::vector<std::wstring> m_requests;
};

bool ScriptedBrowser::RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &ScriptedBrowser::WindowProc;
        wc.hInstance = g_module;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kStandInWindowClass;
        return ::RegisterClassW(&wc) != 0;
    }();
    return registered;
}

LRESULT CALLBACK ScriptedBrowser::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    auto* browser = reinterpret_cast<ScriptedBrowser*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (browser != nullptr) {
        switch (msg) {
            case WM_COPYDATA: {
                const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                return data != nullptr ? browser->OnCommand(reinterpret_cast<HWND>(wParam), *data) : 0;
            }
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: browser->Paint(window); return 0;
            case WM_LBUTTONDOWN: ::SetFocus(window); return 0;
            case WM_KEYDOWN:
                browser->m_keys.push_back(wParam);
                browser->OnKey(wParam);
                return 0;
            case WM_SYSKEYDOWN:
                browser->m_sysKeys.push_back(wParam);
                browser->OnSysKey(wParam);
                break;   // the system's own handling follows (Alt+F4 and the menu key)
            case WM_XBUTTONDOWN:
            case WM_XBUTTONUP:
            case WM_XBUTTONDBLCLK:
                browser->m_xButtons.push_back(GET_XBUTTON_WPARAM(wParam));
                break;   // the system makes the button's WM_APPCOMMAND of a release
            case WM_APPCOMMAND:
                browser->OnAppCommand(GET_APPCOMMAND_LPARAM(lParam));
                return TRUE;
            case WM_MOUSEWHEEL:
                browser->m_wheelTurns.push_back(GET_WHEEL_DELTA_WPARAM(wParam));
                ::InvalidateRect(window, nullptr, FALSE);
                return 0;
            default: break;
        }
    }
    return ::DefWindowProcW(window, msg, wParam, lParam);
}

bool ScriptedBrowser::FocusTakesTyping() const {
    return Document() != nullptr && Document()->ActiveElement() != nullptr &&
           Document()->ActiveElement()->TakesTyping();
}

void ScriptedBrowser::OnKey(WPARAM key) {
    const bool ctrl = IsKeyDown(VK_CONTROL);
    if (key == VK_BACK && !ctrl && !FocusTakesTyping()) {
        m_requests.push_back(IsKeyDown(VK_SHIFT) ? L"forward" : L"back");
    } else if (key == VK_BROWSER_BACK) {
        m_requests.push_back(L"back");
    } else if (key == VK_BROWSER_FORWARD) {
        m_requests.push_back(L"forward");
    } else if (key == VK_F5 || (ctrl && key == 'R')) {
        m_requests.push_back(L"reload");
    } else if (ctrl && key == 'N') {
        m_requests.push_back(L"new-window");
    } else if (ctrl && key == 'P') {
        m_requests.push_back(L"print");
    } else if (ctrl && (key == 'O' || key == 'L')) {
        m_requests.push_back(L"open");
    }
}

void ScriptedBrowser::OnSysKey(WPARAM key) {
    if (key == VK_LEFT) m_requests.push_back(L"back");
    if (key == VK_RIGHT) m_requests.push_back(L"forward");
}

void ScriptedBrowser::OnAppCommand(int command) {
    if (command == APPCOMMAND_BROWSER_BACKWARD) m_requests.push_back(L"back");
    if (command == APPCOMMAND_BROWSER_FORWARD) m_requests.push_back(L"forward");
}

LRESULT ScriptedBrowser::OnCommand(HWND reply, const COPYDATASTRUCT& data) {
    // What the command sets off may release the browser (a window closed
    // from an event handler): it stays alive until the command is done.
    const ScopedComPtr<IOleObject> self = ScopedComPtr<IOleObject>::Share(this);
    const HWND window = InPlaceWindow();
    LRESULT result = 0;
    switch (data.dwData) {
        case kStandInPageNavigation:
            result = FireBeforeNavigate2(Argument(data).c_str()) ? kStandInCancelled : kStandInWentOn;
            break;
        case kStandInNavigateError: {
            LONG status = 0;
            std::wstring frame, address;
            if (!ParseNavigateError(Argument(data), status, frame, address)) break;
            result = FireNavigateError(address.c_str(), status, frame == kStandInTopDocument ? L"" : frame.c_str())
                         ? kStandInCancelled
                         : kStandInWentOn;
            break;
        }
        case kStandInRedirect:
            Redirect(Argument(data).c_str());
            result = kStandInDone;
            break;
        case kStandInNewWindow: {
            DWORD flags = 0;
            std::wstring address;
            if (!ParseNewWindow(Argument(data), flags, address)) break;
            result = FireNewWindow3(address.c_str(), flags, Location().c_str()) ? kStandInCancelled : kStandInWentOn;
            break;
        }
        case kStandInFocus:
            if (Document() == nullptr) break;
            Document()->SetActiveElement(ParseFocus(Argument(data)));
            result = kStandInDone;
            break;
        case kStandInComplete:
            m_title = Argument(data);
            CompleteNavigation(m_title.c_str());
            result = kStandInDone;
            break;
        case kStandInReadCalls: {
            if (reply == nullptr) break;
            const std::wstring text = CallsText();
            COPYDATASTRUCT answer = {};
            answer.dwData = kStandInReadCalls;
            answer.cbData = static_cast<DWORD>(text.size() * sizeof(wchar_t));
            answer.lpData = const_cast<wchar_t*>(text.data());
            if (::SendMessageW(reply, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                               reinterpret_cast<LPARAM>(&answer))) {
                result = kStandInDone;
            }
            break;
        }
        default: break;
    }
    if (window != nullptr && ::IsWindow(window)) ::InvalidateRect(window, nullptr, FALSE);
    return result;
}

std::wstring ScriptedBrowser::CallsText() const {
    std::wstring text;
    for (const std::wstring& address : navigations) text += L"Navigate2 " + address + L"\n";
    for (LONG level : refreshLevels) text += L"Refresh2 " + std::to_wstring(level) + L"\n";
    for (const std::wstring& address : cancelled) text += L"cancelled " + address + L"\n";
    for (DWORD flags : hostFlags) text += L"HostInfo " + Hex(flags) + L"\n";
    for (const FakeExecCommand& command : commands) {
        text += L"ExecWB " + std::to_wstring(command.command) + L" " + std::to_wstring(command.value) + L"\n";
    }
    if (Document() != nullptr) text += L"scroll " + BodyScroll() + L"\noverflow " + BodyOverflow() + L"\n";
    for (WPARAM key : m_keys) text += L"key " + std::to_wstring(key) + L"\n";
    for (short delta : m_wheelTurns) text += L"wheel " + std::to_wstring(delta) + L"\n";
    for (const std::wstring& address : newWindows) text += L"newwindow " + address + L"\n";
    for (WPARAM key : m_sysKeys) text += L"syskey " + std::to_wstring(key) + L"\n";
    for (WORD button : m_xButtons) text += L"xbutton " + std::to_wstring(button) + L"\n";
    for (const std::wstring& request : m_requests) text += L"request " + request + L"\n";
    text += L"soundsoff " + Hex(static_cast<unsigned long>(m_soundsOff)) + L"\n";
    return text;
}

LONG ScriptedBrowser::LastZoom() const {
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
        if (it->command == OLECMDID_OPTICAL_ZOOM) return it->value;
    }
    return kNormalZoom;
}

std::wstring ScriptedBrowser::BodyScroll() const {
    return Document() != nullptr ? Document()->Body()->scroll : std::wstring();
}

std::wstring ScriptedBrowser::BodyOverflow() const {
    return Document() != nullptr ? Document()->Body()->Style()->overflow : std::wstring();
}

void ScriptedBrowser::Paint(HWND window) {
    PAINTSTRUCT paint = {};
    HDC dc = ::BeginPaint(window, &paint);
    RECT client = {};
    ::GetClientRect(window, &client);
    const ScopedBrush background(::CreateSolidBrush(kPageColour));
    ::FillRect(dc, &client, static_cast<HBRUSH>(background.Get()));
    const LONG zoom = LastZoom();
    const std::wstring text = L"Stand-in browser\n\nAddress: " + Location() + L"\nDocument title: " +
                              (m_title.empty() ? std::wstring(L"(none)") : m_title) + L"\nZoom asked: " +
                              std::to_wstring(zoom) + L"%\nBody: scroll " + BodyScroll() + L", overflow " +
                              BodyOverflow() + L"\nWheel turns seen: " + std::to_wstring(m_wheelTurns.size());
    RECT area = client;
    ::InflateRect(&area, -kTextMargin, -kTextMargin);
    // The text at the zoom the page was asked for, as a page would render.
    LOGFONTW font = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = ::MulDiv(font.lfHeight, zoom, kNormalZoom);
    const ScopedFont zoomed(::CreateFontIndirectW(&font));
    const HGDIOBJ oldFont = ::SelectObject(dc, zoomed ? zoomed.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kTextColour);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::EndPaint(window, &paint);
}

// Every object it makes frees itself when the host lets go of it.
class ScriptedBrowserFactory : public FakeBrowserFactory {
protected:
    FakeBrowser* NewBrowser() override { return new ScriptedBrowser; }
};

ScriptedBrowserFactory g_factory;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (clsid != kWebBrowserClass) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

// The server stays loaded: its window class and windows live in it.
extern "C" HRESULT WINAPI DllCanUnloadNow() {
    return S_FALSE;
}
