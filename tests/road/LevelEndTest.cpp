// The level-end rows: built per level from the settings, blocks shot for money,
// the row the player runs into ends the run and marks the best row, the pet
// reward area behind them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Renderers.h"
#include "game/player/gun/GunSeams.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "game/world/levelend/LevelEnd.h"
#include "game/world/levelend/LevelEndTemplates.h"
#include "kit/components/TriggerListener.h"
#include "tests/road/CollectableFixture.h"

namespace {

using Game::LevelEnd;
using Game::LevelEndPart;
using Trellan::PetTypes;

// Runs the level end against small fakes that record calls or return preset answers. Build creates
// the level end with the test's own layouts and injects the fakes, and Create then fires the
// level-created signal that makes the rows appear. From there, tests shoot blocks or walk the
// player into rows and the reward area, and read the effect from the fakes, the game state, the
// currency or the saved best row. Build has to come before Create, and the row helpers work only
// while rows exist.
struct FakeIncome : Game::IUpgradeButton, Game::IUpgradeManager {
    float value = 0;
    std::vector<std::function<void()>> listeners;
    float Value() const override { return value; }
    void AddUpgradedListener(std::function<void()> a) override { listeners.push_back(std::move(a)); }
    Game::IUpgradeButton* TryGetButton(Game::UpgradeType t) override {
        return t == Game::UpgradeType::Income ? this : nullptr;
    }
    void Upgrade(float v) {
        value = v;
        for (auto& l : listeners) l();
    }
};

// A null current reward means that no pet is on offer. Otherwise the pointer refers to this fake's
// own field, so a test can change the pet through it.
struct FakePets : Game::ILevelEndPetRewards {
    int won = 0;
    bool hasCurrent = false;
    PetTypes current = PetTypes::None;
    std::vector<PetTypes> claimed;
    int GetIndexOfCurrentLevelEndReward() const override { return won; }
    const PetTypes* CurrentLevelEndReward() const override { return hasCurrent ? &current : nullptr; }
    void Claimed(PetTypes t) override { claimed.push_back(t); }
};

// Records the index of each row reported to it. Tests that pass no fever mode cover the other
// branch, where the level simply completes.
struct FakeFever : Game::ILevelEndFeverMode {
    std::vector<int> rows;
    void CheckFeverMode(int index) override { rows.push_back(index); }
};

// Keeps the callback instead of showing something, so the test decides when the popup closes by
// calling it.
struct FakePopup : Game::IPetClaimPopup {
    std::function<void()> onHide;
    void Show(std::function<void()> h) override { onHide = std::move(h); }
};

class LevelEndTest : public roadtest::PickupFixture {
protected:
    static constexpr float kEndZ = 20;

    // The fakes are bound here because Build injects from this container.
    LevelEndTest() {
        container.BindInstance<Game::IUpgradeManager>(income);
        container.BindInstance<Game::ILevelEndPetRewards>(pets);
    }

    // Each inner list is one layout and each number in it is the count of one row, so {{10, 20,
    // 30}} is a single layout of three rows.
    void Build(std::vector<std::vector<int>> layouts, Game::ILevelEndFeverMode* fever = nullptr) {
        engine::GameObject* go = rt->CreateObject("LevelEnd");
        go->transform().SetPosition({0, 0, kEndZ});
        end = Game::BuildLevelEnd(*rt->activeScene(), *go);
        // Drops the values that came with the built object, so that only the test's layouts can be
        // picked.
        end->_levelEndSettings.Values.clear();
        for (auto& l : layouts) end->_levelEndSettings.Values.push_back({l});
        end->_zOffset = 6;
        end->_zRewardOffset = 4;
        end->_feverMode = fever;
        engine::di::Inject(*end, container);
        // The reward area is a component of its own and gets its own injection.
        area = end->_rewardArea->GetComponent<Game::LevelEndRewardArea>();
        engine::di::Inject(*area, container);
        Frames(1);
    }
    void Create(bool calendar = false) {
        bus.Fire(Trellan::OnLevelCreatedSignal{calendar});
        Frames(2);
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (LevelEndPart* r : end->CreatedLevelEnds()) out.push_back(r->_multiplierTMP->text());
        return out;
    }
    // Index 1 is the block in the middle lane, the one that ShootRow hits. Neither this nor RowZ
    // checks the row number, so the row has to exist.
    Game::LevelEndObject* Middle(int row) const { return end->CreatedLevelEnds()[size_t(row)]->_levelEndObjects[1]; }
    float RowZ(int row) const { return end->CreatedLevelEnds()[size_t(row)]->transform().position().z; }
    // Shots from just before the row, in the middle lane.
    void ShootRow(int row, float power) { ShootAndWait(power, {0, 0.7f, RowZ(row) - 2.5f}, 0.15f); }

