#include "windows/full_screen.h"

#include <shobjidl.h>

#include "toolkit/core/container.h"
#include "toolkit/core/control.h"
#include "toolkit/win32/scoped_win.h"

namespace {

RECT MonitorRect(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcMonitor;
}

// Tells the taskbar that the window is full screen, so that it stays below
// it while it is active. Without a taskbar to tell, nothing.
void MarkFullScreen(HWND window, bool on) {
    ScopedComPtr<ITaskbarList2> taskbar;
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskbarList2),
                                  taskbar.PutVoid())) ||
        !taskbar || FAILED(taskbar->HrInit())) {
        return;
    }
    taskbar->MarkFullscreenWindow(window, on ? TRUE : FALSE);
}

}  // namespace

void FullScreen::Enter(HWND window, CControlUI* page, CControlUI* stand) {
    if (m_on || page == nullptr) return;
    // A maximised window is first restored, so that the rectangle to come
    // back to is the restored one and maximising it again afterwards puts it
    // where it was.
    m_wasMaximised = ::IsZoomed(window) != FALSE;
    if (m_wasMaximised) ::ShowWindow(window, SW_RESTORE);
    ::GetWindowRect(window, &m_restored);

    m_hidden.clear();
    for (CControlUI* child = page; child->GetParent() != nullptr; child = child->GetParent()) {
        CContainerUI* parent = child->GetParent()->AsContainer();
        if (parent == nullptr) continue;
        for (int i = 0; i < parent->GetCount(); ++i) {
            CControlUI* item = parent->GetItemAt(i);
            if (item == child || item == stand || item == page || !item->IsVisible()) continue;
            item->SetVisible(false);
            m_hidden.push_back(item);
        }
    }
    m_on = true;
    const RECT monitor = MonitorRect(window);
    ::SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, monitor.right - monitor.left,
                   monitor.bottom - monitor.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    MarkFullScreen(window, true);
}

void FullScreen::Leave(HWND window) {
    if (!m_on) return;
    m_on = false;
    for (CControlUI* control : m_hidden) control->SetVisible(true);
    m_hidden.clear();
    // Maximised by other means meanwhile (the system's keys): restored first.
    if (::IsZoomed(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetWindowPos(window, nullptr, m_restored.left, m_restored.top, m_restored.right - m_restored.left,
                   m_restored.bottom - m_restored.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (m_wasMaximised) ::ShowWindow(window, SW_MAXIMIZE);
    MarkFullScreen(window, false);
}

void FullScreen::AdjustLimits(HWND window, MINMAXINFO& info) const {
    if (!m_on) return;
    const RECT monitor = MonitorRect(window);
    info.ptMaxTrackSize = POINT{monitor.right - monitor.left, monitor.bottom - monitor.top};
}
