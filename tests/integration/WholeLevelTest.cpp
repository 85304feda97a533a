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
#include "game/world/Road.h"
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
// completes the run and pays nothing, so the wallet holds the road money alone.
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
//   at x 0 ([-0.45, 0.45]) meets neither.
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
        {2, -1.25f, 11, {{"RANGE", 42}, {"FIRE RATE", 15}}},
        {2, 1.25f, 12, {{"FIRE RATE", 15}, {"RANGE", 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Level_" + std::to_string(c.level) + " lane " + std::to_string(c.lane));
        TearDown();
        SetUp();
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
    engine::Graphics& g = engine::Graphics::Get();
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
