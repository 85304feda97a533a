// Sprites drawn in code: the one-sample distance drawing against the shapes' plain
// inside tests sampled 4x4, and drawing put off until a sprite is first asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/Sprite.h"
#include "tests/support/SpriteCompare.h"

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
        ASSERT_EQ(drawn.width, c.size);
        testutil::ExpectLikeSupersampled(drawn, c.inside);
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
