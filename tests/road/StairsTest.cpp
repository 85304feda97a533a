// Stairs behind a stairs gate: projectile power builds steps, the "Player" body
// rides them through the stairs' triggers.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/world/stairs/StairsController.h"
#include "tests/road/RoadFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using engine::Vector3;

// Fires projectiles at a stairs gate and moves a body onto the stairs' triggers, stepping the
// scene between the two. MakeStairs() comes first in each test, as it fills the pointers the
// helpers use. Hit() turns projectile power into progress and steps, and Reach() then starts the
// ride, whose height depends on the steps built so far. Steering is an empty component: its
// enabled flag shows when the stairs take control of the body and when they give it back.
struct Steering : engine::Component {};

class StairsTest : public roadtest::RoadFixture {
protected:
    // Away from x 0, so a body moved to the stairs' x cannot be confused with one sent to the
    // origin.
    static constexpr float kX = 20, kZ = 6;

    // The value is shared out over the five steps: 50 makes each cost 10, and 10 makes each cost
    // 2. The closing step starts the new objects, so value, bindings and player are set before it.
    // The body waits 0.6 to the side, which makes the later move onto kX measurable.
    void MakeStairs(float value) {
        engine::GameObject* holder = Make(K::Gate_Stairs, {kX, 0, kZ});
        gate = holder->GetComponentInChildren<Game::Gate>(true);
        stairs = holder->GetComponentInChildren<Game::StairsController>(true);
        gate->SetValue(value);
        gate->Bind(&bus, rig.shooter, rig.checker);
        player = PlayerBody({kX + 0.6f, 0, kZ - 8});
        steering = player->AddComponent<Steering>();
        stairs->SetPlayer(&player->transform(), steering);
        rt->Step(kDt);
    }
    // The projectile covers the 1.5 to the gate in 0.075 s at the default speed of 20. The frames
    // let it land before the next call, so hits add up one by one.
    void Hit(float power) {
        Fire({kX, 1.2f, kZ - 1.5f}, power);
        Frames(8);
    }
    float StepScale(int i) const { return stairs->_steps[size_t(i)]->localScale().x; }
    bool StepShown(int i) const { return stairs->_steps[size_t(i)]->gameObject().activeSelf(); }
    // Puts the body on a listener's trigger.
    void Reach(const Trellan::TriggerListener* listener) {
        // Only z comes from the listener; the body is put back on the road and 0.6 off the stairs'
        // x. The trigger is noticed in the frames the caller runs next.
        player->transform().SetPosition({kX + 0.6f, 0, listener->transform().position().z});
    }

    Game::Gate* gate = nullptr;
    Game::StairsController* stairs = nullptr;
    engine::GameObject* player = nullptr;
    Steering* steering = nullptr;
};

TEST_F(StairsTest, PowerBuildsStepsAndOneStrongHitBuildsSeveralApart) {
    MakeStairs(50);
    ASSERT_EQ(stairs->StepCount(), 5);
    EXPECT_FLOAT_EQ(stairs->Threshold(), 10);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(StepShown(i));
    EXPECT_FALSE(stairs->_way->activeSelf());
    EXPECT_FALSE(stairs->CollectableHolderTransform().gameObject().activeSelf());

    // 4 + 4 = 8 stays below the threshold of 10, and -1 means no step yet. The third hit makes 12:
    // step 0 is built and 2 carries over.
    Hit(4);
    Hit(4);
    EXPECT_EQ(stairs->CurrentStep(), -1);
    Hit(4);
    EXPECT_EQ(stairs->CurrentStep(), 0);
    EXPECT_FLOAT_EQ(stairs->Progress(), 2);

    // The carried 2 plus 35 is 37, which pays for steps 1 to 3 and leaves 7.
    Fire({kX, 1.2f, kZ - 1.5f}, 35);
    // Frames until the hit lands, then watch the steps pop up 0.15 s apart.
    int frames = 0;
    while (stairs->CurrentStep() == 0 && frames++ < 20) rt->Step(kDt);
    EXPECT_EQ(stairs->CurrentStep(), 3);
    EXPECT_FLOAT_EQ(stairs->Progress(), 7);
    // All three are switched on at once and only their growth is staggered, so a shown step may
    // still have scale 0.
    EXPECT_TRUE(StepShown(1) && StepShown(2) && StepShown(3));
    EXPECT_FALSE(StepShown(4));
    Frames(int(0.2f / kDt));
    EXPECT_GT(StepScale(1), 0.5f);
    EXPECT_FLOAT_EQ(StepScale(3), 0) << "the third new step waits 0.3 s";
    Frames(int(0.4f / kDt));
    EXPECT_NEAR(StepScale(3), 1, 1e-4);
    EXPECT_FALSE(gate->GetTriggered());
}

