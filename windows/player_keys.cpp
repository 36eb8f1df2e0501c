/*
 * Maps one WM_KEYDOWN to a player key: any Alt, Shift or Windows key rules it out, Ctrl with M is
 * Mute, and F11 or F12 count only without Ctrl.
 */
#include "windows/player_keys.h"

namespace {

bool IsKeyDown(int key) { return ::GetKeyState(key) < 0; }

// Bit 30 of a key message: the key was down before this message.
constexpr LPARAM kWasDown = LPARAM{1} << 30;

}  // namespace

PlayerKeyPress ReadPlayerKey(const MSG& msg) {
    PlayerKeyPress press;
    if (msg.message != WM_KEYDOWN || IsKeyDown(VK_MENU) || IsKeyDown(VK_SHIFT) || IsKeyDown(VK_LWIN) ||
        IsKeyDown(VK_RWIN)) {
        return press;
    }
    const bool ctrl = IsKeyDown(VK_CONTROL);
    if (ctrl && msg.wParam == 'M') {
        press.key = PlayerKey::Mute;
    } else if (!ctrl && msg.wParam == VK_F11) {
        press.key = PlayerKey::FullScreen;
    } else if (!ctrl && msg.wParam == VK_F12) {
        press.key = PlayerKey::Screenshot;
    }
    // Only a recognised key can be a repeat, so a None press always has repeat false.
    press.repeat = press.key != PlayerKey::None && (msg.lParam & kWasDown) != 0;
    return press;
}
