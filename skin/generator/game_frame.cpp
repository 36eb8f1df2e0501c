// The game window's frame picture and its title bar button strips. The frame
// is drawn in nine parts with corner 10,32,10,10, so its first 32 rows form
// the title bar, and the buttons sit on the top 27 rows of that bar: the
// strips repeat the bar's own gradient around each button face.
#include "skin/generator/artwork.h"

#include <array>
#include <utility>

namespace skingen {
namespace {

constexpr int kFrameWidth = 126;
constexpr int kFrameHeight = 101;
constexpr int kBandFirstRow = 1;  // the title band lies in rows 1 to 30
constexpr int kBandLastRow = 30;
constexpr int kCell = 27;
constexpr int kCellsPerStrip = 3;

const Color kOutlineGrey = Rgb(128, 128, 128);
const Color kLightBlueLine = Rgb(118, 172, 232);
const Color kDarkGreyLine = Rgb(62, 62, 66);
const Color kBlack = Rgb(0, 0, 0);
const Color kSymbolWhite = Rgb(250, 251, 255);

// Blue of the title band at a height y (design pixels from the top, taken
// at pixel centres): bright at the top with a glossy upper half, deeper
// towards the bottom. A 1x row's colour is that of its centre, so rows of a
// twice-size picture continue the same gradient more finely.
Color BandColor(double y) {
    double t = Clamp01((y - 0.5 - kBandFirstRow) / double(kBandLastRow - kBandFirstRow));
    Color top = Rgb(96, 156, 226), middle = Rgb(56, 114, 196), bottom = Rgb(30, 78, 162);
    if (t < 0.45) return MixColor(top, middle, t / 0.45);
    return MixColor(Darken(middle, 0.08), bottom, (t - 0.45) / 0.55);
}

// The 18 transparent corner pixels (3, 2 and 1 at each top corner, 2 and 1
// at each bottom corner), as (column, row) counted from the top-left corner.
constexpr std::array<std::pair<int, int>, 6> kTopCornerPixels{{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}};
constexpr std::array<std::pair<int, int>, 3> kBottomCornerPixels{{{0, 0}, {1, 0}, {0, 1}}};  // from the bottom row
// Pixels just inside the cut corners that carry the outline round the bend.
constexpr std::array<std::pair<int, int>, 2> kTopBendPixels{{{2, 1}, {1, 2}}};
constexpr std::array<std::pair<int, int>, 1> kBottomBendPixels{{{1, 1}}};

void SetPixel(Canvas& c, int x, int y, Color color) { c.Set({x, y, x + 1, y + 1}, color); }

// Paints a box with the title band's gradient.
void PaintBand(Canvas& c, Box box) {
    c.Paint(box, [](Vec2 p) { return BandColor(p.y); });
}

// Sets a pixel given relative to a corner in all four mirrored corners.
template <size_t N>
void SetAtCorners(Canvas& c, const std::array<std::pair<int, int>, N>& pixels, bool top, Color color) {
    for (auto [dx, dy] : pixels) {
        int y = top ? dy : kFrameHeight - 1 - dy;
        SetPixel(c, dx, y, color);
        SetPixel(c, kFrameWidth - 1 - dx, y, color);
    }
}

}  // namespace

Canvas DrawGameFrame(int density) {
    Canvas c(kFrameWidth, kFrameHeight, density);
    c.Set({0, 0, kFrameWidth, kFrameHeight}, kOutlineGrey);
    PaintBand(c, {1, kBandFirstRow, kFrameWidth - 1, kBandLastRow + 1});
    // Below the band: light blue line, dark grey line, black centre.
    c.Set({1, kBandLastRow + 1, kFrameWidth - 1, kFrameHeight - 1}, kLightBlueLine);
    c.Set({2, kBandLastRow + 2, kFrameWidth - 2, kFrameHeight - 2}, kDarkGreyLine);
    c.Set({3, kBandLastRow + 3, kFrameWidth - 3, kFrameHeight - 3}, kBlack);
    // A lighter first band row reads as a highlight under the outline.
    c.Paint({3, kBandFirstRow, kFrameWidth - 3, kBandFirstRow + 1},
            [](Vec2 p) { return Lighten(BandColor(p.y), 0.3); });
    SetAtCorners(c, kTopBendPixels, true, kOutlineGrey);
    SetAtCorners(c, kBottomBendPixels, false, kOutlineGrey);
    SetAtCorners(c, kTopCornerPixels, true, Color{0, 0, 0, 0});
    SetAtCorners(c, kBottomCornerPixels, false, Color{0, 0, 0, 0});
    return c;
}

namespace {

struct FaceColors {
    Color top, bottom, rim;
};

const FaceColors kBlueFace{Rgb(84, 146, 220), Rgb(36, 92, 176), Rgb(160, 204, 246)};
const FaceColors kRedFace{Rgb(230, 92, 76), Rgb(168, 36, 30), Rgb(252, 170, 156)};

FaceColors ForState(FaceColors f, ButtonState state) {
    switch (state) {
        case ButtonState::Hot:
            return {Lighten(f.top, 0.28), Lighten(f.bottom, 0.22), Lighten(f.rim, 0.4)};
        case ButtonState::Pushed:
            return {Darken(f.top, 0.32), Darken(f.bottom, 0.28), Darken(f.rim, 0.3)};
        case ButtonState::Normal:
            break;
    }
    return f;
}

// Cell background: the title bar's own colours (outline row, then band), so
// a button blends into the bar around its face.
void DrawCellBackground(Canvas& c, int left) {
    c.Set({left, 0, left + kCell, 1}, kOutlineGrey);
    PaintBand(c, {left, 1, left + kCell, kCell});
}

// Rounded face of a button, inset from the cell, with a 1-pixel rim.
void DrawFace(Canvas& c, int left, FaceColors face) {
    const Vec2 tl{left + 3.0, 3.0}, br{left + 24.0, 25.0};
    const double radius = 4.0;
    auto outer = [&](Vec2 p) { return RoundBoxDistance(p, tl, br, radius); };
    auto inner = [&](Vec2 p) { return RoundBoxDistance(p, tl + Vec2{1, 1}, br - Vec2{1, 1}, radius - 1); };
    Box box{left, 0, left + kCell, kCell};
    c.Fill(box, outer, [&](Vec2) { return WithAlpha(face.rim, 0.85); });
    c.Fill(box, inner, [&](Vec2 p) { return MixColor(face.top, face.bottom, Clamp01((p.y - tl.y) / (br.y - tl.y))); });
}

// A symbol is a signed distance in cell coordinates (origin at the cell's
// top-left corner); it is drawn white over a soft dark shadow one pixel
// lower, and one pixel down and right while pushed.
template <class Shape>
void DrawSymbol(Canvas& c, int left, ButtonState state, Shape shape) {
    Vec2 offset{double(left), 0.0};
    if (state == ButtonState::Pushed) offset = offset + Vec2{1, 1};
    Box box{left, 0, left + kCell, kCell};
    const Color shadow = Rgb(8, 24, 60, 0.45);
    c.Fill(box, [&](Vec2 p) { return shape(p - offset - Vec2{0, 1}); }, [&](Vec2) { return shadow; });
    c.Fill(box, [&](Vec2 p) { return shape(p - offset); }, [&](Vec2) { return kSymbolWhite; });
}

double Union(double a, double b) { return std::min(a, b); }
double Subtract(double a, double b) { return std::max(a, -b); }

// Outline of an axis-aligned box as a line of the given width centred on its edge.
double BoxOutline(Vec2 p, Vec2 tl, Vec2 br, double width) {
    return std::fabs(RoundBoxDistance(p, tl, br, 0.0)) - width / 2;
}

double PersonSymbol(Vec2 p) {
    double head = CircleDistance(p, {13.5, 10.5}, 4.0);
    // Shoulders: the top of an ellipse, cut flat at the face's lower edge.
    double body = std::max(EllipseApproxDistance(p, {13.5, 23.5}, {8.0, 7.0}), p.y - 21.0);
    // Headset: an arc over the head ending in two ear pads, and a mouthpiece.
    double arc = std::max(std::fabs(CircleDistance(p, {13.5, 10.5}, 6.0)) - 0.8, p.y - 10.5);
    double pads = Union(RoundBoxDistance(p, {6.5, 9.0}, {9.0, 13.5}, 1.0), RoundBoxDistance(p, {18.0, 9.0}, {20.5, 13.5}, 1.0));
    double mic = SegmentDistance(p, {19.0, 13.0}, {16.0, 15.5}, 0.8);
    double person = Union(Subtract(body, CircleDistance(p, {13.5, 10.5}, 5.2)), head);
    return Union(Union(person, arc), Union(pads, mic));
}

double RefreshSymbol(Vec2 p) {
    const Vec2 centre{13.5, 14.0};
    const double radius = 6.5;
    double ring = std::fabs(CircleDistance(p, centre, radius)) - 1.2;
    // Gap in the upper right quarter where the arrow head sits.
    Vec2 d = p - centre;
    double angle = std::atan2(d.y, d.x);  // y grows downwards
    bool inGap = angle > -1.45 && angle < -0.35;
    double arc = inGap ? 1e9 : ring;
    // Arrow head at the end of the arc, pointing clockwise (towards the gap).
    std::vector<Vec2> head{{17.0, 4.2}, {22.6, 9.2}, {15.6, 10.6}};
    return Union(arc, PolygonDistance(p, head));
}

double MinimiseSymbol(Vec2 p) { return RoundBoxDistance(p, {8.0, 17.0}, {19.0, 20.0}, 0.0); }

double RestoreSymbol(Vec2 p) {
    const Vec2 frontTl{7.5, 11.5}, frontBr{17.5, 20.5};
    const Vec2 backTl{10.5, 7.5}, backBr{20.5, 16.5};
    double front = Union(BoxOutline(p, frontTl, frontBr, 1.0), RoundBoxDistance(p, {7.0, 11.0}, {18.0, 13.0}, 0.0));
    double frontArea = RoundBoxDistance(p, frontTl, frontBr, 0.0);
    double back = Union(BoxOutline(p, backTl, backBr, 1.0), RoundBoxDistance(p, {10.0, 7.0}, {21.0, 9.0}, 0.0));
    // The back window shows only where the front one does not cover it.
    return Union(front, Subtract(back, frontArea - 0.5));
}

double PowerSymbol(Vec2 p) {
    const Vec2 centre{13.5, 14.5};
    double ring = std::fabs(CircleDistance(p, centre, 6.5)) - 1.1;
    Vec2 d = p - centre;
    // Opening of the ring at the top, around the stem.
    double opening = std::fabs(std::atan2(d.x, -d.y));
    double arc = opening < 0.62 ? 1e9 : ring;
    double stem = RoundBoxDistance(p, {12.5, 5.0}, {14.5, 14.0}, 0.0);
    return Union(arc, stem);
}

double SymbolDistance(TitleSymbol symbol, Vec2 p) {
    switch (symbol) {
        case TitleSymbol::Person: return PersonSymbol(p);
        case TitleSymbol::Refresh: return RefreshSymbol(p);
        case TitleSymbol::Minimise: return MinimiseSymbol(p);
        case TitleSymbol::Restore: return RestoreSymbol(p);
        case TitleSymbol::Power: return PowerSymbol(p);
    }
    return 1e9;
}

// Face colour per symbol and state: the person sits on red; the power
// button is blue until the pointer reaches it, then red.
FaceColors FaceFor(TitleSymbol symbol, ButtonState state) {
    bool red = symbol == TitleSymbol::Person || (symbol == TitleSymbol::Power && state != ButtonState::Normal);
    return ForState(red ? kRedFace : kBlueFace, state);
}

}  // namespace

Canvas DrawTitleButtonStrip(TitleSymbol symbol, int density) {
    Canvas c(kCell * kCellsPerStrip, kCell, density);
    const ButtonState states[kCellsPerStrip] = {ButtonState::Normal, ButtonState::Hot, ButtonState::Pushed};
    for (int i = 0; i < kCellsPerStrip; ++i) {
        int left = i * kCell;
        DrawCellBackground(c, left);
        DrawFace(c, left, FaceFor(symbol, states[i]));
        DrawSymbol(c, left, states[i], [&](Vec2 p) { return SymbolDistance(symbol, p); });
    }
    return c;
}

}  // namespace skingen
