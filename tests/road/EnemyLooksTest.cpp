// Enemies and the mini game as a player sees them, rendered offscreen: the red
// gunman, the orange barrel, the purple thief, the shoot block in its band colour,
// the dark boss, the teal capacity cog and the teal station pad.
// GR_RENDER_TEST_OUT keeps the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "tests/road/EnemyFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using engine::Vector3;

class EnemyLooksTest : public roadtest::EnemyFixture {};

TEST_F(EnemyLooksTest, EnemiesThePickupAndTheStationReadApart) {
    Spawned<Game::EnemyGunman>(K::EnemyGun, {-2.2f, 0, 6})->SetData(10, true);
    Spawned<Game::ExplosiveBarrel>(K::Barrel, {0, 0, 6})->SetData(3, 5);
    Spawned<Game::ThiefController>(K::Thief, {2.2f, 0, 6})->SetData(10, 3);
    Spawned<Game::ShootBlock>(K::ShootBlock, {-2.2f, 0, 10})->SetData(100);
    Spawned<Game::LevelEndBossController>(K::LevelEndBoss, {2.5f, 0, 12})->SetData(100);
    Spawned<Game::CollectableCapacity>(K::Collectable_Capacity, {0, 0, 9})->SetHealt(10);
    engine::GameObject* station = rt->Instantiate(*table.GetPrefab(K::MiniGamePrefab), &level->transform(), &container);
    station->transform().SetPosition({0, 0, 14});

    engine::Image img;
    const std::string error = Snapshot("enemies", img);
    if (!error.empty()) GTEST_SKIP() << "no GL: " << error;
    auto at = [&](Vector3 world) { return ColorAt(img, world); };
    const engine::Rgba8 gunman = at({-2.2f, 1.15f, 5.8f}), barrel = at({0, 0.3f, 5.55f}), thief = at({2.2f, 1.f, 5.75f}),
                        block = at({-2.2f, 1.f, 9.25f}), boss = at({2.5f, 2.5f, 11.f}), cog = at({0, 0.65f, 8.8f}),
                        pad = at({-1.5f, 0.1f, 15.f});
    EXPECT_GT(gunman.r, gunman.g + 60) << "the gunman is red";
    EXPECT_GT(gunman.r, gunman.b + 60);
    EXPECT_GT(barrel.r, barrel.b + 80) << "the barrel is orange";
    EXPECT_GT(barrel.g, barrel.b + 20);
    EXPECT_GT(thief.b, thief.g + 40) << "the thief is purple";
    EXPECT_GT(thief.r, thief.g + 20);
    EXPECT_GT(boss.r, boss.g) << "the boss is dark red";
    EXPECT_LT(int(boss.r) + boss.g + boss.b, 300);
    EXPECT_GT(cog.g, cog.r + 60) << "the capacity cog is teal";
    EXPECT_GT(cog.b, cog.r + 60);
    EXPECT_GT(pad.g, pad.r + 40) << "the station pad is teal";
    // A full block of the first levels takes the highest band of its range.
    EXPECT_NE(block.r + 256 * block.g + 65536 * block.b, gunman.r + 256 * gunman.g + 65536 * gunman.b);
}

} // namespace
