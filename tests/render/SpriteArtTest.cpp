// Sprites drawn in code: the one-sample distance drawing against the shapes' plain
// inside tests sampled 4x4, and drawing put off until a sprite is first asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/Sprite.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The shapes as inside tests, worked out the slow, obvious way.
bool InGear(float x, float y, int teeth, float tip, float root, float hole) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    const float outer = std::cos(std::atan2(dy, dx) * float(teeth)) > 0.f ? tip : root;
    return r < outer && r > hole;
}

bool InStar(float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    const float sector = 2 * kPi / 5, a = std::atan2(dx, dy);
    const float t = std::abs(std::fmod(a + 2 * kPi + sector * 0.5f, sector) - sector * 0.5f) / (sector * 0.5f);
    return r <= 0.48f + (0.2f - 0.48f) * t;
}

bool InTriangle(float x, float y) {
    if (y < 0.1f || y > 0.93f) return false;
    return std::abs(x - 0.5f) <= 0.45f * (0.93f - y) / (0.93f - 0.1f);
}

bool InRoundedSquare(float x, float y) {
    const float dx = std::max({0.25f - x, x - 0.75f, 0.f}), dy = std::max({0.25f - y, y - 0.75f, 0.f});
    return dx * dx + dy * dy <= 0.25f * 0.25f;
}

// The shape's coverage, 16x16 samples a pixel where the edge crosses it.
Image Reference(int size, bool (*inside)(float, float)) {
    Image img = SpriteLibrary::Shape(size, inside);
    const int n = 16;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgba8 coarse = img.At(x, y);
            if (coarse.a == 0 || coarse.a == 255) continue;
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    hits += inside((float(x) + (float(sx) + 0.5f) / n) / float(size),
                                   1.f - (float(y) + (float(sy) + 0.5f) / n) / float(size));
            img.Set(x, y, {255, 255, 255, uint8_t((hits * 255 + n * n / 2) / (n * n))});
        }
    return img;
}

TEST(SpriteArtTest, DistanceDrawingMatchesSupersampledShapes) {
    struct Case {
        const char* name;
        BuiltinSprite builtin; // Count: not a built-in, drawn from `distance`
        float (*distance)(float, float);
        bool (*inside)(float, float);
        int size;
    };
    const Case cases[] = {
        {"circle", BuiltinSprite::Circle, nullptr,
         [](float x, float y) { return (x - .5f) * (x - .5f) + (y - .5f) * (y - .5f) <= .25f; }, 64},
        {"ring", BuiltinSprite::Ring, nullptr,
         [](float x, float y) {
             const float d = (x - .5f) * (x - .5f) + (y - .5f) * (y - .5f);
             return d <= .25f && d >= .16f;
         },
         64},
        {"rounded square", BuiltinSprite::RoundedRect, nullptr, InRoundedSquare, 64},
        {"triangle", BuiltinSprite::Triangle, nullptr, InTriangle, 64},
        {"star", BuiltinSprite::Star, nullptr, InStar, 64},
        {"splash gear", BuiltinSprite::Count, [](float x, float y) { return sdf::Gear(x, y, 10, .48f, .40f, .14f); },
         [](float x, float y) { return InGear(x, y, 10, .48f, .40f, .14f); }, 256},
        {"icon gear", BuiltinSprite::Count, [](float x, float y) { return sdf::Gear(x, y, 8, .48f, .38f, .15f); },
         [](float x, float y) { return InGear(x, y, 8, .48f, .38f, .15f); }, 128},
    };
    SpriteLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image drawn = c.distance ? SpriteLibrary::FromDistance(c.size, c.distance)
                                       : lib.Get(SpriteLibrary::Builtin(c.builtin)).image;
        const Image reference = Reference(c.size, c.inside);
        ASSERT_EQ(drawn.width, reference.width);
        ASSERT_EQ(drawn.height, reference.height);
        // Edges agree to a few levels on average and no pixel is far off: a sharp
        // corner is where one sample and the true coverage differ most.
        long total = 0, edge = 0;
        int worst = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                const Rgba8 a = drawn.At(x, y), b = reference.At(x, y);
                ASSERT_EQ((Rgba8{a.r, a.g, a.b, 0}), (Rgba8{255, 255, 255, 0}));
                const int diff = std::abs(int(a.a) - int(b.a));
                worst = std::max(worst, diff);
                if (b.a != 0 && b.a != 255) {
                    total += diff;
                    ++edge;
                }
            }
        ASSERT_GT(edge, 0);
        EXPECT_LT(double(total) / double(edge), 8.0);
        EXPECT_LE(worst, 72);
    }
}

TEST(SpriteArtTest, DrawnSpritesDrawOnFirstGetOnly) {
    SpriteLibrary lib;
    int draws = 0;
    const SpriteHandle h = lib.AddDrawn(8, 4, [&draws] {
        ++draws;
        return Image(8, 4, {1, 2, 3, 4});
    });
    // The size is known for layout without drawing.
    EXPECT_EQ(lib.Size(h).width, 8);
    EXPECT_EQ(lib.Size(h).height, 4);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(lib.Get(h).image.At(7, 3), (Rgba8{1, 2, 3, 4}));
    lib.Get(h);
    EXPECT_EQ(draws, 1);

    // New pixels before the first draw replace the drawing for good.
    const SpriteHandle replaced = lib.AddDrawn(8, 4, [&draws] {
        ++draws;
        return Image(8, 4);
    });
    lib.Update(replaced, Image(2, 2, {9, 9, 9, 9}));
    EXPECT_EQ(lib.Size(replaced).width, 2);
    EXPECT_EQ(lib.Get(replaced).image.At(1, 1), (Rgba8{9, 9, 9, 9}));
    EXPECT_EQ(draws, 1);

    // The built-ins are drawn on demand too, and bad handles fall back to white.
    EXPECT_EQ(lib.Size(SpriteLibrary::Builtin(BuiltinSprite::Star)).width, 64);
    EXPECT_EQ(lib.Size(SpriteHandle(999)).width, 4);
}

TEST(SpriteArtTest, FastArcTangentAgreesWithTheLibrary) {
    for (float y = -1.f; y <= 1.f; y += 0.0625f)
        for (float x = -1.f; x <= 1.f; x += 0.0625f) EXPECT_NEAR(sdf::Atan2(y, x), std::atan2(y, x), 2e-5f) << x << "," << y;
    EXPECT_EQ(sdf::Atan2(0.f, 0.f), 0.f);
}

} // namespace
} // namespace engine
