// The pieces a window paints with: the 32-bit canvas and its blending, the
// GDI painter (fills, text with visible alpha, borders, text styles), the
// window font list and the image cache.
#include <doctest/doctest.h>

#include <windows.h>
#include <psapi.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/doctest_strings.h"
#include "tests/win32/test_window.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/font_list.h"
#include "toolkit/win32/image_cache.h"
#include "toolkit/win32/render_gdi.h"
#include "toolkit/win32/scoped_win.h"

namespace {

// Pixels are 0xAARRGGBB, so the top byte is alpha.
uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

// The contents are left uninitialised; the handle only serves to watch who deletes it.
HBITMAP SmallBitmap() { return ::CreateBitmap(2, 2, 1, 32, nullptr); }

// GetObjectType yields 0 for a handle that no longer names a GDI object, so this turns false once
// the bitmap is deleted.
bool IsLiveGdiObject(HGDIOBJ object) { return ::GetObjectType(object) != 0; }

// How many of the pages of `bytes` bytes at `start` are in memory now.
size_t ResidentPages(const void* start, size_t bytes) {
    // There is one query entry per whole 4096-byte page, and a partial tail page is dropped: 4 MB
    // gives 1024 entries. The Valid bit is set for pages in the working set. A failed query
    // returns 0, which fails any check expecting pages.
    constexpr size_t page = 4096;
    std::vector<PSAPI_WORKING_SET_EX_INFORMATION> pages(bytes / page);
    const char* first = static_cast<const char*>(start);
    for (size_t i = 0; i < pages.size(); ++i) pages[i].VirtualAddress = const_cast<char*>(first + i * page);
    if (!::QueryWorkingSetEx(::GetCurrentProcess(), pages.data(), static_cast<DWORD>(pages.size() * sizeof(pages[0]))))
        return 0;
    size_t resident = 0;
    for (const PSAPI_WORKING_SET_EX_INFORMATION& info : pages) resident += info.VirtualAttributes.Valid;
    return resident;
}

}  // namespace

TEST_CASE("a canvas starts fully transparent and refuses sizes it cannot hold") {
    CDibCanvas canvas;
    REQUIRE(canvas.Create(7, 5));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) CHECK(canvas.GetPixel(x, y) == 0u);
    }
    struct Case {
        int w, h;
    };
    // Zero or negative sides are refused. 100000 x 100000 is 10^10 pixels, more than a 32-bit
    // count holds, and 0x7FFFFFFF x 2 pixels at 4 bytes each overflows as well.
    for (const Case c : {Case{0, 5}, Case{5, 0}, Case{-1, 5}, Case{100000, 100000}, Case{0x7FFFFFFF, 2}}) {
        CAPTURE(c.w);
        CAPTURE(c.h);
        CHECK_FALSE(canvas.Create(c.w, c.h));
        // A refused Create leaves no DC behind, even though the canvas held a good 7x5 surface
        // before.
        CHECK(canvas.GetDC() == nullptr);
    }
}

