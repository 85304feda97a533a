// Enemies on the road: shots take whole hit points (nearest, ties to even), deaths
// drop money and fire their signals once, the barrel's blast chains, the thief runs
// and spills money by damage, the boss ends the calendar game when touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/EnemyPose.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/money/Money.h"
#include "kit/components/TriggerListener.h"
#include "tests/road/EnemyFixture.h"

namespace {

using Game::LevelObjectTypes;

// Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2. The damage
// expected in the tests below rests on this.
TEST(WholeDamage, RoundsToTheNearestWithTiesToEvenAndModuloStaysNonNegative) {
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {1.5f, 2}, {2.49f, 2},
                                           {2.51f, 3}, {12, 12}, {-2.5f, -2}, {-0.4f, 0}};
    for (auto [power, whole] : cases) EXPECT_EQ(Game::WholeDamage(power), whole) << power;
    // The built-in remainder of -7 by 3 is -1; shifted up by the divisor it becomes 2. A zero
    // divisor hands the value back unchanged, for whole numbers and floats alike.
    EXPECT_EQ(Game::NonNegativeMod(-7, 3), 2);
    EXPECT_EQ(Game::NonNegativeMod(7, -3), 1);
    EXPECT_EQ(Game::NonNegativeMod(5, 0), 5) << "nothing to divide by";
    EXPECT_FLOAT_EQ(Game::NonNegativeMod(-1.5f, 2.f), 0.5f);
    EXPECT_FLOAT_EQ(Game::NonNegativeMod(3.5f, 0.f), 3.5f);
}

class GunmanTest : public roadtest::EnemyFixture {
protected:
    // Stands at z 10, so shots launched from z 7 reach it from the player's side. `text` chooses
    // between the number and the progress bar as the health display.
    Game::EnemyGunman* Gunman(int hp, bool text = false, float x = 0) {
        return Enemy<Game::EnemyGunman>(LevelObjectTypes::EnemyGun, {x, 0, 10},
                                        [&](Game::EnemyGunman& g) { g.SetData(hp, text); });
    }
};

// Follows one gunman from full health to collected money: 10 - 4 = 6, then 6 - 2 = 4, then a
// killing shot larger than what is left.
TEST_F(GunmanTest, ShotsTakeWholeHitPointsShedPiecesAndTheDeathDropsMoneyOnce) {
    Game::EnemyGunman* g = Gunman(10, /*text=*/true);
    ASSERT_EQ(g->_throwObjects->PiecesLeft(), 5);
    EXPECT_EQ(g->_hpText->text(), "10");
    EXPECT_TRUE(g->_hpTextObject->activeSelf());
    EXPECT_FALSE(g->_hpProgressFill->gameObject().activeSelf()) << "text or bar, not both";
    ShootAndWait(3.5f, {0, 0.8f, 7});
    EXPECT_EQ(g->CurrentHP(), 6) << "3.5 takes 4";
    EXPECT_EQ(g->_hpText->text(), "6");
    // 10 hit points over 5 pieces: round((3 + 0) / 2) = 2 pieces, 1.5 carried.
    EXPECT_EQ(g->_throwObjects->PiecesLeft(), 3);
    EXPECT_FLOAT_EQ(g->_throwObjects->Remaining(), 1.5f);
    ShootAndWait(2.5f, {0, 0.8f, 7});
    EXPECT_EQ(g->CurrentHP(), 4) << "2.5 takes 2";
    EXPECT_EQ(enemyKilled, 0);

    // Kept from before the death, because the money then leaves the gunman and becomes a child of
    // the level.
    Game::Money* money = g->_money;
    ASSERT_NE(money, nullptr);
    EXPECT_FALSE(money->gameObject().activeSelf()) << "hidden inside until the death";
    // The killing shot and two more during the 0.3 s shrink.
    Shoot(12, {0, 0.8f, 7});
    // Six frames, a tenth of a second, let the killing shot arrive while the body is still
    // shrinking, so the next two shots meet a gunman already dead.
    Frames(6);
    Shoot(5, {0, 0.8f, 7});
    Shoot(5, {0, 0.8f, 8});
    Seconds(0.7f);
    EXPECT_TRUE(g->IsDead());
    EXPECT_EQ(enemyKilled, 1) << "one death however many shots arrive";
    EXPECT_FALSE(g->gameObject().activeSelf()) << "shrunk away";
    EXPECT_EQ(g->_throwObjects->PiecesLeft(), 0);
    ASSERT_TRUE(money->gameObject().activeInHierarchy()) << "dropped to the level";
    EXPECT_EQ(money->transform().parent(), &level->transform());
    const engine::Vector3 at = money->transform().position();
    EXPECT_NEAR(at.y, 0.13f, 1e-3f);
    // The drop spot is not fixed: x takes one of two values and z lies 0.5 to 2 in front of the
    // gunman's 10. The test reads the position and sends the player there.
    EXPECT_TRUE(at.x == -1.f || at.x == 0.f) << at.x;
    EXPECT_GE(at.z, 8.f);
    EXPECT_LE(at.z, 9.5f);

    // Only the gain is compared, so the test does not depend on what the wallet held at the start.
    const float before = Wallet();
    player->transform().SetPosition({at.x, 0, at.z});
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Wallet() - before, 5);
    EXPECT_EQ(collected, std::vector<int>{5});
}

