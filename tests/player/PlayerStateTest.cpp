// The player's state machine and movement in the composed game scene: the run is
// started by a tap through the start panel, road objects' requests are made the way
// they make them (PlayerManager.Player()->ChangeState).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/anim/Animator.h"
#include "game/player/PlayerAnimation.h"
#include "kit/shell/Signals.h"
#include "tests/player/PlayerTestSupport.h"

using namespace Trellan;
using Game::PlayerStates;

namespace {

// Drives the player by direct state requests, jumps and bus signals, then checks state, speed and
// position after a counted number of frames. Frames last 1/60 s, so an expected distance is speed
// times frames times kDt. The signal counters count only from the moment they are created, so each
// is made before the action it watches. Checks that follow a call with no frame between them also
// require the effect to happen inside that call.
class PlayerStateMachine : public playertest::PlayerScene {};

} // namespace

TEST_F(PlayerStateMachine, StaysNoneUntilTheRunStartsThenMovesForwardAtTheDefaultSpeed) {
    int* idle = Count<OnPlayerIdleStateSignal>();
    int* move = Count<OnPlayerMoveStateSignal>();
    Frames(30);
    EXPECT_EQ(Player().State(), PlayerStates::None);
    EXPECT_EQ(*idle, 0) << "no idle signal at first launch";
    EXPECT_FLOAT_EQ(Pos().z, 0.f) << "no running before the start tap";

    StartRun();
    EXPECT_EQ(Player().State(), PlayerStates::Move);
    EXPECT_EQ(*move, 1);
    const float speed = Player().MovementSpeed();
    // The default speed is the tuned value times 1.2: a tuned 5 would run at 6 units a second, and
    // so cover 6 units in the 60 frames below.
    EXPECT_FLOAT_EQ(speed, Game::PlayerTuning::Load().Player.MovementSpeed * 1.2f);
    const float z0 = Pos().z;
    Frames(60);
    EXPECT_NEAR(Pos().z - z0, speed * 60 * kDt, 1e-3f);

    Player().ChangeState(PlayerStates::Move);
    EXPECT_EQ(*move, 1) << "asking for the current state does nothing";
}

TEST_F(PlayerStateMachine, KnockBackEndsInNoneAtTheOldSpeedAndCanRepeat) {
    StartRun();
    // Slowing down first makes the speed before the contact differ from the default, so the test
    // can tell restoring the old speed from resetting to the default one.
    Player().ChangeState(PlayerStates::Slower);
    const float slow = Player().MovementSpeed();
    EXPECT_FLOAT_EQ(slow, Player().DefaultMovementSpeed() * 0.5f);

    const float z0 = Pos().z;
    Player().ChangeState(PlayerStates::Obstacle);
    Frames(5);
    Player().ChangeState(PlayerStates::Obstacle); // a second contact during the knock-back
    EXPECT_TRUE(Player().IsObstacleHit());
    // The frame cap keeps a knock-back that never ends from hanging the test; the state check
    // below would then fail instead.
    int frames = 0;
    while (Player().IsObstacleHit() && frames++ < 60) Frames(1);
    EXPECT_EQ(Player().State(), PlayerStates::None);
    // A knock-back is 5 units, so a second one accepted in the middle would leave the player
    // clearly further back than the 0.1 tolerance allows.
    EXPECT_NEAR(Pos().z, z0 - 5.f, 0.1f) << "knocked back once, not twice";
    EXPECT_FLOAT_EQ(Player().MovementSpeed(), slow) << "running resumes at the speed before the contact";

    // None does not mean standing still here: after the knock-back the player is in None and still
    // runs, at the slowed speed.
    const float z1 = Pos().z;
    Frames(10);
    EXPECT_NEAR(Pos().z - z1, slow * 10 * kDt, 1e-3f);

    Player().ChangeState(PlayerStates::Obstacle);
    EXPECT_EQ(Player().State(), PlayerStates::Obstacle) << "a contact after the knock-back knocks back again";
    Frames(20);
    EXPECT_EQ(Player().State(), PlayerStates::None);
    // Entering Move is what ends the slow-down, taking the speed from half back to the full
    // default.
    Player().ChangeState(PlayerStates::Move);
    EXPECT_FLOAT_EQ(Player().MovementSpeed(), Player().DefaultMovementSpeed());
}

