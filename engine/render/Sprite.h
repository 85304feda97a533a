#pragma once
// Textures for UI rects, particles and materials (materials tile them, UI clamps): a few procedural built-ins plus
// any RGBA buffer the game hands over. The renderer uploads a sprite on first use
// and again when its version changes. Drawn sprites (the built-ins among them) make
// their pixels on first Get, so art nobody shows costs nothing at start-up.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Built-ins are white with alpha coverage so a tint colours them.
enum class BuiltinSprite : uint32_t {
    White = 1,   // plain 4x4 white; what a rect without a sprite uses
    Circle,      // filled disc
    Ring,        // circle outline
    RoundedRect, // 9-sliced: corners keep their size when stretched
    Gradient,    // opaque at the bottom fading to clear at the top
    Triangle,    // pointing up
    Star,        // five points
    SoftDot,     // a disc fading out towards its rim (particles)
    Count
};

struct Sprite {
    Image image;
    int border = 0;      // 9-slice border in source pixels, 0 = stretch the whole image
    bool smooth = true; // linear filtering with mipmaps; false: nearest texel
    uint32_t version = 1;
};

struct SpriteSize {
    int width = 0, height = 0;
};

// Signed distances for shapes drawn in code, in the unit square (y up): negative
// inside, zero on the edge. Exact near the edge, which is all the coverage needs.
namespace sdf {

constexpr float kPi = 3.14159265358979f;

// atan2 to about 1e-5 rad with a handful of multiplies: art needs no more, and libm's
// is a call with range reduction for every pixel.
inline float Atan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hi = std::max(ax, ay), lo = std::min(ax, ay);
    if (hi == 0.f) return 0.f;
    const float z = lo / hi, z2 = z * z;
    float a = z * (0.99997726f +
                   z2 * (-0.33262347f + z2 * (0.19354346f + z2 * (-0.11643287f + z2 * (0.05265332f + z2 * -0.01172120f)))));
    if (ay > ax) a = kPi / 2 - a;
    if (x < 0.f) a = kPi - a;
    return y < 0.f ? -a : a;
}

// A vector's length: libm's hypot guards against overflow that unit-square art never
// meets, at several times the cost.
inline float Length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// The disc of radius r about (cx, cy).
inline float Disc(float x, float y, float cx, float cy, float r) { return Length(x - cx, y - cy) - r; }

// A square centred at (0.5, 0.5) with half side `half` and corners rounded by `round`.
inline float RoundedSquare(float x, float y, float half, float round) {
    const float qx = std::fabs(x - 0.5f) - (half - round), qy = std::fabs(y - 0.5f) - (half - round);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - round;
}

// The axis-aligned box from (x0, y0) to (x1, y1).
inline float Box(float x, float y, float x0, float y0, float x1, float y1) {
    const float qx = std::fabs(x - 0.5f * (x0 + x1)) - 0.5f * (x1 - x0);
    const float qy = std::fabs(y - 0.5f * (y0 + y1)) - 0.5f * (y1 - y0);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f);
}

// The ring between radii `inner` and `outer` about (cx, cy).
inline float Ring(float x, float y, float cx, float cy, float inner, float outer) {
    const float r = Length(x - cx, y - cy);
    return std::max(r - outer, inner - r);
}

// A bar slanting with y: x within `half` of c0 + slope * y, y from y0 to y1.
inline float SlantedBar(float x, float y, float y0, float y1, float c0, float slope, float half) {
    const float across = (std::fabs(x - (c0 + slope * y)) - half) / std::sqrt(1 + slope * slope);
    return std::max({across, y0 - y, y - y1});
}

// A shape whose edge lies at radius `edge` with angle, `dEdge` its change per radian:
// r - edge over the length of its gradient is the distance near the edge.
inline float Polar(float r, float edge, float dEdge) {
    const float slope = dEdge / edge;
    return (r - edge) / std::sqrt(1 + slope * slope);
}

// The side to the left of the line from (ax, ay) to (bx, by) is inside, so a convex
// polygon is the max over its edges taken counter-clockwise.
inline float HalfPlane(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    return ((x - ax) * dy - (y - ay) * dx) / len;
}

// The distance to the segment from (ax, ay) to (bx, by): it has no inside.
inline float Segment(float x, float y, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay, px = x - ax, py = y - ay;
    const float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.f, 1.f);
    return Length(px - ex * t, py - ey * t);
}

// The triangle a, b, c (counter-clockwise), exact at its corners too, where the max
// over the sides' half planes would reach out past a sharp one.
inline float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const float d = std::min({Segment(x, y, ax, ay, bx, by), Segment(x, y, bx, by, cx, cy), Segment(x, y, cx, cy, ax, ay)});
    // Inside is left of every side: the sign of each side's cross product.
    auto left = [x, y](float px, float py, float qx, float qy) { return (x - px) * (qy - py) - (y - py) * (qx - px) <= 0; };
    const bool inside = left(ax, ay, bx, by) && left(bx, by, cx, cy) && left(cx, cy, ax, ay);
    return inside ? -d : d;
}

