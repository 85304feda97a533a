// Splitting turrets driven through physics: projectiles fly into the trigger and
// leave from the exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/world/turrets/MultiplyBullet.h"
#include "tests/road/RoadFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using engine::Vector3;
using Game::GlobalVariables;

// Places turrets in the path of pooled projectiles and checks what comes out: number, direction,
// power and tag. In each test a step runs between MakeTurret() and the first Fire(), so the turret
// has started before a projectile arrives. Flying() shows the projectiles under way, while
// FreeInPool() taken before and after a shot shows whether all of them came back. The tag matters
// because the pool is asked for projectiles by it, so one that kept another tag could not be
// handed out again.
class TurretTest : public roadtest::RoadFixture {
protected:
    Game::MultiplyBullet* MakeTurret(K kind, Vector3 at) {
        return Make(kind, at)->GetComponent<Game::MultiplyBullet>();
    }
    // The angle from the current position to the end point, 0 along +z and positive towards +x: an
    // offset of (1, 0, 1) gives 45. It has to be read in flight, since at the end point the offset
    // is zero and the result would be 0 for any direction.
    static float Yaw(const Game::ShooterObject& p) {
        const Vector3 d = p.finalPosition() - p.transform().position();
        return glm::degrees(std::atan2(d.x, d.z));
    }
};

TEST_F(TurretTest, DoubleTurretLaunchesTheIncomingProjectileAndOneCopyAlongItsExits) {
    Game::MultiplyBullet* turret = MakeTurret(K::DoubleGateGun, {20, 0, 6});
    rt->Step(kDt);
    Game::ShooterObject* p = Fire({20, 0.8f, 3}, 3, 0, 15, 25);
    Frames(14);

    std::vector<Game::ShooterObject*> flying = Flying();
    ASSERT_EQ(flying.size(), 2u);
    EXPECT_NE(std::find(flying.begin(), flying.end(), p), flying.end()) << "point 0 takes the incoming projectile";
    for (size_t i = 0; i < flying.size(); ++i) {
        Game::ShooterObject* s = flying[i];
        // Power is copied, not shared out: both carry the full 3.
        EXPECT_EQ(s->GetPower(), 3);
        EXPECT_EQ(s->Speed(), 15);
        EXPECT_EQ(s->Range(), 25);
        EXPECT_NEAR(Yaw(*s), 0, 0.01);
        EXPECT_GT(s->transform().position().z, 6.5f) << "left from an exit";
    }
    EXPECT_NE(flying[0]->transform().position().x, flying[1]->transform().position().x);
    EXPECT_TRUE(flying[0]->gameObject().CompareTag(GlobalVariables::TagShooterObject));
    (void)turret;
}

TEST_F(TurretTest, CrossTurretSendsEachCopyAlongItsExitsYaw) {
    MakeTurret(K::DoubleGateGunCross, {20, 0, 6});
    rt->Step(kDt);
    Fire({20, 0.8f, 3}, 2);
    Frames(12);
    std::vector<float> yaws;
    for (Game::ShooterObject* s : Flying()) yaws.push_back(Yaw(*s));
    // Sorted so that the checks do not depend on the order of Flying(). The shot came in at yaw 0,
    // so the 20 degrees to either side are the exits' own.
    std::sort(yaws.begin(), yaws.end());
    ASSERT_EQ(yaws.size(), 2u);
    EXPECT_NEAR(yaws[0], -20, 0.01);
    EXPECT_NEAR(yaws[1], 20, 0.01);
}

TEST_F(TurretTest, CopiesSplitAgainInTheNextTurretAndEveryOneGoesBackToThePool) {
    // Re-tagged copies that leave from exits outside the trigger never raise an
    // exit there: they still get their tag back, or the pool would lose them.
    MakeTurret(K::DoubleGateGun, {20, 0, 6});
    MakeTurret(K::DoubleGateGun, {20, 0, 12});
    rt->Step(kDt);
    const int free = FreeInPool();
    Fire({20, 0.8f, 3}, 1, 0, 20, 14);
    Frames(14);
    for (Game::ShooterObject* s : Flying())
        EXPECT_TRUE(s->gameObject().CompareTag(GlobalVariables::TagShooterObject)) << "out of the first turret";
    Frames(18);
    // Two projectiles enter the second turret, so three in the air already prove that at least one
    // split again.
    EXPECT_GE(Flying().size(), 3u) << "the copies split again in the second turret";
    Frames(60);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(FreeInPool(), free) << "every projectile can be handed out again";
}

TEST_F(TurretTest, AProjectilePooledInsideTheTriggerGetsItsTagBack) {
    MakeTurret(K::DoubleGateGun, {20, 0, 6});
    rt->Step(kDt);
    const int free = FreeInPool();
    // Its range ends right past the first exit: it is pooled soon after the split.
    Game::ShooterObject* p = Fire({20, 0.8f, 5}, 1, 0, 10, 1.5f);
    // A range of 1.5 at speed 10 lasts only 0.15 s, so the projectile is back in the pool well
    // before the tag is read.
    Frames(30);
    EXPECT_FALSE(p->IsShotted());
    EXPECT_TRUE(p->gameObject().CompareTag(GlobalVariables::TagShooterObject));
    Frames(60);
    EXPECT_EQ(FreeInPool(), free);
}

TEST_F(TurretTest, SpinSpeedStopsAtItsTopAndFallsBackAfterTheCooldown) {
    Game::MultiplyBullet* turret = MakeTurret(K::DoubleGateGun, {20, 0, 6});
    Game::MultiplyRotate* spin = turret->_multiplyRotate;
    spin->_additionalSpeedByHit = 1;
    spin->_topSpeed = 5;
    rt->Step(kDt);
    // Six hits at 1 each would add up to 6, one more than the top speed of 5.
    for (int i = 0; i < 6; ++i) {
        Fire({20, 0.8f, 3}, 1, 0, 20, 8);
        Frames(10);
    }
    EXPECT_FLOAT_EQ(spin->_currentSpeed, 5);
    EXPECT_LE(spin->_targetY, spin->_topTargetY);
    // Waits out the cooldown, then 5/3 s for the fall from 5 to 0, with half a second to spare.
    Frames(int((spin->CoolDownDuration() + 5.f / 3.f + 0.5f) / kDt));
    EXPECT_FLOAT_EQ(spin->_currentSpeed, 0);
}

} // namespace