// Zero hit points must not count as a death: no kill signal, no hit taken, and no knock-back when
// the player walks through.
TEST_F(GunmanTest, AGunmanOfNoHitPointsStaysInertWithOneWarning) {
    Game::EnemyGunman* g = Gunman(0);
    EXPECT_FALSE(g->CanTakeHit());
    // The fixture listens to the log from its construction, so a warning raised while spawning or
    // starting is counted too.
    EXPECT_EQ(Warnings("EnemyGunmanSL"), 1);
    Game::ShooterObject* shot = Shoot(5, {0, 0.8f, 7});
    Seconds(0.2f);
    EXPECT_EQ(enemyKilled, 0);
    EXPECT_FALSE(g->IsDead());
    EXPECT_TRUE(shot->IsShotted()) << "the shot flies on through";
    Walk(0, 7, 10.5f);
    EXPECT_TRUE(yearSignals.empty());
}

class BarrelTest : public roadtest::EnemyFixture {
protected:
    // `damage` is what the blast takes from each target, apart from the barrel's own `hp`.
    Game::ExplosiveBarrel* Barrel(engine::Vector3 at, int hp, int damage) {
        return Enemy<Game::ExplosiveBarrel>(LevelObjectTypes::Barrel, at,
                                            [&](Game::ExplosiveBarrel& b) { b.SetData(hp, damage); });
    }
    Game::EnemyGunman* Gunman(engine::Vector3 at, int hp) {
        return Enemy<Game::EnemyGunman>(LevelObjectTypes::EnemyGun, at, [&](Game::EnemyGunman& g) { g.SetData(hp, true); });
    }
};

// Blasts reach 2.5 m about a barrel: the second barrel stands in the first blast, the
// far gunman only in the second's.
TEST_F(BarrelTest, TheBlastDamagesWhatStandsInItAndChainsThroughAnotherBarrel) {
    // On the ground, the second barrel is about 2.24 m from the first and so inside its blast. The
    // far gunman is about 4.3 m from the first but 2.06 m from the second, so only the chain can
    // reach him.
    Game::ExplosiveBarrel* first = Barrel({0, 0, 10}, 2, 5);
    Game::EnemyGunman* near = Gunman({-1.5f, 0, 10}, 8);
    Game::ExplosiveBarrel* second = Barrel({2, 0, 11}, 4, 20);
    Game::EnemyGunman* far = Gunman({3.8f, 0, 12}, 15);
    Game::EnemyGunman* outside = Gunman({-4.5f, 0, 10}, 8);
    Frames(2);
    ShootAndWait(1.5f, {0, 0.6f, 7});
    EXPECT_EQ(first->CurrentHP(), 0) << "1.5 takes 2";
    EXPECT_TRUE(first->Exploded());
    // 8 - 5 = 3. The near gunman is about 3.6 m from the second barrel, so its 20 does not touch
    // him.
    EXPECT_EQ(near->CurrentHP(), 3) << "the blast's damage";
    EXPECT_TRUE(second->Exploded()) << "the first blast's 5 takes its 4";
    EXPECT_TRUE(far->IsDead()) << "the chained blast's 20";
    EXPECT_EQ(outside->CurrentHP(), 8);
    // Only the far gunman died; exploding barrels do not add to the kill count.
    EXPECT_EQ(enemyKilled, 1);
    Seconds(0.5f);
    EXPECT_FALSE(first->gameObject().activeSelf());
    Game::ShooterObject* shot = Shoot(5, {0, 0.6f, 7});
    Seconds(0.15f);
    EXPECT_TRUE(shot->IsShotted()) << "an exploded barrel ignores shots";
}

