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
#include <windows.h>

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

std::wstring Argument(const COPYDATASTRUCT& data) {
    if (data.lpData == nullptr) return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
}

class ScriptedBrowser : public FakeBrowser {
public:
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

    std::wstring m_title;
    // What reached the page's window: key presses (virtual-key codes) and
    // wheel turns (deltas), in order.
    std::vector<WPARAM> m_keys;
    std::vector<short> m_wheelTurns;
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
            case WM_KEYDOWN: browser->m_keys.push_back(wParam); return 0;
            case WM_MOUSEWHEEL:
                browser->m_wheelTurns.push_back(GET_WHEEL_DELTA_WPARAM(wParam));
                ::InvalidateRect(window, nullptr, FALSE);
                return 0;
            default: break;
        }
    }
    return ::DefWindowProcW(window, msg, wParam, lParam);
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
    for (DWORD flags : hostFlags) {
        wchar_t hex[16] = {};
        std::swprintf(hex, 16, L"0x%08lX", static_cast<unsigned long>(flags));
        text += L"HostInfo " + std::wstring(hex) + L"\n";
    }
    for (const FakeExecCommand& command : commands) {
        text += L"ExecWB " + std::to_wstring(command.command) + L" " + std::to_wstring(command.value) + L"\n";
    }
    if (Document() != nullptr) text += L"scroll " + BodyScroll() + L"\noverflow " + BodyOverflow() + L"\n";
    for (WPARAM key : m_keys) text += L"key " + std::to_wstring(key) + L"\n";
    for (short delta : m_wheelTurns) text += L"wheel " + std::to_wstring(delta) + L"\n";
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
