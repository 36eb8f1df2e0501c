// The window's answer to the system's hit-test question, decided from the
// window settings alone so that it can be checked without a window.
#pragma once

#include "toolkit/core/geometry.h"

// The system's hit-test codes the decision can give.
namespace HitTestCode {
constexpr int kClient = 1;
constexpr int kCaption = 2;
constexpr int kLeft = 10;
constexpr int kRight = 11;
constexpr int kTop = 12;
constexpr int kTopLeft = 13;
constexpr int kTopRight = 14;
constexpr int kBottom = 15;
constexpr int kBottomLeft = 16;
constexpr int kBottomRight = 17;
}  // namespace HitTestCode

struct HitTestQuery {
    UIPoint point;            // client coordinates
    UISize client;            // client area size W by H
    UIRect sizeBox;           // widths of the sizing zones: left, top, right, bottom
    UIRect caption;           // left/right insets, top/bottom distances from the top edge
    bool maximized = false;
    // Class name of the topmost visible control at the point, or null when none.
    const wchar_t* controlClass = nullptr;
};

// Sizing zones first (only when not maximised), then the caption area where
// no button-like control lies, and client everywhere else.
int DecideHitTest(const HitTestQuery& query);
