// The tooltip of a window: one tracking tooltip window, made at the first
// tip and destroyed with its owner object, shown below the pointer.
#pragma once

#include <windows.h>

#include "toolkit/core/display_scale.h"
#include "toolkit/win32/scoped_win.h"

class CToolTip {
public:
    CToolTip() = default;
    CToolTip(const CToolTip&) = delete;
    CToolTip& operator=(const CToolTip&) = delete;

    // Shows `text` for the area `rect` of `owner`'s client area, below the
    // pointer, with the tip's width limit and offset at `scale`. Nothing
    // happens when the tooltip window cannot be made.
    void Show(HWND owner, HINSTANCE instance, const wchar_t* text, const RECT& rect, const UIScale& scale);
    // Hides the tip shown for `owner`, if any.
    void Hide(HWND owner);

private:
    // Destroyed with this object unless it went with its owner window first.
    ScopedWindow m_window;
};
