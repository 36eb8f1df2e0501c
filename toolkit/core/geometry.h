// Plain rectangle, size and point types of the platform-free core. They have
// the layout of the Win32 RECT, SIZE and POINT structures (32-bit signed
// fields in the same order), so the Win32 layer can convert them field by field.
#pragma once

#include <cstdint>

struct UIRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const UIRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
    bool operator!=(const UIRect& o) const { return !(*this == o); }
};

struct UISize {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const UISize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const UISize& o) const { return !(*this == o); }
};

struct UIPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const UIPoint& o) const { return x == o.x && y == o.y; }
};

// Intersection of two rectangles; false (and an empty result) when they do not overlap.
inline bool IntersectUIRect(UIRect& out, const UIRect& a, const UIRect& b) {
    out.left = a.left > b.left ? a.left : b.left;
    out.top = a.top > b.top ? a.top : b.top;
    out.right = a.right < b.right ? a.right : b.right;
    out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (out.IsEmpty()) { out = UIRect{}; return false; }
    return true;
}
