// Keys earned in play: capacity gained on the road and 10 per completed level, held
// while the level runs and credited by the fly-in after the next level is created,
// from the second level on. The run-driver test plays shipped levels and prints what
// a run earns (GR_PASS_LEVELS=10 plays ten).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/ui/Graphic.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "tests/meta/PassTestSupport.h"
#include "tests/player/RunDriver.h"

namespace {

using Trellan::CurrencyType;

class PassKeys : public passtest::PassGame {
protected:
    int Keys() { return Pass().GetBattlePassKeyCount(); }
    Game::KeyCollectAnimation* FlyIn() { return Find<Game::KeyCollectAnimation>(); }
    std::string ButtonLabel() { return Find<Game::BattlePassShopButton>()->_keyText->text(); }
    void Complete() {
        Bus().Fire<Trellan::OnButtonStartClickedSignal>();
        Frames(1);
        Project<Trellan::GameManager>().GameCompleted(0);
        Frames(2);
    }
};

TEST_F(PassKeys, PendingKeysWaitForTheSecondLevelAndTheFlyIn) {
    Start();
    ASSERT_EQ(Project<Trellan::LevelManager>().GetEndlessLevelIndex(), 1);
    Bus().Fire(Trellan::OnCapacityChangedSignal{4, false});
    Bus().Fire(Trellan::OnCapacityChangedSignal{3, true}); // the upgrade's own: no keys
    EXPECT_EQ(SceneService<Game::BattlePassKeyListener>().InThisLevelKey(), 4);

    // Level 1 again: the fly-in plays, but the keys stay pending below level 2.
    Bus().Fire<Trellan::OnRetryLevelButtonClickedSignal>();
    Frames(5);
    EXPECT_GT(FlyIn()->Flying(), 0);
    Frames(160); // spread, flight and shrink: 2.4 s at most
    EXPECT_EQ(FlyIn()->Flying(), 0);
    EXPECT_EQ(Keys(), 0);
    EXPECT_EQ(SceneService<Game::BattlePassKeyListener>().InThisLevelKey(), 4);

    Complete();
    Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
    Frames(5);
    ASSERT_EQ(Project<Trellan::LevelManager>().GetEndlessLevelIndex(), 2);
    EXPECT_EQ(ButtonLabel(), "0/10") << "the button waits for the keys to arrive";
    Frames(80);
    EXPECT_EQ(Keys(), 14);
    EXPECT_EQ(SceneService<Game::BattlePassKeyListener>().InThisLevelKey(), 0);
    Frames(70);
    EXPECT_EQ(ButtonLabel(), "14/10");
    EXPECT_EQ(FlyIn()->Flying(), 0) << "every icon landed and went";
}

TEST_F(PassKeys, TheFirstLevelAfterASceneLoadPlaysNoFlyIn) {
    Saved("Level", int32_t(3));
    Saved("EndlessLevel", int32_t(3));
    Start();
    EXPECT_EQ(FlyIn()->Flying(), 0);
    Bus().Fire(Trellan::OnCapacityChangedSignal{2, false});
    Complete();
    Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
    Frames(150);
    EXPECT_EQ(Keys(), 12);
    // A calendar level starts no fly-in.
    Bus().Fire(Trellan::OnCapacityChangedSignal{5, false});
    Bus().Fire(Trellan::OnLevelCreatedSignal{true});
    Frames(150);
    EXPECT_EQ(Keys(), 12);
}

// Plays shipped levels with the run driver as a player would: each completed level
// brings its keys after the next one is created.
TEST_F(PassKeys, PlayedLevelsCreditTheirKeys) {
    const char* env = std::getenv("GR_PASS_LEVELS");
    const int levels = env ? std::max(1, std::atoi(env)) : 2;
    Start();
    int capacity = 0, completed = 0;
    Bus().Subscribe<Trellan::OnCapacityChangedSignal>([&](const Trellan::OnCapacityChangedSignal& s) {
        if (!s.Saving) capacity += s.Capacity;
    });
    Bus().Subscribe<Trellan::OnLevelCompletedSignal>([&] { ++completed; });
    std::printf("level | money from play | keys earned | money from the pass | keys held | step\n");
    for (int level = 1; level <= levels; ++level) {
        capacity = 0;
        completed = 0;
        const float moneyBefore = Wallet().Get(CurrencyType::Money);
        const int keysBefore = Keys();
        playertest::RunDriver driver(*runtime);
        ASSERT_TRUE(driver.Start());
        driver.Run(60 * 120, playertest::Scripted({{0, 0.f}}), [&] { return completed > 0; });
        driver.Release();
        ASSERT_EQ(completed, 1) << "level " << level << " was not completed";
        Frames(120);
        Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
        Frames(150);
        EXPECT_EQ(Keys(), keysBefore + 10 + capacity) << "level " << level;
        const float played = Wallet().Get(CurrencyType::Money) - moneyBefore;
        // Claim what the keys pay for, as a player would.
        int step = Pass().GetStepLevelIndex();
        while (Pass().HasEnoughKeyForCurrentStep() && !Pass().IsStepEnded()) {
            auto* view = OpenPopup();
            view->Rows()[size_t(Pass().GetStepLevelIndex())]->_buttonFree->Clicked();
            Find<Game::BattlePassRewardedPopup>()->TapToContinue();
            if (Pass().GetStepLevelIndex() == step) break;
            step = Pass().GetStepLevelIndex();
        }
        Find<Game::BattlePassPopup>()->Hide();
        Frames(40);
        std::printf("%5d | %15.0f | %11d | %19.0f | %9d | %4d\n", level, played, 10 + capacity,
                    Wallet().Get(CurrencyType::Money) - moneyBefore - played, Keys(), Pass().GetStepLevel());
    }
}

} // namespace