TEST_CASE("a large section's pages are in memory when it is made, where the process may lock them") {
    // A canvas of a window at 200% is some 14 MB; its pages come in with one
    // call instead of one fault each. Whether the process may lock 4 MB at
    // all depends on the system (Windows' working set, the host's memory
    // lock limit under Wine): asked first on memory of its own.
    constexpr int kWidth = 1024, kHeight = 1024;   // 4 MB
    const SIZE_T probeBytes = SIZE_T(kWidth) * kHeight * 4;
    struct Release {
        void operator()(void* memory) const { ::VirtualFree(memory, 0, MEM_RELEASE); }
    };
    // The unique_ptr frees the probe on every return, the early one included.
    const std::unique_ptr<void, Release> probe(
        ::VirtualAlloc(nullptr, probeBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    REQUIRE(probe != nullptr);
    const bool mayLock = ::VirtualLock(probe.get(), probeBytes) != FALSE;
    // Unlocked at once: only the answer matters.
    if (mayLock) ::VirtualUnlock(probe.get(), probeBytes);
    if (!mayLock) {
        MESSAGE("this process may not lock 4 MB: the pages come in as written");
        return;
    }
    void* bits = nullptr;
    const ScopedBitmap section = CreateTopDownDib(kWidth, kHeight, &bits);
    REQUIRE(bits != nullptr);
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    // 4194304 bytes / 4096 = 1024 pages, all expected to be resident right after creation.
    CHECK(ResidentPages(bits, bytes) == bytes / 4096);
    // The memory is a new, all-zero section still.
    const auto* words = static_cast<const uint32_t*>(bits);
    CHECK(words[0] == 0u);
    // bytes / 4 - 1 = 1048575 is the index of the last 32-bit word.
    CHECK(words[bytes / 4 - 1] == 0u);
}

TEST_CASE("fills blend straight-alpha colours into premultiplied pixels") {
    struct Case {
        uint32_t under;   // 0: the fresh canvas
        uint32_t colour;
        uint32_t expected;
    };
    // 0x80FF0000 has alpha 128, so its red becomes 255*128/255 = 128 and the pixel 0x80800000.
    // Over opaque blue 0xFF0000FF, blue keeps 255*127/255 = 127 (0x7F) and alpha becomes 128+127 =
    // 255, giving 0xFF80007F. Alpha 0 leaves the pixel as it was.
    const Case cases[] = {
        {0, 0xFFFF0000u, 0xFFFF0000u},
        {0, 0x80FF0000u, 0x80800000u},
        {0, 0x00FF0000u, 0x00000000u},
        {0xFF0000FFu, 0x80FF0000u, 0xFF80007Fu},
        {0xFF0000FFu, 0x00FFFFFFu, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        CAPTURE(c.colour);
        CDibCanvas canvas;
        REQUIRE(canvas.Create(4, 4));
        if (c.under != 0) canvas.FillBlend(canvas.Bounds(), c.under);
        // Right and bottom edges are exclusive, so the fill covers (1,1) to (2,2), and (0,0) and
        // (3,3) keep the pixel beneath.
        canvas.FillBlend(UIRect{1, 1, 3, 3}, c.colour);
        CHECK(canvas.GetPixel(1, 1) == c.expected);
        CHECK(canvas.GetPixel(2, 2) == c.expected);
        CHECK(canvas.GetPixel(0, 0) == c.under);
        CHECK(canvas.GetPixel(3, 3) == c.under);
    }
}

TEST_CASE("text on a transparent canvas is opaque where drawn, in the colour's RGB without its alpha") {
    CFontList fonts;
    UIFontRequest big;
    big.face = L"Arial";
    big.size = 28;
    big.bold = true;
    const int font = fonts.Add(big);
    // The first font added takes index 0.
    REQUIRE(font == 0);

    CDibCanvas canvas;
    REQUIRE(canvas.Create(120, 40));
    CGdiRenderContext render(canvas, fonts);
    const UIRect rect{10, 0, 110, 40};
    // The colour's alpha byte is 0x00, yet the drawn pixels must come out opaque, so the painter
    // takes only its RGB.
    render.DrawText(rect, L"HWM", 0x00FFFBF0u, font, UITextStyle::kSingleLine | UITextStyle::kVCenter);

    int opaque = 0;
    int outsideTouched = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = canvas.GetPixel(x, y);
            if (!rect.Contains(x, y) && p != 0) ++outsideTouched;
            if (Alpha(p) == 255) {
                ++opaque;
                CHECK(p == 0xFFFFFBF0u);
            }
            // Premultiplied: no channel exceeds the pixel's alpha.
            CHECK(((p >> 16) & 0xFF) <= Alpha(p));
        }
    }
    // More than 50 fully opaque pixels shows the glyphs themselves were drawn.
    CHECK(opaque > 50);
    CHECK(outsideTouched == 0);
}

TEST_CASE("text is clipped to its rectangle") {
    CFontList fonts;
    CDibCanvas canvas;
    REQUIRE(canvas.Create(60, 30));
    CGdiRenderContext render(canvas, fonts);
    const UIRect rect{0, 0, 20, 30};
    // Index -1 picks the GUI font. Ten W are far wider than the 20-pixel rectangle, so unclipped
    // text would reach past x = 20.
    render.DrawText(rect, L"WWWWWWWWWW", 0xFF000000u, -1, UITextStyle::kSingleLine);
    int inside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (Alpha(canvas.GetPixel(x, y)) == 0) continue;
            CHECK(rect.Contains(x, y));
            ++inside;
        }
    }
    CHECK(inside > 0);
}

TEST_CASE("text styles map to their DrawText flags") {
    struct Case {
        uint32_t style;
        UINT flags;
    };
    const Case cases[] = {
        {UITextStyle::kLeft, DT_LEFT | DT_TOP},
        {UITextStyle::kCenter | UITextStyle::kVCenter, DT_CENTER | DT_VCENTER},
        {UITextStyle::kRight | UITextStyle::kBottom, DT_RIGHT | DT_BOTTOM},
        {UITextStyle::kSingleLine | UITextStyle::kNoPrefix | UITextStyle::kEndEllipsis,
         DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS},
    };
    for (const Case& c : cases) {
        CAPTURE(c.style);
        CHECK(CGdiRenderContext::MapTextStyle(c.style) == c.flags);
    }
}

