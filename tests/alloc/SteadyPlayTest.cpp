// Every shipped ordinary level played whole, headless, steered by a weaving finger:
// once the run is in steady play (after its first three seconds, when pools, lists
// and tween slots have their size) frames allocate on the game's thread at most a
// rare block (a list reaching a size it never had), never one every frame or every
// few frames, up to the frame that completes the level (which opens the panel).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/alloc/CountingNew.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace {

class SteadyPlay : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        rt = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*rt);
        app->Start(Trellan::GameApp::GameSceneIndex);
        rt->Step(playertest::RunDriver::kDt);
        auto& bus = app->project().Bus();
        bus.Subscribe<Trellan::OnLevelCompletedSignal>([this] { done = true; });
        bus.Subscribe<Trellan::OnLevelFailedSignal>([this] { done = true; });
        app->project().GetContainer().Resolve<Trellan::LevelManager>().LoadLevel(GetParam());
        rt->RunFrames(3, playertest::RunDriver::kDt);
    }
    void TearDown() override {
        app.reset();
        rt.reset();
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }

    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<Trellan::GameApp> app;
    bool done = false;
};

TEST_P(SteadyPlay, FramesAllocateAtMostARareBlock) {
    playertest::RunDriver driver(*rt);
    ASSERT_TRUE(driver.Start());
    const auto weave = playertest::Weave(1.5f, 120);
    driver.Run(180, weave, [&] { return done; });
    ASSERT_FALSE(done) << "the level ended while warming up";
    long long steady = 0;
    int frames = 0, worstFrame = -1;
    long long worst = 0;
    while (!done && frames < 60 * 90) {
        const long long before = alloctest::ThreadAllocations();
        driver.Run(1, weave);
        const long long n = alloctest::ThreadAllocations() - before;
        if (done) break; // the completing frame
        ++frames;
        steady += n;
        if (n > worst) worst = n, worstFrame = driver.report().frames;
    }
    EXPECT_TRUE(done) << "the level ends within its budget";
    EXPECT_GT(frames, 300);
    // At most one block in twenty frames: one every frame, or every few, fails.
    EXPECT_LE(steady * 20, frames) << steady << " over " << frames << " steady frames; the most, " << worst
                                   << ", at frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyPlay, testing::Range(1, 31),
                         [](const testing::TestParamInfo<int>& i) { return "Level_" + std::to_string(i.param); });

} // namespace
