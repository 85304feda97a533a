// The road templates as a player sees them: value gates green or red with their
// labels, a switch gate in its own colour, a locked gate, a complete stairs, the
// turrets and a dollar, rendered offscreen. GR_RENDER_TEST_OUT keeps the picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Renderers.h"
#include "game/world/stairs/StairsController.h"
#include "tests/road/RoadFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using engine::Vector3;

class GateLooksTest : public roadtest::RoadFixture {};

TEST_F(GateLooksTest, GatesLocksStairsTurretsAndMoneyReadApart) {
    auto gate = [&](K kind, Vector3 at, float value) {
        Game::Gate* g = Make(kind, at)->GetComponentInChildren<Game::Gate>(true);
        g->SetValue(value);
        g->SetMultiplierValue(1);
        return g;
    };
    gate(K::Gate_FireRate, {-2.5f, 0, 8}, 20);
    gate(K::Gate_FireRange, {0, 0, 8}, -5);
    gate(K::Gate_DoubleShoot, {2.5f, 0, 8}, 0);
    gate(K::Gate_FireRate, {-2.5f, 0, 16}, 10)->SetLock(true, Game::GateLockTypes::Plank, 4);
    gate(K::Gate_Gold, {2.5f, 0, 16}, 0)->SetLock(true, Game::GateLockTypes::Chain, 4);
    gate(K::Gate_TripleShoot, {0, 0, 16}, 0)->SetLock(true, Game::GateLockTypes::Brick, 5);
    Make(K::DoubleGateGun, {-2.5f, 0, 4});
    Make(K::MultiGearGun, {0, 0, 4});
    Make(K::DoubleGateGunCross, {2.5f, 0, 4});
    Make(K::MoneyDollar, {1.2f, 0, 2.5f});
    engine::GameObject* stairsGate = Make(K::Gate_Stairs, {0, 0, 22});
    stairsGate->GetComponentInChildren<Game::Gate>(true)->SetValue(10);

    engine::SceneCamera* camera = LookCamera();
    Frames(2);
    stairsGate->GetComponentInChildren<Game::StairsController>(true)->AddProgress(10);
    Frames(30);

    engine::Image img;
    const std::string error = Render(360, 640, "road_templates", img);
    if (!error.empty()) GTEST_SKIP() << "no GL: " << error;

    auto at = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Rgba8(img.Average(int(s.x) - 2, int(s.y) - 2, 5, 5));
    };
    // Panels a little off centre, clear of the labels.
    const engine::Rgba8 green = at({-2.5f - 0.8f, 1.0f, 8}), red = at({0.8f, 1.0f, 8}), blue = at({2.5f + 0.8f, 1.0f, 8});
    EXPECT_GT(green.g, green.r + 40) << "a positive value gate is green";
    EXPECT_GT(red.r, red.g + 40) << "a negative value gate is red";
    EXPECT_GT(blue.b, blue.r + 40) << "a double-shot gate is blue";
}

} // namespace
