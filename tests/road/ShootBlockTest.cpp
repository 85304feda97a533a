// The shoot block: its hit points are a share of the level's full block, it sinks
// and changes band colour while shot, and once gone its money waits to be touched.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Renderers.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/money/Money.h"
#include "tests/road/EnemyFixture.h"

namespace {

using Game::BlockLevelRange;
using Game::LevelObjectTypes;
using Game::ShootBlockData;

// Looks up ranges and colours on a bare ShootBlockData, then drives whole blocks with shots and a
// walking body. The tables in `data` come from the fixture's constructor or are rewritten at the
// top of a test, before Block() makes the block and hands it its percentage. Shots then lower
// CurrentHP(), and each test reads the result back from the block's height, material and text, or
// from the change in the wallet.
const engine::Color kLow{0, 0, 1, 1}, kHigh{1, 0, 0, 1};

class ShootBlockTest : public roadtest::EnemyFixture {
protected:
    // Ranges and materials pair up by index, so blue covers 1 to 40 hit points and red 41 to 70. A
    // test that needs other tables replaces them before it calls Block().
    ShootBlockTest() {
        // Without a level manager the level is 1: the first range.
        data.BlockLevelRanges = {{{0, 10}, 40}, {{10, 20}, 70}};
        data._materials = {kLow, kHigh};
    }
    Game::ShootBlock* Block(int percentage) {
        return Enemy<Game::ShootBlock>(LevelObjectTypes::ShootBlock, {0, 0, 10},
                                       [&](Game::ShootBlock& b) { b.SetData(percentage); });
    }
    // The colour after its tween, to a tween's rounding.
    bool Shows(const Game::ShootBlock& b, engine::Color c) const {
        // Alpha is left out; the three channel differences are summed, so together they must stay
        // below the tolerance.
        const engine::Color d = b._blockMeshRenderer->drawMaterial().color;
        return std::abs(d.r - c.r) + std::abs(d.g - c.g) + std::abs(d.b - c.b) < 1e-4f;
    }
};

TEST(ShootBlockData, LevelsPickTheirRangeOrTheLastAndHitPointsTheirBand) {
    ShootBlockData d;
    d.BlockLevelRanges = {{{0, 10}, 40}, {{10, 20}, 70}};
    d._materials = {kLow, kHigh};
    EXPECT_EQ(d.GetBlockValByLevel(10), 40) << "upper bound inclusive";
    EXPECT_EQ(d.GetBlockValByLevel(11), 70) << "lower bound exclusive";
    EXPECT_EQ(d.GetBlockValByLevel(25), 70) << "no range: the last";
    // Bands are bounded by the ranges' block values, not by their levels: 40 still belongs to the
    // first, 41 opens the second.
    EXPECT_EQ(d.BandMaterial(40), &d._materials[0]);
    EXPECT_EQ(d.BandMaterial(41), &d._materials[1]);
    EXPECT_EQ(d.BandMaterial(71), nullptr) << "above every range: none";
    EXPECT_EQ(d.BandMaterial(0), &d._deathMaterial);
    // 60 lies in the second band, but with one colour left its index 1 falls back to 0.
    d._materials.pop_back();
    EXPECT_EQ(d.BandMaterial(60), &d._materials[0]) << "more ranges than colours: the last colour";
    d._materials.clear();
    EXPECT_EQ(d.BandMaterial(5), nullptr);
    EXPECT_EQ(ShootBlockData{}.GetBlockValByLevel(3), 0) << "no ranges at all";
}

TEST_F(ShootBlockTest, SinksBandByBandAndLeavesItsMoneyOnceGone) {
    // Smaller bands than the fixture's, so that a single shot of 12 crosses from the second band
    // into the first.
    data.BlockLevelRanges = {{{0, 10}, 10}, {{10, 20}, 40}};
    data._materials = {kLow, kHigh};
    // Level 1 takes MaxBlock 10: 200 % is 20 hit points, above the first band.
    Game::ShootBlock* b = Block(200);
    ASSERT_EQ(b->TotalHP(), 20);
    EXPECT_TRUE(Shows(*b, kHigh));
    EXPECT_FLOAT_EQ(b->_block->localPosition().y, 0) << "full (capped at 100 %) stands on the road";
    Game::Money* money = b->_money;
    ASSERT_NE(money, nullptr);
    EXPECT_FALSE(money->IsCollectable);
    Walk(0, 6, 8.5f); // short of the block: nothing is paid through its walls
    Park();

    ShootAndWait(12, {0, 0.8f, 7}, 1.f);
    EXPECT_EQ(b->CurrentHP(), 8);
    EXPECT_TRUE(Shows(*b, kLow)) << "below 10: the first band";
    EXPECT_NEAR(b->_block->localPosition().y, b->Height(8), 1e-3f);
    // The height follows the share of MaxBlock 10, not of the 20 total: 8 / 10 gives -1.5 + 1.2 =
    // -0.3.
    EXPECT_NEAR(b->Height(8), -1.5f + 1.5f * 0.8f, 1e-4f);
    EXPECT_EQ(b->_healtTMP->text(), "8");

    ShootAndWait(8.5f, {0, 0.8f, 7}, 1.5f);
    EXPECT_EQ(b->CurrentHP(), 0) << "8.5 rounds to 8";
    EXPECT_TRUE(Shows(*b, data._deathMaterial));
    EXPECT_FALSE(b->gameObject().activeSelf()) << "gone once its sink ended";
    EXPECT_TRUE(money->IsCollectable);
    // Active in the hierarchy means no parent is inactive, so the money no longer hangs under the
    // block that was just switched off.
    EXPECT_TRUE(money->gameObject().activeInHierarchy());
    EXPECT_NEAR(money->transform().position().y, Game::ShootBlock::kMoneyHeight, 1e-3f);
    const float before = Wallet();
    Walk(0, 8, 10.2f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Wallet() - before, 5);
}

TEST_F(ShootBlockTest, HalfAFortyBlockHasTwentyHitPointsAndStandsHalfSunk) {
    Game::ShootBlock* b = Block(50);
    EXPECT_EQ(b->TotalOnLevel(), 40);
    EXPECT_EQ(b->TotalHP(), 20);
    // 20 of 40 is half full, so half of the way down to _minYPos remains.
    EXPECT_NEAR(b->_block->localPosition().y, b->_minYPos * 0.5f, 1e-4f);
    ShootAndWait(-4, {0, 0.8f, 7});
    EXPECT_EQ(b->CurrentHP(), 20) << "a negative power never heals";
}

TEST_F(ShootBlockTest, WithoutRangesTheBlockStaysInertWithOneWarning) {
    data.BlockLevelRanges.clear();
    Game::ShootBlock* b = Block(50);
    // The level's block value is 0 without ranges, and 50 % of it is 0. Starting at zero does not
    // count as being shot down: the block stays active and the walk through it raises no signal.
    EXPECT_EQ(b->TotalHP(), 0);
    EXPECT_FALSE(b->CanTakeHit());
    EXPECT_EQ(Warnings("ShootBlockSL"), 1);
    Walk(0, 7, 10.5f);
    EXPECT_TRUE(yearSignals.empty());
    EXPECT_TRUE(b->gameObject().activeSelf());
}

} // namespace
