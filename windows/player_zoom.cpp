#include "windows/player_zoom.h"

#include <algorithm>

namespace {

bool IsKeyDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

PlayerZoom::Input PlayerZoom::Take(const MSG& msg) {
    if (msg.message == WM_MOUSEWHEEL) {
        if ((GET_KEYSTATE_WPARAM(msg.wParam) & MK_CONTROL) == 0) return Input::Other;
        return Turn(GET_WHEEL_DELTA_WPARAM(msg.wParam));
    }
    if (msg.message != WM_KEYDOWN || !IsKeyDown(VK_CONTROL) || IsKeyDown(VK_MENU)) return Input::Other;
    switch (msg.wParam) {
        case VK_OEM_PLUS:
        case VK_ADD: return StepBy(1);
        case VK_OEM_MINUS:
        case VK_SUBTRACT: return StepBy(-1);
        case '0':
        case VK_NUMPAD0: return SetTo(kNormal);
        default: return Input::Other;
    }
}

PlayerZoom::Input PlayerZoom::StepBy(int steps) {
    return SetTo(std::clamp(m_percent + steps * kStep, kMin, kMax));
}

PlayerZoom::Input PlayerZoom::SetTo(int percent) {
    if (percent == m_percent) return Input::Unchanged;
    m_percent = percent;
    return Input::Changed;
}

PlayerZoom::Input PlayerZoom::Turn(int delta) {
    // A turn the other way starts from a whole notch.
    if ((m_wheelRest > 0 && delta < 0) || (m_wheelRest < 0 && delta > 0)) m_wheelRest = 0;
    m_wheelRest += delta;
    const int notches = m_wheelRest / WHEEL_DELTA;
    m_wheelRest -= notches * WHEEL_DELTA;
    return StepBy(notches);
}
