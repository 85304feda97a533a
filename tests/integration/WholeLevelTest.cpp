// Every shipped ordinary level played end to end headless, from the start tap to the
// completed announcement, by a finger that steers through the event system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Graphics.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/Guns.h"
#include "game/world/Road.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/money/Money.h"
#include "game/world/levelend/LevelEnd.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/player/RunDriver.h"
#include "tests/support/GameFixture.h"

namespace {

using playertest::RunDriver;

// A level is about 200 m of road; at the player's speed that is well under this.
constexpr int kFrameBudget = 60 * 90;

struct PassedGate {
    std::string title;
    float value;
};

class WholeLevel : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseResources(GR_SOURCE_RESOURCES);
        StartInGameScene();
        Bus().Subscribe<Trellan::OnLevelCompletedSignal>([this] { ++completed; });
        Bus().Subscribe<Trellan::OnLevelFailedSignal>([this] { ++failed; });
        Bus().Subscribe<Trellan::GateValueTransferSignal>(
            [this](const Trellan::GateValueTransferSignal& s) { gates.push_back({s.type, s.change}); });
    }
    void TearDown() override {
        driver.reset();
        GameFixture::TearDown();
    }

    // Builds level `n`, waits for it to stand, then plays it until it completes.
    const playertest::RunReport& Play(int n, const playertest::SteerPolicy& policy) {
        Project<Trellan::LevelManager>().LoadLevel(n);
        Frames(3);
        driver = std::make_unique<RunDriver>(*runtime);
        started = driver->Start();
        return driver->Run(kFrameBudget, policy, [this] { return completed > 0 || failed > 0; });
    }

    float Money() { return Project<Trellan::CurrencyManager>().Get(Trellan::CurrencyType::Money); }

    std::unique_ptr<RunDriver> driver;
    bool started = false;
    int completed = 0, failed = 0;
    std::vector<PassedGate> gates;
};

