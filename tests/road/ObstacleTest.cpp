// Obstacles, the moving mace, the slowing band, jump pads, risers and rotating
// platforms from their templates, touched by a player body and shot by real
// projectiles on the physics step.
#include <gtest/gtest.h>

#include "engine/scene/Renderers.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "tests/road/CollectableFixture.h"

namespace {

using K = Game::LevelObjectTypes;
using Game::PlayerStates;
using engine::Vector3;

// The tests spawn each road object from its template, move the player or a projectile onto it and
// read the player's state, the year signals and the obstacle hits. Physics reports the contacts,
// so frames have to run after each move before a result is checked. The two counters are kept
// apart on purpose, because some objects cost a year without counting as an obstacle and others do
// neither.
class ObstacleTest : public roadtest::PickupFixture {
protected:
    ObstacleTest() {
        hitsSub = bus.Subscribe<Trellan::ObstacleHitSignal>([this] { ++obstacleHits; });
    }
    // The player steps from just before `z` onto it.
    void StepOnto(float x, float z) {
        // Starting 3 short and letting frames run first takes the player off the spot, so a
        // repeated call makes a new contact rather than continuing the old one.
        player->transform().SetPosition({x, 0, z - 3});
        Frames(2);
        player->transform().SetPosition({x, 0, z});
        Frames(2);
    }
    // Counts only signals that take one year without saving. Comparing the result with the size of
    // yearSignals shows whether anything else was sent.
    int YearsOff() const {
        int n = 0;
        for (const auto& s : yearSignals) n += (s.Year == -1 && !s.Save) ? 1 : 0;
        return n;
    }
    engine::di::Subscription hitsSub;
    int obstacleHits = 0;
};

TEST_F(ObstacleTest, EachContactKnocksBackTakesAnUnsavedYearAndCountsUntilTheHealthRunsOut) {
    auto* saw = Spawned<Game::Obstacle>(K::Obstacle_Saw, {0, 0, 0});
    ASSERT_NE(saw, nullptr);
    saw->SetData(2, false);
    engine::Ref<Game::Obstacle> alive(saw);
    Frames(1);
    for (int contact = 1; contact <= 2; ++contact) {
        SCOPED_TRACE(contact);
        StepOnto(0, 0);
        EXPECT_EQ(playerBase->State(), PlayerStates::Obstacle);
        EXPECT_LT(player->transform().position().z, 0.f) << "knocked back";
        EXPECT_EQ(obstacleHits, contact);
        EXPECT_EQ(YearsOff(), contact);
        EXPECT_EQ(int(yearSignals.size()), contact) << "nothing but the year off";
        // The knock-back needs this time to end in None, and the next contact is made only after
        // it has.
        Seconds(0.5f);
        EXPECT_EQ(playerBase->State(), PlayerStates::None) << "the knock-back ends in None";
    }
    Frames(1);
    EXPECT_EQ(alive.Get(), nullptr) << "two contacts use up a health of 2";
    // Stepping on the same spot again must leave the count at 2, which shows that nothing is left
    // there to touch.
    StepOnto(0, 0);
    EXPECT_EQ(obstacleHits, 2);
}

TEST_F(ObstacleTest, ShotsStopOnAnObstacleWithoutHarmingIt) {
    auto* weight = Spawned<Game::Obstacle>(K::Obstacle_Weight, {0, 0, 0});
    weight->SetData(1, false);
    Frames(1);
    // The shot's power of 5 is well above the health of 1, so if shots did harm the weight its
    // health could not still be 1.
    Game::ShooterObject* shot = Shoot(5, {0, 0.6f, -6});
    ASSERT_NE(shot, nullptr);
    Seconds(0.4f);
    EXPECT_FALSE(shot->gameObject().activeSelf()) << "the obstacle removed the projectile";
    EXPECT_EQ(weight->Health(), 1);
    EXPECT_EQ(obstacleHits, 0);
    EXPECT_TRUE(yearSignals.empty());
}

TEST_F(ObstacleTest, TheMaceRollsOnceThePlayerIsWithinItsDistanceAndKeepsRolling) {
    auto* mace = Spawned<Game::MovingObstacleMace>(K::Obstacle_MovingMace, {1, 0, 30});
    ASSERT_NE(mace, nullptr);
    mace->SetData(20, 3, 1, false);
    player->transform().SetPosition({-1, 0, 9.9f}); // 20.1 behind
    Frames(10);
    EXPECT_FALSE(mace->IsActivated());
    EXPECT_FLOAT_EQ(mace->transform().position().z, 30);
    // The player is 2 to the side of the mace, so the straight distance here is just over 20 while
    // the z gap is 19.9. The mace starts all the same, so the gap along z is what counts.
    player->transform().SetPosition({-1, 0, 10.1f}); // 19.9 behind
    Frames(1);
    EXPECT_TRUE(mace->IsActivated());
    // The mace already moves on the frame that activates it: one frame at speed 3 is 0.05, giving
    // 29.95.
    EXPECT_NEAR(mace->transform().position().z, 30 - 3 * kDt, 1e-4f);
    EXPECT_TRUE(mace->_doAnimation->enabled()) << "its authored spin runs while it rolls";
    player->transform().SetPosition({-1, 0, 60}); // passed
    Frames(60);
    // 61 frames is the activating one plus these 60, so the mace is at 30 - 3.05 = 26.95. It
    // doesn't stop when the player has gone past it.
    EXPECT_NEAR(mace->transform().position().z, 30 - 3 * 61 * kDt, 1e-3f);
}

TEST_F(ObstacleTest, TheBandSlowsWhileThePlayerIsOnItAndNeitherCostsAYearNorCounts) {
    Spawn(K::Obstacle_Slower, {0, 0, 10});
    Frames(1);
    player->transform().SetPosition({0, 0, 10});
    Frames(2);
    EXPECT_EQ(playerBase->State(), PlayerStates::Slower);
    player->transform().SetPosition({0, 0, 16});
    Frames(2);
    EXPECT_EQ(playerBase->State(), PlayerStates::Move);
    EXPECT_TRUE(yearSignals.empty());
    EXPECT_EQ(obstacleHits, 0);
}

TEST_F(ObstacleTest, TheBandScrollsItsTexture) {
    engine::GameObject* holder = Spawn(K::Obstacle_Slower, {0, 0, 10});
    auto* band = holder->GetComponentInChildren<Game::SlowerMove>();
    ASSERT_NE(band, nullptr);
    Frames(31);
    const auto* r = band->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_NEAR(band->Offset(), band->_bandSpeed * 31 * kDt, 1e-4f); // it scrolls from its first frame
    // The material is offset by the negative of the band's own running offset, so a change of sign
    // in either one would reverse the scroll.
    EXPECT_FLOAT_EQ(r->drawMaterial().textureOffset.y, -band->Offset());
}

TEST_F(ObstacleTest, APadSendsThePlayerItsDistanceAheadAndDoesNothingInTheAir) {
    auto* pad = Spawned<Game::Jumper>(K::Jumper, {0.5f, 0, 10});
    ASSERT_NE(pad, nullptr);
    pad->SetData(6);
    Frames(1);
    // The player takes off from z 9 and the pad is at z 10. Landing at 16 and not 15 shows that
    // the distance of 6 is counted from the pad.
    player->transform().SetPosition({0, 0, 9});
    Frames(2);
    ASSERT_TRUE(playerBase->IsJumping());
    Frames(10);
    pad->Jump(); // in the air: ignored
    float top = 0;
    // The limit of 120 frames is two seconds, so a jump that never lands fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 120 && playerBase->IsJumping(); ++i) {
        Frames(1);
        top = std::max(top, player->transform().position().y);
    }
    EXPECT_FALSE(playerBase->IsJumping());
    EXPECT_NEAR(player->transform().position().z, 16, 1e-3f) << "lands at the pad's z plus its distance";
    EXPECT_NEAR(player->transform().position().y, 0, 1e-3f);
    EXPECT_NEAR(player->transform().position().x, 0, 1e-3f) << "x stays the player's";
    EXPECT_GT(top, 3.5f);
}

