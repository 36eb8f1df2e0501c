// The end of every shell window object: each one is created with new and
// deletes itself once its native window has received its last message.
#pragma once

#include "toolkit/win32/window_impl_base.h"

inline void DeleteWindowObject(WindowImplBase* window, HWND hWnd) {
    window->WindowImplBase::OnFinalMessage(hWnd);
    delete window;
}
