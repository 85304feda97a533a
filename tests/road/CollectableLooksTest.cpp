// The pickups, boxes and a level-end row as a player sees them, rendered
// offscreen: yellow cylinders, the globed breakable, a road bullet, the brown ammo
// box, the green money box and a violet reward row with its multiplier.
// GR_RENDER_TEST_OUT keeps the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/levelend/LevelEnd.h"
#include "game/world/levelend/LevelEndTemplates.h"
#include "tests/road/CollectableFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using engine::Vector3;

// Draws the pickup road once and checks colours instead of exact pixels. Its single test places
// one object of each kind in its own spot, builds a level end, lets Snapshot step ten frames and
// render, then samples the picture at world points projected through the snapshot's camera.
// Placement and sampling points belong together: moving an object means moving its point too.
class CollectableLooksTest : public roadtest::PickupFixture {};

TEST_F(CollectableLooksTest, PickupsBoxesAndRewardRowsReadApart) {
    Spawned<Game::CollectableRuloController>(K::Collectable_Cylinder_10, {-2, 0, 6})
        ->SetDatas(2, true, 10, Game::CollectableRuloTypes::Rulo_10);
    Spawned<Game::CollectableRuloController>(K::Collectable_Cylinder_50, {2, 0, 6})
        ->SetDatas(3, true, 30, Game::CollectableRuloTypes::Rulo_50);
    Spawned<Game::CollectableFracture>(K::Collectable_Fracture, {0, 0, 9})->SetDatas(30, 3, 0.5f, 0);
    Spawned<Game::BulletCollectable>(K::Collectable_Bullet, {0, 0, 3})->SetPower(3);
    Spawned<Game::CollectableAmmoBox>(K::AmmoBox, {-2, 0, 12})->SetData(2, 4, 20, 5, 3);
    Spawned<Game::CollectableGameBox>(K::CollectableGameBox, {2, 0, 12})->SetData(20, 10);
    engine::GameObject* endObject = rt->CreateObject("LevelEnd");
    endObject->transform().SetPosition({0, 0, 16});
    Game::LevelEnd* end = Game::BuildLevelEnd(*rt->activeScene(), *endObject);
    // The two values, 10 and 20, give the two rows counted after the snapshot.
    end->_levelEndSettings.Values = {{{10, 20}}};
    // Spawn hands the container to what it creates; this object is built directly, so it is
    // injected by hand, before the signal that announces the level.
    engine::di::Inject(*end, container);
    bus.Fire(Trellan::OnLevelCreatedSignal{false});

    engine::Image img;
    const std::string error = Snapshot("pickups", img);
    // Checked ahead of the skip, so a machine without GL still tests that the rows were built.
    ASSERT_EQ(end->CreatedLevelEnds().size(), 2u);
    if (!error.empty()) GTEST_SKIP() << "no GL: " << error;
    auto at = [&](Vector3 world) { return ColorAt(img, world); };
    const engine::Rgba8 cylinder = at({-2.3f, 0.4f, 5.6f}), ammo = at({-2.5f, 0.5f, 11.5f}),
                        money = at({2.4f, 0.9f, 11.4f}), row = at({-1.8f, 0.4f, 15.5f});
    // Channels are compared with a margin, which leaves room for shading to change the brightness
    // but not the hue.
    EXPECT_GT(cylinder.r, cylinder.b + 60) << "cylinders are yellow";
    EXPECT_GT(cylinder.g, cylinder.b + 60);
    EXPECT_GT(ammo.r, ammo.b + 30) << "the ammo box is brown";
    EXPECT_GT(money.g, money.r + 30) << "the money box is green";
    EXPECT_GT(row.b, row.g + 30) << "reward blocks are violet";
}

} // namespace