// A toothed wheel about the centre: `teeth` square teeth reaching `tip`, the rim
// between them at `root`, a hole of radius `hole`. Teeth are centred at angle 0.
inline float Gear(float x, float y, int teeth, float tip, float root, float hole) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    const float pitch = 2 * kPi / float(teeth), halfTooth = pitch / 4;
    float body = r - root;
    // Deep inside the rim no tooth edge is nearer than the rim itself.
    if (r - root > -r * std::sin(halfTooth)) {
        const float a = Atan2(dy, dx);
        const float u = std::fabs(a - pitch * std::round(a / pitch)); // from the nearest tooth's axis
        const float side = r * std::sin(u - halfTooth);
        body = std::min(body, std::max(r - tip, side));
    }
    return std::max(hole - r, body);
}

// 0..1: how much of a pixel `pixels` wide in these units the shape covers, d at its centre.
inline float Coverage(float d, float pixels) { return std::clamp(0.5f - d * pixels, 0.f, 1.f); }

} // namespace sdf

class SpriteLibrary {
public:
    SpriteLibrary();
    static SpriteHandle Builtin(BuiltinSprite s) { return SpriteHandle(uint32_t(s)); }
    // rgba: width * height * 4 bytes, rows top to bottom.
    SpriteHandle Create(int width, int height, const uint8_t* rgba, int border = 0);
    SpriteHandle Add(Sprite sprite);
    // A sprite of this size whose pixels `draw` makes on its first Get.
    SpriteHandle AddDrawn(int width, int height, std::function<Image()> draw, int border = 0);
    // Whether the pixels are made yet (a drawn sprite's first Get makes them).
    bool Drawn(SpriteHandle h) const { return Valid(h) && !sprites_[h.id].draw; }
    // Replaces the pixels; the handle stays.
    void Update(SpriteHandle h, Image image);
    bool Valid(SpriteHandle h) const { return h.id != 0 && h.id < sprites_.size(); }
    // Invalid handles resolve to the white sprite. Draws a drawn sprite's pixels.
    const Sprite& Get(SpriteHandle h) const;
    // The pixel size, without drawing anything.
    SpriteSize Size(SpriteHandle h) const;
    uint32_t Count() const { return uint32_t(sprites_.size()); }

    // A white shape, one sample a pixel: alpha is the coverage worked out from
    // distance(x, y), the signed distance to the edge (see sdf), x and y in [0, 1], y up.
    template <class Distance>
    static Image FromDistance(int size, Distance&& distance);

    // A white shape whose alpha is the covered fraction of each pixel, sampled 4x4
    // where the edge crosses it. inside(x, y) takes coordinates in [0, 1], y up.
    // For shapes only known by a test; FromDistance costs a sixteenth as much.
    template <class Inside>
    static Image Shape(int size, Inside&& inside);

private:
    struct Entry {
        Sprite sprite;
        std::function<Image()> draw; // empty once drawn
        SpriteSize size;
    };
    mutable std::vector<Entry> sprites_;
};

template <class Distance>
Image SpriteLibrary::FromDistance(int size, Distance&& distance) {
    Image img(size, size, {255, 255, 255, 0});
    if (size <= 0) return img;
    const float inv = 1.f / float(size), pixels = float(size);
    uint8_t* alpha = img.pixels.data() + 3;
    for (int y = 0; y < size; ++y) {
        const float fy = 1.f - (float(y) + 0.5f) * inv;
        for (int x = 0; x < size; ++x, alpha += 4)
            *alpha = uint8_t(255.f * sdf::Coverage(distance((float(x) + 0.5f) * inv, fy), pixels) + 0.5f);
    }
    return img;
}

template <class Inside>
Image SpriteLibrary::Shape(int size, Inside&& inside) {
    Image img(size, size, {255, 255, 255, 0});
    if (size <= 0) return img;
    // Sixteen samples a pixel only where the shape's edge crosses it: a pixel whose
    // four corners and centre agree is taken as wholly in or out. Corners are shared
    // with the neighbours, so the inside and outside cost about two tests a pixel.
    const int n = 4;
    const float inv = 1.f / float(size);
    const size_t stride = size_t(size) + 1;
    std::vector<uint8_t> corner(stride * stride);
    for (int y = 0; y <= size; ++y)
        for (int x = 0; x <= size; ++x)
            corner[size_t(y) * stride + size_t(x)] = inside(float(x) * inv, 1.f - float(y) * inv) ? 1 : 0;
    uint8_t* out = img.pixels.data() + 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x, out += 4) {
            const size_t c = size_t(y) * stride + size_t(x);
            const int corners = corner[c] + corner[c + 1] + corner[c + stride] + corner[c + stride + 1];
            if ((corners == 0 || corners == 4) &&
                inside((float(x) + 0.5f) * inv, 1.f - (float(y) + 0.5f) * inv) == (corners == 4)) {
                *out = corners == 4 ? 255 : 0;
                continue;
            }
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const float fx = (float(x) + (float(sx) + 0.5f) / n) * inv;
                    const float fy = 1.f - (float(y) + (float(sy) + 0.5f) / n) * inv;
                    hits += inside(fx, fy) ? 1 : 0;
                }
            *out = uint8_t((hits * 255 + n * n / 2) / (n * n));
        }
    return img;
}

} // namespace engine
