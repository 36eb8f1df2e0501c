// The login window's round minimise and close buttons: a jewel-like face with
// a gold rim on a transparent surround, softened by a faint shadow. The login
// window shows them scaled down to 15 by 15 pixels, so the symbols are bold.
#include "skin/generator/artwork.h"

namespace skingen {
namespace {

constexpr int kMinimiseWidth = 31, kMinimiseHeight = 32;
constexpr int kCloseWidth = 41, kCloseHeight = 42;

struct Palette {
    Color faceCentre, faceEdge, rim, symbol, glow;
};

const Color kGold = Rgb(232, 196, 120);
const Color kPaleGold = Rgb(255, 236, 190);

Palette PaletteFor(ButtonState state, bool danger) {
    // Hot lights the face (red for close), pushed darkens it.
    Palette base{Rgb(44, 70, 120), Rgb(12, 20, 42), kGold, kPaleGold, Rgb(120, 170, 255, 0.0)};
    switch (state) {
        case ButtonState::Normal:
            return base;
        case ButtonState::Hot:
            if (danger) return {Rgb(220, 80, 64), Rgb(110, 18, 20), kPaleGold, Rgb(255, 255, 255), Rgb(255, 120, 90, 0.55)};
            return {Rgb(86, 134, 212), Rgb(22, 44, 96), kPaleGold, Rgb(255, 255, 255), Rgb(130, 180, 255, 0.55)};
        case ButtonState::Pushed:
            return {Darken(danger ? Rgb(190, 60, 48) : base.faceCentre, 0.35), Darken(base.faceEdge, 0.4),
                    Darken(kGold, 0.25), Darken(kPaleGold, 0.1), Rgb(0, 0, 0, 0.0)};
    }
    return base;
}

// Draws the round face: soft shadow and glow around it, gold rim, radial
// gradient face with a highlight at the top, then the symbol.
template <class Symbol>
Canvas DrawRoundButton(int width, int height, int density, ButtonState state, bool danger, Symbol symbol) {
    Canvas c(width, height, density);
    const Palette pal = PaletteFor(state, danger);
    const double radius = width / 2.0 - 2.0;
    const Vec2 centre{width / 2.0, height / 2.0 - 0.5};
    const Box all{0, 0, width, height};
    const double press = state == ButtonState::Pushed ? 1.0 : 0.0;

    // Soft shadow below and a coloured glow around the face while hot, both
    // gone before the image's edge so that nothing is cut off there.
    const double reach = width / 2.0 - radius;
    c.Paint(all, [&](Vec2 p) { return Rgb(0, 0, 8, 0.45 * Falloff(CircleDistance(p, centre + Vec2{0, 1.0}, radius), 0.7, reach)); });
    if (pal.glow.a > 0)
        c.Paint(all, [&](Vec2 p) { return WithAlpha(pal.glow, pal.glow.a * Falloff(CircleDistance(p, centre, radius), 1.1, reach)); });
    c.Fill(all, [&](Vec2 p) { return CircleDistance(p, centre, radius); },
           [&](Vec2 p) { return MixColor(pal.rim, Darken(pal.rim, 0.45), Clamp01((p.y - centre.y + radius) / (2 * radius))); });
    const double faceRadius = radius - 1.6;
    c.Fill(all, [&](Vec2 p) { return CircleDistance(p, centre, faceRadius); }, [&](Vec2 p) {
        Vec2 lightFrom = centre + Vec2{0, -faceRadius * 0.35};
        double t = Clamp01(Length(p - lightFrom) / (faceRadius * 1.5));
        return MixColor(pal.faceCentre, pal.faceEdge, t);
    });
    // Glassy highlight over the upper part of the face.
    c.Fill(all, [&](Vec2 p) { return EllipseApproxDistance(p, centre + Vec2{0, -faceRadius * 0.45}, {faceRadius * 0.72, faceRadius * 0.42}); },
           [&](Vec2 p) { return Rgb(255, 255, 255, 0.22 * Clamp01((centre.y - p.y) / faceRadius + 0.2)); });
    const Vec2 symbolCentre = centre + Vec2{press * 0.5, press};
    const double scale = faceRadius;
    c.Fill(all, [&](Vec2 p) { return symbol((p - symbolCentre - Vec2{0, 1.0}) * (1.0 / scale)) * scale; },
           [&](Vec2) { return Rgb(0, 0, 0, 0.5); });
    c.Fill(all, [&](Vec2 p) { return symbol((p - symbolCentre) * (1.0 / scale)) * scale; }, [&](Vec2) { return pal.symbol; });
    return c;
}

// Symbols in face units: the face is the unit circle around the origin.
double BarSymbol(Vec2 p) { return RoundBoxDistance(p, {-0.52, -0.13}, {0.52, 0.13}, 0.06); }

double CrossSymbol(Vec2 p) {
    const double arm = 0.42, half = 0.1;
    return std::min(SegmentDistance(p, {-arm, -arm}, {arm, arm}, half), SegmentDistance(p, {-arm, arm}, {arm, -arm}, half));
}

}  // namespace

Canvas DrawRoundMinimise(ButtonState state, int density) {
    return DrawRoundButton(kMinimiseWidth, kMinimiseHeight, density, state, false, BarSymbol);
}

Canvas DrawRoundClose(ButtonState state, int density) {
    return DrawRoundButton(kCloseWidth, kCloseHeight, density, state, true, CrossSymbol);
}

}  // namespace skingen