TEST_CASE("a border covers each side by its own width and blends every pixel once") {
    CFontList fonts;
    CDibCanvas canvas;
    REQUIRE(canvas.Create(20, 20));
    CGdiRenderContext render(canvas, fonts);
    const uint32_t half = 0x80FF0000u;
    // The widths are left, top, right and bottom: 1, 2, 3 and 4 pixels.
    render.DrawBorder(UIRect{0, 0, 20, 20}, UIRect{1, 2, 3, 4}, half);
    // One blend of 0x80FF0000 over transparent gives 0x80800000, as in the fill test. A corner
    // blended by both of its sides would have a higher alpha.
    const uint32_t once = 0x80800000u;
    struct Probe {
        int x, y;
        uint32_t expected;
    };
    // Right width 3 covers columns 17 to 19 of 20, so column 17 is in and 16 is out; bottom width
    // 4 covers rows 16 to 19.
    const Probe probes[] = {
        {0, 10, once},  {1, 10, 0},                   // left: 1
        {10, 1, once},  {10, 2, 0},                   // top: 2
        {17, 10, once}, {16, 10, 0},                  // right: 3
        {10, 16, once}, {10, 15, 0},                  // bottom: 4
        {0, 0, once},   {19, 19, once}, {0, 19, once}, {19, 0, once},  // corners: not doubled
    };
    for (const Probe& p : probes) {
        CAPTURE(p.x);
        CAPTURE(p.y);
        CHECK(canvas.GetPixel(p.x, p.y) == p.expected);
    }
}

TEST_CASE("the font list: default GUI font, layout fonts by index, sizes, styles and the default flag") {
    CFontList fonts;
    LOGFONTW gui = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);

    // An empty face name is a name like any other: the font takes an index,
    // and the system picks a face for it.
    UIFontRequest nameless;
    nameless.size = 30;
    REQUIRE(fonts.Add(nameless) == 0);
    CHECK(fonts.GetCount() == 1);

    UIFontRequest plain;
    plain.face = L"Arial";   // size left at its default of 12 pixels
    UIFontRequest styled;
    styled.face = L"Tahoma";
    styled.size = 20;
    styled.bold = true;
    styled.italic = true;
    styled.underline = true;
    UIFontRequest longName;
    longName.face = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 characters
    REQUIRE(fonts.Add(plain) == 1);
    REQUIRE(fonts.Add(styled) == 2);
    REQUIRE(fonts.Add(longName) == 3);

    struct Case {
        int index;
        int cellHeight;  // the requested character height
        LONG weight;
        bool italic;
        bool underline;
    };
    const Case cases[] = {
        {0, 30, gui.lfWeight, false, false},
        {1, 12, gui.lfWeight, false, false},
        {2, 20, gui.lfWeight + FW_BOLD, true, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.index);
        const tagTFontInfo& info = fonts.Get(c.index);
        REQUIRE(info.hFont.Get() != nullptr);
        LOGFONTW lf = {};
        ::GetObjectW(info.hFont.Get(), sizeof(lf), &lf);
        CHECK(lf.lfHeight == -c.cellHeight);
        CHECK(lf.lfWeight == c.weight);
        CHECK(lf.lfCharSet == DEFAULT_CHARSET);
        CHECK((lf.lfItalic != 0) == c.italic);
        CHECK((lf.lfUnderline != 0) == c.underline);
        // The metrics are those of the created font (the rasteriser may round the cell by a pixel).
        CHECK(info.tm.tmHeight >= c.cellHeight);
        CHECK((info.tm.tmItalic != 0) == c.italic);
    }
    CHECK(fonts.Get(0).sFontName.IsEmpty());
    CHECK(fonts.Get(1).sFontName == L"Arial");
    // Face names are cut to 31 characters, LF_FACESIZE less its terminator, so the 40-character
    // name keeps its first 31.
    CHECK(fonts.Get(3).sFontName == L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");

    // Without a default flag, -1 and indexes outside the list mean the GUI font.
    for (int index : {-1, 4, 99}) {
        CAPTURE(index);
        LOGFONTW lf = {};
        ::GetObjectW(fonts.Get(index).hFont.Get(), sizeof(lf), &lf);
        CHECK(std::wstring(lf.lfFaceName) == gui.lfFaceName);
        CHECK(lf.lfCharSet == DEFAULT_CHARSET);
    }
    UIFontRequest flagged;
    flagged.face = L"Courier New";
    flagged.size = 15;
    flagged.isDefault = true;
    // From now on isDefault makes this font the answer to -1 and to indexes outside the list,
    // while index 0 still gives its own font.
    REQUIRE(fonts.Add(flagged) == 4);
    CHECK(fonts.Get(-1).hFont.Get() == fonts.Get(4).hFont.Get());
    CHECK(fonts.Get(99).hFont.Get() == fonts.Get(4).hFont.Get());
    CHECK(fonts.Get(0).hFont.Get() != fonts.Get(4).hFont.Get());
}

