// The meta game's icons: drawn from signed distances when first shown, and alike the
// plain inside tests they were first drawn with (sampled finely) but at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "game/meta/SkipIts.h"
#include "game/meta/Upgrades.h"
#include "game/meta/pass/PassUi.h"
#include "game/player/gun/GunHandsTemplate.h"
#include "tests/support/SpriteCompare.h"

namespace {

using engine::Rgba8;
using engine::SpriteHandle;
using Inside = std::function<bool(float, float)>;

constexpr float kPi = 3.14159265f;

float Sq(float v) { return v * v; }
// Compares squares, which spares the square root, and counts the rim itself as inside.
bool Disc(float x, float y, float cx, float cy, float r) { return Sq(x - cx) + Sq(y - cy) <= r * r; }
bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// A reference shape: inside takes a point of the unit square, 0 to 1 on both axes, and says
// whether the icon covers it.
struct Icon {
    const char* name;
    Inside inside;
};

const Icon kUpgradeIcons[] = {
    {"Range",
     [](float x, float y) {
         // A centre dot and two rings, all measured from the middle.
         const float r = std::hypot(x - 0.5f, y - 0.5f);
         return r < 0.1f || (r > 0.22f && r < 0.3f) || (r > 0.4f && r < 0.48f);
     }},
    {"Capacity",
     [](float x, float y) {
         const float dx = x - 0.5f, dy = y - 0.5f, r = std::hypot(dx, dy);
         // The cosine of eight times the angle changes sign every 22.5 degrees, which gives eight
         // teeth: at 0 degrees it is 1 and the rim lies at 0.48, at 22.5 degrees it is -1 and the
         // rim drops to 0.38.
         const float outer = std::cos(std::atan2(dy, dx) * 8.f) > 0.f ? 0.48f : 0.38f;
         return r < outer && r > 0.15f;
     }},
    {"Evolve",
     [](float x, float y) {
         // Folding x about the middle draws both halves at once. The head is widest near y 0.5,
         // where its half width approaches 0.45 * 0.9 = 0.405, and closes at 0.95; the shaft keeps
         // a half width of 0.14.
         const float dx = std::fabs(x - 0.5f);
         return (y > 0.5f && y < 0.95f && dx < (0.95f - y) * 0.9f) || (y >= 0.05f && y <= 0.5f && dx < 0.14f);
     }},
    {"Income",
     [](float x, float y) {
         const float r = std::hypot(x - 0.5f, y - 0.5f);
         const bool bar = std::fabs(x - 0.5f) < 0.05f && std::fabs(y - 0.5f) < 0.32f;
         return r < 0.47f && (r > 0.38f || bar);
     }},
    {"FireRate",
     [](float x, float y) {
         // The middle line of a bolt 0.26 wide. It jumps from 0.38 to 0.62 as y passes 0.5, and
         // that jump is the bolt's kink; on either side it drifts to smaller x as y grows.
         const float c = y > 0.5f ? 0.62f - (y - 0.5f) * 0.5f : 0.38f + (0.5f - y) * 0.5f;
         return y > 0.04f && y < 0.96f && std::fabs(x - c) < 0.13f;
     }},
    {"Damage", // any other name: the burst
     [](float x, float y) {
         const float dx = x - 0.5f, dy = y - 0.5f;
         // k swings between 0 and 1 five times round the circle, so the edge runs from 0.2 in the
         // dips to 0.48 at the tips. Subtracting kPi / 2 puts one tip at a quarter turn.
         const float k = 0.5f + 0.5f * std::cos(5.f * (std::atan2(dy, dx) - kPi / 2));
         return std::hypot(dx, dy) < 0.2f + 0.28f * k;
     }},
};

struct PassIcon {
    const char* name;
    unsigned color;
    Inside inside;
};

const PassIcon kPassIcons[] = {
    {"coin", 0xf5c518,
     [](float x, float y) {
         // The limits are squared radii: a disc of 0.45 with a groove cut out between 0.3 and
         // 0.35.
         const float d = Sq(x - .5f) + Sq(y - .5f);
         return d <= .2025f && !(d <= .1225f && d >= .09f);
     }},
    {"ticket", 0x38c6d9,
     [](float x, float y) {
         // A card with a round bite in each short side and a dashed slit near x 0.62. The slit is
         // open on every other strip 0.05 high: at y 0.5 the product is 10, even and cut; at 0.55
         // it is 11 and solid.
         return Box(x, y, .08f, .25f, .92f, .75f) && !Disc(x, y, .08f, .5f, .1f) && !Disc(x, y, .92f, .5f, .1f) &&
                !(std::abs(x - .62f) < .02f && int(y * 20) % 2 == 0);
     }},
    {"key", 0xf5c518,
     [](float x, float y) {
         // The shaft starts at x 0.45, inside the ring's outer edge at 0.52, so the two join
         // without a gap.
         const bool ring = Disc(x, y, .3f, .5f, .22f) && !Disc(x, y, .3f, .5f, .1f);
         return ring || Box(x, y, .45f, .45f, .95f, .55f) || Box(x, y, .78f, .3f, .86f, .5f) || Box(x, y, .64f, .34f, .72f, .5f);
     }},
    {"power", 0xff6a3a,
     [](float x, float y) {
         // Two slanted bars, each moving half a unit in x per unit of y. The upper spans x 0.35 to
         // 0.62 at y 0.5 and the lower 0.43 to 0.70 there; the box returned with them bridges that
         // step.
         const bool upper = y >= .5f && y <= .95f && x >= .35f + (y - .5f) * .5f && x <= .62f + (y - .5f) * .5f;
         const bool lower = y >= .05f && y <= .55f && x >= .38f - (.5f - y) * .5f + .05f && x <= .65f - (.5f - y) * .5f + .05f;
         return upper || lower || Box(x, y, .3f, .46f, .72f, .56f);
     }},
    {"income", 0x3ad06a,
     [](float x, float y) {
         // Three bars stacked along y, each narrower than the last: 0.76, 0.64, then 0.52.
         return Box(x, y, .12f, .12f, .88f, .3f) || Box(x, y, .18f, .36f, .82f, .54f) || Box(x, y, .24f, .6f, .76f, .78f);
     }},
    {"gun2", 0x9fb4ff,
     [](float x, float y) {
         // Two L shapes mirrored about y 0.5: the bar from 0.58 to 0.75 becomes 0.25 to 0.42.
         return Box(x, y, .1f, .58f, .8f, .75f) || Box(x, y, .1f, .25f, .8f, .42f) || Box(x, y, .1f, .58f, .28f, .95f) ||
                Box(x, y, .1f, .05f, .28f, .42f);
     }},
    {"shot2", 0xff9ad5, [](float x, float y) { return Disc(x, y, .3f, .5f, .17f) || Disc(x, y, .7f, .5f, .17f); }},
    {"shot3", 0xc68aff,
     [](float x, float y) { return Disc(x, y, .2f, .5f, .13f) || Disc(x, y, .5f, .5f, .13f) || Disc(x, y, .8f, .5f, .13f); }},
    {"gold", 0xffd23a,
     [](float x, float y) {
         const float dx = x - .5f, dy = y - .5f, a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
         // The absolute value doubles the 2.5 waves into five points, and cubing it makes them
         // slimmer. The edge runs from 0.22 to 0.22 + 0.24 = 0.46.
         return r <= .22f + .24f * std::pow(std::abs(std::cos(a * 2.5f + 1.5708f * 2.5f)), 3.f);
     }},
    {"none", 0x8a93ad,
     [](float x, float y) {
         // Squared radii again: a ring from about 0.32 out to 0.4.
         const float d = Sq(x - .5f) + Sq(y - .5f);
         return d <= .16f && d >= .1f;
     }},
};

// Made when asked for, drawn only when first shown, and then like the reference.
void ExpectDrawnWhenShown(engine::Runtime& rt, SpriteHandle h, const Inside& inside, Rgba8 ink = {255, 255, 255, 0},
                          int size = 128) {
    const engine::SpriteLibrary& sprites = rt.Service<engine::Graphics>().assets().sprites;
    EXPECT_EQ(sprites.Size(h).width, size);
    // Must come before Get, which is what draws the sprite. It also shows that asking for the size
    // above did not draw it.
    EXPECT_FALSE(sprites.Drawn(h));
    testutil::ExpectLikeSupersampled(sprites.Get(h).image, inside, ink);
    EXPECT_TRUE(sprites.Drawn(h));
}

TEST(IconArtTest, UpgradeIconsAreDrawnWhenShownAndLikeTheirShapes) {
    engine::Runtime rt;
    for (const Icon& icon : kUpgradeIcons) {
        SCOPED_TRACE(icon.name);
        const SpriteHandle h = Game::UpgradeIcon(rt, icon.name);
        // A second request returns the same handle, and must not draw the icon either, or the
        // check that follows would fail.
        EXPECT_EQ(Game::UpgradeIcon(rt, icon.name).id, h.id);
        ExpectDrawnWhenShown(rt, h, icon.inside);
    }
}

TEST(IconArtTest, PassIconsAreDrawnWhenShownInTheirColours) {
    engine::Runtime rt;
    Game::PassIcons& icons = rt.Service<Game::PassIcons>();
    for (const PassIcon& icon : kPassIcons) {
        SCOPED_TRACE(icon.name);
        const SpriteHandle h = icons.Get(icon.name);
        EXPECT_EQ(icons.Get(icon.name).id, h.id);
        const engine::Color c = engine::Color::Hex(icon.color);
        // Rounded to the nearest byte, since a channel turned into a fraction and back can land
        // just under its whole number.
        const Rgba8 ink{uint8_t(std::lround(c.r * 255)), uint8_t(std::lround(c.g * 255)), uint8_t(std::lround(c.b * 255)), 0};
        ExpectDrawnWhenShown(rt, h, icon.inside, ink);
    }
    // A name without a recipe falls back to the plain disc.
    EXPECT_EQ(icons.Get("no such icon").id, engine::SpriteLibrary::Builtin(engine::BuiltinSprite::Circle).id);
}

TEST(IconArtTest, SkipItTicketIsDrawnWhenShown) {
    engine::Runtime rt;
    Game::SkipItsSettings settings;
    const SpriteHandle h = settings.GetButtonIcon(rt.Service<engine::Graphics>());
    EXPECT_EQ(settings.GetButtonIcon(rt.Service<engine::Graphics>()).id, h.id);
    ExpectDrawnWhenShown(rt, h, [](float x, float y) {
        // Folding both axes about the middle means that one quarter describes the whole ticket.
        const float dx = std::fabs(x - 0.5f), dy = std::fabs(y - 0.5f);
        if (dx > 0.46f || dy > 0.3f) return false;
        const float nx = 0.46f - dx;
        // nx is the distance in from the short side, so this cuts a half disc of radius 0.1 at the
        // middle of each: on the edge at half height the sum is 0, which is not above 0.01.
        return nx * nx + dy * dy > 0.1f * 0.1f;
    });
}

// The evolve bar's era icons: a disc below three points, else a star whose edge
// swings with the angle, a point straight up; white, then tinted.
TEST(IconArtTest, GunIconsAreDrawnWhenShownInTheirErasColours) {
    engine::Runtime rt;
    engine::Graphics& graphics = rt.Service<engine::Graphics>();
    // Points 0 and 2 both take the disc branch, so the cases cover either side of the limit at 3.
    const struct {
        int points;
        engine::Color color;
    } kEras[] = {{0, {0.604f, 0.416f, 0.227f, 1}},  {2, {1, 1, 1, 1}},
                 {5, {0.722f, 0.753f, 0.784f, 1}},  {6, {0.753f, 0.224f, 0.169f, 1}},
                 {9, {0.133f, 0.827f, 0.933f, 1}}, {12, {0.204f, 0.827f, 0.6f, 1}}};
    for (const auto& era : kEras) {
        SCOPED_TRACE(era.points);
        const int points = era.points;
        const Inside star = [points](float x, float y) {
            const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
            if (points < 3) return r < 0.46f;
            // k reaches 1 once per point, where the edge is 0.46, the same as the plain disc;
            // between points it falls to 0.24.
            const float k = 0.5f + 0.5f * std::cos((std::atan2(dy, dx) + kPi / 2) * float(points));
            return r < 0.24f + 0.22f * k;
        };
        const engine::Color c = era.color;
        // Cut off, not rounded as for the pass icons: 0.227 * 255 is 57.885 and gives 57, where
        // rounding would give 58.
        const Rgba8 ink{uint8_t(255.f * c.r), uint8_t(255.f * c.g), uint8_t(255.f * c.b), 0};
        ExpectDrawnWhenShown(rt, Game::GunIconSprite(graphics, Game::GunIcon{points, c}), star, ink, 96);
    }
}

TEST(IconArtTest, EvolveArrowAndUpgradeFrameAreDrawnWhenShown) {
    engine::Runtime rt;
    const SpriteHandle arrow = Game::EvolveArrowSprite(rt);
    EXPECT_EQ(Game::EvolveArrowSprite(rt).id, arrow.id);
    // A triangle pointing along x: its half height is 0.42 at x 0.12 and shrinks evenly to 0 at
    // 0.9.
    ExpectDrawnWhenShown(
        rt, arrow,
        [](float x, float y) { return x > 0.12f && x < 0.9f && std::fabs(y - 0.5f) < 0.42f * (0.9f - x) / 0.78f; },
        {255, 255, 255, 0}, 64);

    // A rounded band 7 px wide inside a 64 px square, its corners' outer radius 20 px.
    const SpriteHandle frame = Game::UpgradeFrame(rt);
    EXPECT_EQ(Game::UpgradeFrame(rt).id, frame.id);
    // Works in pixels. Clamping finds the nearest point of the inner square and the distance to it
    // rounds the corners. Both uses below give lo 20 and hi 44, so the two outlines share their
    // corner centres and the band stays 20 - 13 = 7 px wide round the bends.
    const auto inRounded = [](float x, float y, float inset, float r) {
        const float lo = inset + r, hi = 64 - inset - r;
        const float cx = std::clamp(x, lo, hi), cy = std::clamp(y, lo, hi);
        return Sq(x - cx) + Sq(y - cy) <= r * r && x >= inset && y >= inset && x <= 64 - inset && y <= 64 - inset;
    };
    ExpectDrawnWhenShown(
        rt, frame,
        [inRounded](float x, float y) { return inRounded(64 * x, 64 * y, 0, 20) && !inRounded(64 * x, 64 * y, 7, 13); },
        {255, 255, 255, 0}, 64);
    // Its corners keep their size however far the card stretches it.
    EXPECT_EQ(rt.Service<engine::Graphics>().assets().sprites.Get(frame).border, 24);
}

} // namespace
