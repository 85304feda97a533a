// Every shipped ordinary level played whole, headless, steered by a weaving finger:
// once the run is in steady play (after its first three seconds, when pools, lists
// and tween slots have their size) frames allocate on the game's thread at most a
// rare block (a list reaching a size it never had), never one every frame or every
// few frames, up to the frame that completes the level (which opens the panel).
#include <gtest/gtest.h>

#include <string>

#include "tests/alloc/CountingNew.h"
#include "tests/player/RunDriver.h"
#include "tests/support/ShippedLevelRun.h"

namespace {

class SteadyPlay : public testing::TestWithParam<int> {
protected:
    testutil::ShippedLevelRun run{GetParam()};
};

TEST_P(SteadyPlay, FramesAllocateAtMostARareBlock) {
    playertest::RunDriver driver(*run.rt);
    ASSERT_TRUE(driver.Start());
    const auto weave = playertest::Weave(1.5f, 120);
    driver.Run(180, weave, [&] { return run.done; });
    ASSERT_FALSE(run.done) << "the level ended while warming up";
    long long steady = 0;
    int frames = 0, worstFrame = -1;
    long long worst = 0;
    while (!run.done && frames < 60 * 90) {
        const long long before = alloctest::ThreadAllocations();
        driver.Run(1, weave);
        const long long n = alloctest::ThreadAllocations() - before;
        if (run.done) break; // the completing frame
        ++frames;
        steady += n;
        if (n > worst) worst = n, worstFrame = driver.report().frames;
    }
    EXPECT_TRUE(run.done) << "the level ends within its budget";
    EXPECT_GT(frames, 300);
    // At most one block in twenty frames: one every frame, or every few, fails.
    EXPECT_LE(steady * 20, frames) << steady << " over " << frames << " steady frames; the most, " << worst
                                   << ", at frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyPlay, testing::Range(1, 31),
                         [](const testing::TestParamInfo<int>& i) { return "Level_" + std::to_string(i.param); });

} // namespace
