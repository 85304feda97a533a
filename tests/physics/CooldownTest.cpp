/*
 * Drives a Cooldown through simulated time and compares the signals it raises with an exact list
 * of event names and times. Timeline subscribes to a cooldown's signals and appends a string per
 * event, while CooldownRun holds that list and the runtime whose 0.1 s frames move the clock. A
 * test watches the cooldown before starting it, so that the start event is caught too, then
 * advances with Seconds and reads the list. Clearing the list does not reset the clock, so later
 * expectations in the same test go on from the time already spent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "kit/components/Cooldown.h"

using namespace engine;
using Trellan::Cooldown;

namespace {

// Records each event with the scaled time it was raised at, in tenths of a second.
struct Timeline {
    std::vector<std::string> events;
    void Watch(Cooldown& c) {
        auto at = [this](const char* what) {
            // Rounds to the nearest tenth: summed frames may give 2.4999 s, which plain truncation
            // would log as 24 instead of 25.
            return [this, what] { events.push_back(std::string(what) + "@" + std::to_string(int(Time::time() * 10 + 0.5f))); };
        };
        c.OnStartSignal += at("start");
        c.OnStopSignal += at("stop");
        c.OnFinishSignal += at("finish");
        c.OnTickSignal += at("tick");
        c.OnRestartSignal += at("restart");
    }
};

struct CooldownRun : ::testing::Test {
    Timeline line;
    Runtime rt;
    // Whole frames only, so times are exact to a tenth: 2.5 s becomes 25 frames.
    void Seconds(float s) { rt.RunFrames(int(s * 10 + 0.5f), 0.1f); }
    using Events = std::vector<std::string>;
};

TEST_F(CooldownRun, TicksEachSecondThenFinishesAndAFinishedOneFinishesAtOnce) {
    Cooldown c(3);
    line.Watch(c);
    Cooldown::Run run = c.Start();
    EXPECT_TRUE(c.isRunning());
    Seconds(4);
    EXPECT_EQ(line.events, (Events{"start@0", "tick@10", "tick@20", "tick@30", "finish@30"}));
    EXPECT_FALSE(c.isRunning());
    EXPECT_TRUE(run.done());
    line.events.clear();
    // The count is still at its full 3, so this Start raises both events before it returns, with
    // no tick between.
    c.Start();
    EXPECT_EQ(line.events, (Events{"start@40", "finish@40"}));
}

TEST_F(CooldownRun, StopKeepsTheCountStartGoesOnRestartCountsFromZero) {
    {
        Cooldown c(3);
        line.Watch(c);
        c.Start();
        Seconds(2.5f);
        // The count stays at 2 but the half second since the last tick is lost: started again at
        // 4.5 s, the next tick needs a full second and comes at 5.5 s.
        c.Stop();
        Seconds(2);
        c.Start();
        Seconds(2);
        EXPECT_EQ(line.events, (Events{"start@0", "tick@10", "tick@20", "stop@25", "start@45", "tick@55", "finish@55"}));
    }
    line.events.clear();
    {
        Cooldown c(3);
        line.Watch(c);
        c.Start();
        Seconds(2.5f);
        // The clock stood at 6.5 s when this block began, so this is 9.0 s. Restarting a running
        // cooldown raises stop, restart and start in that order, then counts three full seconds
        // again.
        c.Restart();
        Seconds(4);
        EXPECT_EQ(line.events, (Events{"start@65", "tick@75", "tick@85", "stop@90", "restart@90", "start@90", "tick@100",
                                       "tick@110", "tick@120", "finish@120"}));
    }
}

TEST_F(CooldownRun, DurationsThatAreNotWholeOrNotPositive) {
    struct Case {
        float duration;
        int ticks;
    };
    // Ticks come on whole seconds until the count reaches the duration, so 2.5 needs a third tick.
    for (Case k : {Case{2.5f, 3}, Case{1, 1}, Case{0, 0}, Case{-2, 0}}) {
        SCOPED_TRACE(k.duration);
        Cooldown c(k.duration);
        int ticks = 0, finishes = 0;
        c.OnTickSignal += [&] { ++ticks; };
        c.OnFinishSignal += [&] { ++finishes; };
        c.Start();
        if (k.duration <= 0) { // at once, inside Start
            EXPECT_EQ(finishes, 1);
        }
        Seconds(5);
        EXPECT_EQ(ticks, k.ticks);
        EXPECT_EQ(finishes, 1);
    }
}

TEST_F(CooldownRun, StopWhenIdleAndStartWhileRunningDoNothing) {
    Cooldown c(2);
    line.Watch(c);
    c.Stop();
    EXPECT_TRUE(line.events.empty());
    c.Start();
    Seconds(0.5f);
    Cooldown::Run second = c.Start();
    EXPECT_TRUE(second.done());
    Seconds(2);
    EXPECT_EQ(line.events, (Events{"start@0", "tick@10", "tick@20", "finish@20"}));
}

// Handlers that stop or restart the run they are called from: the old run must end
// there, with no finish and no second loop counting beside the new one.
TEST_F(CooldownRun, StopOrRestartFromItsOwnTickHandler) {
    {
        Cooldown c(3);
        line.Watch(c);
        int ticks = 0;
        // Added after Watch, so the log shows the tick before the stop it causes.
        c.OnTickSignal += [&] {
            if (++ticks == 2) c.Stop();
        };
        c.Start();
        Seconds(5);
        EXPECT_EQ(line.events, (Events{"start@0", "tick@10", "tick@20", "stop@20"}));
        EXPECT_EQ(c.currentDuration(), 2.f);
        c.Start();
        Seconds(2);
        EXPECT_EQ(line.events.back(), "finish@60"); // one more second: the stopped tick counted
    }
    line.events.clear();
    {
        Cooldown c(2);
        line.Watch(c);
        bool restarted = false;
        c.OnTickSignal += [&] {
            // The flag is set before Restart because the new run ticks through this same handler
            // and would otherwise restart itself at each first tick.
            if (!restarted) restarted = true, c.Restart();
        };
        c.Start();
        Seconds(5);
        EXPECT_EQ(line.events, (Events{"start@70", "tick@80", "stop@80", "restart@80", "start@80", "tick@90",
                                       "tick@100", "finish@100"}));
    }
}

TEST_F(CooldownRun, DestroyedWithAPendingSecondRaisesNothingMore) {
    auto c = std::make_unique<Cooldown>(3);
    line.Watch(*c);
    Cooldown::Run run = c->Start();
    Seconds(1.5f);
    c.reset();
    EXPECT_TRUE(run.done());
    Seconds(3);
    EXPECT_EQ(line.events, (Events{"start@0", "tick@10"}));
}

TEST_F(CooldownRun, ATaskCanAwaitTheRun) {
    Cooldown c(2);
    bool resumed = false;
    // The references are parameters, so the coroutine keeps them itself instead of reaching them
    // through the lambda object.
    auto waiter = [](Cooldown& cd, bool& flag) -> Task {
        co_await cd.Start().Wait();
        flag = true;
    };
    Async::Run(waiter(c, resumed));
    Seconds(1.5f);
    EXPECT_FALSE(resumed);
    Seconds(1);
    EXPECT_TRUE(resumed);
}

} // namespace
