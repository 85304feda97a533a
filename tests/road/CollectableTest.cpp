// Cylinders, the breakable object and the road bullet, shot by real projectiles and
// collected by the player body walking into them.
#include <gtest/gtest.h>

#include "engine/scene/Renderers.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "tests/road/CollectableFixture.h"

namespace {

using Game::LevelObjectTypes;
using engine::Vector3;

// Runs the pickups through real physics: a test spawns one, sets its data, steps two frames, then
// launches projectiles or walks the player into it and reads the outcome from the object, the
// magazine or the signal bus. The order matters, because the data has to be in place before the
// first frames run. The fixture starts with an empty magazine and the player parked far back, so
// whatever turns up later comes from the test's own actions.
class CollectableTest : public roadtest::PickupFixture {
protected:
    // A bullet counts as released once it is active; those still held in the cylinder are
    // inactive.
    int Released(const Game::CollectableRuloController& c) const {
        int n = 0;
        for (auto* b : c._ruloBullets) n += b->Active() ? 1 : 0;
        return n;
    }
};

// The small cylinder holds four bullets; its clip releases them in order.
TEST_F(CollectableTest, CylinderReleasesTheBulletsOfTheDamageDone) {
    // Each case lists its shots in firing order. With health 10 and four bullets, 5 damage
    // releases 2; 2.5 + 2.5 + 5 adds up to 10 and releases all 4.
    struct Case {
        float health;
        std::vector<float> shots;
        int released;
        bool dead;
    } cases[] = {
        {10, {5}, 2, false},        // half the health: half the clip
        {10, {10}, 4, true},        // all of it in one shot
        {10, {2.5f, 2.5f, 5}, 4, true},
    };
    for (const Case& c : cases) {
        auto* rulo = Spawned<Game::CollectableRuloController>(LevelObjectTypes::Collectable_Cylinder_10, {0, 0, 10});
        ASSERT_NE(rulo, nullptr);
        rulo->SetDatas(2, true, c.health, Game::CollectableRuloTypes::Rulo_10);
        Frames(2);
        // Each shot gets a full second, so the release it causes has played out before the next
        // one or the count.
        for (float p : c.shots) ShootAndWait(p, {0, 0.5f, 7}, 1.f);
        EXPECT_EQ(Released(*rulo), c.released) << "health " << c.health;
        EXPECT_EQ(rulo->Dead, c.dead);
        // The component sits below the spawned root, so the parent is destroyed. Otherwise the old
        // cylinder would stand in the way of the next case's shots at the same spot.
        engine::Destroy(&rulo->transform().parent()->gameObject());
        Frames(1);
    }
}

TEST_F(CollectableTest, DeadCylinderLetsShotsThroughAndItsBulletsFillTheMagazine) {
    auto* rulo = Spawned<Game::CollectableRuloController>(LevelObjectTypes::Collectable_Cylinder_10, {0, 0, 10});
    rulo->SetDatas(3, true, 10, Game::CollectableRuloTypes::Rulo_10);
    Frames(2);
    ShootAndWait(10, {0, 0.5f, 7}, 1.f);
    ASSERT_TRUE(rulo->Dead);
    // Fired at a cylinder with no health left. IsShotted staying true means the projectile is
    // still in flight and was not used up by a hit.
    Game::ShooterObject* late = Shoot(4, {0, 0.5f, 8});
    Seconds(0.15f);
    EXPECT_TRUE(late->IsShotted()) << "a dead cylinder does not take the projectile";
    EXPECT_FLOAT_EQ(rulo->CurrentHealt(), 0);

    // The released bullets lie in two columns in front of it; the player walks both.
    Walk(-0.45f, 4, 9.5f);
    // Parking between the walks takes the player out of contact, and the two frames let physics
    // notice before the second column is approached.
    Park();
    Frames(2);
    Walk(0.45f, 4, 9.5f);
    Seconds(1.f);
    // The 3 is the power given to SetDatas. The exact comparison also rules out extra bullets,
    // since the magazine began empty.
    EXPECT_EQ(Loaded(), (std::vector<float>{3, 3, 3, 3}));
}

TEST_F(CollectableTest, ReleasedBulletWithoutAFreeSlotPoofsAway) {
    // A magazine full of stronger bullets has no place for a power of 1.
    for (Game::GearPointHolder* h : rig.gear->_gearPointHolders)
        for (Game::CapacityGearPoint* p : h->GearPoints())
            if (p->gameObject().activeInHierarchy()) p->SetBullet(9);
    const std::vector<float> before = Loaded();
    auto* rulo = Spawned<Game::CollectableRuloController>(LevelObjectTypes::Collectable_Cylinder_10, {0, 0, 10});
    rulo->SetDatas(1, true, 4, Game::CollectableRuloTypes::Rulo_10);
    Frames(2);
    ShootAndWait(4, {0, 0.5f, 7}, 1.f);
    Game::CollectableRuloBullet* first = rulo->_ruloBullets[0];
    // The reference is taken while the bullet lives; it answers null after the destruction, where
    // the raw pointer would dangle.
    engine::Ref<Game::CollectableRuloBullet> ref(first);
    Walk(-0.45f, 6, 9.5f);
    Seconds(0.5f);
    EXPECT_EQ(ref.Get(), nullptr) << "shrunk and destroyed";
    EXPECT_EQ(Loaded(), before);
}

// Health 30 in 3 layers, half a year per piece.
class FractureTest : public CollectableTest {
protected:
    // Data is set before the two frames run, so the object starts with its health and layers
    // known.
    Game::CollectableFracture* Make(float health = 30) {
        auto* f = Spawned<Game::CollectableFracture>(LevelObjectTypes::Collectable_Fracture, {0, 0, 10});
        EXPECT_TRUE(f->SetDatas(health, 3, 0.5f, 0));
        Frames(2);
        return f;
    }
    // Dropped pieces; with `resting`, also the copies made ahead that wait in the pool.
    int Pieces(bool resting = false) const {
        // Pieces hang directly under the level. A piece waiting in the pool is inactive there,
        // which is how the two counts differ.
        int n = 0;
        for (engine::Transform* c : level->transform().children())
            if ((resting || c->gameObject().activeSelf()) && c->gameObject().GetComponent<Game::FracturePart>()) ++n;
        return n;
    }
};

TEST_F(FractureTest, DamageBreaksTheLayerAndDropsRoundedPiecesCarryingTheFraction) {
    Game::CollectableFracture* f = Make();
    // Counted before any damage, so the last check can show that the total never grew.
    const int made = Pieces(true);
    EXPECT_GE(made, 30) << "a piece a point of health, made with the level";
    // Health 30 in 3 layers is 10 a layer, so 5 damage is half a layer and 5 pieces. The three
    // waits in this test total 0.6 s, less than the second a piece rests before flying, so earlier
    // pieces are still there to be counted.
    ShootAndWait(5, {0, 0.7f, 7}, 0.2f);
    EXPECT_FLOAT_EQ(f->TargetFrame(), 0.5f) << "the first layer half broken";
    EXPECT_EQ(Pieces(), 5);
    EXPECT_FLOAT_EQ(f->Remainder(), 0);

    ShootAndWait(1.6f, {0, 0.7f, 7}, 0.2f);
    EXPECT_EQ(Pieces(), 7) << "1.6 rounds to 2 pieces";
    EXPECT_NEAR(f->Remainder(), 0.6f, 1e-5f);
    ShootAndWait(1.6f, {0, 0.7f, 7}, 0.2f);
    // The carried 0.6 is counted again: 2.2 drops 2 more and keeps 0.2.
    EXPECT_EQ(Pieces(), 9);
    EXPECT_NEAR(f->Remainder(), 0.2f, 1e-5f);
    EXPECT_EQ(Pieces(true), made) << "the drops took copies made ahead, none new";
}

TEST_F(FractureTest, PiecesAddTheirYearsUnsavedAfterTheirFlight) {
    Make();
    // Fired from close by, so the hit comes early in the wait. Three damage makes three pieces and
    // later three signals of half a year each.
    Shoot(3, {0, 0.7f, 9});
    Seconds(0.9f);
    EXPECT_TRUE(yearSignals.empty()) << "pieces wait a second before they fly";
    Seconds(1.0f);
    ASSERT_EQ(yearSignals.size(), 3u);
    for (const auto& s : yearSignals) {
        EXPECT_FLOAT_EQ(s.Year, 0.5f);
        EXPECT_FALSE(s.Save);
    }
    EXPECT_EQ(Pieces(), 0) << "each piece is gone once it has added its years";
}

// A hit of 10 on a health of 4 deals 4, hence four pieces and not ten.
TEST_F(FractureTest, LastHitKillsItAndOnlyTheHealthLeftDropsPieces) {
    Game::CollectableFracture* f = Make(4);
    engine::GameObject* holder = &f->transform().parent()->gameObject();
    ShootAndWait(10, {0, 0.7f, 7}, 0.2f);
    EXPECT_TRUE(f->Dead);
    EXPECT_EQ(Pieces(), 4) << "the damage dealt is the health it had";
    Seconds(0.5f);
    EXPECT_FALSE(holder->activeSelf()) << "shrunk and switched off";
    // All waits here add up to 0.9 s, so the four pieces are still resting and a fifth could come
    // only from this shot.
    Game::ShooterObject* late = Shoot(3, {0, 0.7f, 8});
    Seconds(0.2f);
    EXPECT_EQ(Pieces(), 4);
    (void)late;
}

class RoadBulletTest : public CollectableTest {
protected:
    // `cap` is the ceiling that shots can raise the power to.
    Game::BulletCollectable* Make(float power, float cap, Vector3 at = {0, 0, 10}) {
        auto* b = Spawned<Game::BulletCollectable>(LevelObjectTypes::Collectable_Bullet, at);
        b->SetPower(power);
        b->SetMaxBulletCount(cap);
        Frames(2);
        return b;
    }
};

TEST_F(RoadBulletTest, ShotsRaiseThePowerUpToTheCapAndNeverLowerIt) {
    // 4 + 3 would be 7 but stops at the cap of 5; a shot of -2 leaves 4 as it was; 1 + 2.5 stays
    // below its cap and gives 3.5.
    struct Case {
        float power, cap, shot, expected;
    } cases[] = {{4, 5, 3, 5}, {4, 5, -2, 4}, {1, 10, 2.5f, 3.5f}};
    float x = -2;
    for (const Case& c : cases) {
        Game::BulletCollectable* b = Make(c.power, c.cap, {x, 0, 10});
        ShootAndWait(c.shot, {x, 0.4f, 8}, 0.3f);
        EXPECT_FLOAT_EQ(b->GetPower(), c.expected) << c.power << " + " << c.shot;
        // The stream prints a float without trailing zeros, so the label must read 5 and 3.5, not
        // 5.0 or 3.50.
        EXPECT_EQ(b->_powerTMP->text(), (std::ostringstream{} << c.expected).str());
        x += 2;
    }
}

TEST_F(RoadBulletTest, CollectedWithinTwoOfThePlayerInAnyLaneOnlyDuringPlay) {
    std::vector<int> got;
    auto sub = bus.Subscribe<Trellan::GetBulletSignal>([&](const Trellan::GetBulletSignal& s) { got.push_back(s.value); });
    Game::BulletCollectable* b = Make(7.9f, 10, {2, 0, 10});
    Walk(-1.5f, 0, 9);
    EXPECT_FALSE(b->IsCollected()) << "not while the game is not in play";

    // The player still stands at z 9, within reach of the bullet. No frame runs between this
    // change and Park, so play begins with the player out of range.
    gm.ChangeState(Trellan::GameState::Game);
    Park();
    Frames(1);
    // Ends 2.1 short of the bullet's z of 10; the next walk ends 1.95 short. The 3.5 between the
    // lanes does not count.
    Walk(-1.5f, 5, 7.9f);
    EXPECT_FALSE(b->IsCollected());
    Walk(-1.5f, 7.9f, 8.05f);
    EXPECT_TRUE(b->IsCollected()) << "z within 2, far lane";
    Seconds(2.f);
    // The signal carries a whole number, 7.9 cut to 7, while the magazine keeps the full 7.9.
    EXPECT_EQ(got, std::vector<int>{7});
    EXPECT_EQ(Loaded(), std::vector<float>{7.9f});
    // The handler holds a reference to the local `got`, and the bus outlives this function.
    bus.Unsubscribe(sub);
}

TEST_F(RoadBulletTest, PowerZeroIsNeverCollectedAndShowsTheEmptyModel) {
    Game::BulletCollectable* b = Make(0, 10, {1, 0, 10});
    gm.ChangeState(Trellan::GameState::Game);
    // Walks in the bullet's own lane, during play and past its z of 10, so only the zero power can
    // keep it from being collected.
    Walk(1, 5, 12);
    EXPECT_FALSE(b->IsCollected());
    EXPECT_TRUE(b->_zeroBullet->activeSelf());
}

} // namespace
