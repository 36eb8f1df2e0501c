// The scripted stand-in WebBrowser: an in-process COM server whose browser is
// the in-process tests' FakeBrowser, with an in-place window that takes
// commands from other processes (tests/support/standin_protocol.h).
// Registered under the WebBrowser class in a Wine prefix of its own
// (cmake/standin-prefix.sh), it lets the system tests drive the real,
// unchanged shell through what a page does: navigate, complete a navigation
// with a titled document, and have the calls the shell made read back.
//
// The window paints the location and the document title, so that a
// screenshot shows which page the stand-in is on.
#include <windows.h>

#include <string>

#include "tests/support/fake_browser.h"
#include "toolkit/win32/scoped_win.h"
#include "tests/support/standin_protocol.h"

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}: the class this server stands in for.
constexpr CLSID kWebBrowserClass = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
constexpr COLORREF kPageColour = RGB(0xF4, 0xF1, 0xE8);
constexpr COLORREF kTextColour = RGB(0x30, 0x30, 0x30);
constexpr int kTextMargin = 12;

HMODULE g_module = nullptr;

std::wstring Argument(const COPYDATASTRUCT& data) {
    if (data.lpData == nullptr) return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
}

class ScriptedBrowser : public FakeBrowser {
public:
    static bool RegisterWindowClass();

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

    std::wstring m_title;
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
    return text;
}

void ScriptedBrowser::Paint(HWND window) {
    PAINTSTRUCT paint = {};
    HDC dc = ::BeginPaint(window, &paint);
    RECT client = {};
    ::GetClientRect(window, &client);
    const ScopedBrush background(::CreateSolidBrush(kPageColour));
    ::FillRect(dc, &client, static_cast<HBRUSH>(background.Get()));
    const std::wstring text = L"Stand-in browser\n\nAddress: " + Location() + L"\nDocument title: " +
                              (m_title.empty() ? std::wstring(L"(none)") : m_title);
    RECT area = client;
    ::InflateRect(&area, -kTextMargin, -kTextMargin);
    const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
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
