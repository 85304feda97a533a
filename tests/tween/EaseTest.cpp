/*
 * Checks the easing functions and the keyed curve against values worked out by hand and against
 * rules that hold between eases. The ease tests call EaseValue() with times from 0 to 1; those
 * that loop over many eases trace EaseName(), so a failure tells which one broke. The curve tests
 * build an AnimationCurve, by factory or from keys, and read it with Evaluate().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {
// Only the first test walks this list; an ease missing here is not checked at its ends.
constexpr Ease kAll[] = {
    Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
    Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
    Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, Ease::InBack, Ease::OutBack, Ease::InOutBack,
    Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic};
} // namespace

TEST(TweenEase, EveryEaseStartsAtZeroEndsAtOneAndInOutCrossesHalfway) {
    for (Ease e : kAll) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-5);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-5);
        // Picked by name, so the halfway check depends on EaseName() spelling these with InOut in
        // front.
        if (std::string_view(EaseName(e)).starts_with("InOut")) {
            EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-5);
        }
    }
}

TEST(TweenEase, KnownMidValues) {
    struct Case { Ease ease; float t, expected; };
    // For example, InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and InBack at 0.5 is 2.70158 * 0.125 -
    // 1.70158 * 0.25 = -0.0877: it dips below 0 before it rises.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::OutCirc, 0.5f, 0.8660254f},
        // The first elastic swing overshoots: 2^-5 * sin(... ) above 1.
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5);
    }
}

TEST(TweenEase, InIsTheMirrorOfOut) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
                             {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
                             {Ease::InBounce, Ease::OutBounce},   {Ease::InElastic, Ease::OutElastic}};
    for (auto& p : pairs)
        for (float t : {0.1f, 0.33f, 0.5f, 0.8f}) {
            SCOPED_TRACE(EaseName(p[0]));
            // For InQuad at 0.1 the left side is 0.01 and the right side 1 - OutQuad(0.9) = 1 -
            // 0.99.
            EXPECT_NEAR(EaseValue(p[0], t), 1 - EaseValue(p[1], 1 - t), 1e-5);
        }
}

TEST(TweenEase, BackOvershootParameterChangesTheSwing) {
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0), 0.875f, 1e-5); // no overshoot: a cubic
    // An overshoot of 3 gives 1 - 4 * 0.125 + 3 * 0.25 = 1.25, against about 1.088 for the
    // default.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.5f, 3), EaseValue(Ease::OutBack, 0.5f));
}

TEST(TweenCurve, LinearAndHermiteSegmentsAndClampedEnds) {
    AnimationCurve line = AnimationCurve::Linear(0, 2, 2, 6);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 3);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 2);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 6);

    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1); // flat tangents: smoothstep
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.15625. A straight line would give 0.25 here, while at 0.5 the
    // two agree.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6);

    // Keys added out of order are kept sorted; a key at an existing time replaces it.
    AnimationCurve c;
    c.AddKey({1, 10, 0, 0, CurveInterpolation::Linear});
    c.AddKey({0, 0, 0, 0, CurveInterpolation::Linear});
    c.AddKey({2, 0, 0, 0, CurveInterpolation::Linear});
    c.AddKey({1, 4, 0, 0, CurveInterpolation::Linear});
    // The second key at time 1 put 4 in place of 10, so both segments pass 2 midway; the old value
    // would give 5.
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 2);
}

TEST(TweenCurve, HermiteUsesTheTangents) {
    // Slope 1 everywhere through (0,0) and (1,1) is the straight line.
    AnimationCurve c{{0, 0, 1, 1}, {1, 1, 1, 1}};
    // With flat tangents the same two keys would give 0.216 here.
    EXPECT_NEAR(c.Evaluate(0.3f), 0.3f, 1e-6);
    c.SmoothTangents();
    EXPECT_NEAR(c.Evaluate(0.7f), 0.7f, 1e-6);
}
