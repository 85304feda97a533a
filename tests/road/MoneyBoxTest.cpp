// The money box: shots break it, its money falls to the road and the player
// collects it by touch; running into it knocks the player back once.
#include <gtest/gtest.h>

#include "engine/scene/Renderers.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "kit/shell/Types.h"
#include "tests/road/CollectableFixture.h"

namespace {

using Game::LevelObjectTypes;

// These tests shoot, touch and run into a money box and watch two outputs: the wallet balance,
// which keeps fractions, and the whole amounts collected from the bus signal. Make builds the box
// at z 10 with its health and value, and the tests then drive it through the fixture's projectiles
// and player. They look at payment only after the box is broken or bumped, since the money inside
// can be reached only once the box is gone.
class MoneyBoxTest : public roadtest::PickupFixture {
protected:
    MoneyBoxTest() {
        money = bus.Subscribe<Trellan::MoneyCollectedSignal>(
            [this](const Trellan::MoneyCollectedSignal& s) { collected.push_back(s.amount); });
    }
    Game::CollectableGameBox* Make(float health, float value, float x = 0) {
        auto* box = Spawned<Game::CollectableGameBox>(LevelObjectTypes::CollectableGameBox, {x, 0, 10});
        box->SetData(health, value);
        Frames(2);
        return box;
    }
    float Wallet() { return currency->Get(Trellan::CurrencyType::Money); }
    engine::di::Subscription money;
    std::vector<int> collected;
};

TEST_F(MoneyBoxTest, BrokenBoxDropsItsMoneyWhichTheTouchPaysOnce) {
    Game::CollectableGameBox* box = Make(5, 12.7f);
    Game::LevelEndMoney* cash = box->_levelEndMoney;
    ShootAndWait(2.5f, {0, 0.5f, 8});
    EXPECT_FLOAT_EQ(box->HealtPoint(), 2.5f);
    EXPECT_EQ(box->_countText->text(), "2.5");
    EXPECT_FALSE(box->Broken());
    ShootAndWait(2.5f, {0, 0.5f, 8}, 1.2f);
    EXPECT_TRUE(box->Broken());
    EXPECT_EQ(box->gameObject().tag(), "Untagged");
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_NEAR(cash->transform().position().y, 0.15f, 1e-3f) << "fell to the road";

    // The gain is measured against this balance, so the test doesn't depend on what the wallet
    // held at the start.
    const float before = Wallet();
    // In, out and in again while it shrinks: paid once.
    player->transform().SetPosition({0, 0, 9.8f});
    Frames(2);
    Park();
    Frames(2);
    player->transform().SetPosition({0, 0, 9.8f});
    Seconds(0.5f);
    EXPECT_NEAR(Wallet() - before, 12.7f, 1e-4f);
    EXPECT_EQ(collected, std::vector<int>{12});
    EXPECT_FALSE(cash->gameObject().activeSelf());
}

TEST_F(MoneyBoxTest, MoneyCannotBeTouchedWhileItsBoxStands) {
    // No shot is fired, so the box is still whole while the player's walk from z 7 to 12 crosses
    // it at z 10.
    Make(50, 5);
    const float before = Wallet();
    Walk(0, 7, 12);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Wallet(), before);
    EXPECT_TRUE(collected.empty());
}

TEST_F(MoneyBoxTest, TouchingTheWholeBoxKnocksBackOnceAndTakesOneYear) {
    Game::CollectableGameBox* box = Make(50, 5);
    Walk(0, 7, 10.5f);
    EXPECT_EQ(playerBase->State(), Game::PlayerStates::Obstacle);
    ASSERT_EQ(yearSignals.size(), 1u);
    EXPECT_FLOAT_EQ(yearSignals[0].Year, -1);
    EXPECT_FALSE(yearSignals[0].Save);
    Park();
    Frames(2);
    Walk(0, 7, 10.5f);
    EXPECT_EQ(yearSignals.size(), 1u) << "one knock-back per box";
    EXPECT_TRUE(box->gameObject().activeSelf()) << "the box itself stays";
}

// Make has already given the money its 5 through SetData, so the later 40 is ignored, while the
// two-argument call replaces the 5 with 9.
TEST_F(MoneyBoxTest, FirstValueSetKeepsUntilTheTwoArgumentFormOverwrites) {
    Game::CollectableGameBox* box = Make(5, 5);
    Game::LevelEndMoney* cash = box->_levelEndMoney;
    EXPECT_FLOAT_EQ(cash->RewardedMoney(), 5);
    cash->MoneyValueSet(40);
    EXPECT_FLOAT_EQ(cash->RewardedMoney(), 5) << "the one-argument form takes effect once";
    cash->MoneyValueSet(9, nullptr);
    EXPECT_FLOAT_EQ(cash->RewardedMoney(), 9);
}

} // namespace