// Adds a three-piece riser with a bullet on top to the obstacle fixture. The threshold is how many
// counted hits break one piece, and the carried bullet can't be picked up until the last piece is
// gone.
class RiserTest : public ObstacleTest {
protected:
    // A riser carrying a road bullet of power 2.
    Game::RiserPlatform* Riser(Vector3 at, int threshold) {
        auto* riser = Spawned<Game::RiserPlatform>(K::RiserPlatform, at);
        riser->_platformHitCountThresh = threshold;
        // The bullet is created as a child of the top point, so it sinks with the stack and is set
        // down along with that point.
        engine::GameObject* bullet =
            rt->Instantiate(*table.GetPrefab(K::Collectable_Bullet), &riser->PlatformTopPoint(), &container);
        bullet->GetComponentInChildren<Game::BulletCollectable>(true)->SetPower(2);
        riser->SetData(bullet, K::Collectable_Bullet);
        Frames(1);
        return riser;
    }
    static Game::BulletCollectable* Carried(Game::RiserPlatform& r) {
        return r.CreatedObject()->GetComponentInChildren<Game::BulletCollectable>(true);
    }
};

TEST_F(RiserTest, ThreePiecesAtTwoHitsEachFreeTheCarriedPickupAtTheSixthCountedHit) {
    Game::RiserPlatform* riser = Riser({0, 0, 10}, 2);
    // A missing Stack gives null here, so the assertion below reports it rather than the test
    // crashing.
    engine::GameObject* stack = riser->transform().Find("Stack") ? &riser->transform().Find("Stack")->gameObject() : nullptr;
    ASSERT_NE(stack, nullptr);
    engine::Ref<engine::GameObject> stackRef(stack);
    EXPECT_EQ(riser->Health(), 3);
    EXPECT_FALSE(Carried(*riser)->GetIsInteractable()) << "held while stacked";
    const float topAtStart = riser->PlatformTopPoint().position().y;
    for (int hit = 1; hit <= 6; ++hit) {
        SCOPED_TRACE(hit);
        riser->Hit(1, {0, 1, 9});
        riser->Hit(1, {0, 1, 9}); // within the cooldown: not counted
        EXPECT_EQ(riser->HitCount(), hit);
        // Integer division gives the pieces lost: after hits 1 to 6 the health is 3, 2, 2, 1, 1,
        // 0.
        EXPECT_EQ(riser->Health(), 3 - hit / 2);
        if (hit < 6) {
            EXPECT_FALSE(Carried(*riser)->GetIsInteractable());
        }
        // Half a second outlasts the 0.45 s cooldown, so the first hit of the next round counts
        // again.
        Seconds(0.5f);
        if (hit == 2) {
            EXPECT_NEAR(riser->PlatformTopPoint().position().y, topAtStart - 1.2f, 1e-3f) << "sinks a piece";
        }
    }
    EXPECT_TRUE(Carried(*riser)->GetIsInteractable());
    EXPECT_EQ(riser->PlatformTopPoint().parent(), &level->transform()) << "set down on the level";
    EXPECT_NEAR(riser->PlatformTopPoint().localPosition().y, 0, 1e-3f);
    EXPECT_EQ(stackRef.Get(), nullptr) << "the emptied stack goes";
    EXPECT_FALSE(riser->CanTakeHit());
}

