#include "toolkit/core/nine_part.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <cstdio>
#include <string>
#include <vector>

namespace {

UIRect R(int32_t l, int32_t t, int32_t r, int32_t b) {
    UIRect rect;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return rect;
}

std::string Text(const UIRect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return buf;
}

// Each blit as "source -> dest", in the order they are produced.
std::vector<std::string> Texts(const std::vector<ImageBlit>& blits) {
    std::vector<std::string> out;
    for (const ImageBlit& b : blits) out.push_back(Text(b.source) + " -> " + Text(b.dest));
    return out;
}

std::string Joined(const std::vector<ImageBlit>& blits) {
    std::string out;
    for (const std::string& s : Texts(blits)) out += s + "\n";
    return out;
}

NinePartLayout Layout(const UIRect& source, const UIRect& dest, const UIRect& corner = UIRect{}) {
    NinePartLayout layout;
    layout.source = source;
    layout.dest = dest;
    layout.corner = corner;
    return layout;
}

// The game window background: 126 by 101, corner 10,32,10,10, over 1286 by 768.
const UIRect kGameSource = R(0, 0, 126, 101);
const UIRect kGameWindow = R(0, 0, 1286, 768);
const UIRect kGameCorner = R(10, 32, 10, 10);

// Corners of a part w by h design pixels at a scale, scaled by their edges:
// the right and bottom ones end where the edge at w - right (h - bottom) lands.
UIRect EdgeScaledCorner(const UIScale& scale, int32_t w, int32_t h, const UIRect& corner) {
    return R(scale.Length(corner.left), scale.Length(corner.top), scale.Length(w) - scale.Length(w - corner.right),
             scale.Length(h) - scale.Length(h - corner.bottom));
}

}  // namespace

TEST_CASE("nine parts of the game window background") {
    const std::vector<std::string> expected = {
        "0,0,10,32 -> 0,0,10,32",              // top-left corner, natural size
        "10,0,116,32 -> 10,0,1276,32",         // top band, stretched across
        "116,0,126,32 -> 1276,0,1286,32",      // top-right corner
        "0,32,10,91 -> 0,32,10,758",           // left band, stretched down
        "10,32,116,91 -> 10,32,1276,758",      // the 106 by 59 centre over the rest
        "116,32,126,91 -> 1276,32,1286,758",   // right band
        "0,91,10,101 -> 0,758,10,768",         // bottom-left corner
        "10,91,116,101 -> 10,758,1276,768",    // bottom band
        "116,91,126,101 -> 1276,758,1286,768", // bottom-right corner
    };
    CHECK(Texts(ComputeNinePartBlits(Layout(kGameSource, kGameWindow, kGameCorner), kGameWindow)) == expected);

    // The same through a description item, in a control that does not start at 0.
    ImageDrawItem item;
    item.corner = kGameCorner;
    const std::vector<ImageBlit> shifted = PlanImageBlits(item, 126, 101, R(5, 7, 1291, 775), R(5, 7, 1291, 775));
    REQUIRE(shifted.size() == 9);
    CHECK(shifted[0].dest == R(5, 7, 15, 39));
    CHECK(shifted[4].dest == R(15, 39, 1281, 765));
    CHECK(shifted[8].dest == R(1281, 765, 1291, 775));
}

