/*
 * Builds the signed-distance shape of a word in engraved capitals. The constructor lays the
 * letters out left to right in cap-height units. Each letter adds its strokes through AddStroke or
 * AddArc, which convert them to pixels at once, and the running x becomes the width. Distance then
 * takes the minimum over all strokes, and Bounds gives a pixel box to paint them in. Only V, A, N,
 * T, R, E and L have strokes, so any other character, a space included, makes the constructor
 * throw.
 */
#include "skin/generator/title_lettering.h"

#include <stdexcept>

namespace skingen {
namespace {

// Stroke weights in cap-height units: the heavy strokes of a chiselled
// capital, its hairlines and its serifs.
constexpr double kHeavy = 0.078;
constexpr double kHair = 0.034;
constexpr double kSerif = 0.026;
// Space between one letter's advance and the next letter's start, in cap-height units; it goes
// only between letters, never after the last.
constexpr double kLetterGap = 0.22;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

Lettering::Lettering(const std::string& text, Vec2 origin, double capHeight) : origin_(origin), capHeight_(capHeight) {
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) x += kLetterGap;
        // AddLetter returns the advance, so x moves past the letter: for "AT" at cap height 20, x
        // ends at 0.86 + 0.22 + 0.8 = 1.88 and the width is 37.6 pixels.
        x += AddLetter(text[i], x);
    }
    width_ = x * capHeight_;
}

void Lettering::AddStroke(double x, Vec2 a, Vec2 b, double halfWidth) {
    // A point is taken relative to its letter's x, scaled by the cap height and offset by origin:
    // point (0.43, 1.0) of a letter at x 1.08 with cap height 20 lands 30.2 pixels right of origin
    // and 20 below it.
    auto place = [&](Vec2 v) { return origin_ + Vec2{(x + v.x) * capHeight_, v.y * capHeight_}; };
    strokes_.push_back({place(a), place(b), halfWidth * capHeight_});
}

void Lettering::AddArc(double x, Vec2 centre, double radius, double fromAngle, double toAngle, double halfWidth) {
    // A chain of short strokes; the weight swells towards the middle of the
    // arc like a pen stroke.
    const int pieces = 14;
    for (int i = 0; i < pieces; ++i) {
        double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        double a0 = Mix(fromAngle, toAngle, t0), a1 = Mix(fromAngle, toAngle, t1);
        // The swell is the sine of the piece's middle t, about 0.11 for the first and last of the
        // 14 pieces and about 0.99 for the two middle ones, so the weight runs from near kHair at
        // the ends to near halfWidth midway.
        double swell = std::sin(kPi * (t0 + t1) / 2);
        Vec2 p0{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)};
        Vec2 p1{centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)};
        AddStroke(x, p0, p1, Mix(kHair, halfWidth, swell));
    }
}

