// Obstacles, the slowing band, a jump pad, a riser and a rotating platform as a
// player sees them, rendered offscreen: each family in its own colours.
// GR_RENDER_TEST_OUT keeps the picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Renderers.h"
#include "tests/road/RoadFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using engine::Vector3;

// Renders one sample of each hazard family into an offscreen image and checks the colour at chosen
// world points. The camera that draws the scene also projects those points to pixels, so the spots
// follow the layout and must be changed with it. Without a GL context the test is skipped, not
// failed.
class HazardLooksTest : public roadtest::RoadFixture {};

TEST_F(HazardLooksTest, ObstaclesBandsPadsRisersAndPlatformsReadApart) {
    Make(K::Obstacle_Weight, {-2.5f, 0, 8});
    Make(K::Jumper, {0, 0, 8});
    Make(K::Obstacle_Slower, {2.5f, 0, 8});
    Make(K::RiserPlatform, {-2, 0, 14});
    Make(K::CenteredRotatingPlatform, {1.8f, 0, 14});
    Make(K::Obstacle_MovingMace, {0, 0, 4});

    engine::SceneCamera* camera = LookCamera();
    Frames(5);

    engine::Image img;
    const std::string error = Render(360, 640, "hazard_templates", img);
    if (!error.empty()) GTEST_SKIP() << "no GL: " << error;

    // Averages a 3 by 3 block centred on the projected point, so a single odd pixel can't decide
    // the result.
    auto at = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Rgba8(img.Average(int(s.x) - 1, int(s.y) - 1, 3, 3));
    };
    struct Spot {
        const char* what;
        Vector3 world;
        // A plain function pointer is enough, because the lambdas capture nothing. Channels arrive
        // as int, so differences may go negative without wrapping.
        bool (*ok)(int r, int g, int b);
    };
    // The rules mostly compare channels with each other instead of fixed colours, which leaves
    // room for shading: rgb(200, 90, 80) passes as the red cap, since red leads by 110 and 120.
    const Spot spots[] = {
        {"an obstacle's red hazard cap", {-2.5f, 0.7f, 8}, [](int r, int g, int b) { return r > g + 60 && r > b + 60; }},
        {"an obstacle's grey body", {-2.5f, 0.f, 7.35f},
         [](int r, int g, int b) { return std::abs(r - g) < 25 && std::abs(g - b) < 30 && r > 30; }},
        {"the orange jump pad", {0.6f, 0.26f, 8}, [](int r, int g, int b) { return r > 150 && g > 60 && g < r - 40 && b < g; }},
        {"the blue slowing band", {2.5f, 0.04f, 8}, [](int r, int, int b) { return b > r + 50; }},
        {"the green riser stack", {-2, 1.8f, 13.2f}, [](int r, int g, int b) { return g > r + 30 && g > b + 20; }},
        {"the green turning platform", {1.8f + 1.4f, 0.16f, 14}, [](int r, int g, int b) { return g > r + 30 && g > b + 20; }},
    };
    for (const Spot& s : spots) {
        const engine::Rgba8 c = at(s.world);
        EXPECT_TRUE(s.ok(c.r, c.g, c.b)) << s.what << " is rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
}

} // namespace