TEST_F(RiserTest, ProjectilesCountAndAThresholdOfZeroNeverBreaksAPiece) {
    Game::RiserPlatform* riser = Riser({0, 0, 4}, 0);
    // The half-second wait after each shot is longer than the cooldown, so all four are counted.
    for (int i = 0; i < 4; ++i) ShootAndWait(1, {0, 0.6f, -4}, 0.5f);
    EXPECT_EQ(riser->HitCount(), 4) << "each projectile routed by the riser's tag";
    EXPECT_EQ(riser->Health(), 3);
}

TEST_F(RiserTest, ABlastHitsOncePerPieceButTheCooldownLetsOnlySomeCount) {
    Game::RiserPlatform* riser = Riser({0, 0, 10}, 1);
    // Calls at 0, 0.22 and 0.44 s; at 60 frames a second the last one runs on the
    // frame the 0.45 s cooldown ends, so the first and the last count.
    riser->Kill(10, {0, 1, 10});
    Seconds(1.f);
    EXPECT_EQ(riser->HitCount(), 2);
    // With a threshold of 1 the two counted hits take two of the three pieces and leave one.
    EXPECT_EQ(riser->Health(), 1) << "a blast alone removes fewer pieces than the riser has";
}

TEST_F(RiserTest, RunningIntoTheStackKnocksBackOnceAndCostsOneYear) {
    Riser({0, 0, 10}, 2);
    StepOnto(0, 10);
    EXPECT_EQ(playerBase->State(), PlayerStates::Obstacle);
    Seconds(0.5f);
    StepOnto(0, 10);
    // A second contact would put the player back in Obstacle. None is the state the first
    // knock-back ended in, so nothing new has happened.
    EXPECT_EQ(playerBase->State(), PlayerStates::None) << "it stopped listening after the first contact";
    EXPECT_EQ(YearsOff(), 1);
    EXPECT_EQ(obstacleHits, 0) << "the riser is not counted as an obstacle";
}

TEST_F(ObstacleTest, RotatingPlatformsTurnWhatTheyCarryTheCentredOneKeepingItUpright) {
    struct Case {
        K kind;
        bool upright;
    };
    for (Case c : {Case{K::CenteredRotatingPlatform, true}, Case{K::RotatingPlatform, false}}) {
        SCOPED_TRACE(int(c.kind));
        auto* platform = Spawned<Game::PlatformAnchors>(c.kind, {0, 0, 20});
        ASSERT_NE(platform, nullptr);
        engine::Transform* anchor = platform->Parents().at(0);
        engine::GameObject* money = rt->Instantiate(*table.GetPrefab(K::MoneyDollar), anchor, &container);
        const Vector3 before = money->transform().position();
        Seconds(1.f);
        const Vector3 after = money->transform().position();
        EXPECT_GT(glm::distance(before, after), 0.3f) << "carried round";
        // Each distance is taken to the axis at x 0, z 20 using the point's own height, so only
        // the radius is compared. An equal radius before and after means the money went round the
        // axis and didn't drift in or out.
        EXPECT_NEAR(glm::distance(after, Vector3(0, after.y, 20)), glm::distance(before, Vector3(0, before.y, 20)), 1e-3f);
        // This is the size of the money's own rotation. The centred platform must keep it near 0
        // while carrying the money round, and the other one turns the money as well.
        const float turned = glm::angle(money->transform().rotation());
        if (c.upright) {
            EXPECT_NEAR(turned, 0, 1e-3f);
        } else {
            EXPECT_GT(turned, 0.2f);
        }
        // Both kinds are spawned at the same place, so the first is removed and a frame run before
        // the next case.
        engine::Destroy(&platform->gameObject());
        Frames(1);
    }
}

} // namespace
