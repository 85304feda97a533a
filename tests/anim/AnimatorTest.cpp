/*
 * Checks the Animator's state machine: triggers, exit times, speeds, clip events, layers, direct
 * jumps and resets. Most tests share a fixture that puts a box-like controller on one object and
 * ticks the animator by hand, so each expected time follows from tick count, step and clip length.
 * The tick that takes a transition leaves the new state at time 0, which is why many sums count
 * one tick less. Only the frame loop test advances time through the Runtime.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Shaped like the game's boxes and figures: triggers into one-pass clips, a bool
// run loop with a speed parameter, and a second layer that starts switched off.
std::shared_ptr<AnimatorController> BoxController() {
    auto c = std::make_shared<AnimatorController>("box");
    // The defaults matter: the deactivation test expects Mode to return to 2, and Run plays at its
    // plain speed while AnimationSpeed is 1.
    c->AddTrigger("Idle").AddTrigger("Open").AddTrigger("Death").AddFloat("AnimationSpeed", 1.f).AddBool("Run").AddInt(
        "Mode", 2);
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 1.f, true);
    // Event times are fractions of the clip, so this one falls at its end, 0.5 s in, where the
    // exit transition to Idle also becomes due.
    base.AddState("Open", 0.5f).AddEvent(1.f, "EventOpenedBox");
    base.AddState("Run", 0.8f, true).SetSpeedParameter("AnimationSpeed").AddEvent(0.5f, "Step");
    base.AddState("Death", 0.4f);
    base.AddTransition("Any", "Idle").If("Idle");
    base.AddTransition("Any", "Death").If("Death").NoSelf();
    base.AddTransition("Idle", "Open").If("Open");
    base.AddTransition("Open", "Idle").ExitTime(1.f);
    base.AddTransition("Idle", "Run").If("Run");
    base.AddTransition("Run", "Idle").IfNot("Run");
    auto& upper = c->AddLayer("Upper", 0.f);
    upper.AddState("Wave", 1.f, true).AddEvent(0.25f, "Wave");
    return c;
}

// Members are built in declaration order, so the Runtime exists before the object and the object
// before its Animator.
struct AnimatorTest : ::testing::Test {
    Runtime rt;
    GameObject* go = CreateObject("box");
    Animator* anim = go->AddComponent<Animator>(BoxController());

    std::string State(int layer = 0) const { return std::string(anim->GetCurrentAnimatorStateInfo(layer).name); }
    float Time0() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    void Ticks(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) anim->Tick(dt);
    }
    // Returns an index for Fired. The listener shares ownership of its counter, so the count stays
    // valid when the vector grows.
    int Count(const char* event) {
        auto n = std::make_shared<int>(0);
        anim->AddEventListener(event, [n](const AnimationEvent&) { ++*n; });
        counters.push_back(n);
        return int(counters.size()) - 1;
    }
    int Fired(int counter) const { return *counters[size_t(counter)]; }
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(AnimatorTest, TriggerTakesItsTransitionAndIsUsedUp) {
    const int opened = Count("EventOpenedBox");
    EXPECT_EQ(State(), "Idle");
    anim->SetTrigger("Open");
    EXPECT_TRUE(anim->IsTriggerSet(Animator::StringToHash("Open")));
    anim->Tick(0.1f);
    EXPECT_EQ(State(), "Open");
    // The tick that takes the transition does not also advance the new clip.
    EXPECT_EQ(Time0(), 0.f);
    EXPECT_FALSE(anim->IsTriggerSet(Animator::StringToHash("Open")));
    Ticks(4); // 0.4 s of a 0.5 s clip
    EXPECT_EQ(State(), "Open");
    EXPECT_NEAR(Time0(), 0.8f, 1e-5f);
    EXPECT_EQ(Fired(opened), 0);
    anim->Tick(0.1f); // reaches the end: the event, then the exit transition
    EXPECT_EQ(Fired(opened), 1);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatUsesIt) {
    anim->SetBool("Run", true);
    anim->Tick(0.1f);
    ASSERT_EQ(State(), "Run");
    anim->SetTrigger("Open"); // no way to Open from Run: the trigger stays set
    Ticks(3);
    EXPECT_EQ(State(), "Run");
    anim->SetBool("Run", false);
    // One tick takes one transition: this one goes from Run to Idle, and the waiting Open trigger
    // is used on the next.
    anim->Tick(0.1f);
    EXPECT_EQ(State(), "Idle");
    anim->Tick(0.1f);
    EXPECT_EQ(State(), "Open");

    // A reset trigger is gone.
    anim->SetTrigger("Idle");
    anim->Tick(0.1f);
    ASSERT_EQ(State(), "Idle");
    anim->SetTrigger("Open");
    anim->ResetTrigger("Open");
    anim->Tick(0.1f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionRespectsNoSelf) {
    anim->SetTrigger("Death");
    Ticks(3);
    ASSERT_EQ(State(), "Death");
    // The first tick enters Death at 0 and the other two add 0.2 s of a 0.4 s clip.
    EXPECT_NEAR(Time0(), 0.5f, 1e-5f);
    anim->SetTrigger("Death");
    anim->Tick(0.1f);
    EXPECT_EQ(State(), "Death");
    EXPECT_NEAR(Time0(), 0.75f, 1e-5f) << "not restarted";
    // The blocked transition did not use the trigger up, so it is still set.
    EXPECT_TRUE(anim->IsTriggerSet(Animator::StringToHash("Death")));
}

TEST_F(AnimatorTest, NormalizedTimeFollowsSpeeds) {
    struct Case {
        float speedParameter, animatorSpeed, expected;
    } cases[] = {
        {1.f, 1.f, 0.5f},   // 0.4 s of a 0.8 s loop
        {0.f, 1.f, 0.f},    // a stopped clip
        {2.f, 1.f, 1.f},    // counts on past one loop
        {3.f, 1.f, 1.5f},
        {1.f, 0.5f, 0.25f}, // the animator's own speed multiplies in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedParameter);
        // Returns the animator to Idle, so no row inherits the state or time of the one before.
        anim->Rebind();
        anim->SetSpeed(c.animatorSpeed);
        anim->SetFloat("AnimationSpeed", c.speedParameter);
        anim->SetBool("Run", true);
        // A zero step takes the transition without adding time, so the four ticks that follow
        // count in full: 0.4 s at speed 2 over a 0.8 s clip gives 1.0.
        anim->Tick(0.f);
        ASSERT_EQ(State(), "Run");
        Ticks(4);
        EXPECT_NEAR(Time0(), c.expected, 1e-5f);
        // Reports the state's parameter alone; in the last row it is 1 although the animator runs
        // at 0.5.
        EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).speedMultiplier, c.speedParameter, 1e-6f);
    }
    // A one-pass clip holds its end while its time keeps counting.
    anim->SetSpeed(1.f);
    anim->Play("Death", 0, 0.f);
    // One second over a 0.4 s clip gives 2.5.
    Ticks(10);
    EXPECT_NEAR(Time0(), 2.5f, 1e-5f);
}

// The clip lasts 1 s, so event times read as seconds. The looping rows with small steps stop well
// between two events, e.g. 34 steps end at 3.4, short of the one at 3.5, so float rounding can't
// change the count.
TEST(AnimatorEvents, FireOncePerLoopAtTheirTime) {
    struct Case {
        bool loop;
        float eventTime;
        float dt;
        int steps;
        int expected;
    } cases[] = {
        {true, 0.5f, 0.1f, 34, 3},  // 0.5, 1.5, 2.5
        {true, 0.5f, 2.0f, 1, 2},   // one long frame crosses two loops
        {true, 0.0f, 0.1f, 25, 3},  // at the start, then at each wrap
        {true, 1.0f, 0.1f, 25, 2},
        {false, 0.5f, 0.1f, 35, 1}, // a one-pass clip raises it once
        {false, 1.0f, 0.25f, 8, 1},
        {false, 0.0f, 0.1f, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " at " << c.eventTime << " dt " << c.dt);
        Runtime rt;
        auto ctl = std::make_shared<AnimatorController>();
        ctl->AddLayer("Base").AddState("Clip", 1.f, c.loop).AddEvent(c.eventTime, "Hit");
        auto* anim = CreateObject("a")->AddComponent<Animator>(ctl);
        int fired = 0;
        anim->AddEventListener("Hit", [&](const AnimationEvent& e) {
            EXPECT_EQ(e.functionName, "Hit");
            ++fired;
        });
        for (int i = 0; i < c.steps; ++i) anim->Tick(c.dt);
        EXPECT_EQ(fired, c.expected);
    }
}

TEST_F(AnimatorTest, EventHandlersMayChangeTheAnimator) {
    // A handler that jumps to another state ends the old state's step; one that
    // removes itself is not called again.
    auto ctl = std::make_shared<AnimatorController>();
    auto& base = ctl->AddLayer("Base");
    base.AddState("A", 1.f, true).AddEvent(0.2f, "Jump").AddEvent(0.4f, "Late");
    base.AddState("B", 1.f, true);
    anim->SetController(ctl);
    int late = 0, once = 0;
    anim->AddEventListener("Jump", [&](const AnimationEvent&) { anim->Play("B"); });
    anim->AddEventListener("Late", [&](const AnimationEvent&) { ++late; });
    int id = 0;
    // The handler captures id by reference because its value arrives only when AddEventListener
    // returns; it is read later, when the event fires.
    id = anim->AddEventListener("Jump", [&](const AnimationEvent&) {
        ++once;
        anim->RemoveEventListener(id);
    });
    // One step crosses both 0.2 and 0.4, but the jump to B at 0.2 leaves Late unraised.
    anim->Tick(0.5f);
    EXPECT_EQ(State(), "B");
    EXPECT_EQ(late, 0);
    // Crosses Jump a second time; a handler that was still registered would bring the count to 2.
    anim->Play("A", 0, 0.f);
    anim->Tick(0.5f);
    EXPECT_EQ(once, 1);
}

TEST_F(AnimatorTest, LayerWeightGatesItsEvents) {
    const int waves = Count("Wave");
    EXPECT_EQ(anim->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(anim->GetLayerWeight(1), 0.f);
    Ticks(5);
    EXPECT_EQ(Fired(waves), 0);
    // A layer of weight 0 keeps its clock and only its events are held back: it has passed 0.25
    // without raising Wave.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f, 1e-5f) << "the layer still runs";
    anim->SetLayerWeight(1, 1.f);
    // Runs the layer from 0.5 to 1.5, past the event once, at 1.25. The later ten ticks pass 2.25
    // at weight 0 and add nothing.
    Ticks(10);
    EXPECT_EQ(Fired(waves), 1);
    anim->SetLayerWeight(1, 0.f);
    Ticks(10);
    EXPECT_EQ(Fired(waves), 1);
    anim->SetLayerWeight(0, 0.f); // the base layer always counts fully
    EXPECT_EQ(anim->GetLayerWeight(0), 1.f);
}

TEST_F(AnimatorTest, PlayJumpsToStatesByName) {
    anim->Play("Death", 0, 0.5f);
    AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Death"));
    EXPECT_TRUE(info.IsName("Base.Death"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Death"));
    EXPECT_FLOAT_EQ(info.length, 0.4f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);

    anim->Tick(0.1f);
    anim->Play("Death"); // already playing: carries on
    // The tick added 0.1 s of 0.4 s to the starting 0.5, and Play without a time left that alone.
    // The next call gives a time, so it restarts the clip.
    EXPECT_NEAR(Time0(), 0.75f, 1e-5f);
    anim->Play(Animator::StringToHash("Death"), -1, 0.f);
    EXPECT_EQ(Time0(), 0.f);
    anim->Play("Wave"); // found on the layer that has it
    EXPECT_EQ(State(1), "Wave");

    LogCapture log(LogLevel::Warning);
    anim->Play("Nowhere");
    anim->Play("Nowhere");
    anim->SetFloat("NoSuchParameter", 1.f);
    anim->SetTrigger("AnimationSpeed"); // a float, not a trigger
    // Four bad calls give three warnings, as the repeated state name is reported once. None of
    // them moves the base layer out of Death.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3) << "one warning per bad name";
    EXPECT_EQ(State(), "Death");
}

// Idle lasts 1 s, so normalized time equals seconds: 0.1, then 0.05 at half time scale, then a
// full 0.1 in unscaled time although the scale is still 0.5.
TEST_F(AnimatorTest, FrameLoopAdvancesInScaledOrRealTime) {
    rt.Step(0.1f);
    EXPECT_NEAR(Time0(), 0.1f, 1e-5f);
    Time::SetTimeScale(0.5f);
    rt.Step(0.1f);
    EXPECT_NEAR(Time0(), 0.15f, 1e-5f);
    anim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    rt.Step(0.1f);
    EXPECT_NEAR(Time0(), 0.25f, 1e-5f);
    anim->SetEnabled(false);
    rt.Step(0.1f);
    anim->SetEnabled(true);
    EXPECT_EQ(Time0(), 0.f) << "a disabled animator starts over";
}

// By default, switching the object off and on restores both the starting state and the parameter
// defaults; with keepStateOnDisable both survive.
TEST_F(AnimatorTest, DeactivationResetsUnlessKept) {
    anim->SetInteger("Mode", 7);
    anim->SetTrigger("Death");
    anim->Tick(0.1f);
    ASSERT_EQ(State(), "Death");
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(anim->GetInteger("Mode"), 2);

    anim->keepStateOnDisable = true;
    anim->SetInteger("Mode", 7);
    anim->Play("Death");
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(State(), "Death");
    EXPECT_EQ(anim->GetInteger("Mode"), 7);
}

} // namespace
