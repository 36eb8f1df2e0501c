#include "toolkit/core/hit_test.h"

#include <cstdint>

#include "toolkit/core/ui_string.h"

namespace {

// Controls that take clicks themselves, so the caption area does not drag there.
constexpr const wchar_t* kClickableClasses[] = {L"ButtonUI", L"OptionUI", L"TextUI"};

bool IsClickable(const wchar_t* controlClass) {
    const CUIString name(controlClass);
    for (const wchar_t* clickable : kClickableClasses) {
        if (name.CompareNoCase(clickable) == 0) return true;
    }
    return false;
}

// The comparisons are strict on both sides: a left or top width n gives an
// n-pixel zone, a right or bottom width n an (n - 1)-pixel zone.
int SizingZone(const HitTestQuery& q) {
    const int64_t x = q.point.x, y = q.point.y;
    const int64_t w = q.client.cx, h = q.client.cy;
    const UIRect& box = q.sizeBox;
    const bool left = x < box.left;
    const bool right = x > w - box.right;
    if (y < box.top) return left ? HitTestCode::kTopLeft : right ? HitTestCode::kTopRight : HitTestCode::kTop;
    if (y > h - box.bottom) {
        return left ? HitTestCode::kBottomLeft : right ? HitTestCode::kBottomRight : HitTestCode::kBottom;
    }
    if (left) return HitTestCode::kLeft;
    if (right) return HitTestCode::kRight;
    return 0;
}

bool InCaption(const HitTestQuery& q) {
    const int64_t x = q.point.x, y = q.point.y;
    const UIRect& c = q.caption;
    return c.left <= x && x < static_cast<int64_t>(q.client.cx) - c.right && c.top <= y && y < c.bottom;
}

}  // namespace

int DecideHitTest(const HitTestQuery& query) {
    if (!query.maximized) {
        if (const int zone = SizingZone(query)) return zone;
    }
    if (InCaption(query) && query.controlClass && !IsClickable(query.controlClass)) return HitTestCode::kCaption;
    return HitTestCode::kClient;
}
