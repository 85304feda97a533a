// Vibration requests: the kinds reach their bridge calls, the switches silence them,
// and a timed series pulses on the fixed step.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "engine/haptics/Rumble.h"
#include "kit/shell/Signals.h"
#include "tests/support/FeedbackRig.h"

namespace {

using Trellan::HapticType;

class Haptics : public ::testing::Test {
protected:
    Haptics() {
        Trellan::DeclareProjectSignals(bus);
        // Matches the frame length that Step passes, so that tests can count frames as fixed
        // steps.
        rt.time().fixedDeltaTime = 0.02f;
    }
    Trellan::HapticManager& haptics() { return rig.haptics(); }
    const std::vector<HapticType>& calls() { return rig.bridge.calls; }
    // One fixed step per frame.
    void Step() { rt.Step(0.02f); }

    engine::Runtime rt;
    engine::di::SignalBus bus;
    testutil::FeedbackRig rig{bus, rt};
};

TEST_F(Haptics, EachKindReachesTheBridgeCallOfItsName) {
    for (int k = 0; k < Trellan::kHapticTypeCount; ++k) haptics().Vibrate(HapticType(k));
    haptics().Vibrate(HapticType(8)); // outside the kinds: nothing
    haptics().Vibrate(HapticType(-1));
    // Eight calls after ten or more requests would be wrong in either direction, so this also pins
    // the number of kinds to 8: the values 8 and -1 have added nothing.
    ASSERT_EQ(calls().size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(calls()[size_t(k)], HapticType(k));
}

TEST_F(Haptics, SwitchedOffInTheSettingsNothingReachesTheBridge) {
    // Changed after the rig was built, so the manager has to look at the settings on use and not
    // keep a copy from its start.
    rig.settings.Haptics = false;
    haptics().Vibrate(HapticType::Light);
    haptics().Vibrate(HapticType::Heavy, 0.2f, 0);
    // Twelve steps are 0.24 s, longer than the 0.2 s series, so a late pulse would be caught as
    // well.
    for (int i = 0; i < 12; ++i) Step();
    EXPECT_TRUE(calls().empty());
}

TEST_F(Haptics, ATimedSeriesPulsesOnTheSeventhStepAndEverySeventhAfter) {
    haptics().Vibrate(HapticType::Light, 1.f, 0.1f); // step 1 runs at the call
    std::vector<int> pulses;
    // Runs on to step 60, past the end of the series, to catch a pulse that comes too late.
    for (int step = 2; step <= 60; ++step) {
        const size_t before = calls().size();
        Step();
        if (calls().size() > before) pulses.push_back(step);
    }
    // Pulses are 7 steps or 0.14 s apart, although the interval passed is 0.1 s. The next one
    // would fall on step 56, beyond the 50 steps that make up one second.
    EXPECT_EQ(pulses, (std::vector<int>{7, 14, 21, 28, 35, 42, 49}));
    EXPECT_FALSE(haptics().timedRunning()) << "one second of 0.02 s steps has passed";
}

TEST_F(Haptics, ANewSeriesCancelsTheOldAndLastsFromItsOwnStart) {
    haptics().Vibrate(HapticType::Light, 1.f, 0.f);
    for (int i = 0; i < 25; ++i) Step(); // half a second
    // Forgets the pulses of the first series, so that any Light call found later must come from a
    // series that was not cancelled.
    rig.bridge.calls.clear();
    haptics().Vibrate(HapticType::Heavy, 1.f, 0.f);
    int steps = 0;
    // The limit of 200 ends the test even if the series never stops.
    while (haptics().timedRunning() && steps < 200) {
        Step();
        ++steps;
    }
    // One second is 50 steps of 0.02 s. If the new series had inherited the old one's clock, only
    // about 25 would be left.
    EXPECT_NEAR(steps, 50, 1) << "a second of its own";
    EXPECT_EQ(std::count(calls().begin(), calls().end(), HapticType::Light), 0);
    EXPECT_GT(std::count(calls().begin(), calls().end(), HapticType::Heavy), 0);

    haptics().Vibrate(HapticType::Medium, 1.f, 0.f);
    haptics().StopVibrate();
    // Cleared after the stop, because a series already runs its first step inside Vibrate.
    rig.bridge.calls.clear();
    Step();
    EXPECT_TRUE(calls().empty());
}

TEST(RumbleTest, WithoutADeviceNothingIsQueued) {
    engine::Runtime rt;
    auto& rumble = rt.Service<engine::Rumble>();
    EXPECT_FALSE(rumble.deviceOpen());
    const Trellan::HapticPatterns patterns = Trellan::HapticPatterns::Load();
    Trellan::RumbleHapticsBridge bridge(rumble, patterns);
    bridge.Failure();
    // The request is dropped, not stored for a device that might be connected later.
    EXPECT_EQ(rumble.queued(), 0);
    for (int k = 0; k < Trellan::kHapticTypeCount; ++k)
        EXPECT_FALSE(patterns.Of(HapticType(k)).empty()) << Trellan::kHapticTypeNames[k];
    EXPECT_EQ(patterns.Of(HapticType::Failure).size(), 3u);
}

} // namespace
