// The phase cameras: which one is on after each game signal, the follow target,
// shakes through the active camera's noise channel and the debug offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "kit/shell/Signals.h"
#include "tests/player/PlayerTestSupport.h"

using namespace Trellan;
using Game::CameraPhase;

namespace {

class PhaseCameras : public playertest::PlayerScene {
protected:
    // The phase cameras switched on now.
    std::vector<CameraPhase> On() {
        // Collects every phase that is on instead of stopping at the first, so a switch that
        // leaves two cameras on, or none, fails the comparison too. The loop relies on the phases
        // being numbered 0 to 4 without gaps.
        std::vector<CameraPhase> out;
        for (int i = 0; i < 5; ++i)
            if (Cameras().PhaseCamera(CameraPhase(i))->gameObject().activeSelf()) out.push_back(CameraPhase(i));
        return out;
    }
    using Phases = std::vector<CameraPhase>;
};

} // namespace

TEST_F(PhaseCameras, OnePhaseCameraIsOnAfterEachSwitch) {
    EXPECT_EQ(On(), Phases{CameraPhase::Start});
    EXPECT_EQ(Cameras().Target(), &Player().transform()) << "the player hands its transform over after starting";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Cameras().PhaseCamera(CameraPhase(i))->Follow(), &Player().transform());

    struct Step {
        const char* what;
        void (*fire)(engine::di::SignalBus&);
        CameraPhase expected;
    };
    // The steps share one scene and build on each other, so their order matters. The second run
    // start is there to leave the Start phase, so that completion is reached straight from Game
    // without passing End. The calendar reload fires with Start already on and checks that it
    // stays the only one.
    const Step steps[] = {
        {"run start", [](engine::di::SignalBus& b) { b.Fire<OnLevelStartedSignal>(); }, CameraPhase::Game},
        {"mini game", [](engine::di::SignalBus& b) { b.Fire<OnMiniGameStateTypeStaticSignal>(); }, CameraPhase::GameMini},
        {"mini exit", [](engine::di::SignalBus& b) { b.Fire<OnMiniGameExitSignal>(); }, CameraPhase::Game},
        {"finish line", [](engine::di::SignalBus& b) { b.Fire<OnPlayerFinishStateSignal>(); }, CameraPhase::End},
        {"completed", [](engine::di::SignalBus& b) { b.Fire<OnLevelCompletedSignal>(); }, CameraPhase::EndReward},
        {"next level", [](engine::di::SignalBus& b) { b.Fire<OnNextLevelButtonClickedSignal>(); }, CameraPhase::Start},
        {"run start", [](engine::di::SignalBus& b) { b.Fire<OnLevelStartedSignal>(); }, CameraPhase::Game},
        {"completed without the finish line", [](engine::di::SignalBus& b) { b.Fire<OnLevelCompletedSignal>(); },
         CameraPhase::EndReward},
        {"retry", [](engine::di::SignalBus& b) { b.Fire<OnRetryLevelButtonClickedSignal>(); }, CameraPhase::Start},
        {"calendar reload", [](engine::di::SignalBus& b) { b.Fire<OnCalendarGameReloadedSignal>(); }, CameraPhase::Start},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.fire(Bus());
        EXPECT_EQ(On(), Phases{s.expected});
        EXPECT_EQ(Cameras().ActiveCamera(), Cameras().PhaseCamera(s.expected));
    }
}

TEST_F(PhaseCameras, TheMainCameraFollowsTheRunBehindThePlayer) {
    StartRun();
    Frames(120);
    const engine::Vector3 player = Pos();
    const engine::Vector3 cam = Cameras().Main()->transform().position();
    const Game::VirtualCamera& game = *Cameras().PhaseCamera(CameraPhase::Game);
    const engine::Vector3 offset = game.followOffset;
    EXPECT_GT(player.z, 15.f);
    // A damped follow trails a steady run by speed / damping.
    const float lag = Player().MovementSpeed() / game.dampingZ;
    EXPECT_NEAR(cam.z, player.z + offset.z - lag, 0.3f);
    EXPECT_NEAR(cam.y, player.y + offset.y, 0.5f);
}

