/*
 * Holds the generator's colour arithmetic, a float canvas with premultiplied alpha, signed
 * distance functions for shapes, hash-based noise and PNG output through stb_image_write. Canvas
 * keeps four floats per pixel with colour already multiplied by alpha. Blend and DrawAt composite
 * over what is there, Set overwrites, and At undoes the premultiplication. The distance functions
 * are negative inside a shape and positive outside. ToRgba8 turns the canvas into straight 8-bit
 * RGBA for both PNG writers.
 */
#include "skin/generator/paint.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace skingen {

Color MixColor(Color a, Color b, double t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

Color WithAlpha(Color c, double a) {
    c.a = a;
    return c;
}

Color Lighten(Color c, double amount) { return MixColor(c, Color{1, 1, 1, c.a}, amount); }
Color Darken(Color c, double amount) { return MixColor(c, Color{0, 0, 0, c.a}, amount); }

// Sizes are in design pixels, and the stored size is multiplied by density: a 120×34 canvas at
// density 2 holds 240×68 pixels, all zero, which is transparent.
Canvas::Canvas(int width, int height, int density)
    : width_(width * density),
      height_(height * density),
      density_(density),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

// A box wholly outside comes back with right <= left or bottom <= top, so loops over it run zero
// times.
Box Canvas::Clip(Box b) const {
    return {std::max(0, b.left), std::max(0, b.top), std::min(width_, b.right), std::min(height_, b.bottom)};
}

// Source-over with a straight colour: channels and alpha are clamped to 0..1, the colour is
// premultiplied by a, and the stored value keeps 1 - a of itself. Half-transparent white over
// opaque black gives 0.5 in each channel and alpha 1.
void Canvas::Blend(int x, int y, Color c) {
    double a = Clamp01(c.a);
    if (a <= 0) return;
    float* p = &pixels_[Index(x, y)];
    double keep = 1.0 - a;
    p[0] = static_cast<float>(Clamp01(c.r) * a + p[0] * keep);
    p[1] = static_cast<float>(Clamp01(c.g) * a + p[1] * keep);
    p[2] = static_cast<float>(Clamp01(c.b) * a + p[2] * keep);
    p[3] = static_cast<float>(a + p[3] * keep);
}

// x and y are design pixels, scaled by this canvas's density, but the layer is walked at its own
// pixel size, so it must already be drawn at this density. Its pixels are premultiplied, so src is
// added without being multiplied by its alpha.
void Canvas::DrawAt(const Canvas& layer, int x, int y) {
    x *= density_;
    y *= density_;
    for (int ly = 0; ly < layer.height_; ++ly)
        for (int lx = 0; lx < layer.width_; ++lx) {
            int tx = x + lx, ty = y + ly;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const float* src = &layer.pixels_[layer.Index(lx, ly)];
            float* dst = &pixels_[Index(tx, ty)];
            float keep = 1.0f - src[3];
            for (int k = 0; k < 4; ++k) dst[k] = src[k] + dst[k] * keep;
        }
}

// After ToPixels and clipping, each covered pixel is overwritten, not blended, with the colour
// premultiplied by its alpha.
void Canvas::Set(Box box, Color c) {
    Box b = Clip(ToPixels(box));
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            float* p = &pixels_[Index(x, y)];
            p[0] = static_cast<float>(c.r * c.a);
            p[1] = static_cast<float>(c.g * c.a);
            p[2] = static_cast<float>(c.b * c.a);
            p[3] = static_cast<float>(c.a);
        }
}

Color Canvas::At(int x, int y) const {
    const float* p = &pixels_[Index(x, y)];
    // Zero alpha leaves no colour to recover, and returning early avoids dividing by zero.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Clamps, then rounds to nearest: 0.5 becomes 128.
static uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0)); }

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color c = At(x, y);
            uint8_t* o = &out[Index(x, y)];
            o[3] = ToByte(c.a);
            // A pixel that rounds to fully transparent keeps no colour, so
            // the files carry no stray hidden colour.
            bool clear = o[3] == 0;
            o[0] = clear ? 0 : ToByte(c.r);
            o[1] = clear ? 0 : ToByte(c.g);
            o[2] = clear ? 0 : ToByte(c.b);
        }
    return out;
}

