#include "engine/core/Random.h"
#include "tests/tween/TweenFixture.h"

using namespace engine;
using tween_test::TweenFixture;

namespace {
class TweenTransform : public TweenFixture {
protected:
    // Declared before tr, which is initialised from it; members are set up in order of
    // declaration.
    GameObject* go = CreateObject("target");
    Transform& tr = go->transform();
};

// Offers its values through getter and setter pairs, which the generic tweens use. There is no
// alpha() here, so a fade has to go through the colour.
struct Image : Component {
    Color tint = Color::White();
    float fill = 0;
    Color color() const { return tint; }
    void SetColor(Color c) { tint = c; }
    float fillAmount() const { return fill; }
    void SetFillAmount(float f) { fill = f; }
};
struct Group { // not an engine object: the caller keeps it alive
    float a = 1;
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
};
struct Panel : Component { // a rect transform's position and size, a canvas group's alpha
    Vector2 at{0}, size{100, 100};
    const Vector2& anchoredPosition() const { return at; }
    void SetAnchoredPosition(Vector2 v) { at = v; }
    // Writes one axis, 0 for x and 1 for y, so tweens on the two axes can run together without
    // undoing each other.
    void SetAnchoredPosition(int axis, float v) { at[axis] = v; }
    const Vector2& sizeDelta() const { return size; }
    void SetSizeDelta(Vector2 v) { size = v; }
    float alpha = 1;
};
struct Speaker {
    float v = 1;
    float volume() const { return v; }
    void SetVolume(float x) { v = x; }
};

// Compares each component by itself, so a failure names the axis; it is reported here, not at the
// caller's line.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST_F(TweenTransform, SingleAxisTweensLeaveTheOtherAxesToOthers) {
    GameObject* parent = CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    // With false the child keeps its local position, so it now stands at world x 10 and the move
    // to 12 passes 11 halfway.
    tr.SetParent(&parent->transform(), false);
    Tweens::MoveX(tr, 12, 1).SetEase(Ease::Linear);         // world x
    Tweens::LocalMoveY(tr, 3, 0.5f).SetEase(Ease::Linear);  // local y, at the same time
    Tweens::ScaleZ(tr, 4, 1);
    Run(0.5f);
    ExpectNear(tr.position(), {11, 3, 0});
    // The y tween has ended by now; x moving on must leave y at 3.
    Run(0.5f);
    ExpectNear(tr.position(), {12, 3, 0});
    ExpectNear(tr.localScale(), {1, 1, 4});
}

TEST_F(TweenTransform, SpeedBasedMoveAndRelativeMove) {
    // With a speed base the 5 is units per second, not a duration: the distance to (3, 4, 0) is 5,
    // so the move takes 1 s.
    TweenHandle h = Tweens::Move(tr, {3, 4, 0}, 5).SetSpeedBased().SetEase(Ease::Linear);
    Run(0.5f);
    ExpectNear(tr.position(), {1.5f, 2, 0});
    Run(0.5f);
    EXPECT_FALSE(h.IsActive());
    // Relative to (3, 4, 0), where the first move ended.
    Tweens::LocalMove(tr, {1, 1, 1}, 0.5f).SetRelative();
    Run(0.5f);
    ExpectNear(tr.localPosition(), {4, 5, 1});
}

