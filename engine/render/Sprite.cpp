/*
 * Draws the built-in sprites from signed distances and simple alpha ramps, and stores sprites in
 * slots whose index is their handle. A drawn sprite starts as a function and a declared size; the
 * first Get runs the function, stores the image and drops the function. Update replaces the image
 * in the same slot and raises the version, which tells the renderer to upload again.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using sdf::kPi;

constexpr int kShapeSize = 64;

// Apex at the top centre, base along the bottom.
float Triangle(float x, float y) {
    const float top = 0.93f, bottom = 0.1f;
    // The sides run counter-clockwise, so the inside is left of both and the max of the three
    // distances is negative only there.
    return std::max({bottom - y, sdf::HalfPlane(x, y, 0.95f, bottom, 0.5f, top),
                     sdf::HalfPlane(x, y, 0.5f, top, 0.05f, bottom)});
}

// Five points; the edge's radius runs linearly with the angle from a point's
// radius to the inner one halfway to the next.
float Star(float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Swapping the arguments measures the angle from +Y, which puts a point at the top.
    const float a = sdf::Atan2(dx, dy); // 0 straight up
    const float sector = 2 * kPi / 5, half = sector / 2;
    // Folds all five points onto one: at 80 degrees the nearest axis is 72, so u is 8 degrees and
    // the edge radius about 0.42.
    const float u = std::fabs(a - sector * std::round(a / sector)); // from the nearest point's axis
    const float outer = 0.48f, inner = 0.2f;
    return sdf::Polar(r, outer + (inner - outer) * u / half, (inner - outer) / half);
}

Image Gradient(int w, int h) {
    Image img(w, h, {255, 255, 255, 0});
    for (int y = 0; y < h; ++y) {
        // With 64 rows, row 0 gets alpha 0 and row 63 gets 255; the max avoids dividing by zero
        // for a single row.
        const auto a = uint8_t(std::lround(255.0 * double(y) / double(std::max(1, h - 1))));
        for (int x = 0; x < w; ++x) img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = a;
    }
    return img;
}

// White, opaque in the middle, smoothly clear at the rim.
Image SoftDot(int size) {
    Image img(size, size, {255, 255, 255, 0});
    uint8_t* alpha = img.pixels.data() + 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x, alpha += 4) {
            const float dx = (float(x) + 0.5f) / float(size) - 0.5f, dy = (float(y) + 0.5f) / float(size) - 0.5f;
            const float r = std::clamp(2.f * std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            // Alpha is full out to r = 0.4, then eases to zero at the rim; at r = 0.7, t is 0.5
            // and alpha about half.
            const float t = std::clamp((1.f - r) / 0.6f, 0.f, 1.f);
            *alpha = uint8_t(std::lround(255.f * t * t * (3.f - 2.f * t)));
        }
    return img;
}

template <class Distance>
std::function<Image()> DrawShape(Distance distance) {
    return [distance] { return SpriteLibrary::FromDistance(kShapeSize, distance); };
}

} // namespace

SpriteLibrary::SpriteLibrary() {
    // The calls below must follow the order of BuiltinSprite, since each slot index is the enum
    // value used as a handle.
    sprites_.resize(1); // slot 0 is never handed out
    Add({Image(4, 4, {255, 255, 255, 255}), 0});
    AddDrawn(kShapeSize, kShapeSize, DrawShape([](float x, float y) { return sdf::Disc(x, y, .5f, .5f, .5f); }));
    AddDrawn(kShapeSize, kShapeSize, DrawShape([](float x, float y) {
                 const float r = std::hypot(x - .5f, y - .5f);
                 return std::max(r - .5f, .4f - r);
             }));
    // The corner radius is 0.25 * 64 = 16 pixels, so a border of 20 keeps the whole curve inside
    // the unstretched corners.
    AddDrawn(kShapeSize, kShapeSize, DrawShape([](float x, float y) { return sdf::RoundedSquare(x, y, .5f, .25f); }),
             20);
    AddDrawn(4, 64, [] { return Gradient(4, 64); });
    AddDrawn(kShapeSize, kShapeSize, DrawShape(Triangle));
    AddDrawn(kShapeSize, kShapeSize, DrawShape(Star));
    AddDrawn(32, 32, [] { return SoftDot(32); });
}

SpriteHandle SpriteLibrary::Create(int width, int height, const uint8_t* rgba, int border) {
    Sprite s;
    s.image.Resize(width, height);
    if (rgba && !s.image.pixels.empty()) std::copy(rgba, rgba + s.image.pixels.size(), s.image.pixels.begin());
    s.border = border;
    return Add(std::move(s));
}

SpriteHandle SpriteLibrary::Add(Sprite sprite) {
    // Counting starts at 1 whatever version the caller's sprite carried.
    sprite.version = 1;
    const SpriteSize size{sprite.image.width, sprite.image.height};
    sprites_.push_back({std::move(sprite), nullptr, size});
    return SpriteHandle(uint32_t(sprites_.size() - 1));
}

SpriteHandle SpriteLibrary::AddDrawn(int width, int height, std::function<Image()> draw, int border) {
    Sprite s;
    s.border = border;
    sprites_.push_back({std::move(s), std::move(draw), {width, height}});
    return SpriteHandle(uint32_t(sprites_.size() - 1));
}

// Const to callers, yet the first call writes the entry. The reference may dangle once another
// sprite is added, as the vector can reallocate.
const Sprite& SpriteLibrary::Get(SpriteHandle h) const {
    Entry& e = sprites_[Valid(h) ? h.id : 1];
    if (e.draw) {
        e.sprite.image = e.draw();
        e.draw = nullptr;
        // The size of the image actually drawn replaces the declared one that Size reported until
        // now.
        e.size = {e.sprite.image.width, e.sprite.image.height};
    }
    return e.sprite;
}

SpriteSize SpriteLibrary::Size(SpriteHandle h) const { return sprites_[Valid(h) ? h.id : 1].size; }

void SpriteLibrary::Update(SpriteHandle h, Image image) {
    if (!Valid(h)) return;
    Entry& e = sprites_[h.id];
    // Without this, the first Get of a sprite not yet drawn would overwrite the new image.
    e.draw = nullptr;
    e.size = {image.width, image.height};
    e.sprite.image = std::move(image);
    ++e.sprite.version;
}

} // namespace engine
