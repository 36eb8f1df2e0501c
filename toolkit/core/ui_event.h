// The input the Win32 layer forwards to a control, and the cursor a control
// asks for. Points are client coordinates.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

enum class UIEventType {
    MouseEnter,
    MouseLeave,
    MouseMove,
    ButtonDown,     // left button pressed
    ButtonUp,       // left button released
    KeyDown,
    SetFocus,
    KillFocus,
};

// Key codes used in UIEvent::key (the same numbers as the virtual-key codes).
namespace UIKey {
constexpr uint32_t kReturn = 0x0D;
constexpr uint32_t kSpace = 0x20;
}  // namespace UIKey

struct UIEvent {
    UIEventType type = UIEventType::MouseMove;
    UIPoint point;
    uint32_t key = 0;
};

// Cursor a control wants while the pointer is over it.
enum class UICursor {
    Arrow,
    Hand,
};