// Both gunmen stand 1.5 m away, well inside the blast, so each would take the damage if still
// there.
TEST_F(BarrelTest, ABlastTargetGoneMeanwhileIsSkipped) {
    Game::ExplosiveBarrel* barrel = Barrel({0, 0, 10}, 1, 5);
    Game::EnemyGunman* gone = Gunman({1.5f, 0, 10}, 8);
    Game::EnemyGunman* stays = Gunman({-1.5f, 0, 10}, 8);
    Frames(2);
    // Confirms that the barrel had all three on record before one is removed; without that the
    // test would prove nothing.
    ASSERT_EQ(barrel->InBlast(), 3u) << "itself and both gunmen";
    engine::Destroy(&gone->gameObject());
    // Hit directly and not by a projectile, so no physics step runs between the destruction and
    // the blast in which the barrel could see the gunman leave.
    barrel->Hit(1, barrel->transform().position());
    EXPECT_TRUE(barrel->Exploded());
    EXPECT_EQ(stays->CurrentHP(), 3);
}

// The blast reaches every damageable kind standing in it, breakables and capacity
// pickups too.
TEST_F(BarrelTest, TheBlastDamagesTheBreakablesStandingInIt) {
    // All four targets stand 1.5 m from the barrel, each on its own side, so distance cannot
    // explain a difference between them.
    Game::ExplosiveBarrel* barrel = Barrel({0, 0, 10}, 1, 5);
    auto* fracture = Spawned<Game::CollectableFracture>(LevelObjectTypes::Collectable_Fracture, {-1.5f, 0, 10});
    auto* capacity = Spawned<Game::CollectableCapacity>(LevelObjectTypes::Collectable_Capacity, {1.5f, 0, 10});
    auto* cylinder = Spawned<Game::CollectableRuloController>(LevelObjectTypes::Collectable_Cylinder_10, {0, 0, 11.5f});
    auto* spared = Spawned<Game::CollectableRuloController>(LevelObjectTypes::Collectable_Cylinder_10, {0, 0, 8.5f});
    ASSERT_TRUE(fracture && capacity && cylinder && spared);
    fracture->SetDatas(12, 4, 1, 0);
    capacity->SetHealt(10);
    cylinder->SetDatas(1, false, 8, Game::CollectableRuloTypes::Rulo_10);
    // Same data as the other cylinder, which leaves the interactable switch as the one thing that
    // can save it.
    spared->SetDatas(1, false, 8, Game::CollectableRuloTypes::Rulo_10);
    spared->SetInteractable(false); // as on a riser still standing
    Frames(2);
    barrel->Hit(1, barrel->transform().position());
    ASSERT_TRUE(barrel->Exploded());
    // Each loses the same 5: 12 to 7, 10 to 5 and 8 to 3, through the one blast.
    EXPECT_FLOAT_EQ(fracture->CurrentHealt(), 7);
    EXPECT_FLOAT_EQ(capacity->CurrentHealt(), 5);
    EXPECT_FLOAT_EQ(cylinder->CurrentHealt(), 3);
    EXPECT_FLOAT_EQ(spared->CurrentHealt(), 8) << "what shots fly through, the blast spares";
}

class ThiefTest : public roadtest::EnemyFixture {
protected:
    // `every` is the damage that buys one drop of money. The movement target is x 2, read as
    // absolute, and z 6, read from where the thief stands; then come the speed of 8 and the 6 m at
    // which the player sets it running.
    Game::ThiefController* Thief(int hp, int every, Game::ThiefTypes type = Game::ThiefTypes::Run) {
        return Enemy<Game::ThiefController>(LevelObjectTypes::Thief, {0, 0, 10}, [&](Game::ThiefController& t) {
            t.SetData(hp, every);
            t.SetThiefType(type);
            t._thiefMovement->SetData({2.f, 0, 6.f}, 8.f, 6.f);
        });
    }
    // Counts only active money directly under the level, so money that is hidden or still carried
    // by something else is left out.
    int MoneyOnRoad() const {
        int n = 0;
        for (engine::Transform* c : level->transform().children())
            if (auto* m = c->gameObject().GetComponent<Game::Money>(); m && c->gameObject().activeSelf()) ++n;
        return n;
    }
};

