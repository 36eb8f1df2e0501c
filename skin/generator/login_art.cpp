// The login window's background: a moonlit castle seen through a round
// portal on the left, the login panel on the right, the game's name in gold
// above it and a misty rock ledge beneath. Everything outside these shapes is
// transparent, which gives the layered login window its irregular outline.
//
// The geometry follows the shipped settings: the window is 1235 by 728, the
// login page lies over kWebArea, and the toolkit draws the minimise and close
// buttons at kMinimiseButton and kCloseButton (15 by 15 each).
#include "skin/generator/artwork.h"
#include "skin/generator/title_lettering.h"

namespace skingen {

const Color kGoldLight = Rgb(255, 234, 170);
const Color kGoldMid = Rgb(226, 176, 88);
const Color kGoldDark = Rgb(128, 80, 30);

Color Gold(double t) {
    if (t < 0.5) return MixColor(kGoldLight, kGoldMid, t / 0.5);
    return MixColor(kGoldDark, kGoldMid, (t - 0.5) / 0.5);
}

namespace {

constexpr int kWidth = 1235, kHeight = 728;
constexpr Box kWebArea{468, 247, 1069, 567};
constexpr Box kMinimiseButton{1057, 224, 1072, 239};
constexpr Box kCloseButton{1075, 224, 1090, 239};
constexpr Box kPanel{436, 196, 1112, 606};
constexpr double kPanelRadius = 16;

const Vec2 kPortalCentre{300, 372};
constexpr double kPortalRadius = 276;
const Vec2 kMoonCentre{196, 246};
constexpr double kMoonRadius = 58;

// A calm plain colour for the web area, where the login page is shown.
const Color kWebAreaColor = Rgb(30, 38, 58);


Vec2 TopLeft(Box b) { return {double(b.left), double(b.top)}; }
Vec2 BottomRight(Box b) { return {double(b.right), double(b.bottom)}; }
Box Grow(Box b, int by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }
Box BoxAround(Vec2 centre, int radius) {
    return {int(centre.x) - radius, int(centre.y) - radius, int(centre.x) + radius + 1, int(centre.y) + radius + 1};
}

double PortalDistance(Vec2 p) { return CircleDistance(p, kPortalCentre, kPortalRadius); }
double PanelDistance(Vec2 p) { return RoundBoxDistance(p, TopLeft(kPanel), BottomRight(kPanel), kPanelRadius); }

Box PortalBox() { return BoxAround(kPortalCentre, int(kPortalRadius) + 2); }

// ---------------------------------------------------------------- the sky

Color SkyColor(double y) {
    struct Stop {
        double y;
        Color c;
    };
    static const Stop stops[] = {{90, Rgb(6, 8, 28)},      {260, Rgb(24, 22, 70)}, {380, Rgb(70, 44, 112)},
                                 {450, Rgb(150, 82, 132)}, {500, Rgb(232, 140, 116)}, {540, Rgb(250, 190, 130)}};
    if (y <= stops[0].y) return stops[0].c;
    for (size_t i = 1; i < std::size(stops); ++i)
        if (y < stops[i].y) return MixColor(stops[i - 1].c, stops[i].c, (y - stops[i - 1].y) / (stops[i].y - stops[i - 1].y));
    return stops[std::size(stops) - 1].c;
}

void DrawSky(Canvas& c) {
    c.Paint(PortalBox(), [](Vec2 p) {
        Color sky = SkyColor(p.y);
        // Faint bands of cloud lit from below.
        double band = SmoothStep(300, 380, p.y) * (1 - SmoothStep(440, 500, p.y));
        double cloud = SmoothStep(0.5, 0.8, FractalNoise(p.x / 140, p.y / 26, 11, 5)) * band;
        return MixColor(sky, Rgb(236, 150, 170), cloud * 0.45);
    });
}

void DrawStars(Canvas& c) {
    const int count = 520;
    for (int i = 0; i < count; ++i) {
        Vec2 at{kPortalCentre.x + (Hash01(i, 1, 7) * 2 - 1) * kPortalRadius, 90 + Hash01(i, 2, 7) * 330};
        if (PortalDistance(at) > -4 || Length(at - kMoonCentre) < kMoonRadius + 18) continue;
        double fade = 1 - SmoothStep(250, 420, at.y);
        double brightness = std::pow(Hash01(i, 3, 7), 3.0) * fade;
        double size = 0.5 + 1.2 * brightness;
        Color tint = MixColor(Rgb(190, 210, 255), Rgb(255, 236, 200), Hash01(i, 4, 7));
        Box box = BoxAround(at, 6);
        bool sparkle = brightness > 0.55;
        c.Paint(box, [&](Vec2 p) {
            Vec2 d = p - at;
            double core = Coverage(Length(d) - size * 0.6);
            double halo = std::exp(-Dot(d, d) / (size * size * 2.5)) * 0.6;
            double rays = sparkle ? (std::exp(-std::fabs(d.x) * 1.6) + std::exp(-std::fabs(d.y) * 1.6)) *
                                        std::exp(-Length(d) / 3.5) * 0.5 * SmoothStep(6, 3, Length(d))
                                  : 0.0;
            return WithAlpha(tint, Clamp01((core + halo + rays) * (0.35 + brightness)));
        });
    }
}

void DrawMoon(Canvas& c) {
    // Glow first, then the disc with soft grey seas and a darker limb.
    c.Paint(BoxAround(kMoonCentre, int(kMoonRadius) + 132), [](Vec2 p) {
        double d = CircleDistance(p, kMoonCentre, kMoonRadius);
        return Rgb(255, 226, 190, 0.55 * Falloff(d, 38, 130) + 0.12 * Falloff(d, 120, 130));
    });
    c.Fill(BoxAround(kMoonCentre, int(kMoonRadius) + 2),
           [](Vec2 p) { return CircleDistance(p, kMoonCentre, kMoonRadius); },
           [](Vec2 p) {
               double r = Length(p - kMoonCentre) / kMoonRadius;
               double seas = SmoothStep(0.45, 0.7, FractalNoise(p.x / 30, p.y / 30, 23, 4));
               double craters = FractalNoise(p.x / 7, p.y / 7, 29, 3);
               Color base = MixColor(Rgb(255, 248, 226), Rgb(214, 200, 184), seas * 0.8 + craters * 0.25);
               return MixColor(base, Rgb(232, 196, 170), SmoothStep(0.7, 1.0, r) * 0.6);
           });
}

// A few birds crossing the sky beside the moon.
void DrawBirds(Canvas& c) {
    const double birds[][3] = {{92, 214, 1.0}, {118, 198, 0.8}, {108, 232, 0.7}, {140, 214, 0.6}, {76, 240, 0.55}};
    for (const auto& bird : birds) {
        const Vec2 at{bird[0], bird[1]};
        const double span = 11 * bird[2];
        auto wings = [&](Vec2 p) {
            // A gull's outline: each wing rises from the body to its elbow
            // and sinks again to the tip.
            double d = 1e9;
            for (double side : {-1.0, 1.0}) {
                Vec2 elbow = at + Vec2{side * span * 0.45, -span * 0.38};
                Vec2 tip = at + Vec2{side * span, -span * 0.12};
                d = std::min({d, SegmentDistance(p, at, elbow, 0.75), SegmentDistance(p, elbow, tip, 0.6)});
            }
            return d;
        };
        Box box{int(at.x - span) - 2, int(at.y - span) - 2, int(at.x + span) + 3, int(at.y) + 3};
        c.Fill(box, wings, [](Vec2) { return Rgb(22, 18, 44); });
    }
}

// ------------------------------------------------------------ the landscape

// Height of a mountain range at x: ridged noise makes sharp peaks.
double Ridge(double x, double base, double amplitude, double scale, int seed) {
    double n = 0, weight = 0.5, total = 0;
    double f = x / scale;
    for (int i = 0; i < 5; ++i) {
        double v = 1 - std::fabs(ValueNoise(f, 0.5, seed + i) * 2 - 1);
        n += v * v * weight;
        total += weight;
        f *= 2.1;
        weight *= 0.5;
    }
    return base - amplitude * n / total;
}

void DrawRange(Canvas& c, double base, double amplitude, double scale, int seed, Color top, Color bottom, Color haze) {
    c.Fill(PortalBox(), [&](Vec2 p) { return Ridge(p.x, base, amplitude, scale, seed) - p.y; },
           [&](Vec2 p) {
               double ridge = Ridge(p.x, base, amplitude, scale, seed);
               double depth = Clamp01((p.y - ridge) / 80);
               Color rock = MixColor(top, bottom, depth);
               // Moonlight catches the slopes that face the moon.
               double slope = Ridge(p.x + 2, base, amplitude, scale, seed) - Ridge(p.x - 2, base, amplitude, scale, seed);
               double lit = Clamp01(slope / 6) * (1 - depth) * 0.5;
               return MixColor(MixColor(rock, Rgb(190, 180, 240), lit), haze, SmoothStep(0, 1, 1 - depth) * 0.25);
           });
}

void DrawLake(Canvas& c) {
    // Still water between the hills, mirroring the warm horizon, with a
    // shimmering path under the moon.
    c.Paint(PortalBox(), [](Vec2 p) {
        if (p.y < 498) return Color{0, 0, 0, 0};
        Color mirror = Darken(SkyColor(1000 - p.y), 0.25);
        double path = std::exp(-std::pow((p.x - kMoonCentre.x) / 34, 2));
        double ripple = SmoothStep(0.55, 0.75, ValueNoise(p.x / 18, p.y / 1.6, 41));
        return MixColor(mirror, Rgb(255, 236, 200), path * ripple * 0.8);
    });
}

// The castle on its hill: a keep with a tall spire and three towers with
// pointed roofs, a dark silhouette edged by moonlight, lit windows.
double CastleDistance(Vec2 p) {
    auto box = [&](double l, double t, double r, double b) { return RoundBoxDistance(p, {l, t}, {r, b}, 0.0); };
    auto roof = [&](double l, double r, double base, double peak) {
        return PolygonDistance(p, {{l - 4, base}, {(l + r) / 2, peak}, {r + 4, base}});
    };
    double d = box(262, 330, 420, 520);                              // curtain wall
    d = std::min(d, box(300, 250, 372, 520));                         // keep
    d = std::min(d, roof(300, 372, 252, 196));                        // keep roof
    d = std::min(d, box(326, 150, 346, 250));                         // spire shaft
    d = std::min(d, roof(326, 346, 152, 40));                         // spire
    d = std::min(d, box(248, 290, 280, 520));                         // left tower
    d = std::min(d, roof(248, 280, 292, 236));
    d = std::min(d, box(390, 272, 424, 520));                         // right tower
    d = std::min(d, roof(390, 424, 274, 200));
    d = std::min(d, box(214, 360, 236, 520));                         // small outer tower
    d = std::min(d, roof(214, 236, 362, 322));
    // Battlements along the wall.
    for (double x = 282; x < 300; x += 8) d = std::min(d, box(x, 322, x + 5, 331));
    for (double x = 376; x < 390; x += 8) d = std::min(d, box(x, 322, x + 5, 331));
    return d;
}

struct ArchedWindow {
    double l, t, r, b;
};
const ArchedWindow kCastleWindows[] = {{330, 270, 342, 290}, {314, 310, 322, 324}, {350, 310, 358, 324}, {258, 320, 268, 334},
                                 {400, 300, 412, 314}, {332, 178, 340, 196}, {330, 380, 342, 398}, {220, 384, 230, 396},
                                 {292, 400, 298, 410}, {380, 380, 386, 390}};

void DrawCastle(Canvas& c) {
    Box area{200, 30, 430, 530};
    c.Paint(Grow(area, 24), [](Vec2 p) {  // a faint blue haze around it
        double d = CastleDistance(p);
        return Rgb(150, 150, 230, d > 0 ? 0.25 * Falloff(d, 8, 24) : 0.0);
    });
    c.Fill(area, CastleDistance, [](Vec2 p) {
        // Lit from the moon on the left: pixels close to a left-facing edge glow.
        double left = CastleDistance(p + Vec2{-3, 0});
        double rim = Clamp01(left + 1) * 0.7;
        double stone = FractalNoise(p.x / 5, p.y / 3, 51, 3) * 0.12;
        return MixColor(Rgb(20, 18, 44), Rgb(130, 120, 200), rim + stone);
    });
    for (const ArchedWindow& w : kCastleWindows) {
        Box box{int(w.l) - 10, int(w.t) - 10, int(w.r) + 10, int(w.b) + 10};
        auto shape = [&](Vec2 p) {
            // Arched window: a box with a round top.
            double half = (w.r - w.l) / 2;
            double arch = CircleDistance(p, {w.l + half, w.t + half}, half);
            return std::min(arch, RoundBoxDistance(p, {w.l, w.t + half}, {w.r, w.b}, 0.0));
        };
        c.Paint(box, [&](Vec2 p) { return Rgb(255, 170, 80, 0.45 * Falloff(shape(p), 4, 9)); });
        c.Fill(box, shape, [&](Vec2 p) { return MixColor(Rgb(255, 236, 170), Rgb(250, 160, 70), (p.y - w.t) / (w.b - w.t)); });
    }
}

// Dark foreground rocks with a few pines, reaching past the portal's rim at
// the lower left.
double ForegroundTop(double x) {
    double rise = SmoothStep(240, 0, x) * 80;  // a crag on the left
    return 540 - rise - FractalNoise(x / 40, 3.3, 61, 4) * 36;
}

double RockDistance(Vec2 p) {
    double top = ForegroundTop(p.x) - p.y;
    // The rocks stay inside the portal except for a jagged outcrop that
    // breaks out of it at the lower left.
    static const std::vector<Vec2> outcrop{{150, 470}, {60, 452}, {24, 500}, {34, 522}, {8, 566},   {42, 598},  {30, 626},
                                           {86, 632},  {118, 668}, {170, 652}, {214, 682}, {244, 646}, {300, 640}, {300, 560}};
    double rough = (FractalNoise(p.x / 11, p.y / 11, 65, 2) - 0.5) * 6;
    return std::min(std::max(top, PortalDistance(p) - 2), std::max(top, PolygonDistance(p, outcrop) + rough));
}

void DrawForeground(Canvas& c) {
    Box area{0, 400, 600, 700};
    c.Fill(area, RockDistance, [](Vec2 p) {
        // Edges facing the moon (up and to the left) catch its light; the
        // faces show faint layered strata that fade into shadow lower down.
        double rim = Clamp01((RockDistance(p + Vec2{-3, -4}) + 1) / 3) * 0.6;
        double strata = 1 - std::fabs(FractalNoise(p.x / 70, p.y / 9, 67, 3) * 2 - 1);
        double depth = 1 - SmoothStep(0, 120, p.y - ForegroundTop(p.x));
        double face = SmoothStep(0.8, 1.0, strata) * 0.16 * (0.3 + depth) + FractalNoise(p.x / 4, p.y / 4, 69, 2) * 0.06;
        return MixColor(Rgb(10, 9, 24), Rgb(120, 100, 170), rim + face);
    });
    // Pines on the crag: stacked triangles on a thin trunk.
    const double pines[][2] = {{46, 1.0}, {78, 0.8}, {112, 1.15}, {150, 0.7}, {500, 0.75}};
    for (const auto& pine : pines) {
        double x = pine[0], s = pine[1], ground = ForegroundTop(x) + 6;
        auto shape = [&](Vec2 p) {
            double d = SegmentDistance(p, {x, ground}, {x, ground - 70 * s}, 1.6 * s);
            for (int tier = 0; tier < 4; ++tier) {
                double base = ground - (14 + tier * 15) * s, half = (22 - tier * 4.5) * s;
                d = std::min(d, PolygonDistance(p, {{x - half, base}, {x, base - 26 * s}, {x + half, base}}));
            }
            return d;
        };
        Box box{int(x - 30 * s), int(ground - 90 * s), int(x + 30 * s), int(ground + 4)};
        c.Fill(box, shape, [](Vec2) { return Rgb(8, 8, 20); });
    }
}

void DrawPortalRim(Canvas& c) {
    // Halo, then a gold ring between two dark lines, with gems at four points.
    c.Paint(Grow(PortalBox(), 22), [](Vec2 p) {
        double d = PortalDistance(p) - 1;
        return Rgb(255, 200, 120, d > 0 ? 0.35 * Falloff(d, 7, 22) : 0.0);
    });
    c.Fill(Grow(PortalBox(), 8), [](Vec2 p) { return std::fabs(PortalDistance(p) - 1) - 6; }, [](Vec2 p) {
        double across = Clamp01((PortalDistance(p) + 5) / 12);
        Color ring = Gold(1 - across);
        return MixColor(ring, Rgb(0, 0, 0), std::fabs(across - 0.5) > 0.4 ? 0.6 : 0.0);
    });
    const double gemAngles[] = {-1.5708, 3.1416, 2.35, 0.75};
    for (double angle : gemAngles) {
        Vec2 at = kPortalCentre + Vec2{std::cos(angle), std::sin(angle)} * (kPortalRadius + 1);
        Box box = BoxAround(at, 22);
        auto diamond = [&](Vec2 p) { return (std::fabs(p.x - at.x) + std::fabs(p.y - at.y) - 15) * 0.7071; };
        c.Fill(box, diamond, [&](Vec2 p) { return Gold(Clamp01((p.y - at.y + 15) / 30)); });
        c.Paint(box, [&](Vec2 p) { return Rgb(120, 200, 255, 0.6 * Falloff(Length(p - at) - 6, 5, 15)); });
        c.Fill(box, [&](Vec2 p) { return CircleDistance(p, at, 6.5); }, [&](Vec2 p) {
            return MixColor(Rgb(200, 240, 255), Rgb(30, 90, 200), Clamp01(Length(p - at - Vec2{-2, -2}) / 8));
        });
    }
}

void DrawPortal(Canvas& c) {
    Canvas inside(kWidth, kHeight);
    DrawSky(inside);
    DrawStars(inside);
    DrawMoon(inside);
    DrawBirds(inside);
    DrawRange(inside, 470, 150, 150, 31, Rgb(120, 96, 168), Rgb(92, 70, 140), Rgb(200, 140, 170));
    DrawLake(inside);
    DrawRange(inside, 512, 70, 90, 37, Rgb(62, 48, 110), Rgb(34, 28, 70), Rgb(150, 100, 150));
    inside.Mask([](Vec2 p) { return Coverage(PortalDistance(p)); });
    c.DrawAt(inside, 0, 0);
    DrawPortalRim(c);
    DrawCastle(c);
    DrawForeground(c);
}

// ------------------------------------------------------------ the ledge

// The rock ledge under the portal and the panel, dissolving into mist at
// its bottom: the partly transparent lower edge of the window.
constexpr double kLedgeLeft = 380, kLedgeRight = 1150;
double LedgeTop(double x) { return 606 - FractalNoise(x / 55, 8.1, 71, 4) * 26; }

void DrawLedge(Canvas& c) {
    c.Paint({int(kLedgeLeft), 560, int(kLedgeRight), kHeight}, [](Vec2 p) {
        // The ledge sinks towards its ends, which taper into the mist.
        double ends = SmoothStep(kLedgeLeft, kLedgeLeft + 140, p.x) * SmoothStep(kLedgeRight, kLedgeRight - 110, p.x);
        double top = LedgeTop(p.x) + (1 - ends) * 40;
        double cov = Coverage(top - p.y);
        if (cov <= 0) return Color{0, 0, 0, 0};
        double mist = FractalNoise(p.x / 70, p.y / 18, 73, 4);
        double fade = (1 - SmoothStep(606 + mist * 24, 652, p.y)) * ends;
        double lit = Clamp01(1 - (p.y - top) / 10) * 0.4;
        Color rock = MixColor(Rgb(16, 16, 34), Rgb(110, 90, 150), lit + FractalNoise(p.x / 8, p.y / 8, 79, 3) * 0.12);
        Color fog = MixColor(rock, Rgb(150, 140, 190), SmoothStep(612, 652, p.y) * 0.6);
        return WithAlpha(fog, cov * fade);
    });
}

// ------------------------------------------------------------ the panel

void DrawPanelShadow(Canvas& c) {
    c.Paint(Grow(kPanel, 40), [](Vec2 p) {
        double d = RoundBoxDistance(p, TopLeft(kPanel) + Vec2{0, 12}, BottomRight(kPanel) + Vec2{0, 12}, kPanelRadius);
        return Rgb(0, 0, 6, 0.6 * Falloff(d, 6, 18));
    });
}

void DrawPanelBody(Canvas& c) {
    // Deep blue with a faint woven texture, darker towards the bottom.
    c.Fill(kPanel, PanelDistance, [](Vec2 p) {
        double t = (p.y - kPanel.top) / double(kPanel.bottom - kPanel.top);
        double grain = FractalNoise(p.x / 3, p.y / 3, 83, 2) * 0.05 + FractalNoise(p.x / 90, p.y / 60, 89, 3) * 0.12;
        return MixColor(MixColor(Rgb(26, 36, 64), Rgb(10, 14, 28), t), Rgb(70, 80, 130), grain);
    });
    // A soft light from the top edge.
    c.Fill(kPanel, PanelDistance, [](Vec2 p) { return Rgb(120, 150, 230, 0.16 * std::exp(-(p.y - kPanel.top) / 40)); });
}

void DrawPanelBorder(Canvas& c) {
    // Gold band 4 pixels wide on the edge between dark hairlines, and a
    // thinner gold line 9 pixels inside.
    Box area = Grow(kPanel, 4);
    c.Fill(area, [](Vec2 p) { return std::fabs(PanelDistance(p) + 1) - 3.5; }, [](Vec2) { return Rgb(8, 6, 4); });
    c.Fill(area, [](Vec2 p) { return std::fabs(PanelDistance(p) + 1) - 2.2; }, [](Vec2 p) {
        double t = (p.y - kPanel.top) / double(kPanel.bottom - kPanel.top);
        double sheen = 0.5 + 0.5 * std::sin(p.x / 37 + p.y / 23);
        return MixColor(Gold(Clamp01(t)), kGoldLight, sheen * 0.35);
    });
    c.Fill(area, [](Vec2 p) { return std::fabs(PanelDistance(p) + 10) - 0.6; },
           [](Vec2) { return WithAlpha(kGoldMid, 0.55); });
}

// Ornament at a panel corner: a gold diamond with a blue gem, overhanging
// the corner.
void DrawCornerOrnament(Canvas& c, Vec2 at) {
    Box box = BoxAround(at, 30);
    auto diamond = [&](Vec2 p, double size) { return (std::fabs(p.x - at.x) + std::fabs(p.y - at.y) - size) * 0.7071; };
    c.Fill(box, [&](Vec2 p) { return diamond(p, 22); }, [](Vec2) { return Rgb(8, 6, 4); });
    c.Fill(box, [&](Vec2 p) { return diamond(p, 20); }, [&](Vec2 p) { return Gold(Clamp01((p.y - at.y + 20) / 40)); });
    c.Fill(box, [&](Vec2 p) { return diamond(p, 13); }, [](Vec2) { return Rgb(20, 14, 8); });
    c.Paint(box, [&](Vec2 p) { return Rgb(90, 170, 255, 0.7 * std::exp(-std::max(0.0, Length(p - at) - 5) / 4)); });
    c.Fill(box, [&](Vec2 p) { return CircleDistance(p, at, 7); }, [&](Vec2 p) {
        return MixColor(Rgb(210, 245, 255), Rgb(24, 80, 190), Clamp01(Length(p - at - Vec2{-2.5, -2.5}) / 9));
    });
}

// Frame around the web area: a dark inset line and a thin gold line just
// outside it.
void DrawWebAreaFrame(Canvas& c) {
    Box outer = Grow(kWebArea, 3);
    c.Fill(Grow(outer, 2), [&](Vec2 p) { return RoundBoxDistance(p, TopLeft(outer), BottomRight(outer), 3); },
           [](Vec2) { return WithAlpha(kGoldMid, 0.8); });
    Box inner = Grow(kWebArea, 2);
    c.Set(inner, Rgb(6, 8, 16));
}

// The plate behind the minimise and close buttons, with a round socket
// behind each.
void DrawButtonPlate(Canvas& c) {
    const Vec2 tl{double(kMinimiseButton.left) - 7, double(kMinimiseButton.top) - 5};
    const Vec2 br{double(kCloseButton.right) + 7, double(kCloseButton.bottom) + 4};
    Box area{int(tl.x) - 3, int(tl.y) - 3, int(br.x) + 3, int(br.y) + 3};
    auto plate = [&](Vec2 p) { return RoundBoxDistance(p, tl, br, 10); };
    c.Fill(area, [&](Vec2 p) { return plate(p) - 1.5; }, [](Vec2) { return Rgb(8, 6, 4); });
    c.Fill(area, plate, [&](Vec2 p) { return Gold(Clamp01((p.y - tl.y) / (br.y - tl.y))); });
    c.Fill(area, [&](Vec2 p) { return plate(p) + 1.5; },
           [&](Vec2 p) { return MixColor(Rgb(16, 22, 40), Rgb(4, 6, 14), (p.y - tl.y) / (br.y - tl.y)); });
    for (Box b : {kMinimiseButton, kCloseButton}) {
        Vec2 centre = (TopLeft(b) + BottomRight(b)) * 0.5;
        c.Paint(Grow(b, 4), [&](Vec2 p) {
            double d = CircleDistance(p, centre, 8);
            return Rgb(0, 0, 0, 0.55 * Coverage(d) + 0.3 * std::exp(-std::fabs(d) / 1.5));
        });
    }
}

// A thin gold divider under the title with a diamond in the middle.
void DrawDivider(Canvas& c, double y, double left, double right) {
    double middle = (left + right) / 2;
    Box area{int(left) - 2, int(y) - 10, int(right) + 2, int(y) + 11};
    c.Fill(area, [&](Vec2 p) {
        double taper = 1.2 * (1 - std::fabs(p.x - middle) / ((right - left) / 2));
        double line = SegmentDistance(p, {left, y}, {right, y}, std::max(0.0, taper));
        double diamond = (std::fabs(p.x - middle) + std::fabs(p.y - y) - 7) * 0.7071;
        return std::min(line, diamond);
    }, [&](Vec2 p) { return Gold(Clamp01((p.y - y + 7) / 14)); });
}

// The header above the web area: the crest at the left and a gold line
// running from it towards the buttons, fading out on the way.
void DrawPanelHeader(Canvas& c) {
    const int crestSize = 32;
    const int crestLeft = kWebArea.left + 2, crestTop = kPanel.top + 12;
    c.DrawAt(DrawCrest(crestSize), crestLeft, crestTop);
    const double y = crestTop + crestSize / 2.0;
    const double from = crestLeft + crestSize + 10, to = kMinimiseButton.left - 30;
    c.Fill({int(from) - 2, int(y) - 3, int(to) + 2, int(y) + 4},
           [&](Vec2 p) { return SegmentDistance(p, {from, y}, {to, y}, 0.7); },
           [&](Vec2 p) { return WithAlpha(kGoldMid, 0.9 * (1 - SmoothStep(from, to, p.x))); });
}

// Thin gold brackets in the inner corners of the panel: two quarter arcs
// around each corner of the inner gold line, and a dot between them.
void DrawInnerCorners(Canvas& c) {
    const double inset = 10;
    const Vec2 tl = TopLeft(kPanel) + Vec2{inset, inset}, br = BottomRight(kPanel) - Vec2{inset, inset};
    for (Vec2 corner : {tl, br, Vec2{br.x, tl.y}, Vec2{tl.x, br.y}}) {
        const double sx = corner.x == tl.x ? 1 : -1, sy = corner.y == tl.y ? 1 : -1;
        Box box{int(corner.x) - 40, int(corner.y) - 40, int(corner.x) + 40, int(corner.y) + 40};
        c.Fill(box, [&](Vec2 p) {
            Vec2 d = p - corner;
            if (d.x * sx < 0 || d.y * sy < 0) return 1e9;  // only the quarter inside the panel
            double arcs = std::min(std::fabs(Length(d) - 16), std::fabs(Length(d) - 22)) - 0.6;
            return std::min(arcs, CircleDistance(p, corner + Vec2{sx * 9, sy * 9}, 2.2));
        }, [](Vec2) { return WithAlpha(kGoldMid, 0.7); });
    }
}

void DrawPanel(Canvas& c) {
    DrawPanelShadow(c);
    DrawPanelBody(c);
    DrawPanelBorder(c);
    for (Vec2 corner : {TopLeft(kPanel), BottomRight(kPanel), Vec2{double(kPanel.right), double(kPanel.top)},
                        Vec2{double(kPanel.left), double(kPanel.bottom)}})
        DrawCornerOrnament(c, corner);
    DrawInnerCorners(c);
    DrawWebAreaFrame(c);
    DrawPanelHeader(c);
    DrawDivider(c, (kWebArea.bottom + kPanel.bottom) / 2.0, kWebArea.left + 140, kWebArea.right - 140);
    DrawButtonPlate(c);
    // Last, so no decoration strays into the area the login page covers.
    c.Set(kWebArea, kWebAreaColor);
}

// ------------------------------------------------------------ the title

void DrawTitle(Canvas& c) {
    const double capHeight = 78;
    const double centreX = (kPanel.left + kPanel.right) / 2.0;
    Lettering probe("VANTREL", {0, 0}, capHeight);
    Lettering title("VANTREL", {centreX - probe.Width() / 2, 94}, capHeight);
    auto d = [&](Vec2 p) { return title.Distance(p); };
    Box near = title.Bounds(4), glowBox = title.Bounds(28);
    // Warm glow, a dark shadow and outline, then the gold letters with a
    // polished band and a thin bright edge on their upper sides.
    c.Paint(glowBox, [&](Vec2 p) { return Rgb(255, 150, 50, 0.5 * Falloff(d(p), 9, 26)); });
    c.Fill(near, [&](Vec2 p) { return d(p - Vec2{2, 4}) - 2; }, [](Vec2) { return Rgb(0, 0, 0, 0.6); });
    c.Fill(near, [&](Vec2 p) { return d(p) - 2.5; }, [](Vec2) { return Rgb(40, 18, 6); });
    c.Fill(near, d, [&](Vec2 p) {
        double t = Clamp01((p.y - title.Top()) / title.CapHeight());
        double edge = Clamp01(1 + d(p + Vec2{0, 2.5}) / 2.0) * (d(p) > -3);
        return MixColor(Gold(t), Rgb(255, 252, 236), edge * 0.7);
    });
    DrawDivider(c, 188, centreX - 250, centreX + 250);
}

}  // namespace

Canvas DrawLoginBackground() {
    Canvas c(kWidth, kHeight);
    DrawLedge(c);
    DrawPortal(c);
    DrawPanel(c);
    DrawTitle(c);
    return c;
}

}  // namespace skingen