TEST_F(PlayerStateMachine, PauseStopsThePlayerUntilMoveIsEnteredAgain) {
    StartRun();
    int* feverDone = Count<FeverReviveCompleteSignal>();
    Gm().GamePaused(0);
    Frames(1);
    EXPECT_EQ(Player().State(), PlayerStates::Idle);
    EXPECT_FLOAT_EQ(Player().MovementSpeed(), 0.f);
    // This brings the game state back to Game, but the player keeps the zero speed it got on
    // entering Idle, so running again needs a state change of its own.
    Gm().GameUnPause();
    ASSERT_EQ(Gm().GetState(), GameState::Game);
    const float z0 = Pos().z;
    Frames(20);
    EXPECT_FLOAT_EQ(Pos().z, z0) << "still stopped after the game resumes";

    // The fever revive: jump back 33, then Move restores the speed.
    Player().ChangeState(PlayerStates::Revive);
    Frames(25);
    EXPECT_EQ(*feverDone, 1);
    EXPECT_EQ(Player().State(), PlayerStates::Move);
    EXPECT_FLOAT_EQ(Player().MovementSpeed(), Player().DefaultMovementSpeed());
    // The bound is 30 rather than the full 33 because the player is already running forward again
    // by the time the 25 frames are over.
    EXPECT_LT(Pos().z, z0 - 30.f);
}