// Damage is added up across shots and pays out for each full 3, with the rest carried over: 2 pays
// nothing, then 2 + 1 pays one.
TEST_F(ThiefTest, DropsMoneyForEveryFrequencyOfDamageAndDiesAtZero) {
    Game::ThiefController* t = Thief(10, 3);
    ShootAndWait(2, {0, 0.8f, 7});
    EXPECT_EQ(t->CurrentHP(), 8);
    EXPECT_EQ(MoneyOnRoad(), 0) << "2 of 3";
    EXPECT_EQ(t->Remaining(), 2);
    ShootAndWait(1.9f, {0, 0.8f, 7});
    EXPECT_EQ(MoneyOnRoad(), 1) << "the truncated 1 completes 3";
    // Tells cutting from rounding: had 1.9 counted as 2, the sum would be 4 and 1 would be left
    // over.
    EXPECT_EQ(t->Remaining(), 0);
    // 100 more: the hit points left do not limit the drops.
    engine::Ref<Game::ThiefController> ref(t);
    // A short wait, so that the thief is dead but not yet destroyed and its state can still be
    // read.
    ShootAndWait(100, {0, 0.8f, 7}, 0.15f);
    ASSERT_TRUE(ref.Get());
    EXPECT_EQ(t->ThiefState(), Game::ThiefStates::Death);
    Seconds(0.6f);
    // One from before, and 100 / 3 = 33 full drops from the last shot, although only a few hit
    // points were left.
    EXPECT_EQ(MoneyOnRoad(), 1 + 33);
    EXPECT_EQ(ref.Get(), nullptr) << "shrunk and destroyed";
    EXPECT_EQ(enemyKilled, 0) << "thieves fire nothing";
}

// The same movement data goes to both thieves, so the type alone decides who runs.
TEST_F(ThiefTest, ARunnerRunsToItsEndOnceThePlayerIsNearAndAnIdleOneStays) {
    gm.ChangeState(Trellan::GameState::Game);
    Game::ThiefController* runner = Thief(10, 3);
    player->transform().SetPosition({0, 0, 3});
    Frames(2);
    EXPECT_EQ(runner->ThiefState(), Game::ThiefStates::Undefined) << "7 m away, 6 m trigger";
    // Now 5.5 m away, inside the 6 m trigger.
    player->transform().SetPosition({0, 0, 4.5f});
    Frames(2);
    EXPECT_EQ(runner->ThiefState(), Game::ThiefStates::Run);
    // From x 0 to 2 and 6 m ahead is about 6.3 m, or 0.8 s of running, so the wait leaves ample
    // time to arrive and stop.
    Seconds(1.5f); // about 6.3 m at 8 m/s
    EXPECT_EQ(runner->ThiefState(), Game::ThiefStates::Idle);
    const engine::Vector3 at = runner->transform().position();
    EXPECT_NEAR(at.x, 2.f, 1e-3f) << "x absolute";
    EXPECT_NEAR(at.z, 16.f, 1e-3f) << "z relative";

    Game::ThiefController* idle = Enemy<Game::ThiefController>(LevelObjectTypes::Thief, {-2, 0, 20}, [](auto& t) {
        t.SetData(10, 3);
        t.SetThiefType(Game::ThiefTypes::Idle);
        t._thiefMovement->SetData({2.f, 0, 6.f}, 8.f, 6.f);
    });
    // Just 2 m away and in play, so a runner would have started.
    player->transform().SetPosition({-2, 0, 18});
    Seconds(1);
    EXPECT_EQ(idle->transform().position(), engine::Vector3(-2, 0, 20));
    EXPECT_EQ(idle->ThiefState(), Game::ThiefStates::Undefined);
}

// Unlike the other bodies, a touched thief dies itself: the player keeps running, loses no year
// and earns nothing.
TEST_F(ThiefTest, TouchKillsWithoutMoneyOrKnockBack) {
    Game::ThiefController* t = Thief(10, 3, Game::ThiefTypes::Idle);
    Walk(0, 8, 10.2f);
    EXPECT_EQ(t->ThiefState(), Game::ThiefStates::Death);
    Seconds(0.5f);
    EXPECT_EQ(MoneyOnRoad(), 0);
    EXPECT_TRUE(yearSignals.empty());
    EXPECT_NE(playerBase->State(), Game::PlayerStates::Obstacle);
}

