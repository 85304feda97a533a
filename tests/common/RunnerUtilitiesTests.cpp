/*
 * Runs tween helpers and an animator helper on a live runtime advanced by hand. The fixture steps
 * in fixed quarter-second frames, so elapsed time is exact and a scale can be predicted at a given
 * moment. The shrink tests follow an object to its end, by deactivation, destruction or removal
 * midway, and check that no tween is left behind.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/common/TweenExtensions.h"

namespace {
using namespace Trellan;
using engine::Vector3;

// Quarter-second frames add up exactly.
struct ShrinkTest : ::testing::Test {
    engine::Runtime rt;
    // The cast drops any remainder, so durations should be multiples of 0.25: 0.5 runs two frames,
    // but 0.6 would also run two.
    void Run(float seconds) { rt.RunFrames(int(seconds / 0.25f), 0.25f); }
};

TEST_F(ShrinkTest, DisableScaleShrinksLinearlyThenDeactivatesWithNoTweenLeft) {
    auto* go = engine::CreateObject("pickup");
    go->transform().SetLocalScale(Vector3(2.f));
    engine::Tweens::MoveY(go->transform(), 10.f, 100.f); // another tween on the same transform
    RunnerUtilities::DisableScale(*go, 1.f);
    Run(0.5f);
    // Halfway through a linear shrink from 2 to 0 the scale is about 1.
    EXPECT_NEAR(go->transform().localScale().x, 1.f, 0.26f);
    EXPECT_TRUE(go->activeSelf());
    Run(1.f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->transform().localScale(), Vector3(0.f));
    // The endless-looking 100 s move started above must be gone too, not just the shrink.
    EXPECT_FALSE(engine::Tweens::IsTweening(&go->transform()));
}

TEST_F(ShrinkTest, DestroyScaleRunsOnScaledTimeAndDestroys) {
    // The Ref turns false once its object is destroyed, so it can be tested afterwards where a raw
    // pointer would dangle.
    engine::Ref<engine::GameObject> go(engine::CreateObject("enemy"));
    RunnerUtilities::DestroyScale(*go, 0.5f);
    rt.time().timeScale = 0;
    Run(2.f);
    // ASSERT, because the lines after it rely on the object having survived 2 s at time scale 0.
    ASSERT_TRUE(go) << "a paused game does not shrink";
    rt.time().timeScale = 1;
    Run(1.f);
    EXPECT_FALSE(go);
}

TEST_F(ShrinkTest, ObjectDestroyedMidwayEndsTheShrinkQuietly) {
    auto* go = engine::CreateObject("gate");
    engine::Ref<engine::GameObject> other(engine::CreateObject("other"));
    RunnerUtilities::DisableScale(*go, 1.f);
    Run(0.5f);
    // Destroyed half a second into a one-second shrink; the remaining frames must not touch the
    // dead object.
    engine::Destroy(go);
    Run(2.f);
    EXPECT_TRUE(other);
    EXPECT_EQ(engine::Tweens::Manager().ActiveCount(), 0);
}

TEST_F(ShrinkTest, BreathPulsesAndReturnsForEver) {
    auto* go = engine::CreateObject("button");
    auto h = TweenExtensions::DOBreath(go->transform(), 0.2f, 1.f);
    Run(1.f);
    EXPECT_NEAR(go->transform().localScale().x, 1.2f, 1e-4f);
    Run(1.f);
    EXPECT_NEAR(go->transform().localScale().y, 1.f, 1e-4f);
    Run(10.5f);
    // A full pulse takes 2 s, one up and one down. At 12.5 s six pulses are over and the seventh
    // is halfway up, so the scale is 1.1.
    EXPECT_NEAR(go->transform().localScale().z, 1.1f, 1e-4f);
    EXPECT_TRUE(h.IsPlaying());
    // The pulse repeats without end, so it has to be stopped through its handle.
    h.Kill();
}

TEST(RunnerUtilities, ResetAllAnimatorTriggersLeavesOtherParameters) {
    engine::Runtime rt;
    auto c = std::make_shared<engine::AnimatorController>("c");
    c->AddTrigger("Open").AddBool("Run").AddTrigger("Death");
    c->AddLayer("Base").AddState("Idle");
    auto* anim = engine::CreateObject("a")->AddComponent<engine::Animator>(c);
    anim->SetTrigger("Open");
    anim->SetTrigger("Death");
    anim->SetBool("Run", true);
    // Confirms the trigger was really set; without this the checks after the reset could pass for
    // nothing.
    ASSERT_TRUE(anim->IsTriggerSet(engine::Animator::StringToHash("Death")));
    RunnerUtilities::ResetAllAnimatorTriggers(*anim);
    EXPECT_FALSE(anim->IsTriggerSet(engine::Animator::StringToHash("Open")));
    EXPECT_FALSE(anim->IsTriggerSet(engine::Animator::StringToHash("Death")));
    EXPECT_TRUE(anim->GetBool("Run"));
}

} // namespace
