// Drawing images into the 32-bit canvases windows paint on: stretching,
// source cells, fade, copying against blending, and the nine-part frame of
// the game window, checked pixel by pixel against the source images.
#include <doctest/doctest.h>

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "tests/images/fixtures.h"
#include "toolkit/core/image_variants.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/render_gdi.h"

namespace {

// Draws a description over the whole canvas; `targetClear` as DrawImageString takes it.
bool DrawOver(CDibCanvas& canvas, CPaintManagerUI& manager, const wchar_t* description,
              bool* targetClear = nullptr) {
    const RECT all = {0, 0, canvas.Width(), canvas.Height()};
    return CRenderEngine::DrawImageString(canvas.GetDC(), &manager.GetImages(), all, all, description, nullptr, targetClear);
}

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// Every channel within a quarter of the range of the expected one.
bool IsNear(uint32_t pixel, uint32_t expected) {
    constexpr int kTolerance = 64;
    for (int shift = 0; shift < 32; shift += 8) {
        if (abs(Channel(pixel, shift) - Channel(expected, shift)) >= kTolerance) return false;
    }
    return true;
}

}  // namespace

TEST_CASE("a bare name is drawn whole, stretched over the control, opaque in both kinds of window") {
    for (const bool bkTrans : {false, true}) {
        CAPTURE(bkTrans);
        CPaintManagerUI manager;
        manager.SetBackgroundTransparent(bkTrans);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(8, 8));
        CHECK(DrawOver(canvas, manager, L"quad.png"));
        // Each corner shows its quadrant's colour. Halftone stretching may
        // smooth the colours into each other, so only closeness counts.
        CHECK(IsNear(canvas.GetPixel(0, 0), kRed));
        CHECK(IsNear(canvas.GetPixel(7, 0), kGreen));
        CHECK(IsNear(canvas.GetPixel(0, 7), kBlue));
        CHECK(IsNear(canvas.GetPixel(7, 7), kWhite));
        // A stretched copy must not leave alpha bytes behind that a
        // see-through window would show as holes.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) CHECK((canvas.GetPixel(x, y) >> 24) == 0xFFu);
        }
    }
}

TEST_CASE("an opaque image is copied in a plain window and blended in a see-through window") {
    struct Case {
        bool bkTrans;
        bool alphaFlag;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        CPaintManagerUI manager;
        manager.SetBackgroundTransparent(c.bkTrans);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(4, 4));
        FillCanvas(canvas, 0x80000080u);   // half-transparent blue underneath
        CHECK(DrawOver(canvas, manager, L"red.png"));
        const tagTImageInfo* image = manager.GetImageEx(Fixture::kRed);
        REQUIRE(image != nullptr);
        CHECK(image->alphaChannel == c.alphaFlag);
        // Either way an opaque picture covers what was there.
        CHECK(canvas.GetPixel(0, 0) == kRed);
        CHECK(canvas.GetPixel(3, 3) == kRed);
    }
}

TEST_CASE("fade blends at constant opacity; 256 counts as 0") {
    struct Case {
        const wchar_t* description;
        int red;    // expected channels over opaque blue, premultiplied
        int blue;
    };
    const Case cases[] = {
        {L"file='red.png' fade='255'", 255, 0},
        {L"file='red.png' fade='128'", 128, 127},
        {L"file='red.png' fade='256'", 0, 255},
        {L"file='red.png' fade='0'", 0, 255},
    };
    for (const bool bkTrans : {false, true}) {
        for (const Case& c : cases) {
            CAPTURE(bkTrans);
            CAPTURE(c.red);
            CPaintManagerUI manager;
            manager.SetBackgroundTransparent(bkTrans);
            CDibCanvas canvas;
            REQUIRE(canvas.Create(2, 2));
            FillCanvas(canvas, kBlue);
            DrawOver(canvas, manager, c.description);
            const uint32_t pixel = canvas.GetPixel(1, 1);
            CHECK(Channel(pixel, 24) == 255);
            CHECK(abs(Channel(pixel, 16) - c.red) <= 1);
            CHECK(Channel(pixel, 8) == 0);
            CHECK(abs(Channel(pixel, 0) - c.blue) <= 1);
        }
    }
}