class BossTest : public roadtest::EnemyFixture {
protected:
    // Placed like the gunman, so the same launch points work.
    Game::LevelEndBossController* Boss(int hp) {
        return Enemy<Game::LevelEndBossController>(LevelObjectTypes::LevelEndBoss, {0, 0, 10},
                                                   [&](Game::LevelEndBossController& b) { b.SetData(hp); });
    }
};

TEST_F(BossTest, DiesOnceHoweverManyShotsArriveAfterwards) {
    Game::LevelEndBossController* b = Boss(20);
    EXPECT_EQ(b->_hpText->text(), "20");
    // 12.5 is a tie and rounds to the even 12, leaving 8 for the next shot to finish exactly.
    ShootAndWait(12.5f, {0, 1, 7});
    EXPECT_EQ(b->CurrentHP(), 8);
    // Launch points 0.3 m apart make the shots arrive one after another. The first to land takes
    // the last 8; the rest must neither fire the signal again nor push the health below zero.
    for (int i = 0; i < 4; ++i) Shoot(8, {0, 1, 6.f + 0.3f * float(i)});
    Seconds(0.6f);
    EXPECT_EQ(bossKilled, 1);
    EXPECT_EQ(b->CurrentHP(), 0);
    EXPECT_FALSE(b->gameObject().activeSelf());
}

// The clips show: a shot throws the gunman's body back and it settles into its
// idle again, a runner swings its legs against each other, a death topples.
class EnemyClips : public roadtest::EnemyFixture {
protected:
    // Reads the clip name from the animator's first layer, the one these poses are checked on.
    static std::string_view State(const Game::EnemyPose& pose) {
        return pose._animator->GetCurrentAnimatorStateInfo(0).name;
    }
    // Steps until the pose's animator plays `state`; false after a second.
    bool Until(const Game::EnemyPose& pose, std::string_view state) {
        // The state is tested before each step, so a clip already playing costs no frame. The
        // limit of 60 frames keeps a clip that never starts from hanging the test.
        for (int i = 0; i < 60 && State(pose) != state; ++i) Frames(1);
        return State(pose) == state;
    }
};

TEST_F(EnemyClips, AShotThrowsTheBodyBackARunnerSwingsItsLegsADeathTopples) {
    auto* gunman = Enemy<Game::EnemyGunman>(LevelObjectTypes::EnemyGun, {0, 0, 10},
                                            [](Game::EnemyGunman& g) { g.SetData(40, false); });
    auto* pose = gunman->gameObject().GetComponent<Game::EnemyPose>();
    ASSERT_TRUE(pose && pose->_animator);
    EXPECT_EQ(State(*pose), "Idle");
    engine::Transform* torso = gunman->transform().Find("Torso");
    ASSERT_NE(torso, nullptr);
    // Remembered before the shot as the reference for how far the torso turns.
    const engine::Quaternion rest = torso->localRotation();
    // A power of 1 against 40 hit points, so the hit plays its reaction without killing.
    Shoot(1, {0, 1.1f, 7});
    ASSERT_TRUE(Until(*pose, "HitReaction"));
    Seconds(0.15f);
    EXPECT_GT(pose->BodyLean(), 15.f);
    // For unit quaternions a dot product of 1 means the same rotation; below 0.99 means turned by
    // more than about 16 degrees.
    EXPECT_LT(glm::dot(torso->localRotation(), rest), 0.99f) << "the torso leans with it";
    Seconds(0.4f);
    EXPECT_EQ(State(*pose), "Idle");
    EXPECT_LT(std::fabs(pose->BodyLean()), 3.f);
    // 39 hit points are left, so 40 is enough to kill.
    gunman->Hit(40, gunman->transform().position());
    Seconds(0.2f);
    EXPECT_EQ(State(*pose), "Death");
    EXPECT_GT(pose->Fall(), 40.f);

    // The thief that follows runs only if the player comes near during play.
    gm.ChangeState(Trellan::GameState::Game);
    auto* thief = Enemy<Game::ThiefController>(LevelObjectTypes::Thief, {-2, 0, 20}, [](Game::ThiefController& t) {
        t.SetData(10, 3);
        // Six metres straight ahead at 4 m/s take 1.5 s, slow enough to watch the legs for half a
        // second mid-run.
        t._thiefMovement->SetData({-2.f, 0, 6.f}, 4.f, 6.f);
    });
    auto* legs = thief->gameObject().GetComponent<Game::EnemyPose>();
    ASSERT_NE(legs, nullptr);
    player->transform().SetPosition({-2, 0, 15});
    ASSERT_TRUE(Until(*legs, "Run"));
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // Checked every frame: the legs mirror each other throughout the stride, while `widest`
        // keeps the largest swing seen, to show that they really move.
        EXPECT_FLOAT_EQ(legs->Swing(Game::PoseRole::LegL), -legs->Swing(Game::PoseRole::LegR));
        widest = std::max(widest, std::fabs(legs->Swing(Game::PoseRole::LegL)));
    }
    EXPECT_GT(widest, 25.f);
    // Together with the 30 frames this is 2 s, past the end of the 1.5 s run.
    Seconds(1.5f);
    EXPECT_EQ(thief->ThiefState(), Game::ThiefStates::Idle);
    EXPECT_EQ(State(*legs), "Idle");

    auto* boss = Enemy<Game::LevelEndBossController>(LevelObjectTypes::LevelEndBoss, {2, 0, 30},
                                                     [](Game::LevelEndBossController& b) { b.SetData(10); });
    auto* bossPose = boss->gameObject().GetComponent<Game::EnemyPose>();
    ASSERT_NE(bossPose, nullptr);
    // The first hit leaves 6 of 10, so the reaction plays; the second, of 10, brings the death.
    boss->Hit(4, boss->transform().position());
    Frames(6);
    EXPECT_EQ(State(*bossPose), "HitReaction");
    EXPECT_GT(bossPose->BodyLean(), 5.f);
    boss->Hit(10, boss->transform().position());
    Seconds(0.2f);
    EXPECT_EQ(State(*bossPose), "Death");
    EXPECT_GT(bossPose->Fall(), 40.f);
}

