// Stroke lettering for the game's name: engraved capitals built from
// straight and curved strokes with serifs, as a signed distance.
#pragma once

#include "skin/generator/paint.h"

#include <string>
#include <vector>

namespace skingen {

class Lettering {
public:
    // Lays out the capitals of text with the cap height in pixels, the top
    // left corner of the first capital at origin.
    Lettering(const std::string& text, Vec2 origin, double capHeight);

    // Signed distance to the letter strokes, in pixels.
    double Distance(Vec2 p) const;
    // Pixel box holding the letters, widened by margin on every side.
    Box Bounds(int margin) const;
    double Width() const { return width_; }
    double Top() const { return origin_.y; }
    double CapHeight() const { return capHeight_; }

private:
    struct Stroke {
        Vec2 a, b;
        double halfWidth;
    };

    // Appends the strokes of one capital placed at x (in cap-height units);
    // returns its advance width.
    double AddLetter(char letter, double x);
    void AddStroke(double x, Vec2 a, Vec2 b, double halfWidth);
    void AddArc(double x, Vec2 centre, double radius, double fromAngle, double toAngle, double halfWidth);

    Vec2 origin_;
    double capHeight_;
    double width_ = 0;  // in pixels
    std::vector<Stroke> strokes_;  // in pixels
};

}  // namespace skingen
