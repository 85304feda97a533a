// Every shipped ordinary level played whole, headless, steered by a weaving finger:
// once the run is in steady play (after its first three seconds, when pools, lists
// and tween slots have their size) no frame allocates on the game's thread, up to
// the frame that completes the level (which opens the panel). What play reaches for
// the first time (a list longer than ever, a slot's landing room, a panel's first
// subscriptions) is made with the level or at the run's start instead.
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

TEST_P(SteadyPlay, FramesAllocateNothing) {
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
    EXPECT_EQ(steady, 0) << steady << " blocks over " << frames << " steady frames; the most, " << worst
                         << ", at frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyPlay, testing::Range(1, 31),
                         [](const testing::TestParamInfo<int>& i) { return "Level_" + std::to_string(i.param); });

} // namespace