TEST_F(PlayerStateMachine, EveryResetLeavesThePlayerIdleAtTheOrigin) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything; they are handed
        // the bus at the call because every case builds a new scene.
        void (*fire)(engine::di::SignalBus&);
        // The level resets leave the run speed as it was even though the state becomes Idle; only
        // the calendar reload sets it to 0.
        float speedAfter; // < 0: unchanged
    };
    const Case cases[] = {
        {"next level", [](engine::di::SignalBus& b) { b.Fire<OnNextLevelButtonClickedSignal>(); }, -1},
        {"retry", [](engine::di::SignalBus& b) { b.Fire<OnRetryLevelButtonClickedSignal>(); }, -1},
        {"debug level load", [](engine::di::SignalBus& b) { b.Fire(SROptionsLoadLevelSignal{2}); }, -1},
        {"calendar reload", [](engine::di::SignalBus& b) { b.Fire<OnCalendarGameReloadedSignal>(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StartRun();
        Frames(30);
        // The turn, like the 30 frames of running before it, gives the reset something to undo;
        // otherwise the origin and angle checks would pass without any reset.
        Player().transform().SetEulerAngles({0, 20, 0});
        const float speed = Player().MovementSpeed();
        // No frame runs between the signal and the checks, so the whole reset has to be done by
        // the time Fire returns.
        c.fire(Bus());
        EXPECT_EQ(Player().State(), PlayerStates::Idle);
        EXPECT_EQ(Pos(), engine::Vector3(0));
        EXPECT_NEAR(Player().transform().eulerAngles().y, 0.f, 1e-3f);
        EXPECT_FLOAT_EQ(Player().MovementSpeed(), c.speedAfter < 0 ? speed : c.speedAfter);
        EXPECT_TRUE(Player().ObstacleInteraction());
    }
}

TEST_F(PlayerStateMachine, AfterACalendarGameIsCompletedNothingChangesTheStateUntilAReset) {
    StartRun();
    Bus().Fire<OnCalendarGameCompletedSignal>();
    // End comes last and would complete the level if it got through, which is why the game state
    // is checked as well as the player's.
    for (PlayerStates s : {PlayerStates::Obstacle, PlayerStates::Slower, PlayerStates::Idle, PlayerStates::End})
        Player().ChangeState(s);
    EXPECT_EQ(Player().State(), PlayerStates::Move);
    EXPECT_EQ(Gm().GetState(), GameState::Game) << "End was dropped, so nothing completed";

    // In the reset test the same signal ends in Idle. Here interaction is still off when the
    // reload asks for Idle, so that request is dropped and only later ones are accepted.
    Bus().Fire<OnCalendarGameReloadedSignal>();
    EXPECT_TRUE(Player().ObstacleInteraction());
    EXPECT_EQ(Player().State(), PlayerStates::Move)
        << "the reload's own Idle request runs before interaction is back on";
    Player().ChangeState(PlayerStates::Obstacle);
    EXPECT_EQ(Player().State(), PlayerStates::Obstacle);
}

TEST_F(PlayerStateMachine, EntryActionsFireTheirSignals) {
    StartRun();
    int* mini = Count<OnPlayerMiniStateSignal>();
    int* miniEnter = Count<OnMiniGameEnterSignal>();
    int* evolve = Count<OnPlayerEvolveStateSignal>();
    int* completed = Count<OnLevelCompletedSignal>();
    Player().ChangeState(PlayerStates::Mini);
    EXPECT_EQ(*mini, 1);
    EXPECT_EQ(*miniEnter, 1);
    Player().ChangeState(PlayerStates::MiniEnd);
    Player().ChangeState(PlayerStates::Evolve);
    EXPECT_EQ(*evolve, 1);
    Frames(20); // the hand's evolve spin ends in Move while in play
    EXPECT_EQ(Player().State(), PlayerStates::Move);

    Player().ChangeState(PlayerStates::End);
    EXPECT_EQ(Gm().GetState(), GameState::End) << "End completes the level at once";
    // The game state changes inside the End request, while the completed signal and the player's
    // return to Idle are checked one frame later.
    Frames(1);
    EXPECT_EQ(*completed, 1);
    EXPECT_EQ(Player().State(), PlayerStates::Idle);
}

TEST_F(PlayerStateMachine, JumpToArcsFourHighLeavesXFreeAndPausesRunning) {
    StartRun();
    const engine::Vector3 start = Pos();
    const engine::Vector3 target{0, 0, start.z + 10};
    Player().JumpTo(target);
    EXPECT_TRUE(Player().IsJumping());
    // 10 units ahead: 1.5 s. Mid-jump is 4 above the line.
    Frames(45);
    EXPECT_NEAR(Pos().y, 4.f, 0.15f);
    // 45 frames are 0.75 s, half of the 1.5 s jump, so 5 of the 10 units are covered.
    EXPECT_NEAR(Pos().z, start.z + 5, 0.2f);
    // Moves the player sideways in mid-air, as steering could; a jump that wrote x would overwrite
    // this within the next two frames.
    Player().transform().SetPosition({1.f, Pos().y, Pos().z});
    Frames(2);
    EXPECT_FLOAT_EQ(Pos().x, 1.f) << "the jump does not write x";
    // 45 + 2 + 50 = 97 frames, past the 90 the jump takes. The player has been running for the
    // rest, so z is checked only against a lower bound.
    Frames(50);
    EXPECT_FALSE(Player().IsJumping());
    EXPECT_NEAR(Pos().y, 0.f, 1e-3f);
    const float z = Pos().z;
    EXPECT_GE(z, target.z - 0.2f);
    Frames(10);
    EXPECT_GT(Pos().z, z) << "running goes on after landing";
}

TEST_F(PlayerStateMachine, JumpToATargetThatIsNotAheadLandsAtOnce) {
    StartRun();
    Frames(10);
    const engine::Vector3 p = Pos();
    for (float dz : {0.f, -3.f}) {
        SCOPED_TRACE(dz);
        // The target is taken from the current z on each pass, so the second one lies 3 behind
        // wherever the first landed. Its height of 1 makes the landing visible, since y starts at
        // ground level.
        Player().JumpTo({0, 1.f, Pos().z + dz});
        EXPECT_FALSE(Player().IsJumping()) << "a zero or negative duration cannot hold the run";
        EXPECT_FLOAT_EQ(Pos().y, 1.f);
        EXPECT_FLOAT_EQ(Pos().x, p.x);
    }
    const float z = Pos().z;
    Frames(5);
    EXPECT_GT(Pos().z, z);
}

TEST_F(PlayerStateMachine, TheHandsAnimationFollowsTheStatesAndTheShots) {
    // The scene hands out a PlayerBase, while the animation belongs to Hand; the assertion stops
    // the test before a failed cast or a missing animation is dereferenced.
    auto* hand = dynamic_cast<Game::Hand*>(&Player());
    ASSERT_TRUE(hand && hand->Animation());
    Game::HandAnimation& anim = *hand->Animation();
    engine::Animator& animator = *anim.Animator();
    auto state = [&] { return std::string(animator.GetCurrentAnimatorStateInfo(0).name); };
    EXPECT_EQ(animator.GetFloat("FireSpeed"), 0.f);

    StartRun();
    Frames(2);
    EXPECT_EQ(state(), "Fire");
    anim.SetAnimationFireRate(3.f);
    anim.Shoot();
    EXPECT_EQ(state(), "Shoot");
    // The animator's speed is the fire rate over the division value: with a value of 2, a rate of
    // 3 would play at 1.5.
    EXPECT_FLOAT_EQ(animator.GetFloat("FireSpeed"), 3.f / anim.FireSpeedDivisionValue());

    // A zero division value on the scene object gives a still shot, not an infinite speed.
    anim.SetFireSpeedDivisionValue(0);
    anim.SetAnimationFireRate(3.f);
    EXPECT_FLOAT_EQ(anim.ShootSpeed(), 0.f);

    Gm().GameCompleted(0);
    Frames(2);
    EXPECT_EQ(state(), "Idle");
}
