// Drawing at a display scale where a part cannot be resampled: too large a
// part is refused before any bitmap is made, the image's own cell is drawn
// instead (stretched by the system), the refusal is remembered, and memory
// that runs out while drawing costs the picture, never the process.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "tests/images/failing_allocations.h"
#include "tests/images/fixtures.h"
#include "toolkit/core/display_scale.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/image_loader.h"
#include "toolkit/win32/paint_manager.h"

namespace {

bool DrawOver(CDibCanvas& canvas, CPaintManagerUI& manager, const wchar_t* description) {
    const RECT all = {0, 0, canvas.Width(), canvas.Height()};
    return CRenderEngine::DrawImageString(canvas.GetDC(), &manager.GetImages(), all, all, description);
}

constexpr uint32_t kUnderneath = 0xFF202020u;

// Pixels of `area` on the canvas that are not `pixel`, described.
std::string Unlike(CDibCanvas& canvas, const UIRect& area, uint32_t pixel) {
    int count = 0;
    std::string first;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t found = canvas.GetPixel(x, y);
            if (found == pixel) continue;
            if (count++ == 0) {
                char text[64];
                std::snprintf(text, sizeof(text), " first (%d,%d) = %08X", x, y, static_cast<unsigned>(found));
                first = text;
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ;" + first;
}

}  // namespace

TEST_CASE("a part too large to resample is its own cell of the twice-size picture, drawn unresampled, once tried") {
    // The second cell, with 4-pixel corners, placed at 1,1 to 9,9 in design
    // pixels, at 800%: resampled it would be 4096 by 4104 pixels. It is drawn
    // from the twice-size picture instead: that cell, its corners 8 image
    // pixels square, over the destination scaled to 8,8 to 72,72.
    const wchar_t* const description =
        L"file='cells.png' source='512,0,1024,513' corner='4,4,4,4' dest='1,1,9,9'";
    CPaintManagerUI manager;
    manager.GetImages().SetScale(UIScale(768));
    const tagTImageInfo* image = manager.GetImageEx(Fixture::kLargeCells);
    REQUIRE(image != nullptr);
    REQUIRE(image->nDensity == 2);
    REQUIRE(image->nX == 2 * 2 * Fixture::kLargeCellWidth);

    const unsigned long askedBefore = ResamplesAskedOnThisThread();
    for (int paint = 0; paint < 3; ++paint) {
        CAPTURE(paint);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(80, 80));
        FillCanvas(canvas, kUnderneath);
        const unsigned long dibsAtPaint = DibsRequestedOnThisThread();
        CHECK(DrawOver(canvas, manager, description));
        // Asked to resample once, at the first paint; no bitmap made for it.
        CHECK(ResamplesAskedOnThisThread() == askedBefore + 1);
        CHECK(DibsRequestedOnThisThread() == dibsAtPaint);

        const uint32_t frame = Fixture::LargeCellFrame(1), body = Fixture::LargeCellBody(1);
        const int corner = 2 * Fixture::kLargeCellFrame;
        struct Area {
            const char* name;
            UIRect area;
            uint32_t pixel;
        };
        const Area areas[] = {
            {"above the destination", {0, 0, 80, 8}, kUnderneath},
            {"left of the destination", {0, 0, 8, 80}, kUnderneath},
            {"below the destination", {0, 72, 80, 80}, kUnderneath},
            {"right of the destination", {72, 0, 80, 80}, kUnderneath},
            {"top-left corner", {8, 8, 8 + corner, 8 + corner}, frame},
            {"bottom-right corner", {72 - corner, 72 - corner, 72, 72}, frame},
            {"top band", {8 + corner, 8, 72 - corner, 8 + corner}, frame},
            {"left band", {8, 8 + corner, 8 + corner, 72 - corner}, frame},
            {"centre", {8 + corner, 8 + corner, 72 - corner, 72 - corner}, body},
        };
        for (const Area& a : areas) {
            const std::string name = a.name;
            CAPTURE(name);
            const std::string unlike = Unlike(canvas, a.area, a.pixel);
            CHECK_MESSAGE(unlike.empty(), unlike);
        }
    }
}

TEST_CASE("a part the resampler does not take is refused before its bitmap is made") {
    void* bits = nullptr;
    const ScopedBitmap image = CreateTopDownDib(4, 4, &bits);
    REQUIRE(image);
    struct Case {
        const char* label;
        UISize size;
        ImageLoadStatus status;
        unsigned long bitmapsMade;
    };
    const Case cases[] = {
        {"made larger", {9, 7}, ImageLoadStatus::Ok, 1},
        {"more pixels than a result may have", {4097, 4097}, ImageLoadStatus::Refused, 0},
        {"more working memory than a resample may take", {1 << 20, 1}, ImageLoadStatus::Refused, 0},
        {"no width", {0, 4}, ImageLoadStatus::Refused, 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        const unsigned long before = DibsRequestedOnThisThread();
        LoadedImageBitmap out;
        CHECK(ResampleImageBitmap(image.Get(), UIRect{0, 0, 4, 4}, c.size, out) == c.status);
        CHECK(DibsRequestedOnThisThread() - before == c.bitmapsMade);
        CHECK(static_cast<bool>(out.bitmap) == (c.status == ImageLoadStatus::Ok));
    }
}

TEST_CASE("memory that runs out while drawing costs the picture, not the process") {
    struct Case {
        const char* label;
        const wchar_t* description;
        int32_t dpi;
        size_t failFrom;     // requests of this many bytes or more fail
        bool preload;        // the image is in the cache before
        bool drawn;          // the picture is drawn all the same, unresampled
    };
    const Case cases[] = {
        // Every request fails: reading the description already runs out.
        {"every request", Fixture::kQuad, 144, 1, false, false},
        // The resampler's weights and rows for a 1000-pixel-wide result
        // fail: the background is drawn unresampled, as at 100%, and not
        // resampled again.
        {"the resampler's rows", L"file='loginBg.png' mask='0xffff00ff'", 120, 16 * 1024, true, true},
    };
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        CPaintManagerUI manager;
        manager.GetImages().SetScale(UIScale(c.dpi));
        CDibCanvas canvas;
        REQUIRE(canvas.Create(1000, 600));
        if (c.preload) REQUIRE(manager.GetImageEx(L"loginBg.png", nullptr, 0xFFFF00FFu) != nullptr);
        // Checked once allocations work again: a failed check allocates.
        bool drawn = false;
        bool threw = false;
        unsigned long failed = 0;
        {
            FailingAllocations failing(c.failFrom);
            try {
                drawn = DrawOver(canvas, manager, c.description);
            } catch (...) {
                threw = true;
            }
            failed = failing.Failed();
        }
        CHECK_FALSE(threw);
        CHECK(failed > 0);
        CHECK(drawn == c.drawn);
        if (c.drawn) {
            CPaintManagerUI atUnity;
            CDibCanvas expected;
            REQUIRE(expected.Create(canvas.Width(), canvas.Height()));
            REQUIRE(DrawOver(expected, atUnity, c.description));
            int differ = 0;
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x) differ += canvas.GetPixel(x, y) != expected.GetPixel(x, y);
            CHECK(differ == 0);
        } else {
            const std::string unlike = Unlike(canvas, canvas.Bounds(), 0u);
            CHECK_MESSAGE(unlike.empty(), unlike);
        }

        // With memory back the window draws on; a refused part is not tried
        // again.
        const unsigned long asked = ResamplesAskedOnThisThread();
        CHECK(DrawOver(canvas, manager, c.description));
        CHECK(ResamplesAskedOnThisThread() - asked == (c.drawn ? 0u : 1u));
    }
}