class EveryOrdinaryLevel : public WholeLevel, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(EveryOrdinaryLevel, IsPlayedFromTheStartTapToTheCompletedPanel) {
    const int n = GetParam();
    const auto& r = Play(n, playertest::Weave(1.5f, 120));
    ASSERT_TRUE(started) << "no player in the game scene";
    EXPECT_EQ(Project<Trellan::LevelManager>().GetActiveLevelIndex(), n);
    EXPECT_EQ(completed, 1) << "Level_" << n << " not completed within " << kFrameBudget << " frames; ran "
                            << r.distance << " m in " << r.frames << " frames";
    EXPECT_EQ(failed, 0);
    EXPECT_GT(r.shots, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryOrdinaryLevel, ::testing::Range(1, 31),
                         [](const auto& p) { return "Level_" + std::to_string(p.param); });

// A finger that holds one lane the whole run, on levels small enough to work out by
// hand what it earns and which gates it drives through.
//
// The player's trigger is 1.2 m wide, a dollar's 0.9 m; a gate covers its half of
// the road. Holding x = -1.25 the player spans [-1.85, -0.65]; holding +1.25,
// [0.65, 1.85]. The reward rows start with blocks of 5 (the first layout: 5 x row),
// which the gun does not break before the player reaches the first row: reaching it
// completes the run and pays nothing, so the wallet holds what the lane meets.
//
// Level_1: gate pairs at z 14 and 174, range on the left, fire rate on the right.
//   Dollars of 5 at x -1.25, -0.42, 0.42, 1.25 (z 74..80 and again z 184..190): the
//   left lane meets -1.25 and -0.42 ([-0.87, 0.03]), the right lane 0.42 and 1.25.
//   The centred platform at z 96 carries four dollars of 5 a quarter turn apart at
//   1.4 m from its hub and turns 30 degrees a second, so when the player arrives it
//   stands well off a quarter turn and two of its dollars lie within a lane's reach
//   (x beyond 0.2 m to that side). Dollars of 10 at x 0 stay out of both lanes.
//   2 x 5 + 2 x 5 + 2 x 5 = 30.
// Level_2: range then fire rate on the left (z 14, 174), fire rate then range on
//   the right. Only the last run of dollars reaches the lanes: left 5 (x -1.25) and
//   6 (x -0.625, [-1.08, -0.18]) = 11; right 6 (x 0.625) and 6 (x 1.25) = 12; the 5
//   at x 0 ([-0.45, 0.45]) meets neither. The left lane also meets the shoot block
//   at (-1.25, 125.2): floor(0.15 x 20) = 3 hit points, shot away long before the
//   player reaches it, so its dollar of 5 rises where the lane runs over it: 16.
// Gates count the shots that hit them, so a positive gate is passed at least at the
// value its file gives it.
TEST_F(WholeLevel, AHeldLaneEarnsTheRoadMoneyInItsLaneAndPassesItsGates) {
    struct Case {
        int level;
        float lane;
        float money;
        std::vector<PassedGate> gates; // title, value in the file
    };
    const std::vector<Case> cases = {
        {1, -1.25f, 30, {{"RANGE", 39}, {"RANGE", 39}}},
        {1, 1.25f, 30, {{"FIRE RATE", 14}, {"FIRE RATE", 15}}},
        {2, -1.25f, 16, {{"RANGE", 42}, {"FIRE RATE", 15}}},
        {2, 1.25f, 12, {{"FIRE RATE", 15}, {"RANGE", 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Level_" + std::to_string(c.level) + " lane " + std::to_string(c.lane));
        TearDown();
        SetUp();
        // The main gun alone: three would break the first reward blocks before the
        // player reaches them, and those pay too.
        auto* hands = runtime->activeScene()->FindObjectOfType<Game::GunCapacityController>(true);
        auto* keeper = runtime->activeScene()->FindObjectOfType<Game::GunEvolveController>(true);
        ASSERT_TRUE(hands && keeper);
        hands->_handsOnAtLevelCreation = false;
        keeper->OnDoubleGunDisable();
        keeper->OnTripleGunDisable();
        completed = failed = 0;
        gates.clear();
        const float before = Money();
        Play(c.level, playertest::Scripted({{0, c.lane}}));
        ASSERT_EQ(completed, 1);
        // The chosen level replaced the one the game started with: its rows start afresh.
        auto* end = runtime->activeScene()->FindObjectOfType<Game::LevelEnd>(true);
        ASSERT_TRUE(end && !end->CreatedLevelEnds().empty());
        EXPECT_FLOAT_EQ(end->CreatedLevelEnds().front()->transform().position().z, Game::RoadLayout::LevelEndZ);
        EXPECT_FLOAT_EQ(Money() - before, c.money);
        ASSERT_EQ(gates.size(), c.gates.size());
        for (size_t i = 0; i < gates.size(); ++i) {
            EXPECT_EQ(gates[i].title, c.gates[i].title) << "gate " << i;
            EXPECT_GE(gates[i].value, c.gates[i].value) << "gate " << i;
        }
    }
}

// A frame of play drawn offscreen: the road, the gun and what stands ahead. Skipped
// without GL. GR_RENDER_TEST_OUT keeps the pictures to look at.
TEST_F(WholeLevel, FramesOfPlayAreDrawn) {
    Project<Trellan::LevelManager>().LoadLevel(1);
    Frames(3);
    driver = std::make_unique<RunDriver>(*runtime);
    ASSERT_TRUE(driver->Start());
    engine::Graphics& g = runtime->Service<engine::Graphics>();
    constexpr int kW = 270, kH = 480;
    g.SetTargetSize({kW, kH});
    engine::OffscreenRenderer off;
    if (std::string error = off.Open(g.assets(), kW, kH); !error.empty()) GTEST_SKIP() << error;
    for (int shot : {1, 2, 3}) {
        driver->Run(400, playertest::Weave(1.2f, 150), [this] { return completed > 0; });
        g.BuildFrame();
        engine::Image img;
        ASSERT_TRUE(off.Capture(g.frame(), img));
        ASSERT_EQ(img.width, kW);
        // The road fills the lower middle; the sky stands above its far end.
        auto at = [&](int x, int y) { return &img.pixels[size_t(4 * (y * img.width + x))]; };
        const uint8_t* road = at(kW / 2, kH * 9 / 10);
        const uint8_t* sky = at(4, kH / 8);
        EXPECT_FALSE(road[0] == sky[0] && road[1] == sky[1] && road[2] == sky[2]) << "frame " << shot;
        if (const char* out = std::getenv("GR_RENDER_TEST_OUT"))
            engine::WritePng(img, std::string(out) + "/level_play_" + std::to_string(shot) + ".png");
    }
}

// The enemies of Level_17 against a held lane, worked out by hand. Every dollar
// inside an enemy's template is the default 5.
//
// At level 17 the shoot blocks' table gives a full block 80 hit points, so the two
// blocks at z 133.3 have floor(0.29 x 80) = 23 (x -1.25) and floor(0.28 x 80) = 22
// (x 1.25): less than the gun deals to the block in its lane over the 24 m of its
// range, which sinks band by band and is gone, letting its dollar go; the other
// block stands. The barrel of 4 hit points at (-1.25, 93.7) and the gunman of 4 at
// (1.25, 95.7) stand one in each lane.
// Left lane: the shots take the barrel to 0 and it explodes; its blast (2.5 m about
// it, x up to 1.25) reaches the gunman, whose body spans x 0.8 to 1.7, with its
// damage of 10 > 4: the gunman dies, fires one EnemyKilledSignal and drops its
// dollar. 5 + 5 = 10.
// Right lane: the shots kill the gunman in the lane (one signal, its dollar); no
// shot reaches the barrel, which stays whole. 5 + 5 = 10.
TEST_F(WholeLevel, TheEnemiesOfLevel17DropTheMoneyWorkedOutByHand) {
    struct Case {
        float lane;
        bool barrelExploded;
        std::vector<bool> blocksGone; // left, right
        float dropped;                // dollars the enemies let go
        int kills;
    };
    const Case cases[] = {
        {-1.25f, true, {true, false}, 10, 1},
        {1.25f, false, {false, true}, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lane " + std::to_string(c.lane));
        TearDown();
        SetUp();
        completed = failed = 0;
        int kills = 0;
        [[maybe_unused]] auto sub = Bus().Subscribe<Trellan::EnemyKilledSignal>([&kills] { ++kills; });
        Project<Trellan::LevelManager>().LoadLevel(17);
        Frames(3);
        engine::GameObject* root = Project<Trellan::LevelManager>().GetActiveLevelGameObject();
        ASSERT_NE(root, nullptr);
        auto* gunman = root->GetComponentInChildren<Game::EnemyGunman>(true);
        auto* barrel = root->GetComponentInChildren<Game::ExplosiveBarrel>(true);
        std::vector<Game::ShootBlock*> blocks;
        root->GetComponentsInChildren(blocks, true);
        ASSERT_TRUE(gunman && barrel);
        ASSERT_EQ(blocks.size(), 2u);
        ASSERT_LT(blocks[0]->transform().position().x, blocks[1]->transform().position().x);
        // The dollars waiting inside; once dropped the player may take them (and they go).
        ASSERT_TRUE(gunman->_money && blocks[0]->_money && blocks[1]->_money);
        const float gunmanDollar = gunman->_money->RewardedMoney();
        const float blockDollars[] = {blocks[0]->_money->RewardedMoney(), blocks[1]->_money->RewardedMoney()};
        driver = std::make_unique<RunDriver>(*runtime);
        ASSERT_TRUE(driver->Start());
        driver->Run(kFrameBudget, playertest::Scripted({{0, c.lane}}), [this] { return completed > 0 || failed > 0; });
        ASSERT_EQ(completed, 1);

        EXPECT_TRUE(gunman->IsDead());
        EXPECT_EQ(gunman->CurrentHP(), 0);
        EXPECT_EQ(barrel->Exploded(), c.barrelExploded);
        float dropped = gunman->IsDead() ? gunmanDollar : 0.f;
        const int hp[] = {23, 22};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(blocks[i]->TotalHP(), hp[i]);
            EXPECT_EQ(blocks[i]->Gone(), c.blocksGone[i]) << "block " << i;
            if (blocks[i]->Gone()) dropped += blockDollars[i];
        }
        EXPECT_FLOAT_EQ(dropped, c.dropped);
        EXPECT_EQ(kills, c.kills);
    }
}

// A first-time player who steers at the gunmen downs one in the first level that
// has them and in the last, where they stand early, before the gun has grown.
TEST_F(WholeLevel, AFirstTimePlayerAimingAtTheGunmenDownsSome) {
    for (int n : {3, 30}) {
        SCOPED_TRACE("Level_" + std::to_string(n));
        TearDown();
        SetUp();
        completed = failed = 0;
        int kills = 0;
        [[maybe_unused]] auto sub = Bus().Subscribe<Trellan::EnemyKilledSignal>([&kills] { ++kills; });
        Play(n, playertest::ChaseNearest<Game::EnemyGunman>(*runtime));
        EXPECT_EQ(completed, 1);
        EXPECT_GE(kills, 1);
    }
}