TEST_CASE("which parts exist for which corner sizes") {
    struct Case {
        UIRect corner;
        bool hole;
        std::vector<std::string> expected;
    };
    const UIRect source = R(0, 0, 20, 20);
    const UIRect dest = R(0, 0, 100, 100);
    const Case cases[] = {
        // No corner: the whole source stretched over the whole destination.
        {R(0, 0, 0, 0), false, {"0,0,20,20 -> 0,0,100,100"}},
        {R(0, 0, 0, 0), true, {}},
        // Only a top border: a top band and the centre, no corners.
        {R(0, 5, 0, 0), false, {"0,0,20,5 -> 0,0,100,5", "0,5,20,20 -> 0,5,100,100"}},
        // Left and bottom borders: one corner where both are above 0.
        {R(4, 0, 0, 6), false,
         {"4,0,20,14 -> 4,0,100,94", "0,0,4,14 -> 0,0,4,94", "0,14,4,20 -> 0,94,4,100",
          "4,14,20,20 -> 4,94,100,100"}},
        // Negative borders count as 0.
        {R(-3, -3, -3, -3), false, {"0,0,20,20 -> 0,0,100,100"}},
        // A hole leaves only the frame.
        {R(2, 2, 2, 2), true,
         {"0,0,2,2 -> 0,0,2,2", "2,0,18,2 -> 2,0,98,2", "18,0,20,2 -> 98,0,100,2", "0,2,2,18 -> 0,2,2,98",
          "18,2,20,18 -> 98,2,100,98", "0,18,2,20 -> 0,98,2,100", "2,18,18,20 -> 2,98,98,100",
          "18,18,20,20 -> 98,98,100,100"}},
    };
    for (const Case& c : cases) {
        CAPTURE(Text(c.corner));
        CAPTURE(c.hole);
        NinePartLayout layout = Layout(source, dest, c.corner);
        layout.hole = c.hole;
        std::vector<std::string> got = Texts(ComputeNinePartBlits(layout, dest));
        // Order within a row is fixed, but this table only cares about the set.
        std::vector<std::string> want = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        CHECK(got == want);
    }
}

TEST_CASE("borders larger than the destination or the source are cut, not stretched") {
    // A 20 by 20 source with 8-pixel borders over a 5 by 5 destination: the
    // corners keep their scale, are cut to the destination, and the bands and
    // centre have no room at all.
    const std::vector<ImageBlit> small =
        ComputeNinePartBlits(Layout(R(0, 0, 20, 20), R(0, 0, 5, 5), R(8, 8, 8, 8)), R(0, 0, 5, 5));
    CHECK(Joined(small) ==
          "0,0,5,5 -> 0,0,5,5\n"
          "15,0,20,5 -> 0,0,5,5\n"
          "0,15,5,20 -> 0,0,5,5\n"
          "15,15,20,20 -> 0,0,5,5\n");

    // Borders beyond the source part are limited to it: no blit reads outside it.
    const UIRect source = R(30, 40, 36, 44);
    for (const ImageBlit& b : ComputeNinePartBlits(Layout(source, R(0, 0, 50, 50), R(100, 100, 100, 100)),
                                                   R(0, 0, 50, 50))) {
        CAPTURE(Text(b.source));
        UIRect inside;
        CHECK(IntersectUIRect(inside, b.source, source));
        CHECK(inside == b.source);
    }
}

