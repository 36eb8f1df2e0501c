// Small procedural painting kit for the skin artwork: a floating-point RGBA
// canvas with source-over compositing, signed-distance shapes that give
// anti-aliased edges, gradients and value noise.
//
// A canvas has a density: pixels per design pixel. Drawing code works in
// design pixels (the sizes a layout names) whatever the density; a canvas of
// density 2 samples every shape twice as finely, with edges anti-aliased
// over one of its own pixels, and so holds the same picture at twice the
// resolution (the NAME@2x.png art beside NAME.png).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace skingen {

struct Vec2 {
    double x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

inline double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline double SmoothStep(double e0, double e1, double v) {
    double t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) colour, every channel 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// Colour from 8-bit channels.
inline Color Rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
Color MixColor(Color a, Color b, double t);
Color WithAlpha(Color c, double a);
Color Lighten(Color c, double amount);  // towards white
Color Darken(Color c, double amount);   // towards black

// Strength of a glow or shadow at distance d outside its shape: falls off
// exponentially with the given scale and reaches exactly 0 at reach, so a
// glow never ends in a visible step.
inline double Falloff(double d, double scale, double reach) {
    if (d <= 0) return 1.0;
    return std::exp(-d / scale) * SmoothStep(reach, reach * 0.5, d);
}

// Coverage of a pixel by a shape from its signed distance in pixels
// (negative inside): a one-pixel anti-aliased edge.
inline double Coverage(double distance) { return Clamp01(0.5 - distance); }

// Integer pixel box, right and bottom exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas {
public:
    // A canvas of width by height design pixels, each density by density
    // pixels of the picture.
    Canvas(int width, int height, int density = 1);

    // Size of the picture in its own pixels (design size times density).
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Density() const { return density_; }

    // Everything below takes boxes, points and distances in design pixels,
    // except At, which reads one of the picture's own pixels.

    // Calls paint(centre of pixel) for every pixel of the box (cut to the
    // canvas) and blends the colour it returns; its alpha carries coverage.
    template <class PaintFn>
    void Paint(Box box, PaintFn paint) {
        Box b = Clip(ToPixels(box));
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                Color c = paint(Vec2{(x + 0.5) / density_, (y + 0.5) / density_});
                if (c.a > 0) Blend(x, y, c);
            }
    }
    // Fills the shape given by a signed distance function with a colour
    // function, anti-aliased over one pixel of the picture at the edge.
    template <class DistanceFn, class ColorFn>
    void Fill(Box box, DistanceFn distance, ColorFn color) {
        Paint(box, [&](Vec2 p) {
            double cov = Coverage(distance(p) * density_);
            if (cov <= 0) return Color{0, 0, 0, 0};
            Color c = color(p);
            c.a *= cov;
            return c;
        });
    }
    // Multiplies every pixel of the canvas by factor(centre) (0..1): cuts a
    // layer to a shape or fades it out.
    template <class FactorFn>
    void Mask(FactorFn factor) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                double f = Clamp01(factor(Vec2{(x + 0.5) / density_, (y + 0.5) / density_}));
                float* p = &pixels_[Index(x, y)];
                for (int k = 0; k < 4; ++k) p[k] = static_cast<float>(p[k] * f);
            }
    }
    // Source-over of a smaller layer of the same density with its top-left
    // corner at (x, y).
    void DrawAt(const Canvas& layer, int x, int y);
    // Replaces the pixels of a box with one straight colour, no blending.
    void Set(Box box, Color c);

    Color At(int x, int y) const;  // straight colour of a pixel of the picture
    // 8-bit straight RGBA rows, top-down, as PNG and ICO writers take them.
    std::vector<uint8_t> ToRgba8() const;
    // Box-filtered reduction by an integer factor (for supersampled drawing).
    Canvas Downsample(int factor) const;

private:
    size_t Index(int x, int y) const { return (static_cast<size_t>(y) * width_ + x) * 4; }
    Box ToPixels(Box design) const {
        return {design.left * density_, design.top * density_, design.right * density_, design.bottom * density_};
    }
    Box Clip(Box b) const;
    // Source-over of a straight colour onto one pixel of the picture.
    void Blend(int x, int y, Color c);

    int width_;
    int height_;
    int density_;
    std::vector<float> pixels_;  // premultiplied r, g, b, a
};

// Signed distances (negative inside), in pixels.
double CircleDistance(Vec2 p, Vec2 centre, double radius);
double RoundBoxDistance(Vec2 p, Vec2 topLeft, Vec2 bottomRight, double radius);
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b, double halfWidth);
double PolygonDistance(Vec2 p, const std::vector<Vec2>& points);
double EllipseApproxDistance(Vec2 p, Vec2 centre, Vec2 radii);

// Deterministic value noise in [0,1) and its fractal sum.
double Hash01(int x, int y, int seed);
double ValueNoise(double x, double y, int seed);
double FractalNoise(double x, double y, int seed, int octaves);

// Writes an 8-bit RGBA, non-interlaced PNG. Returns false on failure.
bool WritePng(const Canvas& canvas, const std::string& path);
// The same PNG as bytes, for embedding in an icon file.
std::vector<uint8_t> EncodePng(const Canvas& canvas);

}  // namespace skingen
