/*
 * Turns one message into a zoom change. A wheel turn counts only with Ctrl, and a key needs Ctrl
 * down and Alt up. The result from ZoomSteps becomes Changed or Unchanged.
 */
#include "windows/player_zoom.h"

namespace {

bool IsKeyDown(int key) { return ::GetKeyState(key) < 0; }

PlayerZoom::Input AsInput(ZoomSteps::Result result) {
    return result == ZoomSteps::Result::Changed ? PlayerZoom::Input::Changed : PlayerZoom::Input::Unchanged;
}

}  // namespace

PlayerZoom::Input PlayerZoom::Take(const MSG& msg) {
    if (msg.message == WM_MOUSEWHEEL) {
        // For the wheel, the Ctrl state comes from the message's own wParam rather than the
        // thread's keyboard state.
        if ((GET_KEYSTATE_WPARAM(msg.wParam) & MK_CONTROL) == 0) return Input::Other;
        return AsInput(m_steps.Turn(GET_WHEEL_DELTA_WPARAM(msg.wParam)));
    }
    if (msg.message != WM_KEYDOWN || !IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU)) return Input::Other;
    switch (msg.wParam) {
        case VK_OEM_PLUS:
        case VK_ADD: return AsInput(m_steps.StepBy(1));
        case VK_OEM_MINUS:
        case VK_SUBTRACT: return AsInput(m_steps.StepBy(-1));
        case '0':
        case VK_NUMPAD0: return AsInput(m_steps.SetTo(ZoomSteps::kNormal));
        default: return Input::Other;
    }
}
