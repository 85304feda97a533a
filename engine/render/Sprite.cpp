#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

bool InRoundedRect(float x, float y, float r) {
    float dx = std::max({r - x, x - (1 - r), 0.f});
    float dy = std::max({r - y, y - (1 - r), 0.f});
    return dx * dx + dy * dy <= r * r;
}

bool InTriangle(float x, float y) {
    // apex at the top centre, base along the bottom
    const float top = 0.93f, bottom = 0.1f;
    if (y < bottom || y > top) return false;
    float half = 0.45f * (top - y) / (top - bottom);
    return std::abs(x - 0.5f) <= half;
}

bool InStar(float x, float y) {
    float dx = x - 0.5f, dy = y - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    float a = std::atan2(dx, dy); // 0 straight up
    float sector = 2 * kPi / 5;
    float t = std::abs(std::fmod(a + 2 * kPi + sector * 0.5f, sector) - sector * 0.5f) / (sector * 0.5f);
    // t: 0 on a point's axis, 1 halfway to the next; the edge runs straight between radii
    const float outer = 0.48f, inner = 0.2f;
    return r <= outer + (inner - outer) * t;
}

Image Gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t a = uint8_t(std::lround(255.0 * double(y) / double(std::max(1, h - 1))));
        for (int x = 0; x < w; ++x) img.Set(x, y, {255, 255, 255, a});
    }
    return img;
}

// White, opaque in the middle, smoothly clear at the rim.
Image SoftDot(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f) / float(size) - 0.5f, dy = (float(y) + 0.5f) / float(size) - 0.5f;
            const float r = std::clamp(2.f * std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            const float t = std::clamp((1.f - r) / 0.6f, 0.f, 1.f);
            img.Set(x, y, {255, 255, 255, uint8_t(std::lround(255.f * t * t * (3.f - 2.f * t)))});
        }
    return img;
}

} // namespace

Image SpriteLibrary::Shape(int size, const std::function<bool(float, float)>& inside) {
    Image img(size, size);
    if (size <= 0) return img;
    // Sixteen samples a pixel only where the shape's edge crosses it: a pixel whose
    // four corners and centre agree is taken as wholly in or out. Corners are shared
    // with the neighbours, so the inside and outside cost about two tests a pixel.
    const int n = 4;
    const float inv = 1.f / float(size);
    std::vector<uint8_t> corner(size_t(size + 1) * size_t(size + 1));
    for (int y = 0; y <= size; ++y)
        for (int x = 0; x <= size; ++x)
            corner[size_t(y) * size_t(size + 1) + size_t(x)] = inside(float(x) * inv, 1.f - float(y) * inv) ? 1 : 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t c = size_t(y) * size_t(size + 1) + size_t(x);
            const int corners = corner[c] + corner[c + 1] + corner[c + size_t(size) + 1] + corner[c + size_t(size) + 2];
            uint8_t alpha;
            if ((corners == 0 || corners == 4) &&
                inside((float(x) + 0.5f) * inv, 1.f - (float(y) + 0.5f) * inv) == (corners == 4)) {
                alpha = corners == 4 ? 255 : 0;
            } else {
                int hits = 0;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        float fx = (float(x) + (float(sx) + 0.5f) / n) * inv;
                        float fy = 1.f - (float(y) + (float(sy) + 0.5f) / n) * inv;
                        hits += inside(fx, fy) ? 1 : 0;
                    }
                alpha = uint8_t((hits * 255 + n * n / 2) / (n * n));
            }
            img.Set(x, y, {255, 255, 255, alpha});
        }
    return img;
}

SpriteLibrary::SpriteLibrary() {
    sprites_.resize(1); // slot 0 is never handed out
    Add({Image(4, 4, {255, 255, 255, 255}), 0});
    Add({Shape(64, [](float x, float y) { return (x - .5f) * (x - .5f) + (y - .5f) * (y - .5f) <= .25f; }), 0});
    Add({Shape(64, [](float x, float y) {
             float d = (x - .5f) * (x - .5f) + (y - .5f) * (y - .5f);
             return d <= .25f && d >= .16f;
         }), 0});
    Add({Shape(64, [](float x, float y) { return InRoundedRect(x, y, 0.25f); }), 20});
    Sprite gradient{Gradient(4, 64), 0};
    Add(std::move(gradient));
    Add({Shape(64, InTriangle), 0});
    Add({Shape(64, InStar), 0});
    Add({SoftDot(32), 0});
}

SpriteHandle SpriteLibrary::Create(int width, int height, const uint8_t* rgba, int border) {
    Sprite s;
    s.image.Resize(width, height);
    if (rgba && !s.image.pixels.empty()) std::copy(rgba, rgba + s.image.pixels.size(), s.image.pixels.begin());
    s.border = border;
    return Add(std::move(s));
}

SpriteHandle SpriteLibrary::Add(Sprite sprite) {
    sprite.version = 1;
    sprites_.push_back(std::move(sprite));
    return SpriteHandle(uint32_t(sprites_.size() - 1));
}

void SpriteLibrary::Update(SpriteHandle h, Image image) {
    if (!Valid(h)) return;
    sprites_[h.id].image = std::move(image);
    ++sprites_[h.id].version;
}

} // namespace engine
