// The game's crest: a gold-rimmed heater shield of deep blue bearing a bold
// gold "V", with a small blue gem above it at larger sizes. It is the program
// icon and also decorates the login panel. The shape is drawn four times
// larger and reduced, which keeps the 16-pixel icon crisp.
#include "skin/generator/artwork.h"

namespace skingen {
namespace {

constexpr int kSupersample = 4;
constexpr int kGemMinimumSize = 32;   // below this the gem would be a smudge
constexpr int kFineDetailSize = 24;   // below this the letter is drawn bold and unoutlined

// What the crest shows at a size: small icons drop details that would only
// blur into their neighbours.
struct CrestStyle {
    bool gem;
    bool bold;
};

// Quadratic Bezier point.
Vec2 Bezier(Vec2 a, Vec2 control, Vec2 b, double t) {
    return a * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + b * (t * t);
}

// Shield outline in unit coordinates (0..1 over the icon square): a flat
// top with slightly rounded shoulders and sides curving to a point.
std::vector<Vec2> ShieldOutline(double size) {
    const int steps = 24;
    std::vector<Vec2> right;
    right.push_back({0.5, 0.06});
    right.push_back({0.84, 0.06});
    for (int i = 0; i <= steps; ++i) right.push_back(Bezier({0.9, 0.12}, {0.9, 0.06}, {0.84, 0.06}, 1 - double(i) / steps));
    for (int i = 1; i <= steps; ++i) right.push_back(Bezier({0.9, 0.12}, {0.9, 0.7}, {0.5, 0.96}, double(i) / steps));
    std::vector<Vec2> outline = right;
    for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back({1 - it->x, it->y});
    for (Vec2& v : outline) v = v * size;
    return outline;
}

// A heavy V with flat arm tops, in unit coordinates. The bold one, drawn
// without a dark outline, is a little wider with a deeper notch, so that its
// opening still shows at 16 pixels.
std::vector<Vec2> VOutline(double size, bool bold) {
    std::vector<Vec2> v = bold ? std::vector<Vec2>{{0.24, 0.24}, {0.41, 0.24}, {0.5, 0.6}, {0.59, 0.24}, {0.76, 0.24}, {0.5, 0.82}}
                               : std::vector<Vec2>{{0.25, 0.25}, {0.42, 0.25}, {0.5, 0.56}, {0.58, 0.25}, {0.75, 0.25}, {0.5, 0.8}};
    for (Vec2& p : v) p = p * size;
    return v;
}

Color GoldAt(double t) {
    const Color light = Rgb(255, 236, 170), mid = Rgb(230, 178, 86), dark = Rgb(140, 88, 30);
    if (t < 0.5) return MixColor(light, mid, t / 0.5);
    return MixColor(dark, mid, (t - 0.5) / 0.5);
}

// Draws the crest at the given size in pixels, sharp-edged by distance
// fields; DrawCrest reduces a four times larger copy.
Canvas DrawCrestShape(int size, CrestStyle style) {
    Canvas c(size, size);
    const double s = size;
    const std::vector<Vec2> shield = ShieldOutline(s);
    const std::vector<Vec2> letter = VOutline(s, style.bold);
    const Box all{0, 0, size, size};
    auto shieldDistance = [&](Vec2 p) { return PolygonDistance(p, shield); };
    const double rim = s * (style.bold ? 0.075 : 0.055), outline = s * 0.018;

    c.Fill(all, [&](Vec2 p) { return shieldDistance(p) - outline; }, [](Vec2) { return Rgb(20, 10, 4); });
    c.Fill(all, shieldDistance, [&](Vec2 p) { return GoldAt(p.y / s); });
    c.Fill(all, [&](Vec2 p) { return shieldDistance(p) + rim; }, [&](Vec2 p) {
        // Deep blue field, lit from the top centre.
        double t = Clamp01(Length(p - Vec2{s * 0.5, s * 0.2}) / (s * 0.8));
        return MixColor(Rgb(54, 96, 180), Rgb(8, 16, 48), t);
    });
    // The V: dark outline, gold body, a pale edge on its upper sides.
    auto letterDistance = [&](Vec2 p) { return PolygonDistance(p, letter); };
    if (!style.bold)
        c.Fill(all, [&](Vec2 p) { return letterDistance(p) - outline; }, [](Vec2) { return Rgb(20, 10, 4); });
    c.Fill(all, letterDistance, [&](Vec2 p) {
        double edge = Clamp01(1 + letterDistance(p + Vec2{0, s * 0.02}) / (s * 0.02));
        return MixColor(GoldAt(Clamp01((p.y / s - 0.25) / 0.55)), Rgb(255, 250, 230), edge * 0.6);
    });
    if (style.gem) {
        const Vec2 at{s * 0.5, s * 0.15};
        const double r = s * 0.045;
        c.Paint(all, [&](Vec2 p) { return Rgb(110, 190, 255, 0.8 * Falloff(Length(p - at) - r, s * 0.02, s * 0.08)); });
        c.Fill(all, [&](Vec2 p) { return CircleDistance(p, at, r); }, [&](Vec2 p) {
            return MixColor(Rgb(220, 248, 255), Rgb(30, 90, 210), Clamp01(Length(p - at + Vec2{r * 0.4, r * 0.4}) / (r * 1.4)));
        });
    }
    // Glassy sheen over the upper half of the field.
    c.Fill(all, [&](Vec2 p) { return std::max(shieldDistance(p) + rim, p.y - s * 0.42); },
           [&](Vec2 p) { return Rgb(255, 255, 255, 0.14 * Clamp01(1 - p.y / (s * 0.42))); });
    return c;
}

}  // namespace

Canvas DrawCrest(int size) {
    const CrestStyle style{size >= kGemMinimumSize, size < kFineDetailSize};
    return DrawCrestShape(size * kSupersample, style).Downsample(kSupersample);
}

}  // namespace skingen
