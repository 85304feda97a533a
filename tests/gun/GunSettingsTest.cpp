/*
 * Loads the gun's settings through the resource system and checks what a game would get: usable
 * values from the shipped folder, built-in ones where the file is missing or damaged. Each test
 * chooses its folder with UseRoot, and TearDown resets root and cache, which are shared by the
 * whole process.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/resources/Resources.h"
#include "game/player/gun/GunSettings.h"
#include "tests/storage/TempDir.h"

namespace {

using Game::GunSettings;

class GunSettingsAsset : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    void UseRoot(const std::filesystem::path& root) {
        // Changing the root is not enough on its own: settings already cached would be handed out
        // again.
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
    }
};

TEST_F(GunSettingsAsset, ShippedAssetGivesAPlayableGun) {
    UseRoot(GR_SOURCE_RESOURCES);
    GunSettings s = GunSettings::Load();
    // Every gear position the fill order names exists, and each bullet has ten models.
    ASSERT_EQ(s.ActivateIndexOrder.size(), 10u);
    for (int pos : s.ActivateIndexOrder) {
        EXPECT_GE(pos, 0);
        EXPECT_LT(pos, s.SlotsPerGear);
    }
    EXPECT_GE(s.HolderCount, 1);
    EXPECT_GE(s.BulletColors.size(), 11u);
    EXPECT_GT(s.Shooter.DefaultFireSpeed, 0);
    EXPECT_GT(s.Shooter.DefaultFireRange, 0);
    EXPECT_GT(s.Shooter.DefaultShooterObjectSpeed, 0);
    EXPECT_GT(s.FireSpeedDivisionValue, 0);
    EXPECT_GT(s.ProjectilePoolSize, 0);
    EXPECT_EQ(s.CharmDivider.FireRateDivider, 25);
    EXPECT_EQ(s.CharmDivider.FireRangeDivider, 10);
}

TEST_F(GunSettingsAsset, MissingOrDamagedAssetFallsBackToBuiltIn) {
    testutil::TempDir dir;
    UseRoot(dir.Path());
    const GunSettings builtIn = GunSettings::BuiltIn();
    EXPECT_EQ(GunSettings::Load().HolderCount, builtIn.HolderCount);
    std::filesystem::create_directories(dir / "settings");
    // Text where a number belongs makes the count unusable, so the built-in one stays.
    std::ofstream(dir / "settings/GunSettings.json") << R"({"Gear": {"HolderCount": "four"}})";
    engine::Resources::ClearCache();
    EXPECT_EQ(GunSettings::Load().HolderCount, builtIn.HolderCount);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // loading. A field it leaves out keeps its built-in value.
    std::ofstream(dir / "settings/GunSettings.json") << R"({"Pools": {"Projectiles": 12}})";
    engine::Resources::ClearCache();
    GunSettings partial = GunSettings::Load();
    EXPECT_EQ(partial.ProjectilePoolSize, 12);
    EXPECT_EQ(partial.ActivateIndexOrder, builtIn.ActivateIndexOrder);
}

} // namespace
