// The pictures of the panel the shell shows in place of a page it cannot
// reach (navigateError.xml): the retry button's strip and the gold divider
// under the message. The panel lies on the login panel's web area colour, so
// both are drawn in the login panel's metals: a brass plate with a dark
// navy face like the login window's round buttons, and a tapered line with
// a diamond like the dividers of the login background.
//
// Neither picture holds the colour (0, 255, 0): the login page frame is a
// layered window that shows any pixel of exactly that colour as a hole.
#include "skin/generator/artwork.h"

namespace skingen {
namespace {

constexpr int kRetryCellWidth = 120;
constexpr int kRetryCellHeight = 34;
constexpr int kRetryCells = 3;
constexpr int kDividerWidth = 160;
constexpr int kDividerHeight = 7;

const Color kHairline = Rgb(8, 6, 4);

struct PlateLook {
    Color faceTop, faceBottom;
    double metalLight;  // towards white (> 0) or black (< 0)
    double gloss;       // strength of the highlight over the face's upper half
    double rimGlow;     // warm light spreading inwards from the rim
    double innerShadow; // shade under the face's top edge, as if pressed in
};

PlateLook LookFor(ButtonState state) {
    switch (state) {
        case ButtonState::Hot:
            return {Rgb(58, 88, 152), Rgb(24, 40, 82), 0.3, 0.14, 0.18, 0.0};
        case ButtonState::Pushed:
            return {Rgb(10, 15, 30), Rgb(24, 34, 60), -0.25, 0.0, 0.0, 0.55};
        case ButtonState::Normal:
            break;
    }
    return {Rgb(40, 58, 100), Rgb(15, 22, 44), 0.0, 0.12, 0.0, 0.0};
}

Color Metal(Color c, double light) { return light >= 0 ? Lighten(c, light) : Darken(c, -light); }

// One cell of the retry strip: a rounded plate whose edge is a dark hairline
// round a 2-pixel brass band, inside it a navy face with a faint gold line
// echoing the login panel's double border. The text comes from the layout.
void DrawRetryCell(Canvas& c, int left, ButtonState state) {
    const PlateLook look = LookFor(state);
    const Box cell{left, 0, left + kRetryCellWidth, kRetryCellHeight};
    const Vec2 tl{left + 1.0, 1.0}, br{left + kRetryCellWidth - 1.0, kRetryCellHeight - 1.0};
    const double radius = 6.0;
    const double face = 3.6;  // inset of the navy face from the plate's edge
    auto plate = [&](Vec2 p) { return RoundBoxDistance(p, tl, br, radius); };
    auto down = [&](Vec2 p) { return Clamp01((p.y - tl.y) / (br.y - tl.y)); };

    c.Fill(cell, plate, [&](Vec2) { return kHairline; });
    c.Fill(cell, [&](Vec2 p) { return plate(p) + 1.0; }, [&](Vec2 p) { return Metal(Gold(down(p)), look.metalLight); });
    c.Fill(cell, [&](Vec2 p) { return plate(p) + 3.0; }, [&](Vec2) { return kHairline; });
    c.Fill(cell, [&](Vec2 p) { return plate(p) + face; }, [&](Vec2 p) {
        const double t = Clamp01((p.y - tl.y - face) / (br.y - tl.y - 2 * face));
        return MixColor(look.faceTop, look.faceBottom, t);
    });
    // Inner gold line, thin and dim, three pixels inside the face's edge.
    c.Fill(cell, [&](Vec2 p) { return std::fabs(plate(p) + face + 3.0) - 0.4; },
           [&](Vec2) { return WithAlpha(Metal(kGoldMid, look.metalLight), 0.35); });
    if (look.rimGlow > 0)
        c.Paint(cell, [&](Vec2 p) {
            const double d = -(plate(p) + face);
            return Rgb(255, 214, 140, d > 0 ? look.rimGlow * std::exp(-d / 2.5) : 0.0);
        });
    if (look.innerShadow > 0)
        c.Paint(cell, [&](Vec2 p) {
            const double d = p.y - (tl.y + face);
            return Rgb(0, 0, 0, plate(p) + face < 0 && d > 0 ? look.innerShadow * std::exp(-d / 3.0) : 0.0);
        });
    if (look.gloss > 0)
        c.Fill(cell, [&](Vec2 p) { return std::max(plate(p) + face + 1.0, p.y - (tl.y + br.y) / 2); },
               [&](Vec2 p) { return Rgb(200, 220, 255, look.gloss * (1 - down(p) * 1.6)); });
}

}  // namespace

Canvas DrawRetryButtonStrip(int density) {
    Canvas c(kRetryCellWidth * kRetryCells, kRetryCellHeight, density);
    const ButtonState states[kRetryCells] = {ButtonState::Normal, ButtonState::Hot, ButtonState::Pushed};
    for (int i = 0; i < kRetryCells; ++i) DrawRetryCell(c, i * kRetryCellWidth, states[i]);
    return c;
}

Canvas DrawErrorDivider(int density) {
    Canvas c(kDividerWidth, kDividerHeight, density);
    const double y = kDividerHeight / 2.0, middle = kDividerWidth / 2.0, half = middle - 1.0;
    // The line is 1.4 pixels thick at the diamond, thins towards both ends
    // and fades out before it reaches them; the diamond over its middle is
    // the full height of the picture.
    auto fromMiddle = [&](Vec2 p) { return Clamp01(std::fabs(p.x - middle) / half); };
    auto metal = [&](Vec2 p) { return Gold(Clamp01(p.y / kDividerHeight)); };
    const Box all{0, 0, kDividerWidth, kDividerHeight};
    c.Fill(all, [&](Vec2 p) { return SegmentDistance(p, {middle - half, y}, {middle + half, y}, 0.7 - 0.4 * fromMiddle(p)); },
           [&](Vec2 p) {
               // Lit from above like the diamond: paler along its upper edge.
               const Color edge = MixColor(kGoldLight, kGoldMid, Clamp01((p.y - y + 0.7) / 1.4));
               return WithAlpha(edge, 0.9 * SmoothStep(1.0, 0.5, fromMiddle(p)));
           });
    c.Fill(all, [&](Vec2 p) { return (std::fabs(p.x - middle) + std::fabs(p.y - y) - 3.4) * 0.7071; }, metal);
    return c;
}

}  // namespace skingen
