// What the shell's windows share: how a window object ends, and how it finds
// its browser.
#pragma once

#include "toolkit/core/control.h"
#include "toolkit/win32/web_browser.h"
#include "toolkit/win32/window_impl_base.h"

// The layout's browser control "WebBrowser", or null when the layout has no
// browser of that name.
inline CWebBrowserUI* FindWebBrowser(const CPaintManagerUI& manager) {
    CControlUI* control = manager.FindControl(L"WebBrowser");
    return control != nullptr ? static_cast<CWebBrowserUI*>(control->GetInterface(L"WebBrowser")) : nullptr;
}

// Every shell window object is created with new and deletes itself once its
// native window has received its last message.
inline void DeleteWindowObject(WindowImplBase* window, HWND hWnd) {
    window->WindowImplBase::OnFinalMessage(hWnd);
    delete window;
}