    FakeIncome income;
    FakePets pets;
    LevelEnd* end = nullptr;
    Game::LevelEndRewardArea* area = nullptr;
};

TEST_F(LevelEndTest, RowsAreLabelledAndSpacedAndRebuiltAfterTheNextLevelClick) {
    Build({{10, 20, 30}});
    // The second round proves that clearing leaves nothing behind: labels, counts and positions
    // must come out the same.
    for (int round = 0; round < 2; ++round) {
        Create();
        ASSERT_EQ(end->CreatedLevelEnds().size(), 3u);
        EXPECT_EQ(Labels(), (std::vector<std::string>{"X1", "X2", "X3"}));
        for (int i = 0; i < 3; ++i) {
            // With an offset of 6 the rows stand at z = 20, 26 and 32.
            EXPECT_FLOAT_EQ(RowZ(i), kEndZ + 6.f * float(i));
            EXPECT_FLOAT_EQ(end->CreatedLevelEnds()[size_t(i)]->CountValue(), 10.f * float(i + 1));
        }
        EXPECT_EQ(Middle(2)->_countText->text(), "30");
        const engine::Vector3 a = end->_rewardArea->transform().position();
        // The area follows one row step after the last row plus its own offset: 20 + 18 + 4 = 42.
        EXPECT_FLOAT_EQ(a.z, kEndZ + 3 * 6 + 4);
        EXPECT_FLOAT_EQ(a.y, -1.5f);
        bus.Fire<Trellan::OnNextLevelButtonClickedSignal>();
        Frames(1);
        EXPECT_TRUE(end->CreatedLevelEnds().empty());
        // If the offset were kept, the next round's rows would start behind the old ones.
        EXPECT_FLOAT_EQ(end->CurrentZOffset(), 0);
    }
}

TEST_F(LevelEndTest, LayoutFollowsTheLevelEndPetsWon) {
    // The layouts differ in length, so the row count alone tells which one was used.
    Build({{1}, {2, 2}, {3, 3, 3}});
    const struct {
        int won;
        size_t rows;
    } cases[] = {{0, 1}, {2, 3}, {5, 3}, {-1, 1}};
    // The number of pets won picks the layout and is clamped at both ends: 5 uses the last one and
    // -1 the first.
    for (const auto& c : cases) {
        pets.won = c.won;
        Create();
        EXPECT_EQ(end->CreatedLevelEnds().size(), c.rows) << c.won << " won";
        bus.Fire<Trellan::OnRetryLevelButtonClickedSignal>();
        Frames(1);
    }
}

TEST_F(LevelEndTest, BlockBreaksOnTheThirdHitAndItsMoneyFollowsTheIncomeUpgrade) {
    income.value = 0.4f;
    Build({{10, 10}});
    Create();
    Game::LevelEndObject* block = Middle(0);
    Game::LevelEndMoney* cash = block->_levelEndMoney;
    EXPECT_FLOAT_EQ(cash->RewardedMoney(), 7) << "5 + 5 x 0.4";
    // Goes through the listener, so money already lying in a block is revalued: 5 + 5 x 0.5 = 7.5.
    income.Upgrade(0.5f);
    EXPECT_FLOAT_EQ(cash->RewardedMoney(), 7.5f);

    // Each shot takes its power off the count: 10, 6, 2, and the third one breaks the block.
    ShootRow(0, 4);
    EXPECT_EQ(block->_countText->text(), "6");
    ShootRow(0, 4);
    EXPECT_EQ(block->_countText->text(), "2");
    EXPECT_FALSE(block->Broken());
    ShootRow(0, 4);
    EXPECT_TRUE(block->Broken());
    EXPECT_EQ(block->gameObject().tag(), "Untagged");
    // Gives the freed money time to come to rest just above the road.
    Seconds(1.f);
    EXPECT_NEAR(cash->transform().position().y, 0.15f, 1e-3f);

    const float before = currency->Get(Trellan::CurrencyType::Money);
    player->transform().SetPosition({0, 0, RowZ(0) - 0.3f});
    Seconds(0.5f);
    EXPECT_NEAR(currency->Get(Trellan::CurrencyType::Money) - before, 7.5f, 1e-4f);
}

TEST_F(LevelEndTest, RunningIntoAStandingRowEndsTheRunAndMarksTheRowBefore) {
    FakeFever fever;
    Build({{5, 5, 5, 5}}, &fever);
    Create();
    gm.ChangeState(Trellan::GameState::Game);
    // Breaking the middle blocks of rows 0 and 1 opens the lane at x = 0, so row 2 is the first
    // one the player runs into. The best row is the last one passed, 2 - 1 = 1.
    ShootRow(0, 50);
    ShootRow(1, 50);
    Walk(0, kEndZ - 3, RowZ(2) + 0.5f);
    EXPECT_EQ(fever.rows, std::vector<int>{2});
    EXPECT_EQ(engine::PlayerPrefs::GetInt(LevelEnd::kHighScoreKey, -1), 1);
    EXPECT_EQ(end->HighScoreIndex(), 1);
    EXPECT_TRUE(end->_highScore->activeSelf());
    EXPECT_EQ(end->_highScore->transform().parent(), end->CreatedLevelEnds()[1]->HighScoreTransform());

    // That trigger no longer listens, until a revive completes.
    Park();
    Frames(2);
    // Starts between rows 1 and 2, at z = 28, and runs into the same row again.
    Walk(0, RowZ(1) + 2, RowZ(2) + 0.5f);
    EXPECT_EQ(fever.rows.size(), 1u);
    bus.Fire<Trellan::FeverReviveCompleteSignal>();
    Park();
    Frames(2);
    Walk(0, RowZ(1) + 2, RowZ(2) + 0.5f);
    EXPECT_EQ(fever.rows, (std::vector<int>{2, 2}));

    // Next level: running into the front row records -1, which never lowers the best.
    bus.Fire<Trellan::OnNextLevelButtonClickedSignal>();
    Frames(1);
    Park();
    Create();
    Walk(0, kEndZ - 3, kEndZ + 0.5f);
    EXPECT_EQ(fever.rows.back(), 0);
    // The fallback of -1 equals what the front row would record, so a missing or lowered entry
    // can't pass for 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(LevelEnd::kHighScoreKey, -1), 1);
    EXPECT_EQ(end->_highScore->transform().parent(), end->CreatedLevelEnds()[1]->HighScoreTransform())
        << "the marker is shown again on the new rows";
}

TEST_F(LevelEndTest, ClearedLinesLetThePlayerThroughToTheNextStandingRow) {
    FakeFever fever;
    Build({{5, 5, 5}}, &fever);
    Create();
    // Collected before DestroyLine, which empties the part's lists and would leave no way to reach
    // the blocks.
    std::vector<engine::Ref<engine::GameObject>> cleared;
    for (int row : {0, 1}) {
        LevelEndPart* part = end->CreatedLevelEnds()[size_t(row)];
        for (Game::LevelEndObject* o : part->_levelEndObjects) cleared.emplace_back(&o->gameObject());
        part->DestroyLine();
        EXPECT_TRUE(part->_levelEndObjects.empty());
        EXPECT_TRUE(part->_triggerListeners.empty());
    }
    for (const auto& o : cleared) EXPECT_FALSE(o.Get()->activeSelf());
    Walk(0, kEndZ - 3, RowZ(2) + 0.5f);
    EXPECT_EQ(fever.rows, std::vector<int>{2});
}

TEST_F(LevelEndTest, WithoutTheReviveReachingARowCompletesTheLevel) {
    // No fever mode is passed, so hitting the front row ends the game state directly.
    Build({{5, 5}});
    Create();
    gm.ChangeState(Trellan::GameState::Game);
    Walk(0, kEndZ - 3, kEndZ + 0.5f);
    EXPECT_EQ(gm.GetState(), Trellan::GameState::End);
}

TEST_F(LevelEndTest, CalendarLevelSwitchesTheRowsOffButThePetViewRefreshes) {
    Build({{5, 5}});
    engine::GameObject* view = rt->CreateObject("PetView");
    // Starts hidden, so the last check shows that the area switched it on even though the level
    // end itself is off.
    view->SetActive(false);
    area->_petList.push_back({PetTypes::LR02, view});
    pets.hasCurrent = true;
    pets.current = PetTypes::LR02;
    Create(/*calendar=*/true);
    EXPECT_FALSE(end->gameObject().activeSelf());
    EXPECT_TRUE(end->CreatedLevelEnds().empty());
    ASSERT_NE(area->ActivePet(), nullptr);
    EXPECT_TRUE(view->activeSelf());
}

TEST_F(LevelEndTest, RewardAreaCompletesTheLevelOrOffersTheShownPet) {
    FakePopup popup;
    // The case without a pet runs first, because both passes share one popup and its callback has
    // to be still empty then.
    for (bool withPet : {false, true}) {
        // One layout with no rows, so nothing stands between the player and the reward area.
        Build({{}});
        pets.hasCurrent = withPet;
        pets.current = PetTypes::SP1;
        engine::GameObject* view = rt->CreateObject("PetView");
        area->_petList.push_back({PetTypes::SP1, view});
        area->_claimPopUp = &popup;
        Create();
        gm.ChangeState(Trellan::GameState::Game);
        const float z = end->_rewardArea->transform().position().z;
        Walk(0, z - 3, z);
        if (!withPet) {
            EXPECT_EQ(gm.GetState(), Trellan::GameState::End);
            EXPECT_FALSE(popup.onHide);
        } else {
            EXPECT_EQ(gm.GetState(), Trellan::GameState::Pause);
            ASSERT_TRUE(popup.onHide);
            // The pet counts as claimed once the popup has closed, so the callback is run before
            // the check.
            popup.onHide();
            EXPECT_EQ(pets.claimed, std::vector<PetTypes>{PetTypes::SP1});
        }
        // The old level end is removed before the next pass builds another one, or both would
        // react to the same signals.
        engine::Destroy(&end->gameObject());
        Park();
        Frames(1);
    }
}

} // namespace