// Box filter over each factor×factor block of premultiplied values, so colours weigh by coverage.
// Sizes divide with truncation, dropping trailing pixels that fill no whole block.
Canvas Canvas::Downsample(int factor) const {
    Canvas out(width_ / factor, height_ / factor);  // of density 1
    double area = static_cast<double>(factor) * factor;
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x)
            for (int k = 0; k < 4; ++k) {
                double sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) sum += pixels_[Index(x * factor + dx, y * factor + dy) + k];
                out.pixels_[out.Index(x, y) + k] = static_cast<float>(sum / area);
            }
    return out;
}

double CircleDistance(Vec2 p, Vec2 centre, double radius) { return Length(p - centre) - radius; }

// q is how far p lies beyond the box shrunk by the radius. For a 0..10 square with radius 2 at the
// centre (5,5): q = (-3,-3), the length term is 0, the min term -3, minus 2 gives -5, the distance
// to each edge.
double RoundBoxDistance(Vec2 p, Vec2 topLeft, Vec2 bottomRight, double radius) {
    Vec2 centre = (topLeft + bottomRight) * 0.5;
    Vec2 half = (bottomRight - topLeft) * 0.5;
    double qx = std::fabs(p.x - centre.x) - half.x + radius;
    double qy = std::fabs(p.y - centre.y) - half.y + radius;
    double outside = Length(Vec2{std::max(qx, 0.0), std::max(qy, 0.0)});
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double SegmentDistance(Vec2 p, Vec2 a, Vec2 b, double halfWidth) {
    Vec2 pa = p - a, ba = b - a;
    double len2 = Dot(ba, ba);
    // h is the projection of p onto the segment clamped to its ends, giving a capsule. A
    // zero-length segment measures from a alone.
    double h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0;
    return Length(pa - ba * h) - halfWidth;
}

double PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    // Exact distance to the closed outline, signed by the even-odd rule.
    double best = Dot(p - v[0], p - v[0]);
    bool inside = false;
    // j trails i, so the first edge joins the last vertex to the first. v must not be empty, since
    // v[0] is read.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        best = std::min(best, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0 : 1.0) * std::sqrt(best);
}

double EllipseApproxDistance(Vec2 p, Vec2 centre, Vec2 radii) {
    // Distance in the scaled space, corrected by the gradient length: close to
    // exact near the outline, which is all the anti-aliasing needs.
    Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
    double k0 = Length(q);
    Vec2 q2{q.x / radii.x, q.y / radii.y};
    double k1 = Length(q2);
    // At the centre k1 is zero, so this returns minus the smaller radius instead of dividing.
    if (k1 <= 0) return -std::min(radii.x, radii.y);
    // Circle of radius 10, p 15 from the centre: k0 = 1.5, k1 = 0.15, 1.5 × 0.5 / 0.15 = 5.
    return k0 * (k0 - 1.0) / k1;
}

double Hash01(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits over 2^24 give a value in [0, 1).
    return (h & 0xFFFFFFu) / 16777216.0;
}

double ValueNoise(double x, double y, int seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // Smoothstep weights make the blend of the four corner hashes continuous across cell borders.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double top = Mix(Hash01(ix, iy, seed), Hash01(ix + 1, iy, seed), sx);
    double bottom = Mix(Hash01(ix, iy + 1, seed), Hash01(ix + 1, iy + 1, seed), sx);
    return Mix(top, bottom, sy);
}

double FractalNoise(double x, double y, int seed, int octaves) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed, a frequency 2.03 times higher and half the amplitude.
        // Dividing by the total amplitude keeps the result in [0, 1).
        sum += ValueNoise(x, y, seed + i * 101) * amplitude;
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / total;
}

// stb calls this with each chunk of output, and context is the vector given to
// stbi_write_png_to_func.
static void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<uint8_t> EncodePng(const Canvas& canvas) {
    std::vector<uint8_t> rgba = canvas.ToRgba8();
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, canvas.Width(), canvas.Height(), 4, rgba.data(), canvas.Width() * 4);
    return png;
}

bool WritePng(const Canvas& canvas, const std::string& path) {
    std::vector<uint8_t> rgba = canvas.ToRgba8();
    // Rows are packed RGBA8, so the stride is width × 4. stb returns zero on failure.
    return stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, rgba.data(), canvas.Width() * 4) != 0;
}

}  // namespace skingen