TEST_CASE("a layout's Font with an empty name takes its index, and a label names the next font by its own") {
    // emptyfont.xml: <Font name="" size="40"/>, <Font name="Arial" size="10"/>,
    // a label with font="0" and one with font="1".
    TestWindow window(L"emptyfont.xml");
    REQUIRE(window.CreateShown() != nullptr);
    const CFontList& fonts = window.Manager().GetFonts();
    CHECK(fonts.GetCount() == 2);
    CHECK(fonts.Get(0).sFontName.IsEmpty());
    CHECK(fonts.Get(0).iSize == 40);
    CHECK(std::wstring(fonts.Get(1).sFontName.GetData()) == L"Arial");
    CHECK(fonts.Get(1).iSize == 10);

    // A label without a fixed height asks for its font's height plus 4.
    struct Case {
        const wchar_t* label;
        int font;
    };
    for (const Case c : {Case{L"nameless", 0}, Case{L"arial", 1}}) {
        INFO("label ", Narrow(c.label));
        const CControlUI* label = window.Find(c.label);
        REQUIRE(label != nullptr);
        // Checked against the metrics of each label's own font, so the two labels differ only
        // through their fonts.
        CHECK(label->GetPos().Height() == fonts.Get(c.font).tm.tmHeight + 4);
    }
    CHECK(window.Find(L"nameless")->GetPos().Height() >= 40);
}

TEST_CASE("the image cache files bitmaps by name and owns them") {
    CImageCache cache;
    SUBCASE("a missing bitmap or an empty size files nothing") {
        // A null bitmap files nothing and yields null.
        CHECK(cache.Add(L"none.png", nullptr, 2, 2, false) == nullptr);
        struct Case {
            int w, h;
        };
        for (const Case c : {Case{0, 2}, Case{2, 0}, Case{-3, 2}}) {
            HBITMAP bitmap = SmallBitmap();
            // The ScopedBitmap hands ownership to the cache, so a refused size still ends with the
            // bitmap deleted.
            CHECK(cache.Add(L"empty.png", ScopedBitmap(bitmap), c.w, c.h, false) == nullptr);
            CHECK_FALSE(IsLiveGdiObject(bitmap));
        }
        CHECK(cache.Find(L"empty.png") == nullptr);
    }
    SUBCASE("a name filed twice keeps its first record and deletes the second bitmap") {
        HBITMAP first = SmallBitmap();
        HBITMAP second = SmallBitmap();
        const tagTImageInfo* record = cache.Add(L"Logo.png", ScopedBitmap(first), 16, 16, false);
        REQUIRE(record != nullptr);
        CHECK(record->hBitmap.Get() == first);
        CHECK(record->nX == 16);
        CHECK_FALSE(record->alphaChannel);
        // The second Add returns the first record unchanged (16 wide, no alpha) and deletes the
        // new bitmap.
        CHECK(cache.Add(L"Logo.png", ScopedBitmap(second), 32, 32, true) == record);
        CHECK(record->nX == 16);
        CHECK_FALSE(IsLiveGdiObject(second));
        CHECK(cache.Find(L"Logo.png") == record);
        // Names are matched case-sensitively.
        CHECK(cache.Find(L"logo.png") == nullptr);
    }
}

TEST_CASE("the image cache deletes its bitmaps with itself") {
    HBITMAP bitmap = SmallBitmap();
    {
        CImageCache cache;
        REQUIRE(cache.Add(L"a.png", ScopedBitmap(bitmap), 2, 2, true) != nullptr);
        CHECK(IsLiveGdiObject(bitmap));
    }
    // Leaving the block destroys the cache, and the bitmap with it.
    CHECK_FALSE(IsLiveGdiObject(bitmap));
}