TEST_F(PhaseCameras, AShakeStopsAfterItsTimeOnTheCameraActiveThen) {
    // Kept so that the gains of this channel can still be read after the phase switch, when
    // ShakeChannel returns another one.
    Game::NoiseChannel* start = Cameras().ShakeChannel();
    ASSERT_TRUE(start);
    Cameras().SetShake(1.f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(start->m_AmplitudeGain, 1.f);
    EXPECT_FLOAT_EQ(start->m_FrequencyGain, 0.5f);
    Frames(3);
    // Noise shifts the main camera only, while the phase camera keeps its unshaken place, so the
    // two positions differ during a shake.
    EXPECT_NE(Cameras().Main()->transform().position(),
              Cameras().PhaseCamera(CameraPhase::Start)->transform().position())
        << "the noise moves the view";

    // A phase switch in between: the new camera's channel is stopped, the old keeps its gains.
    Bus().Fire<OnLevelStartedSignal>();
    Game::NoiseChannel* game = Cameras().ShakeChannel();
    // Has to be a separate channel, since the last two checks expect 0 on one and 1 on the other.
    ASSERT_NE(game, start);
    // Set by hand so that the 0 found later must have been written when the shake ended, and was
    // not just the gain the channel started with.
    game->m_AmplitudeGain = 0.7f;
    Frames(31);
    EXPECT_FLOAT_EQ(game->m_AmplitudeGain, 0.f);
    EXPECT_FLOAT_EQ(start->m_AmplitudeGain, 1.f);
}

TEST_F(PhaseCameras, OverlappingShakesEndAtTheFirstEnd) {
    Cameras().SetShake(0.5f, 0.5f, 0.5f);
    Frames(15);
    Cameras().SetShake(1.f, 0.5f, 0.5f);
    // By now the first shake has had 35 frames and the second only 20. As long as 20 frames are
    // shorter than half a second, the zero can only come from the end of the first.
    Frames(20);
    EXPECT_FLOAT_EQ(Cameras().ShakeChannel()->m_AmplitudeGain, 0.f) << "the first end stops the second shake";
}

TEST_F(PhaseCameras, AShakeOnACameraWithoutNoiseChangesNothing) {
    Bus().Fire<OnLevelStartedSignal>();
    // Removing the noise is not enough by itself: the channel is taken when a phase opens, so the
    // signal below has to open Game again before ShakeChannel turns null.
    Cameras().ActiveCamera()->RemoveNoise();
    Bus().Fire<OnMiniGameExitSignal>(); // reopen: the channel is taken again
    ASSERT_EQ(Cameras().ShakeChannel(), nullptr);
    Cameras().SetShake(1.f, 1.f, 0.2f);
    // Long enough to pass the 0.2 shake time, so both starting and ending a shake are exercised
    // with no channel to write to.
    Frames(20);
    EXPECT_EQ(Cameras().ShakeChannel(), nullptr);
}

TEST_F(PhaseCameras, DebugOffsetsMoveTheActiveCamera) {
    Bus().Fire<OnLevelStartedSignal>();
    Cameras().SetCameraPosition(1, 2, -3);
    EXPECT_EQ(Cameras().ActiveCamera()->followOffset, engine::Vector3(1, 2, -3));
    // The offset belongs to the active Game camera alone; Start must not pick it up.
    EXPECT_NE(Cameras().PhaseCamera(CameraPhase::Start)->followOffset, engine::Vector3(1, 2, -3));
    Cameras().SetCameraRotation(10, 20, 0);
    // Angles are read back from the transform's rotation, so they are compared within a small
    // tolerance, unlike the offset, which is stored as given.
    const engine::Vector3 e = Cameras().ActiveCamera()->transform().eulerAngles();
    EXPECT_NEAR(e.x, 10.f, 1e-3f);
    EXPECT_NEAR(e.y, 20.f, 1e-3f);
}
