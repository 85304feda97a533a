/*
 * Checks how a bullet's power picks the model it shows and the text on its label. The plain
 * functions are tested first with tables of values, including zero, negative and not-a-number
 * input. Then a bullet in a magazine slot and a fired projectile are given powers, to see that the
 * one matching model is switched on. The power itself is kept unchanged, whatever model stands for
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "game/player/gun/Bullet.h"
#include "tests/gun/GunFixture.h"

namespace {

using namespace Game;

TEST(BulletModel, IndexWrapsEveryTenLevelsAndNeverLeavesTheList) {
    // The index is the whole part of the power minus one, modulo ten: 12.7 gives 12, then 11, then
    // 1. Powers below one and NaN give 0, because a negative index or a NaN turned into an integer
    // could point outside the list.
    struct Case {
        float power;
        int model;
    } cases[] = {{1, 0},   {1.9f, 0}, {2, 1},    {10, 9},   {10.5f, 9}, {11, 0},  {21, 0},
                 {12.7f, 1}, {0.5f, 0}, {0, 0},    {-3, 0},   {-11, 0},   {1e9f, int(std::fmod(1e9 - 1, 10.0))},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(BulletModelIndex(c.power), c.model) << "power " << c.power;
}

TEST(BulletModel, PowerLabelHasNoTrailingZeros) {
    struct Case {
        float power;
        const char* text;
    } cases[] = {{1, "1"}, {2.5f, "2.5"}, {0, "0"}, {-1.25f, "-1.25"}, {100, "100"}, {0.1f, "0.1"}, {-0.00001f, "0"}};
    // The tiny negative value must read "0" and not "-0", so the sign has to go once rounding
    // leaves nothing.
    for (const Case& c : cases) {
        char buf[32];
        FormatPower(c.power, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
    }
}

class BulletTest : public guntest::GunFixture {};

TEST_F(BulletTest, SlotBulletShowsOneModelPerLevelAndResetHidesIt) {
    Build();
    CapacityGearPoint* slot = rig.gear->Slot(5);
    Bullet& b = *slot->bullet;
    ASSERT_EQ(b.modelCount(), 10);
    b.SetPower(3);
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_EQ(b.activeModelIndex(), 2);
    // 3 + 10 = 13, and (13 - 1) % 10 is 2 again.
    b.AddPower(10); // 13 shares the model of 3
    EXPECT_EQ(b.activeModelIndex(), 2);
    b.AddPower(-12.5f); // 0.5: below one uses the first model
    EXPECT_EQ(b.activeModelIndex(), 0);
    b.SetPower(-4);
    EXPECT_EQ(b.activeModelIndex(), 0);
    int shown = 0; // models may share a parent
    // The set removes repeated parents. Without it, the children of a shared parent would be
    // counted once for each entry, and one visible model would look like several.
    for (engine::Transform* parent : std::set<engine::Transform*>(b._bulletParents.begin(), b._bulletParents.end()))
        for (engine::Transform* m : parent->children()) shown += m->gameObject().activeSelf();
    EXPECT_EQ(shown, 1);
    b.ResetValues();
    EXPECT_EQ(b.GetPower(), 0);
    EXPECT_FALSE(b.gameObject().activeSelf());
    // -1 stands for no model shown, which sets a reset bullet apart from one of low power at index
    // 0.
    EXPECT_EQ(b.activeModelIndex(), -1);
}

TEST_F(BulletTest, ProjectileWithFewModelsShowsItsLastForHighPowers) {
    GunSettings s = guntest::SmallGun();
    Build(s);
    // A template with three models only.
    auto vfx = std::make_shared<BulletVFXSettings>(*templates.vfx);
    vfx->bullets.resize(4);
    engine::Prefab few{"FewModels", [vfx](engine::Scene& scene, engine::Transform* parent) {
                           engine::GameObject* go = scene.CreateObject("Shot", parent);
                           auto* shot = go->AddComponent<ShooterObject>();
                           shot->bulletSettings = vfx;
                           for (int i = 0; i < 3; ++i)
                               shot->_bulletParents.push_back(&scene.CreateObject("P", &go->transform())->transform());
                           return go;
                       }};
    ShooterObject* shot = rt->Instantiate(few)->GetComponent<ShooterObject>();
    ASSERT_EQ(shot->modelCount(), 3);
    // Power 9 asks for index 8, which three models cannot serve, so the last one at index 2 is
    // shown. Zero and negative powers show the first.
    for (auto [power, model] : {std::pair{1.f, 0}, {3.f, 2}, {9.f, 2}, {0.f, 0}, {-7.f, 0}}) {
        shot->SetPower(power);
        EXPECT_EQ(shot->activeModelIndex(), model) << power;
        // Only the model is limited; both getters still return the full power, -7 included.
        EXPECT_EQ(shot->GetPower(), power);
        EXPECT_EQ(shot->Power(), power);
    }
}

} // namespace
