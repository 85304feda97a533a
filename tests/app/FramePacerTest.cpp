#include <gtest/gtest.h>

#include "app/FramePacer.h"

using app::FramePacer;
using std::chrono::milliseconds;

// Deadlines a period apart hold the rate whatever each frame took; a stall longer
// than a frame starts the schedule again instead of racing to catch up.
TEST(FramePacer, DeadlinesKeepTheRateAndRestartAfterAStall) {
    FramePacer p;
    p.SetTarget(50); // 20 ms
    const FramePacer::Clock::time_point t0{};
    const auto t = [&](int ms) { return t0 + milliseconds(ms) + std::chrono::hours(1); };
    EXPECT_EQ(p.Deadline(t(0)), t(0)) << "the first frame does not wait";
    EXPECT_EQ(p.Deadline(t(5)), t(20)) << "a quick frame waits out its period";
    EXPECT_EQ(p.Deadline(t(30)), t(40)) << "a slow one ends on the next boundary";
    EXPECT_EQ(p.Deadline(t(59)), t(60));
    EXPECT_EQ(p.Deadline(t(200)), t(200)) << "after a stall, from now";
    EXPECT_EQ(p.Deadline(t(201)), t(220));

    p.SetTarget(0);
    EXPECT_EQ(p.target(), 60) << "no target set: the default rate";
    p.SetTarget(-1);
    EXPECT_EQ(p.target(), 60);
}

// A screen that only waits drops to the idle rate once nothing has touched it for a
// while; input, or a screen that no longer only waits, brings the full rate back.
TEST(FramePacer, AWaitingScreenLeftUntouchedRunsAtTheIdleRate) {
    FramePacer p;
    const FramePacer::Clock::time_point t0 = FramePacer::Clock::time_point{} + std::chrono::hours(1);
    const auto after = FramePacer::kIdleAfter;
    p.Note(t0, false, true);
    EXPECT_EQ(p.rate(), 60) << "just shown";
    p.Note(t0 + after - milliseconds(1), false, true);
    EXPECT_FALSE(p.idle());
    p.Note(t0 + after, false, true);
    EXPECT_TRUE(p.idle());
    EXPECT_EQ(p.rate(), FramePacer::kIdleFps);
    const auto first = p.Deadline(t0 + after);
    const auto gap = p.Deadline(t0 + after + milliseconds(1)) - first;
    EXPECT_TRUE(gap > milliseconds(49) && gap < milliseconds(51)) << "paced at the idle rate";

    p.Note(t0 + after * 2, true, true);
    EXPECT_EQ(p.rate(), 60) << "a touch: full rate at once";
    p.Note(t0 + after * 3, false, true);
    EXPECT_TRUE(p.idle()) << "and idle again once untouched";
    p.Note(t0 + after * 3, false, false);
    EXPECT_EQ(p.rate(), 60) << "a screen in play never idles";

    p.SetTarget(15);
    p.Note(t0 + after * 9, false, true);
    EXPECT_EQ(p.rate(), 15) << "a target below the idle rate stands";
}
