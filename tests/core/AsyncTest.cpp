/*
 * Checks timed and awaited work run by the runtime's scheduler: delays, waits and coroutines.
 * Nothing advances until a test steps its Runtime, so each case starts some work, runs a chosen
 * number of frames and then reads flags or counters the work reaches by reference or pointer. Work
 * bound to an owner has to end with that owner and leave nothing pending.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
struct Owner : Component {};

Task CountFrames(int* counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await Async::NextFrame();
        ++*counter;
    }
}

// Awaits another task and then a timer, one after the other: at 0.1 s a frame, two frames bring
// the counter to 2 and five more make up the 0.5 s before 100 is added.
Task Outer(int* counter) {
    co_await CountFrames(counter, 2);
    co_await Async::Seconds(0.5f);
    *counter += 100;
}

Task Throws() {
    co_await Async::NextFrame();
    throw std::runtime_error("boom");
}
} // namespace

TEST(Async, ZeroDelayEndsInTheNextFrameNeverInsideTheCall) {
    Runtime rt;
    bool ran = false;
    Async::Delay(nullptr, 0.f, [&] { ran = true; });
    EXPECT_FALSE(ran);
    rt.Step(1.f / 60);
    EXPECT_TRUE(ran);
}

TEST(Async, ScaledAndRealtimeDelays) {
    Runtime rt;
    // The scaled clock stands still at 0, so the first delay cannot elapse however many frames
    // run.
    rt.time().timeScale = 0;
    bool scaled = false, real = false;
    Async::Delay(nullptr, 1.f, [&] { scaled = true; });
    Async::Delay(nullptr, 1.f, [&] { real = true; }, TimeKind::Realtime);
    rt.RunFrames(61, 1.f / 60);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
}

TEST(Async, CoroutinesChainAndAreCancelledWithTheirOwner) {
    Runtime rt;
    int counter = 0;
    auto* owner = CreateObject("o")->AddComponent<Owner>();
    Async::Run(owner, Outer(&counter));
    rt.RunFrames(2, 0.1f);
    EXPECT_EQ(counter, 2);
    rt.RunFrames(5, 0.1f);
    EXPECT_EQ(counter, 102);

    counter = 0;
    Async::Run(owner, Outer(&counter));
    rt.Step(0.1f);
    EXPECT_EQ(counter, 1);
    Destroy(&owner->gameObject()); // takes effect at the end of the next frame
    rt.RunFrames(10, 0.1f);
    // The frame in which the destruction takes effect still resumes the task once, from 1 to 2;
    // the timer and its +100 are never reached.
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(rt.scheduler().pending(), 0u);
}

// Callback steps die with what they are bound to, a component destroyed alone or with
// its object: a delay, a wait and a while-active delay never run, and none stays pending.
TEST(Async, CallbackStepsEndWithTheirOwner) {
    Runtime rt;
    auto* alone = CreateObject("alone")->AddComponent<Owner>();
    auto* withObject = CreateObject("withObject")->AddComponent<Owner>();
    auto* survivor = CreateObject("survivor")->AddComponent<Owner>();
    int ran = 0, kept = 0;
    bool flag = false;
    for (Owner* owner : {alone, withObject}) {
        Async::Delay(owner, 0.2f, [&] { ++ran; });
        Async::WaitUntil(owner, [&] { return flag; }, [&] { ++ran; });
        Async::DelayWhileActive(owner, 0.2f, [&] { ++ran; });
    }
    Async::Delay(survivor, 0.2f, [&] { ++kept; });
    Destroy(alone);
    Destroy(&withObject->gameObject());
    rt.Step(0.1f);
    // The condition turns true only after both owners have gone, so a wait that outlived them
    // would show in ran.
    flag = true;
    rt.RunFrames(5, 0.1f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(rt.scheduler().pending(), 0u);
}

TEST(Async, DeactivationCancelsOnlyWhenAsked) {
    Runtime rt;
    auto* owner = CreateObject("o")->AddComponent<Owner>();
    int a = 0, b = 0;
    Async::DelayWhileActive(owner, 0.1f, [&] { ++a; });
    Async::Delay(owner, 0.1f, [&] { ++b; });
    owner->gameObject().SetActive(false);
    rt.RunFrames(5, 0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Async, AFaultIsLoggedAndTheLoopGoesOn) {
    Runtime rt;
    LogCapture log(LogLevel::Error);
    int counter = 0;
    Async::Run(Throws());
    Async::Run(CountFrames(&counter, 3));
    // The counting task needs three frames and shares the loop with the one that throws, so
    // reaching 3 shows the exception did not stop the others.
    rt.RunFrames(4);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(counter, 3);
}

TEST(Async, WaitUntilChecksOncePerFrame) {
    Runtime rt;
    bool flag = false, done = false;
    Async::WaitUntil(nullptr, [&] { return flag; }, [&] { done = true; });
    rt.RunFrames(3);
    EXPECT_FALSE(done);
    flag = true;
    rt.Step(0.016f);
    EXPECT_TRUE(done);
}
