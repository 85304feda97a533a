// Steering by dragging: scripted mouse drags go through the input queue and the
// UI's event system exactly as window events do.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/player/PlayerInput.h"
#include "kit/shell/Signals.h"
#include "tests/player/PlayerTestSupport.h"

using namespace Trellan;
using engine::Vector2;

namespace {

// Presses, moves and releases a scripted mouse and compares two values: the steering target, which
// the drag moves directly, and the player's x, which glides after it. Both stay within 1.85 of the
// centre. Each mouse step also advances the game, so a check right after it sees that step's
// result. Settings are changed on a copy of the swipe data and take effect only when the copy is
// set back.
class Steering : public playertest::PlayerScene {
protected:
    Game::PlayerSwipe& Swipe() { return *Player().PlayerSwipe(); }
    engine::Transform& Gun() { return *Player().transform().Find("GunRoot"); }
    engine::Transform& Pet() { return *Player().transform().Find("PetFollower"); }
    // Press at `from`, move `dx` pixels a frame for `frames` frames, stay pressed.
    void PressAndSweep(Vector2 from, float dx, int frames) {
        mouse->Press(from);
        for (int i = 0; i < frames; ++i) mouse->MoveTo(mouse->position() + Vector2(dx, 0));
    }
    // Brings the angle into a signed range, so 330 reads as -30 and a tilt to either side can be
    // compared with a plain tolerance.
    float Tilt() {
        float z = Gun().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    const float limit = 1.85f;
};

} // namespace

TEST_F(Steering, ADragMovesThePlayerTowardsItsTargetAndNeverPastTheLimits) {
    StartRun();
    PressAndSweep(screenCentre, 4, 20);
    const float x = Pos().x;
    EXPECT_GT(x, 0.1f);
    // Per frame: target += fixed step x 0.5 x 4 px; x closes 8/60 of the gap.
    EXPECT_LT(x, Swipe().Target()) << "the player glides, it does not jump to the target";

    // Sweeps right, hard left, then hard right, checking after every step because an overshoot of
    // a single frame could be gone by the end. The last sweep leaves the target on the right limit
    // for the check that follows.
    for (float dx : {60.f, -400.f, 400.f}) {
        SCOPED_TRACE(dx);
        for (int i = 0; i < 40; ++i) {
            mouse->MoveTo(mouse->position() + Vector2(dx, 0));
            ASSERT_LE(std::fabs(Pos().x), limit + 1e-5f);
            ASSERT_LE(std::fabs(Swipe().Target()), limit + 1e-5f);
        }
    }
    EXPECT_FLOAT_EQ(Swipe().Target(), limit);

    // Held at the right limit, one step back moves the player at once.
    for (int i = 0; i < 200; ++i) mouse->MoveTo(mouse->position() + Vector2(50, 0));
    const float atLimit = Pos().x;
    // The finger has just gone 200 x 50 = 10,000 pixels further right with the target already at
    // its limit. Had that excess been stored, it would take 500 steps of 20 pixels to unwind
    // before the player moved.
    mouse->MoveTo(mouse->position() + Vector2(-20, 0));
    EXPECT_LT(Pos().x, atLimit);
    mouse->Release();
}

TEST_F(Steering, ReleasingLeavesThePlayerShortOfTheTarget) {
    StartRun();
    // Three quick steps shift the target faster than the glide can follow, so there is a gap left
    // at the moment of release.
    PressAndSweep(screenCentre, 30, 3);
    mouse->Release();
    const float x = Pos().x, target = Swipe().Target();
    EXPECT_LT(x, target);
    Frames(30);
    EXPECT_FLOAT_EQ(Pos().x, x) << "between touches the player does not move sideways";

    // A new touch starts from where the finger lands: no jump.
    mouse->Press(screenCentre + Vector2(-200, 0));
    // The last touch ended 90 pixels right of the centre and this one lands 200 left of it. If the
    // distance were measured from the old position, the target would jump by 290 pixels' worth.
    mouse->Hold(5);
    EXPECT_NEAR(Swipe().Target(), target, 1e-5f);
    mouse->Release();
}

TEST_F(Steering, InputIsIgnoredOutsidePlay) {
    int* inputs = Count<OnPlayerInputStateSignal>();
    mouse->Drag(screenCentre + Vector2(0, 200), screenCentre + Vector2(300, 200), 10);
    EXPECT_EQ(*inputs, 0) << "start screen";
    EXPECT_FLOAT_EQ(Pos().x, 0);

    StartRun();
    Gm().GamePaused(0);
    Frames(1);
    *inputs = 0;
    // The counter was cleared just before, so whatever the start tap or the pause raised does not
    // count; only this drag can.
    mouse->Drag(screenCentre, screenCentre + Vector2(300, 0), 10);
    EXPECT_EQ(*inputs, 0) << "paused";
    EXPECT_FLOAT_EQ(Pos().x, 0);
}

TEST_F(Steering, PhasesOfATouchAreDownHoldUpNone) {
    StartRun();
    std::vector<PlayerInputState> seen;
    Bus().Subscribe<OnPlayerInputStateSignal>([&](const OnPlayerInputStateSignal& s) { seen.push_back(s.PlayerInputState); });
    mouse->Press(screenCentre);
    mouse->Hold(1);
    mouse->Release();
    using S = PlayerInputState;
    // The whole sequence is compared, so a repeated Up or a missing None fails too. Note that a
    // press, one held frame and a release give two Hold signals.
    EXPECT_EQ(seen, (std::vector<S>{S::Down, S::Hold, S::Hold, S::Up, S::None}));
}

TEST_F(Steering, ADragThatStartsOnAButtonDoesNotSteer) {
    StartRun();
    std::vector<engine::ui::Button*> buttons;
    runtime->activeScene()->FindObjectsOfType(buttons);
    engine::ui::Button* button = nullptr;
    // Which button is taken does not matter, as long as it is active and interactable; the last
    // match wins.
    for (auto* b : buttons)
        if (b->isActiveAndEnabled() && b->interactable) button = b;
    ASSERT_TRUE(button) << "the game screen shows a button";
    engine::Rect r = button->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
    const Vector2 onButton{r.x + r.width / 2, r.y + r.height / 2};
    int* inputs = Count<OnPlayerInputStateSignal>();
    // The drag soon leaves the button, so this shows that the place of the press decides, not
    // where the pointer is later.
    mouse->Drag(onButton, onButton + Vector2(-200, 0), 20);
    EXPECT_EQ(*inputs, 0);
    EXPECT_FLOAT_EQ(Pos().x, 0);
}

TEST_F(Steering, TiltFollowsTheDragWhenTurnedOnAndNeverNearTheLimits) {
    struct Case {
        const char* what;
        bool isRotate;
        float towardsLimit; // pixels a frame to reach a limit first, 0: stay in the middle
        float dx;
        bool tilts;
    };
    const Case cases[] = {
        {"middle, rotation on", true, 0, 4.f, true},
        {"middle, rotation off", false, 0, 4.f, false},
        {"leaving the right limit", true, 40.f, -1.f, false},
        {"leaving the left limit", true, -40.f, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Game::PlayerSwipeData data = Swipe().SwipeData();
        // Rotation is off on the way to the limit, so the gun arrives there level and a tilt seen
        // afterwards can come only from the slow drag.
        data.IsRotate = false;
        Swipe().SetSwipeData(data);
        StartRun();
        mouse->Press(screenCentre);
        // The loop is skipped altogether for the cases that stay in the middle; the others travel
        // 200 x 40 = 8,000 pixels, far more than is needed to reach the limit.
        for (int i = 0; c.towardsLimit != 0 && i < 200; ++i) mouse->MoveTo(mouse->position() + Vector2(c.towardsLimit, 0));
        data.IsRotate = c.isRotate;
        Swipe().SetSwipeData(data);
        // Fifteen frames of a slow drag away from a limit stay within 0.25 of it.
        for (int i = 0; i < 15; ++i) mouse->MoveTo(mouse->position() + Vector2(c.dx, 0));
        // The tilt is opposite in sign to the drag: at 2.5 degrees a pixel, 4 pixels to the right
        // give -10 degrees.
        const float expected = c.tilts ? -c.dx * data.Sensitivity * data.LaneAngle : 0.f;
        // A tenth of the expected angle is allowed; the small constant keeps the tolerance above
        // zero where no tilt is expected.
        EXPECT_NEAR(Tilt(), expected, std::fabs(expected) * 0.1f + 1e-3f);
        mouse->Release();
    }
}

TEST_F(Steering, ADragFrameWithoutSidewaysMovementTiltsBackAndTheBiggestTiltIsThirty) {
    Game::PlayerSwipeData data = Swipe().SwipeData();
    data.IsRotate = true;
    Swipe().SetSwipeData(data);
    StartRun();
    mouse->Press(screenCentre + Vector2(100, 0));
    // 20 pixels to the left at -2.5 degrees each would be 50 degrees, well over the clamp.
    for (int i = 0; i < 20; ++i) mouse->MoveTo(mouse->position() + Vector2(-20, (i % 2) ? 3.f : -3.f));
    EXPECT_NEAR(Tilt(), 30.f, 1.5f) << "-2.5 degrees a pixel, clamped to 30";
    // The up and down wobble keeps the pointer moving, so these are drag frames with no sideways
    // part rather than frames of a resting finger.
    for (int i = 0; i < 25; ++i) mouse->MoveTo(mouse->position() + Vector2(0, (i % 2) ? 3.f : -3.f));
    EXPECT_NEAR(Tilt(), 0.f, 1.f) << "frames without sideways movement tilt back";
    mouse->Release();
}

TEST_F(Steering, ThePetIsPinnedToTheRightLimitWhileTheGunSitsThere) {
    // The glide only lands exactly on the limit when it closes the whole gap in one frame.
    Game::PlayerSwipeData data = Swipe().SwipeData();
    // By default x closes 8/60 of the gap a frame; at 120 the share would be 120/60 = 2, more than
    // the whole gap, so x reaches the target in the same frame.
    data.LaneSmoothSpeed = 120;
    Swipe().SetSwipeData(data);
    StartRun();
    const float petInit = Pet().position().x;
    // The usual rule: the pet keeps its starting offset from the gun, held between its own start
    // minus the limit and the right limit. With an offset of -0.5 and the gun at 1.85 this gives
    // 1.35, whereas the pin puts the pet at 1.85, so the two can be told apart.
    auto follows = [&] { return std::min(std::max(Pos().x + petInit, petInit - limit), limit); };
    PressAndSweep(screenCentre, 20, 3);
    EXPECT_NEAR(Pet().position().x, follows(), 1e-4f);
    for (int i = 0; i < 100; ++i) mouse->MoveTo(mouse->position() + Vector2(40, 0));
    ASSERT_EQ(Swipe().Target(), limit);
    mouse->Hold(2);
    EXPECT_NEAR(Pet().position().x, limit, 1e-4f) << "pinned, not " << follows();
    mouse->MoveTo(mouse->position() + Vector2(-40, 0));
    EXPECT_LT(Pos().x, limit - 1e-3f);
    EXPECT_NEAR(Pet().position().x, limit, 1e-4f) << "the frame the gun leaves, the pet stays";
    // The pet reacts to the gun's leaving one frame late, so it takes this second step for the
    // offset rule to apply again.
    mouse->MoveTo(mouse->position() + Vector2(-40, 0));
    EXPECT_NEAR(Pet().position().x, follows(), 1e-4f);
    mouse->Release();
}

TEST_F(Steering, AResetClearsTheTargetAndTheTilt) {
    Game::PlayerSwipeData data = Swipe().SwipeData();
    data.IsRotate = true;
    Swipe().SetSwipeData(data);
    StartRun();
    // Ten steps to the right with rotation on give a target and a tilt that are not zero, so the
    // zeros below can come only from the reset.
    PressAndSweep(screenCentre, 10, 10);
    // Releasing first makes sure no held drag can move the target again after the reset.
    mouse->Release();
    Bus().Fire<OnRetryLevelButtonClickedSignal>();
    EXPECT_FLOAT_EQ(Swipe().Target(), 0);
    EXPECT_NEAR(Tilt(), 0.f, 1e-4f);
    EXPECT_EQ(Pos(), engine::Vector3(0));
}