TEST_F(TweenTransform, JumpHeightAndLanding) {
    struct Case { int jumps; float at; float y; };
    // Each hop is a parabola, 4 * 2 * p * (1 - p) above the ground: 1.5 at a quarter of one jump.
    // With two jumps a quarter of the time is the top of the first hop, and half is the landing
    // between them.
    const Case cases[] = {{1, 0.5f, 2}, {1, 0.25f, 1.5f}, {2, 0.25f, 2}, {2, 0.5f, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps at " << c.at);
        tr.SetLocalPosition({0, 1, 0});
        TweenHandle h = Tweens::LocalJump(tr, {0, 1, -5}, 2, c.jumps, 1).SetEase(Ease::Linear);
        Run(c.at);
        EXPECT_NEAR(tr.localPosition().y, 1 + c.y, 1e-4);
        EXPECT_NEAR(tr.localPosition().z, -5 * c.at, 1e-4);
        // An unfinished jump would go on moving the transform during the next case.
        h.Kill();
    }
}

TEST_F(TweenTransform, PunchesSwingBothWaysAndSettleOnTheStart) {
    tr.SetLocalPosition({1, 2, 3});
    float lo = 1e9f, hi = -1e9f;
    TweenHandle p = Tweens::PunchPosition(tr, {0, 1, 0}, 1, 5, 1).SetEase(Ease::Linear).OnUpdate([&] {
        lo = std::min(lo, tr.localPosition().y);
        hi = std::max(hi, tr.localPosition().y);
    });
    // 64 frames of 1/64 s add up to exactly 1 s in floating point, and they are fine enough to
    // catch the peak of a swing.
    Run(1.f, 1.f / 64);
    ExpectNear(tr.localPosition(), {1, 2, 3}, 1e-6f);
    EXPECT_NEAR(hi, 3, 0.01);   // the first swing reaches the full punch
    EXPECT_LT(lo, 2 - 0.5f);    // elasticity 1 swings well past the start
    EXPECT_FALSE(p.IsActive());

    // One swing, little elasticity: barely dips below the start scale.
    float minScale = 1;
    Tweens::PunchScale(tr, Vector3(0.1f), 0.4f, 1, 0.1f).OnUpdate([&] { minScale = std::min(minScale, tr.localScale().x); });
    Run(0.5f, 1.f / 64);
    ExpectNear(tr.localScale(), Vector3(1), 1e-6f);
    // The dip may be at most the elasticity's share of the punch: 0.1 * 0.1 = 0.01.
    EXPECT_GT(minScale, 1 - 0.1f * 0.1f - 1e-4f);

    Tweens::PunchRotation(tr, {0, 0, 30}, 0.5f);
    Run(0.5f);
    EXPECT_NEAR(glm::angle(tr.localRotation()), 0, 1e-3);
}

TEST_F(TweenTransform, ShakesStayWithinStrengthEndOnTheStartAndRepeatWithTheSeed) {
    auto shake = [&] {
        tr.SetLocalPosition({0, 0, 0});
        // Seeding again before each run makes the random directions repeat, so the two lists of
        // positions can be compared exactly.
        rt.Service<Random>().Seed(7);
        std::vector<Vector3> seen;
        float maxLen = 0;
        Tweens::ShakePosition(tr, 0.5f, 0.2f, 10, 90).SetEase(Ease::Linear).OnUpdate([&] {
            seen.push_back(tr.localPosition());
            maxLen = std::max(maxLen, glm::length(tr.localPosition()));
        });
        Run(0.5f, 1.f / 60);
        EXPECT_LE(maxLen, 0.2f + 1e-5f);
        // Guards against a shake that never moves, which would pass the other checks.
        EXPECT_GT(maxLen, 0.02f);
        ExpectNear(tr.localPosition(), Vector3(0), 1e-6f);
        return seen;
    };
    EXPECT_EQ(shake(), shake());

    // A start scale other than 1 shows that the shake returns to the start and not to a fixed
    // value.
    tr.SetLocalScale(Vector3(2));
    Tweens::ShakeScale(tr, 0.25f, 0.1f, 1, 5);
    Tweens::ShakeRotation(tr, 0.25f, Vector3(0, 0, 20));
    Run(0.25f);
    ExpectNear(tr.localScale(), Vector3(2), 1e-6f);
    EXPECT_NEAR(glm::angle(tr.localRotation()), 0, 1e-3);
}

TEST_F(TweenTransform, RotationModes) {
    struct Case { RotateMode mode; Vector3 euler; float halfwayZ; };
    const Case cases[] = {
        {RotateMode::FastBeyond360, {0, 0, 360}, 180}, // a full spin
        {RotateMode::Fast, {0, 0, 360}, 0},            // already there: no move
        {RotateMode::Fast, {0, 0, 270}, 315},          // the short way round, through -45
        {RotateMode::LocalAxisAdd, {0, 0, 180}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        tr.SetLocalRotation(math::Identity());
        Tweens::LocalRotate(tr, c.euler, 1, c.mode).SetEase(Ease::Linear);
        Run(0.5f);
        // The end alone cannot tell the first two cases apart, since 360 and 0 are the same
        // orientation; the halfway angle can.
        EXPECT_NEAR(tr.localEulerAngles().z, c.halfwayZ, 1e-2);
        Run(0.5f);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(glm::abs(glm::dot(tr.localRotation(), math::Euler(c.euler))), 1, 1e-5);
    }
    // Relative beyond 360 adds to the current angles.
    tr.SetLocalEulerAngles({0, 30, 0});
    Tweens::LocalRotate(tr, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
    // A quarter of the turn: 30 + 90 = 120. The full turn ends at 390, which reads as 30.
    Run(0.25f);
    EXPECT_NEAR(tr.localEulerAngles().y, 120, 1e-2);
    Run(0.75f);
    EXPECT_NEAR(tr.localEulerAngles().y, 30, 1e-2);

    tr.SetRotation(math::Identity());
    Tweens::RotateQuaternion(tr, math::Euler(90, 0, 0), 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(tr.eulerAngles().x, 45, 1e-2);
}

TEST_F(TweenTransform, PathsRunAtAnEvenSpeedThroughTheWaypoints) {
    // The path starts where the transform stands, so there are two legs of length 1: half the time
    // reaches the corner, three quarters the middle of the second leg.
    Tweens::Path(tr, {{1, 0, 0}, {1, 1, 0}}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectNear(tr.position(), {1, 0, 0});
    Run(0.25f);
    ExpectNear(tr.position(), {1, 0.5f, 0});
    Run(0.25f);
    ExpectNear(tr.position(), {1, 1, 0});

    tr.SetPosition(Vector3(0));
    float nearest = 1e9f;
    Tweens::LocalPath(tr, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1, PathType::CatmullRom).SetEase(Ease::Linear).OnUpdate([&] {
        nearest = std::min(nearest, glm::length(tr.localPosition() - Vector3(2, 2, 0)));
    });
    // The straight legs alone measure 6, so a frame of 1/200 s covers about 0.03 and some frame
    // comes within roughly half of that of the waypoint. Longer frames could step past it.
    Run(1, 1.f / 200);
    ExpectNear(tr.localPosition(), {0, 2, 0});
    EXPECT_LT(nearest, 0.02f);
}

TEST_F(TweenTransform, GenericShortcutsOnAnythingThatHasTheValue) {
    auto* image = go->AddComponent<Image>();
    Group group;
    Tweens::ToColor(*image, Color(0, 0, 0, 1), 1).SetEase(Ease::Linear);
    Tweens::Fill(*image, 1, 1).SetEase(Ease::Linear);
    Tweens::Fade(group, 0, 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(image->tint.r, 0.5f);
    EXPECT_FLOAT_EQ(image->fill, 0.5f);
    EXPECT_FLOAT_EQ(group.a, 0.5f);
    Tweens::Fade(*image, 0, 0.5f).SetEase(Ease::Linear); // alpha only, the colour goes on
    Run(0.5f);
    EXPECT_FLOAT_EQ(image->tint.r, 0);
    EXPECT_FLOAT_EQ(image->tint.a, 0);
    // The colour and fill tweens took 1 s, and the fade began at 0.5 s and took 0.5 s, so all
    // three are done.
    EXPECT_FALSE(Tweens::IsTweening(image));

    auto* panel = go->AddComponent<Panel>();
    Speaker speaker;
    Tweens::AnchorPosX(*panel, 10, 1).SetEase(Ease::Linear);
    Tweens::AnchorPosY(*panel, -4, 0.5f).SetEase(Ease::Linear);
    Tweens::SizeDelta(*panel, {50, 300}, 1).SetEase(Ease::Linear);
    Tweens::Fade(*panel, 0, 1).SetEase(Ease::Linear);
    Tweens::Volume(speaker, 0, 1).SetEase(Ease::Linear);
    // Halfway, x is 5 and the size goes from (100, 100) to (75, 200); the y tween, half as long,
    // has already ended.
    Run(0.5f);
    EXPECT_EQ(panel->anchoredPosition(), Vector2(5, -4));
    EXPECT_EQ(panel->sizeDelta(), Vector2(75, 200));
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    EXPECT_FLOAT_EQ(speaker.v, 0.5f);
    // Still running on the panel are the x move, the size and the fade; the speaker's tween has
    // another target and does not count.
    EXPECT_EQ(Tweens::Kill(panel), 3);
}

// A retargeted tween starts again from where the transform stands, over its own
// duration, without a new record; one kept after completing plays again.
TEST_F(TweenTransform, ChangeEndValueStartsAgainFromTheCurrentValue) {
    TweenHandle h = Tweens::LocalMoveX(tr, 4, 1).SetEase(Ease::Linear).SetAutoKill(false);
    const size_t pool = Tweens::Manager().poolSize();
    // Halfway to 4, so x is 2. The new end of 0 then gets the full second again, which puts x at 1
    // after another 0.5 s.
    Run(0.5f);
    EXPECT_NEAR(tr.localPosition().x, 2, 1e-4f);
    h.ChangeEndValue({0, 0, 0}); // x only: a single-axis move keeps its axis
    Run(0.5f);
    EXPECT_NEAR(tr.localPosition().x, 1, 1e-4f);
    Run(1);
    EXPECT_NEAR(tr.localPosition().x, 0, 1e-4f);
    EXPECT_TRUE(h.IsComplete());

    // The tween has completed, but auto kill is off, so its handle is still good and a new end
    // sets it playing again.
    h.ChangeEndValue({-2, 0, 0});
    EXPECT_TRUE(h.IsPlaying());
    Run(1);
    EXPECT_NEAR(tr.localPosition().x, -2, 1e-4f);

    TweenHandle spin = Tweens::LocalRotate(tr, {0, 0, 40}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    // The turn stands at 20 degrees and goes to -20 over a fresh second; -20 reads back as 340.
    spin.ChangeEndValue({0, 0, -20});
    Run(1);
    EXPECT_NEAR(tr.localEulerAngles().z, 340, 1e-2f);
    EXPECT_EQ(Tweens::Manager().poolSize(), pool + 1) << "only the rotation took a record";

    TweenHandle punch = Tweens::PunchScale(tr, {1, 1, 1}, 1);
    punch.ChangeEndValue({5, 5, 5}); // punches and shakes keep their own shape
    // Longer than the punch, so it has settled; had the new end been taken up, the scale would not
    // be back at 1.
    Run(1.25f);
    ExpectNear(tr.localScale(), {1, 1, 1});
}
