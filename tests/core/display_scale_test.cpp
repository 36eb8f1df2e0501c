/*
 * Checks UIScale, which maps lengths, points, sizes and rectangles designed at 96 DPI to device
 * pixels, and FitScale, which lowers a requested DPI until a frame fits a work area. Each table
 * row is CAPTUREd, so a failing row names its inputs. Lengths round half away from zero and
 * saturate at the int32_t limits, and rectangles scale edge by edge rather than by width.
 */
#include "toolkit/core/display_scale.h"

#include <doctest/doctest.h>

#include <climits>
#include <initializer_list>

// Each expected value is value * dpi / 96 rounded half away from zero; for example 137 and 728
// give 99736 / 96 = 1038.92, hence 1039.
TEST_CASE("a 96-DPI length in device pixels at each common DPI") {
    struct Case {
        int32_t dpi;
        int32_t value;
        int32_t expected;
    };
    // In the last row 1500000000 * 144 / 96 = 2250000000 exceeds INT32_MAX, so the result stays at
    // INT32_MAX, as the doubled extremes at 192 stay at their limits instead of wrapping.
    const Case cases[] = {
        {96, 27, 27},     {96, -27, -27},    {96, 0, 0},
        {120, 27, 34},    {120, 2, 3},       {120, 1235, 1544},  // 33.75, 2.5 (half away from zero), 1543.75
        {144, 27, 41},    {144, -27, -41},   {144, 1, 2},        // 40.5 rounds away from zero, both ways
        {144, 1235, 1853}, {144, 728, 1092}, {144, 0, 0},
        {168, 27, 47},    {168, 1286, 2251}, {168, -3, -5},      // 47.25, 2250.5, -5.25
        {192, 27, 54},    {192, -10, -20},   {192, 768, 1536},
        {137, 728, 1039}, {137, 1235, 1762},                     // a scale reduced to fit a work area
        {192, INT32_MAX, INT32_MAX}, {192, INT32_MIN, INT32_MIN}, {144, 1500000000, INT32_MAX},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        CAPTURE(c.value);
        CHECK(UIScale(c.dpi).Length(c.value) == c.expected);
    }
}

// Any DPI is clamped to 96 through kMaxDpi, so 0 and 72 both give unity; Percent is dpi * 100 / 96
// rounded, for example 120 gives 125.
TEST_CASE("the scale's DPI is clamped and read as a percentage") {
    CHECK(UIScale().Dpi() == 96);
    CHECK(UIScale().IsUnity());
    CHECK(UIScale(72).Dpi() == 96);   // never smaller than the design
    CHECK(UIScale(0).IsUnity());
    CHECK(UIScale(100000).Dpi() == UIScale::kMaxDpi);
    CHECK(UIScale(96).Percent() == 100);
    CHECK(UIScale(120).Percent() == 125);
    CHECK(UIScale(144).Percent() == 150);
    CHECK(UIScale(192).Percent() == 200);
    CHECK(UIScale(137).Percent() == 143);   // 142.7
}

TEST_CASE("rectangles scale by their edges, so neighbours keep sharing an edge") {
    // The login window's two buttons side by side, and the web area.
    const UIRect mini{1057, 224, 1072, 239};
    const UIRect close{1075, 224, 1090, 239};
    for (int32_t dpi : {96, 120, 144, 168, 192, 137}) {
        CAPTURE(dpi);
        const UIScale scale(dpi);
        // Three parts side by side at 96 DPI stay side by side, whatever the rounding.
        const UIRect a{0, 0, 10, 5}, b{10, 0, 27, 5}, c{27, 0, 40, 5};
        CHECK(scale.Rect(a).right == scale.Rect(b).left);
        CHECK(scale.Rect(b).right == scale.Rect(c).left);
        // Because each edge goes through Length on its own, the widths telescope: Length(10) -
        // Length(0), plus Length(27) - Length(10), plus Length(40) - Length(27) equals Length(40).
        CHECK(scale.Rect(a).Width() + scale.Rect(b).Width() + scale.Rect(c).Width() == scale.Length(40));
        CHECK(scale.Rect(mini).left == scale.Length(1057));
        CHECK(scale.Rect(close).bottom == scale.Length(239));
    }
    CHECK(UIScale(144).Rect(UIRect{468, 247, 1069, 567}) == UIRect{702, 371, 1604, 851});
    CHECK(UIScale(144).Size(UISize{1235, 728}) == UISize{1853, 1092});
    CHECK(UIScale(192).Point(UIPoint{-10, 5}) == UIPoint{-20, 10});
}

// FitScale keeps the requested DPI when the scaled frame fits, otherwise takes the largest lower
// DPI that fits, and never goes under 96: with a 1040 height, 137 gives 1039 while 138 would give
// 1047.
TEST_CASE("the login window fits the work area: the largest scale that fits, never below 1") {
    struct Case {
        const char* label;
        int32_t dpi;
        UISize frame;
        UISize work;
        int32_t expectedDpi;
    };
    const UISize login{1235, 728};
    const Case cases[] = {
        {"fits at 96", 96, login, {1920, 1040}, 96},
        {"fits at 150% on a large screen", 144, login, {2880, 1800}, 144},
        {"fits at 200% on a large screen", 192, login, {2880, 1800}, 192},
        {"1920x1080 at 150%: height limits", 144, login, {1920, 1040}, 137},   // 728 * 137 / 96 = 1038.9
        {"1600x1000 at 150%: width limits", 144, login, {1600, 1000}, 124},    // 1235 * 124 / 96 = 1595.2
        {"1366x728 at 125%", 120, login, {1366, 728}, 96},
        {"a screen smaller than the design", 144, login, {1024, 600}, 96},
        {"exactly the scaled size fits", 144, login, {1853, 1092}, 144},
        {"one pixel short", 144, login, {1853, 1091}, 143},
        {"an empty frame fits anywhere", 192, {0, 0}, {800, 600}, 192},
    };
    for (const Case& c : cases) {
        CAPTURE(c.label);
        const UIScale scale = FitScale(c.dpi, c.frame, c.work);
        CHECK(scale.Dpi() == c.expectedDpi);
        // The fit is only asserted above 96, because at the 96 floor the frame may still overflow,
        // as with the 1024 by 600 work area.
        if (scale.Dpi() > 96) {
            CHECK(scale.Length(c.frame.cx) <= c.work.cx);
            CHECK(scale.Length(c.frame.cy) <= c.work.cy);
        }
    }
}
