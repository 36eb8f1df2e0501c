// The login window's pieces that need no running login window: placing its
// floating buttons and the frame's first-call position rule.
#include <doctest/doctest.h>

#include <windows.h>

#include "tests/windows/shell_fixture.h"
#include "toolkit/core/control.h"
#include "windows/login_window.h"
#include "windows/web_frame.h"

namespace {

constexpr DWORD kPopupStyle = 0x96C80000;

}  // namespace

TEST_CASE("PlaceFloatControl makes a control float at the given place and size, as given") {
    CHECK_FALSE(PlaceFloatControl(nullptr, 1, 2, 3, 4));

    // Every control starts 8 by 6 pixels large.
    constexpr int kWidthBefore = 8;
    constexpr int kHeightBefore = 6;
    struct Case {
        bool floatingBefore;
        int left, top, width, height;
        int widthAfter, heightAfter;
    };
    const Case cases[] = {
        {false, 1057, 224, 15, 15, 15, 15},
        {true, 1075, 224, 15, 15, 15, 15},
        {false, -3, -4, 0, 0, 0, 0},
        // Negative sizes (a rectangle given right to left) are handed to the
        // size setters as they are, and the setters ignore negative sizes:
        // neither made positive nor cut to 0.
        {false, 40, 30, -10, -5, kWidthBefore, kHeightBefore},
    };
    for (const Case& c : cases) {
        CAPTURE(c.left);
        CAPTURE(c.width);
        CControlUI control;
        control.SetFloat(c.floatingBefore);
        control.SetFixedWidth(kWidthBefore);
        control.SetFixedHeight(kHeightBefore);
        CHECK(PlaceFloatControl(&control, c.left, c.top, c.width, c.height));
        CHECK(control.IsFloat());
        CHECK(control.GetFixedXY().x == c.left);
        CHECK(control.GetFixedXY().y == c.top);
        CHECK(control.GetFixedWidth() == c.widthAfter);
        CHECK(control.GetFixedHeight() == c.heightAfter);
    }
}

TEST_CASE("the frame's first position call records an offset only when it is not 0,0") {
    // Login window screen rectangles of the later calls: first where it
    // stands, then moved by (10, 20).
    const RECT placed{100, 50, 1335, 778};
    const RECT moved{110, 70, 1345, 798};
    struct Case {
        const char* name;
        RECT webRect;        // the first call, in login window client coordinates
        RECT afterPlaced;    // the frame after the second call
        RECT afterMoved;     // and after the third
    };
    const Case cases[] = {
        {"web area at 468,247", {468, 247, 1069, 567}, {568, 297, 1169, 617}, {578, 317, 1179, 637}},
        // Left and top 0 leave the offset unrecorded: the next call records the
        // login window's own rectangle, so the frame covers it, and later moves
        // add that first position to the login window's.
        {"web area at 0,0", {0, 0, 601, 320}, {100, 50, 1335, 778}, {210, 120, 1445, 848}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        auto* frame = new CMircroClientWebFrame();
        frame->UpdatePosition(c.webRect.left, c.webRect.top, c.webRect.right, c.webRect.bottom);
        const HWND window = frame->Create(nullptr, L"PiskWindow", kPopupStyle, 0, 0, 0, 0, 0, nullptr);
        REQUIRE(window != nullptr);

        frame->UpdatePosition(placed.left, placed.top, placed.right, placed.bottom);
        CHECK(SameRect(WindowRect(window), c.afterPlaced));
        CHECK(::IsWindowVisible(window));
        frame->UpdatePosition(moved.left, moved.top, moved.right, moved.bottom);
        CHECK(SameRect(WindowRect(window), c.afterMoved));
        ::DestroyWindow(window);
    }
}
