// The display scale: how many device pixels one of the design's pixels takes.
//
// Layouts, settings and the windows' own sizes are written in 96-DPI pixels.
// They are scaled once, where they enter the toolkit (the attribute readers,
// the settings record, the window code's own constants), with Length below;
// everything after that (the layout pass, hit-testing, painting) works in
// device pixels and never scales again.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

class UIScale {
public:
    // The DPI at which a design pixel is a device pixel.
    static constexpr int32_t kBaseDpi = 96;
    // The scale of the smallest and largest DPI taken; others are clamped.
    static constexpr int32_t kMinDpi = kBaseDpi;
    static constexpr int32_t kMaxDpi = kBaseDpi * 8;

    constexpr UIScale() = default;
    // A scale of dpi/96, clamped to [kMinDpi, kMaxDpi]: the shell never
    // draws smaller than its design.
    constexpr explicit UIScale(int32_t dpi)
        : m_dpi(dpi < kMinDpi ? kMinDpi : (dpi > kMaxDpi ? kMaxDpi : dpi)) {}

    constexpr int32_t Dpi() const { return m_dpi; }
    constexpr bool IsUnity() const { return m_dpi == kBaseDpi; }
    // The scale as a percentage, rounded to the nearest whole number (150 at 144 DPI).
    int32_t Percent() const;

    // The one scaling function: a 96-DPI length or coordinate in device
    // pixels, dpi/96 times it rounded to the nearest integer, halves away
    // from zero (as MulDiv rounds), saturating at the 32-bit limits. It is
    // odd (Length(-v) == -Length(v)), so a position counted from the right
    // edge mirrors one counted from the left.
    int32_t Length(int32_t value) const;

    // Rectangles are scaled by their edges, not by their sizes: two
    // rectangles that share an edge at 96 DPI share it scaled too, with no
    // gap or overlap between them.
    UIRect Rect(const UIRect& rect) const;
    UISize Size(const UISize& size) const;
    UIPoint Point(const UIPoint& point) const;

    constexpr bool operator==(const UIScale& other) const { return m_dpi == other.m_dpi; }
    constexpr bool operator!=(const UIScale& other) const { return m_dpi != other.m_dpi; }

private:
    int32_t m_dpi = kBaseDpi;
};

// The scale the shell runs at on a display of `systemDpi` whose primary work
// area is `workArea`: dpi/96, unless the window whose 96-DPI size is `frame`
// (the login window) would then not fit the work area; then the largest
// scale, in steps of 1/96, at which it fits, but never below 1.
UIScale FitScale(int32_t systemDpi, const UISize& frame, const UISize& workArea);