TEST_CASE("a button strip draws each source cell, with a source past the image cut to it") {
    const PixelImage strip = DecodeSkinImage("kefubtn.png");
    REQUIRE(strip.width == 81);
    struct Case {
        const wchar_t* description;
        int cellLeft;
    };
    const Case cases[] = {
        {L"file='kefubtn.png' source='0,0,27,27'", 0},
        {L"file='kefubtn.png' source='27,0,54,27'", 27},
        {L"file='kefubtn.png' source='54,0,81,27'", 54},
        {L"file='kefubtn.png' source='54,0,90,27'", 54},
        {L"file='kefubtn.png' source='54,0,81,40'", 54},
    };
    for (const Case& c : cases) {
        CAPTURE(c.cellLeft);
        CPaintManagerUI manager;
        CDibCanvas canvas;
        REQUIRE(canvas.Create(27, 27));
        CHECK(DrawOver(canvas, manager, c.description));
        int mismatches = 0;
        for (int y = 0; y < 27; ++y) {
            for (int x = 0; x < 27; ++x) mismatches += canvas.GetPixel(x, y) != ImagePixel(strip, c.cellLeft + x, y);
        }
        CHECK(mismatches == 0);
    }
}

TEST_CASE("the game window frame in nine parts over 1286 by 768") {
    const PixelImage frame = DecodeSkinImage("PlayGameBg.png");
    REQUIRE(frame.width == 126);
    REQUIRE(frame.height == 101);
    CPaintManagerUI manager;
    CDibCanvas canvas;
    REQUIRE(canvas.Create(1286, 768));
    CHECK(DrawOver(canvas, manager, L"file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'"));

    struct Part {
        const char* name;
        UIRect dest;
        UIRect source;
    };
    // Corners unscaled, bands stretched along one direction, the 106 by 59 centre over the rest.
    const Part parts[] = {
        {"top-left corner", {0, 0, 10, 32}, {0, 0, 10, 32}},
        {"top-right corner", {1276, 0, 1286, 32}, {116, 0, 126, 32}},
        {"bottom-left corner", {0, 758, 10, 768}, {0, 91, 10, 101}},
        {"bottom-right corner", {1276, 758, 1286, 768}, {116, 91, 126, 101}},
        {"top band", {10, 0, 1276, 32}, {10, 0, 116, 32}},
        {"bottom band", {10, 758, 1276, 768}, {10, 91, 116, 101}},
        {"left band", {0, 32, 10, 758}, {0, 32, 10, 91}},
        {"right band", {1276, 32, 1286, 758}, {116, 32, 126, 91}},
        {"centre", {10, 32, 1276, 758}, {10, 32, 116, 91}},
    };
    for (const Part& part : parts) {
        CAPTURE(part.name);
        std::string where;
        CHECK_MESSAGE(MatchesStretchedPart(canvas, part.dest, frame, part.source, where), where);
    }
    // The rounded corners stay see-through; the frame around them does not.
    CHECK(canvas.GetPixel(0, 0) == 0u);
    CHECK(canvas.GetPixel(1285, 767) == 0u);
    CHECK((canvas.GetPixel(640, 0) >> 24) == 0xFFu);
    CHECK((canvas.GetPixel(640, 400) >> 24) == 0xFFu);
}