TEST_F(StairsTest, TheLastStepCompletesTheStairsAndLaterHitsAddNothing) {
    MakeStairs(10);
    Hit(12);
    EXPECT_EQ(stairs->CurrentStep(), 4);
    EXPECT_TRUE(stairs->Complete());
    EXPECT_TRUE(gate->GetTriggered());
    EXPECT_TRUE(stairs->_way->activeSelf());
    EXPECT_TRUE(stairs->CollectableHolderTransform().gameObject().activeSelf());
    // Five steps at 2 use 10 of the 12. The test does not fix what becomes of the surplus, only
    // that it stays unchanged.
    const float progress = stairs->Progress();
    stairs->AddProgress(50);
    EXPECT_EQ(stairs->CurrentStep(), 4);
    EXPECT_EQ(stairs->Progress(), progress);
}

TEST_F(StairsTest, AnIncompleteStairsLiftsOneRisePerBuiltStepAndDropsBack) {
    MakeStairs(50);
    // The first three hits make 12, one step with 2 left over; 18 more makes 20, exactly two
    // further steps. The last index is therefore 2.
    for (float p : {4.f, 4.f, 4.f, 18.f}) Hit(p);
    ASSERT_EQ(stairs->CurrentStep(), 2);

    Reach(stairs->_startListener);
    float afterRises = 0; // the three rises take 0.6 s
    bool steeringOffOnTheWay = true;
    for (int i = 0; i < int(0.95f / kDt); ++i) {
        rt->Step(kDt);
        if (i == int(0.6f / kDt)) afterRises = player->transform().position().y;
        // The first few frames are skipped, to give the trigger time to switch the steering off.
        if (i > 2 && i < 50) steeringOffOnTheWay = steeringOffOnTheWay && !steering->enabled();
    }
    EXPECT_TRUE(steeringOffOnTheWay);
    EXPECT_NEAR(afterRises, 3 * 0.7f, 0.05f) << "three rises of 0.7";
    EXPECT_NEAR(player->transform().position().x, kX, 1e-3) << "moved onto the stairs' x";
    Frames(int(0.4f / kDt) + 4);
    EXPECT_NEAR(player->transform().position().y, 0, 1e-4) << "dropped to the road over 2/5 s";
    EXPECT_TRUE(steering->enabled());
}

TEST_F(StairsTest, ACompleteStairsKeepsThePlayerUpUntilTheFinish) {
    MakeStairs(10);
    Hit(10);
    ASSERT_TRUE(stairs->Complete());
    Reach(stairs->_startListener);
    Frames(int(1.5f / kDt));
    // All five steps are built, yet the body stands four rises up, at 2.8.
    EXPECT_NEAR(player->transform().position().y, 4 * 0.7f, 1e-3);
    EXPECT_FALSE(steering->enabled());

    Reach(stairs->_finishListener);
    // Reach() has just put the body on the road, so it is lifted back to the top before a frame
    // runs.
    player->transform().SetPosition({kX, 4 * 0.7f, stairs->_finishListener->transform().position().z});
    Frames(int(1.1f / kDt));
    EXPECT_NEAR(player->transform().position().y, 0, 1e-4);
    EXPECT_TRUE(steering->enabled());
}

TEST_F(StairsTest, StairsNeverHitMoveNobody) {
    MakeStairs(50);
    for (const Trellan::TriggerListener* l : {stairs->_startListener, stairs->_finishListener}) {
        Reach(l);
        Frames(40);
        EXPECT_EQ(player->transform().position().y, 0);
        // An unchanged x shows that not even the move onto the stairs' line has begun.
        EXPECT_NEAR(player->transform().position().x, kX + 0.6f, 1e-6);
        EXPECT_TRUE(steering->enabled());
    }
}

} // namespace