double Lettering::AddLetter(char letter, double x) {
    // Coordinates in cap-height units: y 0 is the cap line, y 1 the baseline.
    switch (letter) {
        case 'V':
            AddStroke(x, {0.0, 0.0}, {0.43, 1.0}, kHeavy);
            AddStroke(x, {0.43, 1.0}, {0.86, 0.0}, kHair);
            AddStroke(x, {-0.13, 0.0}, {0.15, 0.0}, kSerif);
            AddStroke(x, {0.73, 0.0}, {0.98, 0.0}, kSerif);
            // The returned advance is the letter's body width; serifs such as the V's, reaching to
            // -0.13 and 0.98, stick out past it, which Bounds allows for.
            return 0.86;
        case 'A':
            AddStroke(x, {0.43, 0.0}, {0.0, 1.0}, kHair);
            AddStroke(x, {0.43, 0.0}, {0.86, 1.0}, kHeavy);
            AddStroke(x, {0.2, 0.64}, {0.66, 0.64}, kHair);
            AddStroke(x, {-0.13, 1.0}, {0.12, 1.0}, kSerif);
            AddStroke(x, {0.72, 1.0}, {0.99, 1.0}, kSerif);
            return 0.86;
        case 'N':
            AddStroke(x, {0.0, 0.0}, {0.0, 1.0}, kHair);
            AddStroke(x, {0.0, 0.0}, {0.78, 1.0}, kHeavy);
            AddStroke(x, {0.78, 0.0}, {0.78, 1.0}, kHair);
            AddStroke(x, {-0.13, 1.0}, {0.13, 1.0}, kSerif);
            AddStroke(x, {0.65, 0.0}, {0.91, 0.0}, kSerif);
            AddStroke(x, {-0.1, 0.0}, {0.06, 0.0}, kSerif);
            return 0.78;
        case 'T':
            AddStroke(x, {0.0, 0.0}, {0.8, 0.0}, kHair);
            AddStroke(x, {0.4, 0.0}, {0.4, 1.0}, kHeavy);
            AddStroke(x, {0.25, 1.0}, {0.55, 1.0}, kSerif);
            AddStroke(x, {0.0, 0.0}, {0.0, 0.14}, kSerif);
            AddStroke(x, {0.8, 0.0}, {0.8, 0.14}, kSerif);
            return 0.8;
        case 'R':
            AddStroke(x, {0.0, 0.0}, {0.0, 1.0}, kHeavy);
            AddStroke(x, {0.0, 0.0}, {0.42, 0.0}, kHair);
            // With y pointing down, -π/2 is the top of the circle, so this arc runs down the right
            // side from (0.42, 0) through (0.67, 0.25) to (0.42, 0.5).
            AddArc(x, {0.42, 0.25}, 0.25, -kPi / 2, kPi / 2, kHeavy * 0.9);
            AddStroke(x, {0.42, 0.5}, {0.0, 0.5}, kHair);
            AddStroke(x, {0.3, 0.5}, {0.76, 1.0}, kHeavy);
            AddStroke(x, {-0.13, 0.0}, {0.05, 0.0}, kSerif);
            AddStroke(x, {-0.13, 1.0}, {0.14, 1.0}, kSerif);
            AddStroke(x, {0.64, 1.0}, {0.9, 1.0}, kSerif);
            return 0.78;
        case 'E':
            AddStroke(x, {0.0, 0.0}, {0.0, 1.0}, kHeavy);
            AddStroke(x, {0.0, 0.0}, {0.64, 0.0}, kHair);
            AddStroke(x, {0.0, 0.5}, {0.5, 0.5}, kHair);
            AddStroke(x, {0.0, 1.0}, {0.66, 1.0}, kHair);
            AddStroke(x, {-0.13, 0.0}, {0.0, 0.0}, kSerif);
            AddStroke(x, {-0.13, 1.0}, {0.0, 1.0}, kSerif);
            AddStroke(x, {0.64, 0.0}, {0.64, 0.13}, kSerif);
            AddStroke(x, {0.66, 1.0}, {0.66, 0.86}, kSerif);
            AddStroke(x, {0.5, 0.42}, {0.5, 0.58}, kSerif);
            return 0.66;
        case 'L':
            AddStroke(x, {0.0, 0.0}, {0.0, 1.0}, kHeavy);
            AddStroke(x, {0.0, 1.0}, {0.64, 1.0}, kHair);
            AddStroke(x, {-0.13, 0.0}, {0.13, 0.0}, kSerif);
            AddStroke(x, {-0.13, 1.0}, {0.0, 1.0}, kSerif);
            AddStroke(x, {0.64, 1.0}, {0.64, 0.85}, kSerif);
            return 0.64;
        default:
            // Throwing here leaves the constructor, so a Lettering is never made from only part of
            // its text.
            throw std::invalid_argument(std::string("no strokes for letter ") + letter);
    }
}

double Lettering::Distance(Vec2 p) const {
    // With no strokes, as for empty text, the distance stays 1e9, so every pixel is far outside
    // and nothing is filled.
    double best = 1e9;
    for (const Stroke& s : strokes_) best = std::min(best, SegmentDistance(p, s.a, s.b, s.halfWidth));
    return best;
}

Box Lettering::Bounds(int margin) const {
    // Serifs reach a little past the advance on both sides.
    double overhang = 0.2 * capHeight_;
    return {int(std::floor(origin_.x - overhang)) - margin, int(std::floor(origin_.y - overhang)) - margin,
            int(std::ceil(origin_.x + width_ + overhang)) + margin,
            int(std::ceil(origin_.y + capHeight_ + overhang)) + margin};
}

}  // namespace skingen