// Bodies that knock the player back: once each, one unsaved year, and they stay.
struct TouchCase {
    // Becomes the test's suffix, so it must be unique in the list and made of letters, digits or
    // underscores.
    const char* name;
    LevelObjectTypes kind;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*set)(engine::GameObject&);
    int hardFails; // the boss also ends the calendar game
};

// One body for each case, with the enemy counters from the fixture.
class EnemyTouch : public roadtest::EnemyFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(EnemyTouch, KnocksBackOnceTakesOneUnsavedYearAndStays) {
    const TouchCase& c = GetParam();
    engine::GameObject* go = Spawn(c.kind, {0, 0, 10});
    c.set(*go);
    Frames(2);
    // Stops half a metre before the body's centre; the player's trigger reaches 0.4 m ahead,
    // enough to meet the body without walking through it.
    Walk(0, 7, 9.5f);
    EXPECT_EQ(playerBase->State(), Game::PlayerStates::Obstacle);
    // Asserted, not merely expected, because the next lines read the first element.
    ASSERT_EQ(yearSignals.size(), 1u);
    EXPECT_FLOAT_EQ(yearSignals[0].Year, -1);
    EXPECT_FALSE(yearSignals[0].Save);
    EXPECT_EQ(calendar.hardFails, c.hardFails);
    // Leaves contact and waits, so the second walk is a new touch. Only a memory held by the body
    // can then stop a second knock-back.
    Park();
    Seconds(0.5f);
    Walk(0, 7, 9.5f);
    EXPECT_EQ(yearSignals.size(), 1u) << "one knock-back per body";
    EXPECT_EQ(calendar.hardFails, c.hardFails);
    EXPECT_TRUE(go->activeSelf());
    // Being touched kills none of them, unlike the thief.
    EXPECT_EQ(enemyKilled + bossKilled, 0);
}

// Each setter fetches its component from the spawned root itself, and not from its children. The
// last number is the hard fails expected: 1 for the boss, 0 for the others.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EnemyTouch,
    ::testing::Values(
        TouchCase{"Gunman", LevelObjectTypes::EnemyGun,
                  [](engine::GameObject& g) { g.GetComponent<Game::EnemyGunman>()->SetData(10, false); }, 0},
        TouchCase{"ShootBlock", LevelObjectTypes::ShootBlock,
                  [](engine::GameObject& g) { g.GetComponent<Game::ShootBlock>()->SetData(50); }, 0},
        TouchCase{"Boss", LevelObjectTypes::LevelEndBoss,
                  [](engine::GameObject& g) { g.GetComponent<Game::LevelEndBossController>()->SetData(50); }, 1}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
