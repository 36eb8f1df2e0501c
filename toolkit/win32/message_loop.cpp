#include "toolkit/win32/message_loop.h"

#include <commctrl.h>

#include <vector>

#include "toolkit/core/pointer_list.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/ui_process.h"

namespace {

UILoopState& State() { return UIProcess().loop; }

bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }
bool IsPreviewed(UINT msg) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_MOUSEWHEEL:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_APPCOMMAND: return true;
    default: return false;
    }
}

// The preview of the window a previewed message is meant for, or of a
// window that holds it; true when one took the message.
bool Preview(const MSG& msg) {
    if (!IsPreviewed(msg.message) || msg.hwnd == nullptr) return false;
    // A copy: a preview may unregister itself while it runs.
    const std::vector<IInputPreview*> previews = State().previews;
    for (IInputPreview* preview : previews) {
        const HWND window = preview->GetPreviewWindow();
        if (window == nullptr || (window != msg.hwnd && !::IsChild(window, msg.hwnd))) continue;
        if (preview->PreviewInput(msg)) return true;
    }
    return false;
}

// Application commands can also be sent to a window, past the loop: the
// system sends one to the focus window for a key of application commands
// (such as Browser Back) as it takes the key press from the queue, before
// the loop sees it, and the default window procedure sends one for a
// side-button release. Every window that takes the focus inside a window
// with a preview is subclassed for the rest of its life (a thread hook
// watches the focus while there are previews), so that the
// previews see the commands sent to it as well; one a preview takes goes no
// further.
constexpr UINT_PTR kCommandFilterId = 0x4D434146;   // "MCAF"

LRESULT CALLBACK CommandFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_APPCOMMAND) {
        const MSG msg = {window, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {0, 0}};
        if (Preview(msg)) return TRUE;
    } else if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, CommandFilter, kCommandFilterId);
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// True when `window` lies inside a window with a preview (the page's
// windows inside a game window; not the window itself, which is the
// toolkit's).
bool IsInsidePreviewedWindow(HWND window) {
    for (IInputPreview* preview : State().previews) {
        const HWND previewed = preview->GetPreviewWindow();
        if (previewed != nullptr && ::IsChild(previewed, window)) return true;
    }
    return false;
}

LRESULT CALLBACK FocusHook(int code, WPARAM wParam, LPARAM lParam) {
    const HWND gaining = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_SETFOCUS && gaining != nullptr && IsInsidePreviewedWindow(gaining))
        ::SetWindowSubclass(gaining, CommandFilter, kCommandFilterId, 0);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The window a key message climbs to next: a child's parent, a top-level
// window's owner.
HWND WindowAbove(HWND window) {
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    return (style & WS_CHILD) ? ::GetParent(window) : ::GetWindow(window, GW_OWNER);
}

IMessageLoopWindow* FindWindowOf(HWND handle) {
    if (handle == nullptr) return nullptr;
    for (IMessageLoopWindow* window : State().windows) {
        if (window->GetLoopWindow() == handle) return window;
    }
    return nullptr;
}

bool Filter(HWND handle, const MSG& msg) {
    IMessageLoopWindow* window = FindWindowOf(handle);
    LRESULT result = 0;
    return window != nullptr && window->PreMessageHandler(msg.message, msg.wParam, msg.lParam, result);
}

}  // namespace

namespace UIMessageLoop {

void Run() {
    MSG msg = {};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (Translate(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool Translate(MSG* msg) {
    if (Preview(*msg)) return true;
    if (!IsKeyMessage(msg->message)) return Filter(msg->hwnd, *msg);
    // Copies: a translator or filter may unregister itself while it runs.
    const std::vector<ITranslateAccelerator*> translators = State().translators;
    for (ITranslateAccelerator* translator : translators) {
        if (translator->TranslateAccelerator(msg) == S_OK) return true;
    }
    for (HWND window = msg->hwnd; window != nullptr; window = WindowAbove(window)) {
        if (Filter(window, *msg)) return true;
    }
    return false;
}

void AddTranslateAccelerator(ITranslateAccelerator* translator) { AddOnce(State().translators, translator); }
void RemoveTranslateAccelerator(ITranslateAccelerator* translator) { RemoveFrom(State().translators, translator); }
void AddInputPreview(IInputPreview* preview) {
    AddOnce(State().previews, preview);
    if (!State().focusHook)
        State().focusHook.Reset(::SetWindowsHookExW(WH_CBT, FocusHook, nullptr, ::GetCurrentThreadId()));
}

void RemoveInputPreview(IInputPreview* preview) {
    RemoveFrom(State().previews, preview);
    if (State().previews.empty()) State().focusHook.Reset();
}
void AddWindow(IMessageLoopWindow* window) { AddOnce(State().windows, window); }
void RemoveWindow(IMessageLoopWindow* window) { RemoveFrom(State().windows, window); }

}  // namespace UIMessageLoop