TEST_CASE("parts outside the area being painted are left alone") {
    CPaintManagerUI manager;
    CDibCanvas canvas;
    REQUIRE(canvas.Create(200, 200));
    FillCanvas(canvas, kBlue);
    // The top row of parts lies in the painted strip; the centre and the
    // bottom row miss it.
    const RECT control = {0, 0, 200, 200};
    const RECT paint = {0, 0, 200, 32};
    CHECK(CRenderEngine::DrawImageString(canvas.GetDC(), &manager.GetImages(), control, paint,
                                         L"file='PlayGameBg.png' corner='10,32,10,10'"));
    const PixelImage frame = DecodeSkinImage("PlayGameBg.png");
    std::string where;
    CHECK_MESSAGE(MatchesStretchedPart(canvas, UIRect{10, 0, 190, 32}, frame, UIRect{10, 0, 116, 32}, where), where);
    CHECK(canvas.GetPixel(100, 100) == kBlue);
    CHECK(canvas.GetPixel(5, 100) == kBlue);
    CHECK(canvas.GetPixel(100, 195) == kBlue);
}

TEST_CASE("an image that cannot be loaded is not drawn and the others still are") {
    CPaintManagerUI manager;
    CDibCanvas canvas;
    REQUIRE(canvas.Create(4, 4));
    FillCanvas(canvas, kBlue);
    const RECT control = {0, 0, 4, 4};
    CHECK_FALSE(CRenderEngine::DrawImageString(canvas.GetDC(), &manager.GetImages(), control, control,
                                               L"file='missing.png' file='red.png'"));
    CHECK(canvas.GetPixel(2, 2) == kRed);
    CHECK(manager.GetImageEx(L"missing.png") == nullptr);
    // Without a manager nothing is loaded or drawn.
    FillCanvas(canvas, kBlue);
    CHECK_FALSE(CRenderEngine::DrawImageString(canvas.GetDC(), nullptr, control, control, L"red.png"));
    CHECK(canvas.GetPixel(2, 2) == kBlue);
}

namespace {

bool SamePixels(CDibCanvas& a, CDibCanvas& b, std::string& where) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                where = std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST_CASE("on an all-zero canvas the first alpha image gives the pixels blending gives, and later ones blend") {
    // spot.png: opaque magenta, then magenta at alpha 128.
    struct Case {
        const wchar_t* description;
        int width;
        int height;
    };
    const Case cases[] = {
        {L"file='spot.png'", 2, 1},                       // drawn at its own size: copied
        {L"file='spot.png'", 7, 3},                       // stretched: blended
        {L"file='spot.png' corner='1,0,0,0'", 9, 2},      // a kept-size corner beside a stretched centre
        {L"file='spot.png' fade='128'", 2, 1},            // not at full opacity: blended
        {L"file='spot.png' dest='1,0,3,1'", 4, 1},        // placed away from the corner
    };
    for (const Case& c : cases) {
        CAPTURE(c.width);
        CAPTURE(c.height);
        CPaintManagerUI manager;
        manager.SetBackgroundTransparent(true);
        CDibCanvas copied;
        CDibCanvas blended;
        REQUIRE(copied.Create(c.width, c.height));
        REQUIRE(blended.Create(c.width, c.height));
        bool clear = true;
        CHECK(DrawOver(copied, manager, c.description, &clear));
        CHECK_FALSE(clear);
        CHECK(DrawOver(blended, manager, c.description, nullptr));
        std::string where;
        CHECK_MESSAGE(SamePixels(copied, blended, where), where);

        // A second image over the first is blended over it, not copied.
        CHECK(DrawOver(copied, manager, c.description, &clear));
        CHECK(DrawOver(blended, manager, c.description, nullptr));
        CHECK_MESSAGE(SamePixels(copied, blended, where), where);
    }
}

TEST_CASE("the all-zero promise lets a kept-size part be copied and nothing else") {
    // Told the canvas is clear while it holds opaque blue, the copy shows:
    // the translucent pixel arrives as it is instead of over the blue.
    const uint32_t halfMagenta = 0x80800080u;   // magenta at alpha 128, premultiplied
    for (const bool clear : {true, false}) {
        CAPTURE(clear);
        CPaintManagerUI manager;
        manager.SetBackgroundTransparent(true);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(2, 1));
        FillCanvas(canvas, kBlue);
        bool targetClear = clear;
        CHECK(DrawOver(canvas, manager, Fixture::kSpot, &targetClear));
        if (clear) {
            CHECK(canvas.GetPixel(1, 0) == halfMagenta);
        } else {
            CHECK((canvas.GetPixel(1, 0) >> 24) == 0xFFu);
            CHECK(Channel(canvas.GetPixel(1, 0), 0) >= 126);   // the blue shows through
        }
    }
}