TEST_CASE("tiling repeats the centre in copies of its source size, the last copy cut") {
    struct Case {
        const char* what;
        bool xtiled, ytiled;
        UIRect corner;
        std::string expected;
    };
    // A 10 by 8 source over a 25 by 20 destination.
    const Case cases[] = {
        {"across", true, false, UIRect{},
         "0,0,10,8 -> 0,0,10,20\n0,0,10,8 -> 10,0,20,20\n0,0,5,8 -> 20,0,25,20\n"},
        {"down", false, true, UIRect{},
         "0,0,10,8 -> 0,0,25,8\n0,0,10,8 -> 0,8,25,16\n0,0,10,4 -> 0,16,25,20\n"},
        {"both", true, true, UIRect{},
         "0,0,10,8 -> 0,0,10,8\n0,0,10,8 -> 10,0,20,8\n0,0,5,8 -> 20,0,25,8\n"
         "0,0,10,8 -> 0,8,10,16\n0,0,10,8 -> 10,8,20,16\n0,0,5,8 -> 20,8,25,16\n"
         "0,0,10,4 -> 0,16,10,20\n0,0,10,4 -> 10,16,20,20\n0,0,5,4 -> 20,16,25,20\n"},
        // With 2-pixel side borders the centre source is 6 wide and tiles the
        // 21 pixels between the side bands; the bands themselves stay stretched.
        {"between borders", true, false, R(2, 0, 2, 0),
         "0,0,2,8 -> 0,0,2,20\n2,0,8,8 -> 2,0,8,20\n2,0,8,8 -> 8,0,14,20\n2,0,8,8 -> 14,0,20,20\n"
         "2,0,5,8 -> 20,0,23,20\n8,0,10,8 -> 23,0,25,20\n"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        NinePartLayout layout = Layout(R(0, 0, 10, 8), R(0, 0, 25, 20), c.corner);
        layout.xtiled = c.xtiled;
        layout.ytiled = c.ytiled;
        CHECK(Joined(ComputeNinePartBlits(layout, R(0, 0, 25, 20))) == c.expected);
    }

    // An exact fit leaves no cut copy.
    NinePartLayout exact = Layout(R(0, 0, 10, 8), R(0, 0, 20, 8));
    exact.xtiled = true;
    CHECK(Joined(ComputeNinePartBlits(exact, R(0, 0, 20, 8))) == "0,0,10,8 -> 0,0,10,8\n0,0,10,8 -> 10,0,20,8\n");
}

TEST_CASE("parts outside the area being painted are skipped, not cut") {
    struct Case {
        const char* what;
        UIRect paint;
        std::string expected;
    };
    const Case cases[] = {
        {"top-left strip", R(0, 0, 100, 20), "0,0,10,32 -> 0,0,10,32\n10,0,116,32 -> 10,0,1276,32\n"},
        {"inside the centre", R(600, 300, 700, 400), "10,32,116,91 -> 10,32,1276,758\n"},
        {"bottom-right pixel", R(1285, 767, 1286, 768), "116,91,126,101 -> 1276,758,1286,768\n"},
        {"touching but not overlapping", R(1286, 0, 1300, 768), ""},
        {"empty", R(50, 50, 50, 60), ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(Joined(ComputeNinePartBlits(Layout(kGameSource, kGameWindow, kGameCorner), c.paint)) == c.expected);
    }

    // Tiles are made only where they reach into the painted area: here the
    // fourth to sixth copies of a 10-pixel tile.
    NinePartLayout tiled = Layout(R(0, 0, 10, 10), R(0, 0, 1000, 10));
    tiled.xtiled = true;
    CHECK(Joined(ComputeNinePartBlits(tiled, R(35, 0, 55, 10))) ==
          "0,0,10,10 -> 30,0,40,10\n0,0,10,10 -> 40,0,50,10\n0,0,10,10 -> 50,0,60,10\n");
}

TEST_CASE("source values are cut to the image") {
    struct Case {
        UIRect source;
        UIRect expected;
    };
    // An 81 by 27 strip of three cells.
    const Case cases[] = {
        {R(0, 0, 0, 0), R(0, 0, 81, 27)},       // the default: the whole image
        {R(27, 0, 54, 27), R(27, 0, 54, 27)},   // the middle cell
        {R(54, 0, 90, 27), R(54, 0, 81, 27)},   // reaching past the right edge
        {R(-5, -5, 10, 40), R(0, 0, 10, 27)},
        {R(90, 0, 120, 27), UIRect{}},          // wholly outside: nothing
        {R(0, 0, 0, 27), UIRect{}},             // not the default, and empty
    };
    for (const Case& c : cases) {
        CAPTURE(Text(c.source));
        CHECK(CutSourceToImage(c.source, 81, 27) == c.expected);
    }

    // An empty source draws nothing even over a good destination.
    ImageDrawItem outside;
    outside.source = R(90, 0, 120, 27);
    CHECK(PlanImageBlits(outside, 81, 27, R(0, 0, 27, 27), R(0, 0, 27, 27)).empty());
}

TEST_CASE("dest values are offsets inside the control, cut to it") {
    struct Case {
        const char* what;
        bool hasDest;
        UIRect dest;
        UIRect expected;
    };
    const UIRect control = R(100, 200, 300, 260);
    const Case cases[] = {
        {"no dest: the control", false, R(1, 2, 3, 4), control},
        {"inside", true, R(10, 5, 50, 20), R(110, 205, 150, 220)},
        {"past right and bottom", true, R(150, 40, 900, 900), R(250, 240, 300, 260)},
        {"before left and top", true, R(-20, -20, 10, 10), R(100, 200, 110, 210)},
        {"wholly outside", true, R(250, 0, 400, 10), UIRect{}},
        {"all zero: empty", true, R(0, 0, 0, 0), UIRect{}},
        {"extreme offsets", true, R(INT_MAX, INT_MIN, INT_MAX, INT_MAX), UIRect{}},
        {"extreme but covering", true, R(INT_MIN, INT_MIN, INT_MAX, INT_MAX), control},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ImageDrawItem item;
        item.hasDest = c.hasDest;
        item.dest = c.dest;
        CHECK(ResolveDestination(item, control) == c.expected);
    }

    // A destination that misses the area being painted draws nothing.
    ImageDrawItem item;
    item.hasDest = true;
    item.dest = R(0, 0, 20, 20);
    CHECK(PlanImageBlits(item, 10, 10, control, R(0, 0, 100, 100)).empty());
    CHECK(Joined(PlanImageBlits(item, 10, 10, control, control)) == "0,0,10,10 -> 100,200,120,220\n");
}

TEST_CASE("the game window background at a display scale: corners whole, no gap, no overlap") {
    ImageDrawItem item;
    item.corner = kGameCorner;
    for (int32_t dpi : {96, 120, 144, 168, 192}) {
        CAPTURE(dpi);
        const UIScale scale(dpi);
        const ScaledImagePart part = PlanScaledPart(item, 126, 101, scale);
        CHECK(part.source == kGameSource);
        CHECK(part.size == UISize{scale.Length(126), scale.Length(101)});
        const UIRect corner = EdgeScaledCorner(scale, 126, 101, kGameCorner);
        CHECK(part.item.corner == corner);

        const UIRect window{0, 0, scale.Length(1286), scale.Length(768)};
        const std::vector<ImageBlit> blits = PlanImageBlits(part.item, part.size.cx, part.size.cy, window, window);
        REQUIRE(blits.size() == 9);
        // The four corners come from the resampled part pixel for pixel, at
        // the scaled corner sizes, in the window's corners.
        const int corners[] = {0, 2, 6, 8};
        for (int i : corners) {
            CAPTURE(i);
            CHECK(blits[i].source.Width() == blits[i].dest.Width());
            CHECK(blits[i].source.Height() == blits[i].dest.Height());
        }
        CHECK(blits[0].dest == UIRect{0, 0, scale.Length(10), scale.Length(32)});
        CHECK(blits[8].dest == UIRect{window.right - corner.right, window.bottom - corner.bottom, window.right,
                                      window.bottom});
        // The parts tile the window: their areas add up to it and no two meet.
        int64_t area = 0;
        for (size_t i = 0; i < blits.size(); ++i) {
            area += int64_t(blits[i].dest.Width()) * blits[i].dest.Height();
            for (size_t j = i + 1; j < blits.size(); ++j) {
                UIRect common;
                CHECK_FALSE(IntersectUIRect(common, blits[i].dest, blits[j].dest));
            }
        }
        CHECK(area == int64_t(window.Width()) * window.Height());
    }
}

TEST_CASE("which part of which image a scaled item is drawn from") {
    struct Case {
        const char* label;
        int32_t dpi;
        int32_t imageW, imageH, density;
        UIRect source;   // the description's, in design pixels
        UIRect expectedPart;
        UISize expectedSize;
    };
    const Case cases[] = {
        {"middle cell at 100%", 96, 81, 27, 1, R(27, 0, 54, 27), R(27, 0, 54, 27), {27, 27}},
        {"middle cell at 125%", 120, 81, 27, 1, R(27, 0, 54, 27), R(27, 0, 54, 27), {34, 34}},
        {"middle cell at 150%", 144, 81, 27, 1, R(27, 0, 54, 27), R(27, 0, 54, 27), {41, 41}},
        {"middle cell at 200%", 192, 81, 27, 1, R(27, 0, 54, 27), R(27, 0, 54, 27), {54, 54}},
        {"middle cell of twice-size art at 150%", 144, 162, 54, 2, R(27, 0, 54, 27), R(54, 0, 108, 54), {41, 41}},
        {"middle cell of twice-size art at 200%", 192, 162, 54, 2, R(27, 0, 54, 27), R(54, 0, 108, 54), {54, 54}},
        {"whole image", 144, 31, 32, 1, R(0, 0, 0, 0), R(0, 0, 31, 32), {47, 48}},
        {"source cut to the image", 144, 81, 27, 1, R(54, 0, 90, 27), R(54, 0, 81, 27), {41, 41}},
        {"source cut to twice-size art", 192, 162, 54, 2, R(54, 0, 90, 27), R(108, 0, 162, 54), {54, 54}},
        {"source outside the image", 144, 81, 27, 1, R(90, 0, 120, 27), R(0, 0, 0, 0), {0, 0}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.label);
        ImageDrawItem item;
        item.source = c.source;
        item.corner = R(2, 3, 4, 5);
        item.hasDest = true;
        item.dest = R(1, 1, 20, 20);
        const ScaledImagePart part = PlanScaledPart(item, c.imageW, c.imageH, UIScale(c.dpi), c.density);
        CHECK(Text(part.source) == Text(c.expectedPart));
        if (part.source.IsEmpty()) continue;
        CHECK(part.size == c.expectedSize);
        CHECK(part.item.source == R(0, 0, c.expectedSize.cx, c.expectedSize.cy));
        const UIRect design = R(0, 0, c.expectedPart.Width() / c.density, c.expectedPart.Height() / c.density);
        CHECK(part.item.corner == EdgeScaledCorner(UIScale(c.dpi), design.right, design.bottom, R(2, 3, 4, 5)));
        CHECK(part.item.dest == UIScale(c.dpi).Rect(R(1, 1, 20, 20)));
    }
}

TEST_CASE("a plain item drawn smaller than its scaled size is resampled to its destination") {
    // The login window's 31 by 32 minimise picture in its 15 by 15 button,
    // at 150%: filtered straight to 23 by 23. Drawn larger, or in nine parts,
    // the part keeps its scaled size and the rest is stretching.
    struct Case {
        const char* label;
        UIRect corner;
        bool tiled;
        UIRect control;
        UISize expectedSize;
    };
    const Case cases[] = {
        {"smaller", R(0, 0, 0, 0), false, R(100, 50, 123, 73), {23, 23}},
        {"larger", R(0, 0, 0, 0), false, R(0, 0, 60, 60), {47, 48}},
        {"smaller one way only", R(0, 0, 0, 0), false, R(0, 0, 23, 60), {47, 48}},
        {"nine parts", R(2, 2, 2, 2), false, R(0, 0, 23, 23), {47, 48}},
        {"tiled", R(0, 0, 0, 0), true, R(0, 0, 23, 23), {47, 48}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.label);
        ImageDrawItem item;
        item.corner = c.corner;
        item.xtiled = c.tiled;
        const ScaledImagePart part = PlanScaledPart(item, 31, 32, UIScale(144), 1, &c.control);
        CHECK(part.source == R(0, 0, 31, 32));
        CHECK(part.size == c.expectedSize);
        CHECK(part.item.source == R(0, 0, c.expectedSize.cx, c.expectedSize.cy));
        const std::vector<ImageBlit> blits = PlanImageBlits(part.item, part.size.cx, part.size.cy, c.control, c.control);
        REQUIRE_FALSE(blits.empty());
        // Resampled to the destination, the part is drawn pixel for pixel.
        if (part.size == UISize{c.control.Width(), c.control.Height()}) CHECK(blits[0].source == part.item.source);
    }
}

namespace {

// One nine-part picture in design pixels: borders and the middle between
// them, the same across and down.
struct Piece {
    int32_t lead, middle, trail;
    int32_t Size() const { return lead + middle + trail; }
};

// Why a piece drawn at `dpi` is wrong, or empty when it is right: the
// scaled part keeps a middle of at least one pixel, each corner is its
// design size scaled to within a pixel, and the nine parts drawn over a
// destination larger than the part cover it whole, without overlap.
std::string ScaledPieceFault(const Piece& across, const Piece& down, int32_t dpi) {
    const UIScale scale(dpi);
    ImageDrawItem item;
    item.corner = R(across.lead, down.lead, across.trail, down.trail);
    const ScaledImagePart part = PlanScaledPart(item, across.Size(), down.Size(), scale);
    if (part.size != UISize{scale.Length(across.Size()), scale.Length(down.Size())}) return "part size";
    const UIRect& c = part.item.corner;
    // |scaled - design * dpi / 96| <= 1, in whole numbers.
    auto withinAPixel = [dpi](int32_t scaled, int32_t design) {
        return std::abs(int64_t(scaled) * UIScale::kBaseDpi - int64_t(design) * dpi) <= UIScale::kBaseDpi;
    };
    if (!withinAPixel(c.left, across.lead) || !withinAPixel(c.right, across.trail)) return "corner width";
    if (!withinAPixel(c.top, down.lead) || !withinAPixel(c.bottom, down.trail)) return "corner height";
    if (part.size.cx - c.left - c.right < 1) return "no middle across";
    if (part.size.cy - c.top - c.bottom < 1) return "no middle down";

    const UIRect dest{0, 0, part.size.cx + 7, part.size.cy + 5};
    const std::vector<ImageBlit> blits = PlanImageBlits(part.item, part.size.cx, part.size.cy, dest, dest);
    if (blits.size() != 9) return "parts drawn: " + std::to_string(blits.size());
    int64_t area = 0;
    for (size_t i = 0; i < blits.size(); ++i) {
        area += int64_t(blits[i].dest.Width()) * blits[i].dest.Height();
        for (size_t j = i + 1; j < blits.size(); ++j) {
            UIRect common;
            if (IntersectUIRect(common, blits[i].dest, blits[j].dest)) return "parts overlap";
        }
    }
    if (area != int64_t(dest.Width()) * dest.Height()) return "destination not covered";
    return std::string();
}

}  // namespace

TEST_CASE("scaled corners keep a middle of one pixel and their size within a pixel, at every DPI") {
    // Corners of 1 to 20 pixels around a middle of one pixel, alike on
    // both sides and uneven, and the game window's frame; every DPI the
    // display or a fitted scale can give.
    std::vector<std::pair<Piece, Piece>> pieces;
    for (int32_t c = 1; c <= 20; ++c) {
        pieces.push_back({Piece{c, 1, c}, Piece{c, 1, c}});
        pieces.push_back({Piece{c, 1, 21 - c}, Piece{21 - c, 1, c}});
    }
    pieces.push_back({Piece{10, 106, 10}, Piece{32, 59, 10}});
    int failures = 0;
    std::string first;
    for (const auto& piece : pieces) {
        for (int32_t dpi = UIScale::kBaseDpi + 1; dpi <= UIScale::kMaxDpi; ++dpi) {
            const std::string fault = ScaledPieceFault(piece.first, piece.second, dpi);
            if (fault.empty()) continue;
            if (failures++ == 0) {
                first = fault + " at " + std::to_string(dpi) + " DPI, corners " + std::to_string(piece.first.lead) +
                        "," + std::to_string(piece.second.lead) + "," + std::to_string(piece.first.trail) + "," +
                        std::to_string(piece.second.trail);
            }
        }
    }
    CHECK_MESSAGE(failures == 0, failures << " faults; first: " << first);
}

TEST_CASE("where a part cannot be resampled, its own cell of the image is drawn, corners in image pixels") {
    struct Case {
        const char* label;
        int32_t dpi, density;
        UIRect source, corner;       // the description's, in design pixels
        UIRect expectedSource;       // in the image's pixels
        UIRect expectedCorner;       // likewise
    };
    const Case cases[] = {
        {"middle cell of twice-size art", 144, 2, R(27, 0, 54, 27), R(2, 3, 4, 5), R(54, 0, 108, 54), R(4, 6, 8, 10)},
        {"middle cell of 1x art", 120, 1, R(27, 0, 54, 27), R(2, 3, 4, 5), R(27, 0, 54, 27), R(2, 3, 4, 5)},
        {"corners past the cell or below 0", 768, 2, R(0, 0, 27, 27), R(-3, 40, 27, 0), R(0, 0, 54, 54),
         R(0, 54, 54, 0)},
    };
    for (const Case& c : cases) {
        const std::string label = c.label;
        CAPTURE(label);
        const UIScale scale(c.dpi);
        ImageDrawItem item;
        item.source = c.source;
        item.corner = c.corner;
        item.hasDest = true;
        item.dest = R(1, 2, 30, 29);
        const ScaledImagePart part = PlanScaledPart(item, 81 * c.density, 27 * c.density, scale, c.density);
        CHECK(part.unscaled.source == c.expectedSource);
        CHECK(part.unscaled.corner == c.expectedCorner);
        CHECK(part.unscaled.dest == scale.Rect(item.dest));
        // Every part drawn from the image comes from that cell.
        const UIRect control{0, 0, scale.Length(40), scale.Length(40)};
        const std::vector<ImageBlit> blits =
            PlanImageBlits(part.unscaled, 81 * c.density, 27 * c.density, control, control);
        REQUIRE_FALSE(blits.empty());
        for (const ImageBlit& blit : blits) {
            UIRect inside;
            CHECK((IntersectUIRect(inside, blit.source, c.expectedSource) && inside == blit.source));
        }
    }
}
