/*
 * Creates native windows owned by CWindowWnd objects and routes their messages. Create registers
 * the class once and passes the object as the creation parameter. The shared WindowProc stores the
 * object in GWLP_USERDATA at WM_NCCREATE and finds it there for later messages. It counts nested
 * HandleMessage calls in m_handlerDepth, so that OnFinalMessage for a destroyed window waits until
 * that count is back to zero. ShowWindow, CenterWindow, ResizeClient and Close do nothing when
 * m_hWnd is not a live window.
 */
#include "toolkit/win32/window_wnd.h"

#include "toolkit/win32/ui_process.h"

HWND CWindowWnd::Create(HWND parent, LPCWSTR name, DWORD style, DWORD exStyle,
                        int x, int y, int cx, int cy, HMENU menu) {
    // RegisterWindowClass succeeds at once when the class already exists, so each Create after the
    // first only creates the window.
    if (!RegisterWindowClass()) return nullptr;
    // The window attaches itself to this object at WM_NCCREATE, which sets
    // m_hWnd. A window destroyed before CreateWindowExW returns has had its
    // final message, which may have deleted this object: nothing of the
    // object is touched after the call.
    HWND window = ::CreateWindowExW(exStyle, GetWndClassName(), name, style, x, y, cx, cy, parent, menu,
                                    UIProcess().instance, this);
    // A window destroyed inside its own creation can leave a handle that IsWindow rejects; the
    // caller then gets null, the same as for a failed creation.
    return window != nullptr && ::IsWindow(window) ? window : nullptr;
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    HINSTANCE instance = UIProcess().instance;
    // When the class is already registered under this name, the style and procedure of that first
    // registration stay, whatever GetClassStyle returns now.
    if (::GetClassInfoExW(instance, GetWndClassName(), &wc)) return true;
    // CS_DBLCLKS is always included, so the window gets double-click messages even when
    // GetClassStyle leaves it out.
    wc.style = CS_DBLCLKS | GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // With no background brush, the system erases nothing and leaves the background to the
    // window's own painting.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = GetWndClassName();
    // ERROR_CLASS_ALREADY_EXISTS counts as success, as when the same class was registered between
    // the lookup above and this call.
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        self = static_cast<CWindowWnd*>(create->lpCreateParams);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        // The default procedure runs first and the user-data slot is cleared afterwards, so later
        // messages for this handle find no object and go to DefWindowProcW.
        if (msg == WM_NCDESTROY && self != nullptr) {
            // Detach first, so that nothing reaches the object while it finishes.
            LRESULT result = ::CallWindowProcW(::DefWindowProcW, hWnd, msg, wParam, lParam);
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            self->m_hWnd = nullptr;
            // For example, a handler at depth 1 opens a message box whose loop destroys the
            // window: the depth here is still 1, so OnFinalMessage is deferred until that handler
            // returns and the depth falls to 0.
            if (self->m_handlerDepth > 0) {
                self->m_finalPending = true;
            } else {
                self->OnFinalMessage(hWnd);
            }
            return result;
        }
    }
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO for a top-level window,
    // find no object and get default handling.
    if (self == nullptr) return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    ++self->m_handlerDepth;
    const LRESULT result = self->HandleMessage(msg, wParam, lParam);
    // The object is still alive at this check, because its final message has not been delivered
    // yet.
    if (--self->m_handlerDepth == 0 && self->m_finalPending) {
        self->m_finalPending = false;
        self->OnFinalMessage(hWnd);   // may delete the object: nothing of it is touched after
    }
    return result;
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

void CWindowWnd::ShowWindow(bool show, bool focus) {
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, show ? (focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd)) return;
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner == nullptr) owner = ::GetParent(m_hWnd);

    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT area = monitor.rcWork;
    RECT centreOver = area;
    // The window is centred over its owner only while the owner is visible and not minimised;
    // otherwise it is centred over the work area.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &centreOver);

    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // For example, an owner spanning x 100 to 700 and a window 200 wide give x = 400 - 100 = 300.
    int x = (centreOver.left + centreOver.right) / 2 - width / 2;
    int y = (centreOver.top + centreOver.bottom) / 2 - height / 2;
    // Keep the window on the work area where it fits.
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    if (!::IsWindow(m_hWnd)) return;
    RECT rc = {};
    if (!::GetClientRect(m_hWnd, &rc)) return;
    // GetClientRect always starts at 0,0, so right and bottom are the client size; -1 keeps the
    // current width or height.
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    // A child window's menu handle holds its control id and not a menu, so a menu bar is counted
    // only for windows that are not children.
    const bool hasMenu = !(style & WS_CHILD) && ::GetMenu(m_hWnd) != nullptr;
    // AdjustWindowRectEx grows the client rectangle by the frame, caption and menu bar of the
    // current styles, which gives the outer size that SetWindowPos needs.
    if (!::AdjustWindowRectEx(&rc, style, hasMenu ? TRUE : FALSE, exStyle)) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT id) {
    HINSTANCE instance = UIProcess().instance;
    auto load = [&](int metricX, int metricY) {
        // With LR_SHARED the system keeps each icon and returns the same handle on later loads, so
        // the icons are never destroyed here.
        return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                               ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY),
                                               LR_DEFAULTCOLOR | LR_SHARED));
    };
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(SM_CXICON, SM_CYICON)));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(SM_CXSMICON, SM_CYSMICON)));
}

void CWindowWnd::Close(UINT code) {
    if (!::IsWindow(m_hWnd)) return;
    ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(code), 0);
}

LRESULT CWindowWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
}