TEST_CASE("the window painter copies the first alpha image onto its clear canvas, premultiplied, and blends the rest") {
    // spot.png's second pixel is magenta at alpha 128: premultiplied it is
    // 0x80800080, straight it would be 0x80FF00FF, copied as opaque its alpha
    // would be 0xFF, and over anything already drawn it must blend (over
    // opaque blue: 0xFF8000FF). Each case paints through the painter a
    // window paints with, told what a window's paint tells it.
    enum class Step { Image, Fill, Border };
    struct Case {
        const char* what;
        bool canvasClear;            // what the window tells the painter
        std::vector<Step> steps;
        uint32_t first, second;      // the two pixels afterwards, premultiplied
    };
    const Case cases[] = {
        {"first on the clear canvas: the pixels themselves", true, {Step::Image}, 0xFFFF00FFu, 0x80800080u},
        {"an image over the first one", true, {Step::Image, Step::Image}, 0xFFFF00FFu, 0xC0C000C0u},
        {"an image over a fill", true, {Step::Fill, Step::Image}, 0xFFFF00FFu, 0xFF8000FFu},
        {"an image over a border", true, {Step::Border, Step::Image}, 0xFFFF00FFu, 0xFF8000FFu},
        {"a canvas not said to be clear", false, {Step::Image}, 0xFFFF00FFu, 0x80800080u},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        CPaintManagerUI manager;
        manager.SetBackgroundTransparent(true);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(2, 1));
        CGdiRenderContext render(canvas, manager.GetFonts(), &manager.GetImages(), c.canvasClear);
        for (Step step : c.steps) {
            switch (step) {
                case Step::Image:
                    render.DrawImage(canvas.Bounds(), canvas.Bounds(), Fixture::kSpot, nullptr);
                    break;
                case Step::Fill:
                    render.FillColor(canvas.Bounds(), kBlue);
                    break;
                case Step::Border:
                    render.DrawBorder(canvas.Bounds(), UIRect{1, 1, 1, 1}, kBlue);
                    break;
            }
        }
        CHECK(canvas.GetPixel(0, 0) == c.first);
        // AlphaBlend may round a channel either way.
        const uint32_t second = canvas.GetPixel(1, 0);
        CAPTURE(second);
        for (int shift = 0; shift < 32; shift += 8) {
            CAPTURE(shift);
            CHECK(abs(Channel(second, shift) - Channel(c.second, shift)) <= 1);
        }
    }
}

namespace {

// The bitmap bits of a scaled part the cache keeps, as 0xAARRGGBB words.
std::vector<uint32_t> PartPixels(const tagTImageInfo& part) {
    std::vector<uint32_t> pixels(static_cast<size_t>(part.nX) * static_cast<size_t>(part.nY));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = part.nX;
    info.bmiHeader.biHeight = -part.nY;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    const ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    REQUIRE(::GetDIBits(dc.Get(), part.hBitmap.Get(), 0, static_cast<UINT>(part.nY), pixels.data(), &info,
                        DIB_RGB_COLORS) == part.nY);
    return pixels;
}

// How many pixels of `area` on the canvas differ from the part's pixels at
// (partX, partY) onwards.
int Mismatches(CDibCanvas& canvas, const UIRect& area, const std::vector<uint32_t>& part, int partWidth, int partX,
               int partY) {
    int mismatches = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const size_t at = static_cast<size_t>(partY + y - area.top) * static_cast<size_t>(partWidth) +
                              static_cast<size_t>(partX + x - area.left);
            mismatches += canvas.GetPixel(x, y) != part[at];
        }
    }
    return mismatches;
}

}  // namespace

