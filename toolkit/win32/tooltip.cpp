/*
 * Shows one tracking tooltip window per CToolTip. Show makes the window on first use, replaces the
 * owner's single tool with the new text and rect, and places it below the cursor. Hide only stops
 * tracking.
 */
#include "toolkit/win32/tooltip.h"

#include <commctrl.h>

namespace {

// The widest a tooltip window may grow, in 96-DPI pixels.
constexpr int kToolTipMaxWidth = 300;

// Offset of a tooltip below the pointer, so that it does not sit under the
// cursor, in 96-DPI pixels.
constexpr int kToolTipOffsetY = 20;

TOOLINFOW ToolOf(HWND owner) {
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(owner);
    return tool;
}

}  // namespace

void CToolTip::Show(HWND owner, HINSTANCE instance, const wchar_t* text, const RECT& rect, const UIScale& scale) {
    // The width limit is scaled only when the window is made, so later calls with another scale
    // keep the first width.
    if (!m_window) {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
        m_window.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                         WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, nullptr));
        if (!m_window) return;
        ::SendMessageW(m_window.Get(), TTM_SETMAXTIPWIDTH, 0, scale.Length(kToolTipMaxWidth));
    }
    // Deleting before adding replaces the owner's earlier tool, so new text and rect never leave a
    // second tool behind.
    TOOLINFOW tool = ToolOf(owner);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.lpszText = const_cast<wchar_t*>(text);
    tool.rect = rect;
    ::SendMessageW(m_window.Get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_window.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A tracking tip is placed by hand, in screen coordinates, the scaled offset below the cursor.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    ::SendMessageW(m_window.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x, cursor.y + scale.Length(kToolTipOffsetY)));
    ::SendMessageW(m_window.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void CToolTip::Hide(HWND owner) {
    // Before the first Show there is no window and nothing to hide.
    if (!m_window) return;
    TOOLINFOW tool = ToolOf(owner);
    ::SendMessageW(m_window.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}
