/*
 * Checks DecideHitTest, which turns a client-area point into a hit-test code from the client size,
 * the sizing-border widths, the caption insets, the maximised flag and the class of the control
 * under the point. Sizing zones win over the caption band, and inside the band button-like
 * controls keep the click for the client. GameWindowQuery fixes one window's settings so each row
 * varies only the point, the flag or the class, and the last test takes the class from a real
 * layout through FindControlAt.
 */
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "tests/core/fake_control_host.h"
#include "toolkit/core/button.h"
#include "toolkit/core/hit_test.h"
#include "toolkit/core/label.h"
#include "toolkit/core/layout.h"

namespace {

// The game window's settings: 634 by 423, sizebox 4,4,6,6, caption 0,0,0,98.
HitTestQuery GameWindowQuery(int32_t x, int32_t y, bool maximized, const wchar_t* controlClass) {
    HitTestQuery q;
    q.point = {x, y};
    q.client = {634, 423};
    q.sizeBox = {4, 4, 6, 6};
    q.caption = {0, 0, 0, 98};
    q.maximized = maximized;
    q.controlClass = controlClass;
    return q;
}

}  // namespace

// With a 634 by 423 client and sizebox 4,4,6,6, the left zone is x below 4 but the right zone
// starts at 634 - 6 + 1 = 629 and the bottom at 423 - 6 + 1 = 418; corners need both, as at
// 629,418.
TEST_CASE("sizing zones: left and top n pixels wide, right and bottom n - 1, none when maximised") {
    using namespace HitTestCode;
    struct Case {
        int32_t x, y;
        int normal;      // not maximised
        int maximized;   // the caption reaches y 97, over a label here
    };
    const Case cases[] = {
        {3, 200, kLeft, kClient},
        {4, 200, kClient, kClient},
        {629, 200, kRight, kClient},
        {628, 200, kClient, kClient},
        {2, 2, kTopLeft, kCaption},
        {629, 418, kBottomRight, kClient},
        {300, 3, kTop, kCaption},         // in the caption, but the zone comes first
        {300, 4, kCaption, kCaption},
        {300, 418, kBottom, kClient},
        {300, 417, kClient, kClient},
        {3, 418, kBottomLeft, kClient},
        {630, 0, kTopRight, kCaption},
        {3, 50, kLeft, kCaption},
        {-5, 200, kLeft, kClient},        // points outside the client area still compare
        {700, 500, kBottomRight, kClient},
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CAPTURE(c.y);
        CHECK(DecideHitTest(GameWindowQuery(c.x, c.y, false, L"LabelUI")) == c.normal);
        CHECK(DecideHitTest(GameWindowQuery(c.x, c.y, true, L"LabelUI")) == c.maximized);
    }
}

// At y 97, inside the 98-row caption, only a case-insensitive exact ButtonUI, OptionUI or TextUI,
// or no control at all, gives client.
TEST_CASE("the caption area drags except over button-like controls") {
    using namespace HitTestCode;
    struct Case {
        int32_t y;
        const wchar_t* controlClass;
        int expected;
    };
    const Case cases[] = {
        {97, L"LabelUI", kCaption},
        {97, L"VerticalLayoutUI", kCaption},
        {97, L"WebBrowserUI", kCaption},
        {97, L"ButtonUI", kClient},
        {97, L"buttonui", kClient},   // compared without regard to case
        {97, L"OptionUI", kClient},
        {97, L"TEXTUI", kClient},
        {97, L"ButtonUIx", kCaption},
        {97, nullptr, kClient},       // no control at the point
        {98, L"LabelUI", kClient},
        {0, L"LabelUI", kCaption},
    };
    for (const Case& c : cases) {
        CAPTURE(c.y);
        CHECK(DecideHitTest(GameWindowQuery(300, c.y, true, c.controlClass)) == c.expected);
    }
}

// Caption 10,5,20,30 in a 200-wide client covers x 10 to 179 and y 5 to 29, so 179,29 drags while
// x 180 and y 30 do not.
TEST_CASE("caption insets: left inclusive, right exclusive, top inclusive") {
    using namespace HitTestCode;
    HitTestQuery q;
    q.client = {200, 100};
    q.caption = {10, 5, 20, 30};
    q.controlClass = L"ContainerUI";
    struct Case {
        int32_t x, y;
        int expected;
    };
    const Case cases[] = {
        {10, 5, kCaption}, {9, 5, kClient}, {179, 29, kCaption}, {180, 10, kClient}, {50, 4, kClient}, {50, 30, kClient},
    };
    for (const Case& c : cases) {
        q.point = {c.x, c.y};
        CAPTURE(c.x);
        CAPTURE(c.y);
        CHECK(DecideHitTest(q) == c.expected);
    }
    // All-zero settings: everything is client.
    CHECK(DecideHitTest(HitTestQuery{{0, 0}, {200, 100}, {}, {}, false, L"LabelUI"}) == kClient);
}

TEST_CASE("the decision with the topmost control found in a title bar") {
    using namespace HitTestCode;
    CHorizontalLayoutUI bar;
    auto* title = new CLabelUI;
    auto* close = new CButtonUI;
    bar.Add(title);
    bar.Add(close);
    close->SetFixedWidth(27);
    close->SetFixedHeight(27);
    bar.SetPos({0, 0, 634, 32});
    auto decide = [&bar](int32_t x, int32_t y) {
        // Below the 27-pixel button the point still finds a control that is not button-like, while
        // at y 50, past the 32-pixel bar, nothing is found, so that point is client although it
        // lies in the caption band.
        CControlUI* top = bar.FindControlAt({x, y});
        return DecideHitTest(GameWindowQuery(x, y, false, top ? top->GetClass() : nullptr));
    };
    CHECK(decide(100, 10) == kCaption);   // over the title label
    CHECK(decide(620, 10) == kClient);    // over the close button
    CHECK(decide(620, 29) == kCaption);   // below the 27-pixel button, over the bar
    CHECK(decide(300, 50) == kClient);    // in the caption area but over no control
}