TEST_CASE("at a display scale art is drawn from its part resampled once, corners whole") {
    const wchar_t* const kFrame = L"file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'";
    for (int32_t dpi : {120, 144, 192}) {
        CAPTURE(dpi);
        const UIScale scale(dpi);
        CPaintManagerUI manager;
        manager.GetImages().SetScale(scale);
        CDibCanvas canvas;
        const int32_t W = scale.Length(1286), H = scale.Length(768);
        REQUIRE(canvas.Create(W, H));
        CHECK(DrawOver(canvas, manager, kFrame));

        const tagTImageInfo* image = manager.GetImageEx(L"PlayGameBg.png", nullptr, 0xFFFF00FFu);
        REQUIRE(image != nullptr);
        // The shipped frame has a twice-size picture, which is drawn from
        // 150% on: the part is then cut from it, at two image pixels per
        // design pixel.
        const int32_t density = image->nDensity;
        CHECK(density == (UsesTwiceSizeArt(scale) ? 2 : 1));
        const UIRect whole{0, 0, 126 * density, 101 * density};
        const UISize partSize{scale.Length(126), scale.Length(101)};
        const tagTImageInfo* part = manager.GetImages().GetScaledPart(*image, whole, partSize);
        REQUIRE(part != nullptr);
        const std::vector<uint32_t> pixels = PartPixels(*part);

        // The four corners are the resampled part's corners, pixel for pixel,
        // at the scaled corner sizes (10 by 32 at the top, 10 by 10 below),
        // scaled by their edges: the right and bottom ones end where the
        // scaled edges at 116 and 91 land.
        const int32_t l = scale.Length(10), t = scale.Length(32);
        const int32_t r = partSize.cx - scale.Length(116), b = partSize.cy - scale.Length(91);
        CHECK(Mismatches(canvas, UIRect{0, 0, l, t}, pixels, partSize.cx, 0, 0) == 0);
        CHECK(Mismatches(canvas, UIRect{W - r, 0, W, t}, pixels, partSize.cx, partSize.cx - r, 0) == 0);
        CHECK(Mismatches(canvas, UIRect{0, H - b, l, H}, pixels, partSize.cx, 0, partSize.cy - b) == 0);
        CHECK(Mismatches(canvas, UIRect{W - r, H - b, W, H}, pixels, partSize.cx, partSize.cx - r,
                         partSize.cy - b) == 0);
        // The rounded corners stay see-through; the frame around them does not.
        CHECK(canvas.GetPixel(0, 0) == 0u);
        CHECK((canvas.GetPixel(W / 2, 0) >> 24) == 0xFFu);
        CHECK((canvas.GetPixel(W / 2, H / 2) >> 24) == 0xFFu);

        // Drawing again resamples nothing: no new bitmap, the same part.
        const DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
        CHECK(DrawOver(canvas, manager, kFrame));
        CHECK(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS) == gdiBefore);
        CHECK(manager.GetImages().GetScaledPart(*image, whole, partSize) == part);
    }
}

