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
