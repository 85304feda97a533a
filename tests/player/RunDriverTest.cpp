// Whole runs driven through the scripted finger: the player runs, steers inside the
// road, the gun fires, and the player's own contacts change the state and cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/PlayerShooter.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/RunDriver.h"

using namespace Trellan;
using Game::PlayerStates;

namespace {

// Places tagged walls where needed, lets a RunDriver start and steer the run by a policy, and
// judges the run by the driver's report. Start records the state before its tap, so the change to
// Move is the first entry; Run then steers frame by frame and returns a reference to the driver's
// own report, so the driver must outlive its use. Walls have to stand before the player gets
// there.
class DrivenRun : public playertest::PlayerScene {
protected:
    // A wide box across the road at `z` carrying `tag`.
    engine::GameObject* Wall(float z, std::string_view tag, bool trigger = true) {
        engine::GameObject* go = runtime->activeScene()->CreateObject(std::string(tag));
        go->SetTag(std::string(tag));
        go->transform().SetPosition({0, 1.f, z});
        auto* box = go->AddComponent<engine::BoxCollider>();
        // Covers x from -3 to 3 and y from 0 to 2, so a player kept within 1.85 of the centre
        // cannot pass beside it.
        box->SetSize({6.f, 2.f, 0.5f});
        box->isTrigger = trigger;
        return go;
    }
};

} // namespace

TEST_F(DrivenRun, AWeavingRunCoversTheRoadWithinItsLimitsAndFires) {
    playertest::RunDriver driver(*runtime);
    ASSERT_TRUE(driver.Start());
    // The side changes every 60 frames, about five full weaves in all. The amplitude of 3 lies
    // beyond the 1.85 limit on purpose, so the player is pushed against both edges.
    const auto& r = driver.Run(600, playertest::Weave(3.f, 120));
    EXPECT_EQ(r.states.front(), PlayerStates::Move);
    const float speed = Player().MovementSpeed();
    // Start records one frame of its own after the tap, hence the minus one; three frames of
    // running are allowed as slack.
    EXPECT_NEAR(r.distance, speed * float(r.frames - 1) * kDt, speed * 3 * kDt);
    EXPECT_LT(r.minX, -1.5f);
    EXPECT_GT(r.maxX, 1.5f);
    EXPECT_GE(r.minX, -1.85f - 1e-4f);
    EXPECT_LE(r.maxX, 1.85f + 1e-4f);
    EXPECT_GT(r.shots, 0) << "the magazine fires its loaded bullets during the run";
}

TEST_F(DrivenRun, ContactsAlongTheRoadChangeStateCameraAndSendHitsByTag) {
    using T = Game::GlobalVariables;
    Wall(20, T::TagMiniGameEnter);
    Wall(30, T::TagMiniGameExit);
    Wall(45, T::TagFinishLine);
    int* finish = Count<OnPlayerFinishStateSignal>();
    int* miniEnter = Count<OnMiniGameEnterSignal>();
    playertest::RunDriver driver(*runtime);
    ASSERT_TRUE(driver.Start());
    // Steers to the left until frame 120, then to the right. The run stops once the player is past
    // the finish wall, whose far face is at 45.25; 1200 frames is only the upper bound.
    const auto& r = driver.Run(1200, playertest::Scripted({{0, -1.f}, {120, 1.f}}),
                               [&] { return Player().transform().position().z > 47; });
    // The finish wall adds no state of its own; it shows only in its signal and in the camera.
    EXPECT_EQ(r.states, (std::vector<PlayerStates>{PlayerStates::Move, PlayerStates::Mini, PlayerStates::Move}));
    EXPECT_EQ(*miniEnter, 1);
    EXPECT_EQ(*finish, 1);
    EXPECT_EQ(Cameras().ActiveCamera(), Cameras().PhaseCamera(Game::CameraPhase::End));
    EXPECT_GT(r.Hits(std::string(T::TagMiniGameEnter)), 0) << "projectiles report what they touch by tag";
}

TEST_F(DrivenRun, AfterNextLevelAndRetryTheMainHandStillHoldsAFiringGun) {
    struct Case {
        const char* what;
        bool complete;
    };
    for (Case c : {Case{"next level", true}, Case{"retry", false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        playertest::RunDriver driver(*runtime);
        ASSERT_TRUE(driver.Start());
        driver.Run(120, playertest::Weave(1.f, 60));
        // Lifts the finger before the reset, so the next driver does not begin with this one's
        // press still held.
        driver.Release();
        if (c.complete) Bus().Fire<OnNextLevelButtonClickedSignal>();
        else Bus().Fire<OnRetryLevelButtonClickedSignal>();
        Frames(10); // past the gun's real-time hand-over

        Game::PlayerShooter* shooter = Player().PlayerShooter();
        ASSERT_TRUE(shooter);
        engine::Transform* muzzle = shooter->_createPointList[0];
        ASSERT_TRUE(muzzle) << "the main hand keeps its gun through the reset";
        // A pointer that is set is not enough: the gun could be inactive or hang elsewhere, so
        // both are checked.
        EXPECT_TRUE(muzzle->gameObject().activeInHierarchy());
        EXPECT_TRUE(muzzle->IsChildOf(*Player().transform().Find("GunRoot/MainHand/GunMount")));

        Frames(120); // the loading popup takes the start tap until it has gone
        // A new driver has its own report, and attaching repoints recorders already on pooled
        // projectiles to it, so shots of the first run are not counted here.
        playertest::RunDriver again(*runtime);
        ASSERT_TRUE(again.Start());
        EXPECT_GT(again.Run(300, playertest::Weave(1.f, 60)).shots, 0) << "and it fires in the next run";
    }
}