TEST_CASE("onto a clear canvas a part that lands whole is resampled into the canvas, to the same pixels") {
    // The first image drawn onto a window's cleared canvas, at its scaled
    // size in one piece (a window's background), is resampled straight into
    // the canvas: no bitmap of its size is made or kept. Its pixels are those
    // drawing the kept part gives. Anything else is drawn the usual way.
    struct Case {
        const char* label;
        const wchar_t* name;
        uint32_t mask;
        int32_t dpi;
        UISize design;     // the control, in 96-DPI pixels
        bool clipped;      // the canvas's DC is clipped to the control's left half
        bool blendAll;     // a see-through window
        bool intoCanvas;
    };
    const Case cases[] = {
        {"the login background, colour-keyed, 150%", L"loginBg.png", 0xFFFF00FFu, 144, {1235, 728}, false, true, true},
        {"the login background at 200%", L"loginBg.png", 0xFFFF00FFu, 192, {1235, 728}, false, true, true},
        {"an opaque picture at its size, 150%", Fixture::kQuad, 0, 144, {2, 2}, false, false, true},
        {"an opaque twice-size picture at its size, 200%", Fixture::kQuad, 0, 192, {2, 2}, false, false, true},
        {"a picture the system stretches over the control", Fixture::kQuad, 0, 144, {37, 23}, false, false, false},
        {"the login background on a clipped canvas", L"loginBg.png", 0xFFFF00FFu, 144, {1235, 728}, true, true,
         false},
    };
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        const UIScale scale(c.dpi);
        CPaintManagerUI manager;
        manager.GetImages().SetScale(scale);
        manager.GetImages().SetBlendAll(c.blendAll);
        const tagTImageInfo* image = manager.GetImageEx(c.name, nullptr, c.mask);
        REQUIRE(image != nullptr);
        wchar_t description[128];
        std::swprintf(description, 128, L"file='%ls' mask='0x%08X'", c.name, static_cast<unsigned>(c.mask));
        const RECT control = {0, 0, scale.Length(c.design.cx), scale.Length(c.design.cy)};

        // The canvases reach past the control, where nothing may be drawn.
        const int canvasWidth = control.right + 5, canvasHeight = control.bottom + 3;
        CDibCanvas canvases[2];
        for (CDibCanvas& canvas : canvases) {
            REQUIRE(canvas.Create(canvasWidth, canvasHeight));
            if (c.clipped) {
                const ScopedRegion half(::CreateRectRgn(0, 0, control.right / 2, control.bottom));
                ::SelectClipRgn(canvas.GetDC(), half.Get());
            }
        }
        bool clear = true;
        const unsigned long bitmaps = DibsRequestedOnThisThread();
        CHECK(CRenderEngine::DrawImageString(canvases[0].GetDC(), &manager.GetImages(), control, control, description,
                                             nullptr, &clear));
        CHECK_FALSE(clear);
        CHECK(DibsRequestedOnThisThread() - bitmaps == (c.intoCanvas ? 0u : 1u));

        // The same drawn from the kept part onto another all-zero canvas.
        CHECK(CRenderEngine::DrawImageString(canvases[1].GetDC(), &manager.GetImages(), control, control, description));
        size_t differ = 0, outside = 0;
        for (int y = 0; y < canvasHeight; ++y) {
            for (int x = 0; x < canvasWidth; ++x) {
                differ += canvases[0].GetPixel(x, y) != canvases[1].GetPixel(x, y);
                if (x >= control.right || y >= control.bottom) outside += canvases[0].GetPixel(x, y) != 0u;
            }
        }
        CHECK(differ == 0);
        CHECK(outside == 0);
        // Copied opaque pictures are opaque; a clipped canvas is left alone
        // outside its clipping.
        if (!c.blendAll) CHECK((canvases[0].GetPixel(0, 0) >> 24) == 0xFFu);
        if (c.clipped) CHECK(canvases[0].GetPixel(control.right - 1, control.bottom / 2) == 0u);
    }
}

