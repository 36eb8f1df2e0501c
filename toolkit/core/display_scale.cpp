#include "toolkit/core/display_scale.h"

namespace {

// value * numerator / denominator rounded to the nearest integer, halves away
// from zero, saturating at the 32-bit limits. The product fits 64 bits: the
// value is 32-bit and the numerator at most kMaxDpi.
int32_t MulDivRounded(int32_t value, int32_t numerator, int32_t denominator) {
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t magnitude = product < 0 ? -product : product;
    const int64_t rounded = (magnitude + denominator / 2) / denominator;
    const int64_t result = product < 0 ? -rounded : rounded;
    if (result > INT32_MAX) return INT32_MAX;
    if (result < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(result);
}

}  // namespace

int32_t UIScale::Percent() const { return MulDivRounded(100, m_dpi, kBaseDpi); }

int32_t UIScale::Length(int32_t value) const {
    if (IsUnity()) return value;
    return MulDivRounded(value, m_dpi, kBaseDpi);
}

UIRect UIScale::Rect(const UIRect& rect) const {
    return UIRect{Length(rect.left), Length(rect.top), Length(rect.right), Length(rect.bottom)};
}

UISize UIScale::Size(const UISize& size) const { return UISize{Length(size.cx), Length(size.cy)}; }

UIPoint UIScale::Point(const UIPoint& point) const { return UIPoint{Length(point.x), Length(point.y)}; }

UIScale FitScale(int32_t systemDpi, const UISize& frame, const UISize& workArea) {
    // Each step down shrinks the scaled frame, so the first DPI that fits,
    // counting down, is the largest; the loop runs at most a few hundred times.
    for (UIScale scale(systemDpi); scale.Dpi() > UIScale::kMinDpi; scale = UIScale(scale.Dpi() - 1)) {
        const UISize scaled = scale.Size(frame);
        if (scaled.cx <= workArea.cx && scaled.cy <= workArea.cy) return scale;
    }
    return UIScale();
}
