/*
 * Checks what value a tween has at a given time, and how often its callbacks fire, under delays,
 * loops, time scales, speed-based durations and eases. Each test starts tweens on local variables,
 * runs frames and compares with numbers worked out by hand. The fixture's Value() helper sets a
 * linear ease, so progress equals elapsed time over duration unless a test picks another ease.
 * Run() advances in exact quarter seconds, and direct steps are used where the length of a single
 * frame matters.
 */
#include "tests/tween/TweenFixture.h"

using namespace engine;
using tween_test::TweenFixture;

using TweenTiming = TweenFixture;

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndTheEndValueIsExact) {
    float v = 0;
    int completed = 0;
    // Calls Tweens::To directly, since Value() would replace the default ease. Halfway, quadratic
    // ease-out gives 1 - 0.5 * 0.5 = 0.75, hence 7.5.
    TweenHandle h = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f).OnComplete([&] { ++completed; });
    Run(0.5f);
    EXPECT_FLOAT_EQ(v, 7.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    // Frames after the end must not raise completion again.
    Run(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTiming, StartIsReadWhenTheDelayEnds) {
    float v = 0;
    int starts = 0;
    Value(v, 10, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
    Run(0.25f);
    EXPECT_EQ(starts, 0);
    v = 4; // moved by someone else during the delay
    Run(0.5f); // 0.25 s into the tween
    EXPECT_EQ(starts, 1);
    // 0.75 s have passed and 0.5 s of them were delay. From 4 towards 10 a quarter of the way is
    // 5.5; a start read at creation would give 2.5.
    EXPECT_FLOAT_EQ(v, 4 + 6 * 0.25f);
    Run(1);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTiming, LoopTypes) {
    // The float runs from 0 to 10 in 1 s per loop. The step count covers finished loops, the last
    // one included.
    struct Case { LoopType type; int loops; float at; float expected; bool active; int steps; };
    // At 1.25 s the second loop is a quarter done: Restart gives 2.5, Yoyo comes back from 10 to
    // 7.5 and Incremental adds to the first loop's 10 for 12.5. Endless Yoyo at 3.25 s is in its
    // fourth pass, which runs backward, so 7.5 again.
    const Case cases[] = {
        {LoopType::Restart, 2, 0.5f, 5, true, 0},       {LoopType::Restart, 2, 1.25f, 2.5f, true, 1},
        {LoopType::Restart, 2, 2.f, 10, false, 2},      {LoopType::Yoyo, 2, 1.25f, 7.5f, true, 1},
        {LoopType::Yoyo, 2, 2.f, 0, false, 2},          {LoopType::Incremental, 2, 1.25f, 12.5f, true, 1},
        {LoopType::Incremental, 3, 3.f, 30, false, 3},  {LoopType::Yoyo, -1, 3.25f, 7.5f, true, 3},
        {LoopType::Restart, -1, 10.5f, 5, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " x" << c.loops << " at " << c.at);
        float v = 0;
        int steps = 0;
        TweenHandle h = Value(v, 10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        Run(c.at);
        EXPECT_NEAR(v, c.expected, 1e-4);
        EXPECT_EQ(h.IsActive(), c.active);
        EXPECT_EQ(steps, c.steps);
        // Unfinished tweens still refer to this iteration's locals and must be gone before the
        // next case runs frames.
        h.Kill();
    }
}

TEST_F(TweenTiming, OneLongFrameCrossesSeveralLoopsAndEndsOnTheLastValue) {
    float v = 0;
    int steps = 0, completes = 0;
    Value(v, 10, 0.05f).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    // Three loops of 0.05 s need 0.15 s, so this one frame passes them all. Each must still raise
    // its own step, and completion comes once.
    rt.Step(0.25f);
    EXPECT_FLOAT_EQ(v, 10); // odd number of yoyo loops ends at the end value
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTiming, UnscaledTweensRunWhileTimeScaleIsZero) {
    rt.time().timeScale = 0;
    float scaled = 0, unscaled = 0;
    bool called = false;
    Value(scaled, 1, 1);
    // The flag puts the tween on unscaled time; the last argument of DelayedCall below does the
    // same.
    Value(unscaled, 1, 1).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { called = true; }, true);
    Run(1);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(unscaled, 1);
    EXPECT_TRUE(called);
}

TEST_F(TweenTiming, ScaledTimeFollowsTheTimeScale) {
    rt.time().timeScale = 0.5f;
    float v = 0;
    bool called = false;
    Value(v, 1, 1);
    Tweens::DelayedCall(0.75f, [&] { called = true; });
    // One real second is half a scaled second: v is halfway and the call, due at 0.75, is still
    // waiting. Half a second more brings the scaled clock to exactly 0.75.
    Run(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FALSE(called);
    Run(0.5f);
    EXPECT_TRUE(called);
}

TEST_F(TweenTiming, SpeedBasedDurationIsDistanceOverSpeed) {
    float v = 2;
    // With speed-based timing the third argument is a speed and no longer a duration.
    TweenHandle h = Value(v, 12, 5).SetSpeedBased(); // 10 units at 5 per second
    Run(1);
    EXPECT_FLOAT_EQ(v, 7);
    // The duration reported is the derived one, 10 / 5 = 2 s.
    EXPECT_FLOAT_EQ(h.Duration(), 2);
    Run(1);
    EXPECT_FLOAT_EQ(v, 12);
    EXPECT_FALSE(h.IsActive());

    // A fill bar at 1 unit per second: 0.25 -> 1 takes 0.75 s.
    float fill = 0.25f;
    bool done = false;
    Value(fill, 1, 1).SetSpeedBased().OnComplete([&] { done = true; });
    Run(0.5f);
    EXPECT_FLOAT_EQ(fill, 0.75f);
    EXPECT_FALSE(done);
    Run(0.25f);
    EXPECT_TRUE(done);

    // Nothing to cover: completes on its first update.
    float same = 3;
    bool sameDone = false;
    Value(same, 3, 1).SetSpeedBased().OnComplete([&] { sameDone = true; });
    // Zero distance gives zero duration, so even a hundredth of a second is enough.
    rt.Step(0.01f);
    EXPECT_TRUE(sameDone);
}

TEST_F(TweenTiming, ZeroDurationCompletesOnTheFirstUpdateNotInsideTheCall) {
    float v = 0;
    int completes = 0;
    Value(v, 5, 0).OnComplete([&] { ++completes; });
    // Completion waits for a frame, which leaves the caller time to chain callbacks onto the
    // returned handle.
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(v, 0);
    rt.Step(0.01f);
    EXPECT_FLOAT_EQ(v, 5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTiming, RelativeEndAndCurveEase) {
    float v = 3;
    // The 2 is added to the starting 3, so the tween ends at 5.
    Value(v, 2, 1).SetRelative();
    Run(1);
    EXPECT_FLOAT_EQ(v, 5);

    // Up and back down: the curve's value is the progress.
    AnimationCurve upDown = AnimationCurve{{0, 0, 0, 0, CurveInterpolation::Linear},
                                           {0.5f, 1, 0, 0, CurveInterpolation::Linear},
                                           {1, 0, 0, 0, CurveInterpolation::Linear}};
    float w = 0;
    // Over 2 s, the curve peaks at 1 s and v reaches 10. At 1.5 s the curve reads 0.5, giving 5.
    // It ends at 0, so the tween finishes on its start value and not on 10.
    Value(w, 10, 2).SetEase(upDown);
    Run(1);
    EXPECT_FLOAT_EQ(w, 10);
    Run(0.5f);
    EXPECT_FLOAT_EQ(w, 5);
    Run(0.5f);
    EXPECT_FLOAT_EQ(w, 0);
}

TEST_F(TweenTiming, VectorColorAndQuaternionValues) {
    Vector3 p(0);
    Color c = Color::Black();
    Quaternion q = math::Identity();
    Tweens::To([&] { return p; }, [&](Vector3 x) { p = x; }, Vector3(2, 4, 6), 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](Quaternion x) { q = x; }, math::Euler(0, 90, 0), 1.f).SetEase(Ease::Linear);
    // Halfway, each component is midway between its ends: alpha falls from 1 to 0.5, and the
    // rotation has turned 45 of its 90 degrees.
    Run(0.5f);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_NEAR(math::ToEuler(q).y, 45, 1e-3);
}