TEST_CASE("at 200% a button cell is its resampled cell, drawn pixel for pixel") {
    // A strip without a twice-size picture has its 1x cell resampled; the
    // shipped strip's cell is the twice-size picture's own cell, with the
    // source rectangle doubled.
    struct Case {
        const wchar_t* name;
        int32_t density;
    };
    for (const Case& c : {Case{Fixture::kStripWithoutVariant, 1}, Case{L"kefubtn.png", 2}}) {
        CAPTURE(c.density);
        CPaintManagerUI manager;
        manager.GetImages().SetScale(UIScale(192));
        CDibCanvas canvas;
        REQUIRE(canvas.Create(54, 54));
        CHECK(DrawOver(canvas, manager, (L"file='" + std::wstring(c.name) + L"' source='27,0,54,27'").c_str()));
        const tagTImageInfo* image = manager.GetImageEx(c.name);
        REQUIRE(image != nullptr);
        CHECK(image->nDensity == c.density);
        const int32_t d = c.density;
        const tagTImageInfo* cell =
            manager.GetImages().GetScaledPart(*image, UIRect{27 * d, 0, 54 * d, 27 * d}, UISize{54, 54});
        REQUIRE(cell != nullptr);
        CHECK(Mismatches(canvas, UIRect{0, 0, 54, 54}, PartPixels(*cell), 54, 0, 0) == 0);
        if (d == 2) {
            const PixelImage twice = DecodeSkinImage("kefubtn@2x.png");
            REQUIRE(twice.width == 162);
            int mismatches = 0;
            for (int y = 0; y < 54; ++y)
                for (int x = 0; x < 54; ++x) mismatches += canvas.GetPixel(x, y) != ImagePixel(twice, 54 + x, y);
            CHECK(mismatches == 0);
        }
    }
}

TEST_CASE("bitmaps registered by code are drawn as they are at any scale") {
    CPaintManagerUI manager;
    manager.GetImages().SetScale(UIScale(144));
    void* bits = nullptr;
    ScopedBitmap bitmap = CreateTopDownDib(24, 24, &bits);
    REQUIRE(bitmap);
    for (int i = 0; i < 24 * 24; ++i) static_cast<uint32_t*>(bits)[i] = kGreen;
    REQUIRE(manager.AddImage(L"Logo.png", std::move(bitmap), 24, 24, false) != nullptr);
    CDibCanvas canvas;
    REQUIRE(canvas.Create(24, 24));
    CHECK(DrawOver(canvas, manager, L"Logo.png"));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) CHECK(canvas.GetPixel(x, y) == kGreen);
}

TEST_CASE("from 150% on, a package image is drawn from its twice-size variant where it has one") {
    struct Case {
        int32_t dpi;
        int32_t density;      // of the record filed under "quad.png"
        int32_t width;        // of that record
    };
    for (const Case& c : {Case{96, 1, 2}, Case{120, 1, 2}, Case{144, 2, 4}, Case{192, 2, 4}}) {
        CAPTURE(c.dpi);
        const UIScale scale(c.dpi);
        CPaintManagerUI manager;
        manager.GetImages().SetScale(scale);
        const int32_t side = scale.Length(2);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(side, side));
        CHECK(DrawOver(canvas, manager, Fixture::kQuad));
        const tagTImageInfo* record = manager.GetImageEx(Fixture::kQuad);
        REQUIRE(record != nullptr);
        CHECK(record->nDensity == c.density);
        CHECK(record->nX == c.width);
        if (c.dpi == 192) {
            // At 200% the variant's own pixels, one for one.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) CHECK(canvas.GetPixel(x, y) == Fixture::QuadTwicePixel(x, y));
        } else if (c.dpi == 96) {
            // At 100% the 1x picture exactly as before.
            CHECK(canvas.GetPixel(0, 0) == kRed);
            CHECK(canvas.GetPixel(1, 1) == kWhite);
        }
    }
    // A name without a variant keeps its 1x picture at 200% (red.png has none).
    CPaintManagerUI manager;
    manager.GetImages().SetScale(UIScale(192));
    CDibCanvas canvas;
    REQUIRE(canvas.Create(4, 4));
    CHECK(DrawOver(canvas, manager, Fixture::kRed));
    CHECK(manager.GetImageEx(Fixture::kRed)->nDensity == 1);
    CHECK(canvas.GetPixel(3, 3) == kRed);
}
