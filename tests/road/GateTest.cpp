// Gates driven through physics: projectiles fly into the gate's trigger, a "Player"
// body drives through it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/Gates.h"
#include "game/world/money/Money.h"
#include "tests/road/RoadFixture.h"

namespace {

using Game::Gate;
using Game::GateType;
using K = Game::LevelObjectTypes;
using engine::Vector3;

// Checks gates end to end: a test builds a gate, steps the runtime once so it can set itself up,
// then sends projectiles or a player body into its trigger and reads the outcome. MakeGate ties
// the gate to the fixture's shared bus, shooter and checker, so an effect shows up as a signal, a
// changed gun spec or a new shoot type. Shoot and DriveThrough run the frames physics needs, which
// is why checks can follow them directly. Gun specs add up over a test, so tests with several
// passes compare against an earlier reading or a known total.
class GateTest : public roadtest::RoadFixture {
protected:
    // A gate of `kind` at x = 20 (off the gun's line), z = `z`.
    Gate* MakeGate(K kind, float value, int multiplier = 1, float z = 6, float x = 20) {
        // The gate component sits below the object that Make returns, so tests reach that holder
        // through the gate's parent. Value and multiplier are set before Bind and before the first
        // step.
        engine::GameObject* holder = Make(kind, {x, 0, z});
        Gate* gate = holder->GetComponentInChildren<Gate>(true);
        gate->SetValue(value);
        gate->SetMultiplierValue(multiplier);
        gate->Bind(&bus, rig.shooter, rig.checker);
        return gate;
    }
    // One projectile into the gate's panel; frames until it has arrived.
    Game::ShooterObject* Shoot(const Gate& gate, float power) {
        // The projectile starts 1.5 short of the gate at panel height and flies towards larger z.
        // Its x is the gate's own, so gates standing apart in x are not hit by each other's shots.
        const Vector3 at = gate.transform().position();
        Game::ShooterObject* p = Fire({at.x, 1.2f, at.z - 1.5f}, power);
        Frames(8);
        return p;
    }
    void DriveThrough(const Gate& gate) {
        // The body is held for two frames before, inside and behind the gate, so physics sees it
        // enter and leave the trigger instead of jumping across it.
        const Vector3 at = gate.transform().position();
        engine::GameObject* body = PlayerBody({at.x, 0.9f, at.z - 2});
        Frames(2);
        body->transform().SetPosition({at.x, 0.9f, at.z});
        Frames(2);
        body->transform().SetPosition({at.x, 0.9f, at.z + 2});
        Frames(2);
    }
    // Switch gates have no value text, so the "?" turns a missing label into a readable mismatch
    // instead of a null dereference.
    std::string ValueLabel(const Gate& gate) const { return gate._valueTMPText ? gate._valueTMPText->text() : "?"; }
    // Compares material pointers, not colours: the renderer must share the gate's own green
    // material. Whatever else it carries counts as not green.
    bool Green(const Gate& gate) const {
        return gate._gateModelRenderer->sharedMaterial() == gate._greenMaterial;
    }
};

TEST_F(GateTest, ValueGateCountsEachHitTimesItsMultiplierAndPassesItsCappedValue) {
    std::vector<float> announced;
    bus.Subscribe<Trellan::GateValueTransferSignal>(
        [&](const Trellan::GateValueTransferSignal& s) { announced.push_back(s.change); });
    // Starts at -10 with multiplier 2, so a projectile of power 3 adds 6 and the value crosses
    // zero on the second hit.
    Gate* gate = MakeGate(K::Gate_FireRate, -10, 2);
    rt->Step(kDt);
    EXPECT_EQ(ValueLabel(*gate), "-10");
    EXPECT_FALSE(Green(*gate));

    // -10 + 6 = -4, then +2, then +8. The colour flips together with the sign, at the second
    // entry.
    const char* shown[] = {"-4", "+2", "+8"};
    const bool green[] = {false, true, true};
    for (int i = 0; i < 3; ++i) {
        Game::ShooterObject* p = Shoot(*gate, 3);
        EXPECT_FALSE(p->gameObject().activeSelf()) << "hit " << i << ": the projectile is consumed";
        EXPECT_EQ(ValueLabel(*gate), shown[i]) << "hit " << i;
        EXPECT_EQ(Green(*gate), green[i]) << "hit " << i;
    }
    EXPECT_EQ(gate->_multiplierTMPText->text(), "2");

    // The gun is measured before the pass, since the check is on the gain: the gate's 8 arrives as
    // 8 / 450 of fire speed.
    const float before = rig.checker->ShooterObjectFireSpeed();
    DriveThrough(*gate);
    EXPECT_TRUE(gate->GetTriggered());
    EXPECT_NEAR(rig.checker->ShooterObjectFireSpeed() - before, 8.f / 450.f, 1e-6);
    // An assertion that stops the test here, because the next line indexes the first element.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], 8);
    Frames(15);
    EXPECT_FALSE(gate->transform().parent()->gameObject().activeSelf()) << "the gate shrinks away with its holder";
}

TEST_F(GateTest, PassedValuesAreCappedAndNothingAtOrBelowZeroReachesTheGun) {
    // Fire rate passes at most 150, scaled by 1 / 450, and range at most 400, scaled by 1 / 110.
    // So 200 gives 150 / 450 and 500 gives 400 / 110, while 0 and -5 leave both specs as they
    // were.
    const struct {
        K kind;
        float value;
        float rate, range; // added to the specs
    } cases[] = {
        {K::Gate_FireRate, 200, 150.f / 450.f, 0},
        {K::Gate_FireRange, 500, 0, 400.f / 110.f},
        {K::Gate_FireRange, 0, 0, 0},
        {K::Gate_FireRate, -5, 0, 0},
    };
    // Gates of earlier cases stay in the level, so each new one stands 10 further along x, out of
    // the way of the previous body.
    float x = 20;
    for (const auto& c : cases) {
        int announced = 0;
        float change = -1;
        // The handler captures locals of this loop pass by reference, so it has to be unsubscribed
        // before the pass ends. Left in place, it would write to dead variables when the next gate
        // fires.
        auto sub = bus.Subscribe<Trellan::GateValueTransferSignal>([&](const Trellan::GateValueTransferSignal& s) {
            ++announced;
            change = s.change;
        });
        Gate* gate = MakeGate(c.kind, c.value, 1, 6, x);
        x += 10;
        rt->Step(kDt);
        // Read anew for each case, because the same checker keeps the gains of the gates passed
        // before.
        const float rate = rig.checker->ShooterObjectFireSpeed(), range = rig.checker->ShooterObjectRange();
        DriveThrough(*gate);
        EXPECT_NEAR(rig.checker->ShooterObjectFireSpeed() - rate, c.rate, 1e-5) << c.value;
        EXPECT_NEAR(rig.checker->ShooterObjectRange() - range, c.range, 1e-5) << c.value;
        EXPECT_EQ(announced, 1) << c.value;
        // The signal carries the gate's full value, not the capped one: 200 is announced although
        // only 150 counts for the gun. Values of zero and below are announced too.
        EXPECT_EQ(change, c.value);
        bus.Unsubscribe(sub);
    }
}

TEST_F(GateTest, LockPiecesTakeTheFirstHitsAndBlockThePass) {
    Gate* gate = MakeGate(K::Gate_FireRate, 10);
    gate->SetLock(true, Game::GateLockTypes::Brick, 3);
    rt->Step(kDt);
    ASSERT_EQ(gate->Locks().size(), 3u);
    Game::GateLockBar* bar = gate->_hpProgressFill;
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1);

    // A copy, so that the pieces can still be checked in their first order whatever the gate does
    // to its own list.
    std::vector<Game::GateLock*> pieces = gate->Locks();
    // The fill is the share of pieces still hanging: 2 of 3 after the first hit, then 1 of 3, then
    // none.
    const float fills[] = {2.f / 3, 1.f / 3, 0};
    for (int i = 0; i < 3; ++i) {
        Shoot(*gate, 5);
        EXPECT_FLOAT_EQ(bar->FillAmount(), fills[i]) << "hit " << i;
        EXPECT_EQ(gate->Value(), 10) << "a lock hit changes no value";
        // Pieces go from the back of the list: hit 0 throws index 2, hit 1 index 1 and hit 2 index
        // 0.
        EXPECT_TRUE(pieces[size_t(2 - i)]->Thrown()) << "the last hanging piece goes first";
        // Driven through only after the first hit, while two pieces still hang. The failed pass
        // must not use the gate up, as later hits still have to count on it.
        if (i == 0) {
            DriveThrough(*gate);
            EXPECT_FALSE(gate->GetTriggered()) << "a piece is left: no effect";
            EXPECT_NEAR(rig.checker->ShooterObjectFireSpeed(), 0, 1e-6);
        }
    }
    Frames(15);
    EXPECT_FALSE(bar->gameObject().activeSelf()) << "the bar shrinks away with the last piece";
    // With the last piece gone, a hit reaches the value again: 10 + 5 = 15.
    Shoot(*gate, 5);
    EXPECT_EQ(gate->Value(), 15);
    // Turns 4.5 seconds into a frame count, which leaves half a second of slack over the pieces'
    // 4.
    Frames(int(4.5f / kDt));
    for (Game::GateLock* piece : pieces) EXPECT_FALSE(piece->gameObject().activeSelf()) << "pieces go 4 s after the throw";
}

TEST_F(GateTest, StairsValueStopsAtZeroAndSwitchGatesIgnoreHits) {
    // The multiplier of -1 makes hits count down: 5 - 8 would be -3, but a stairs value stops at
    // 0.
    Gate* stairs = MakeGate(K::Gate_Stairs, 5, -1);
    Gate* doubleShot = MakeGate(K::Gate_DoubleShoot, 0, 1, 6, 30);
    rt->Step(kDt);
    EXPECT_EQ(ValueLabel(*stairs), "5") << "stairs values show without a sign";
    Shoot(*stairs, 8);
    EXPECT_EQ(stairs->Value(), 0);
    EXPECT_EQ(ValueLabel(*stairs), "0");

    EXPECT_EQ(doubleShot->_valueTMPText, nullptr) << "switch gates show no value";
    Game::ShooterObject* p = Shoot(*doubleShot, 4);
    EXPECT_FALSE(p->gameObject().activeSelf()) << "still consumed";
    EXPECT_EQ(doubleShot->Value(), 0);
    DriveThrough(*doubleShot);
    EXPECT_EQ(rig.shooter->ShootType(), Game::PlayerShooterType::Double);
}

TEST_F(GateTest, GoldGateAnnouncesATimedGoldenGun) {
    int fired = 0;
    // Starts as true, so the final check passes only if the handler really wrote false.
    bool infinite = true;
    bus.Subscribe<Trellan::OnGoldActivateSignal>([&](const Trellan::OnGoldActivateSignal& s) {
        ++fired;
        infinite = s.IsInfinite;
    });
    Gate* gold = MakeGate(K::Gate_Gold, 0);
    rt->Step(kDt);
    DriveThrough(*gold);
    DriveThrough(*gold);
    EXPECT_EQ(fired, 1) << "a gate works once";
    EXPECT_FALSE(infinite);
}

TEST_F(GateTest, PassingOneGateOfAGroupDisablesTheOthers) {
    engine::GameObject* group = rt->CreateObject("Gates", &level->transform());
    group->AddComponent<Game::Gates>();
    Gate* gates[3];
    for (int i = 0; i < 3; ++i) {
        // The gates stand at x = 16, 20 and 24, and the test drives through the middle one.
        gates[i] = MakeGate(K::Gate_FireRate, 30, 1, 6, 16.f + 4.f * float(i));
        // The holder is moved under the group, not the gate itself, so each gate keeps the parent
        // it was built with.
        gates[i]->transform().parent()->SetParent(&group->transform(), true);
    }
    rt->Step(kDt);
    DriveThrough(*gates[1]);
    EXPECT_NEAR(rig.checker->ShooterObjectFireSpeed(), 30.f / 450.f, 1e-6);
    for (int i : {0, 2}) {
        EXPECT_TRUE(gates[i]->GetTriggered()) << i;
        EXPECT_FALSE(gates[i]->gameObject().GetComponent<engine::Collider>()->enabled()) << i;
        Game::ShooterObject* p = Shoot(*gates[i], 2);
        EXPECT_EQ(gates[i]->Value(), 30) << "projectiles pass a disabled gate";
        // By now the projectile may have reached the end of its flight, so being inactive is fine
        // as long as it got beyond the gates' z of 6.
        EXPECT_TRUE(p->gameObject().activeSelf() || p->transform().position().z > 6) << i;
        DriveThrough(*gates[i]);
    }
    EXPECT_NEAR(rig.checker->ShooterObjectFireSpeed(), 30.f / 450.f, 1e-6) << "one effect only";
}

TEST_F(GateTest, AProjectileCountsOnOneGateOnly) {
    // Two gates overlapping at the same spot: the projectile reaches both triggers
    // in the same step.
    Gate* a = MakeGate(K::Gate_FireRate, 0, 1, 6);
    // Only 0.1 behind the first gate, at the same x.
    Gate* b = MakeGate(K::Gate_FireRange, 0, 1, 6.1f);
    rt->Step(kDt);
    Shoot(*a, 4);
    // Checks the sum, so it doesn't matter which gate takes the hit: 4 means one counted, 8 would
    // mean both did.
    EXPECT_EQ(a->Value() + b->Value(), 4);
}

TEST(GateValueText, SignOnlyForPositiveNonStairsValues) {
    const struct {
        GateType type;
        float value;
        const char* text;
    } cases[] = {{GateType::Fire_Rate, 20, "+20"},  {GateType::Fire_Rate, -5, "-5"}, {GateType::Fire_Range, 0, "0"},
                 {GateType::Stairs, 30, "30"},      {GateType::Fire_Rate, 2.5f, "+3"}, {GateType::Fire_Rate, -0.3f, "0"},
                 {GateType::Fire_Range, -2.5f, "-3"}};
    for (const auto& c : cases) EXPECT_EQ(Game::GateValueText(c.type, c.value), c.text) << c.value;
}

} // namespace

namespace {

TEST_F(GateTest, LockSetsKeepTheirFirstPiecesAndDropTheRest) {
    // The count is clamped to what the set holds: -2 keeps nothing, and 40 keeps the six pieces of
    // the plank set.
    const struct {
        int count;
        size_t kept;
    } cases[] = {{3, 3}, {0, 0}, {-2, 0}, {40, 6}};
    for (const auto& c : cases) {
        engine::GameObject* go = rt->Instantiate(*Game::GateLockSetTemplate(Game::GateLockTypes::Plank), &level->transform());
        auto* set = go->GetComponent<Game::GateLockSetter>();
        // Copied before the count is set, since dropped pieces leave the set's list and could not
        // be checked through it afterwards.
        const std::vector<Game::GateLock*> all = set->GetLocks();
        set->SetLockCount(c.count);
        // Must hold before the loop below, which indexes the shortened list up to the kept count.
        ASSERT_EQ(set->GetLocks().size(), c.kept) << c.count;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->gameObject().activeSelf(), i < c.kept) << c.count << " piece " << i;
            if (i < c.kept) {
                EXPECT_EQ(set->GetLocks()[i], all[i]) << "order kept";
            }
        }
    }
}

TEST_F(GateTest, ALockedGateWithoutPiecesBehavesUnlocked) {
    Gate* gate = MakeGate(K::Gate_FireRate, 1);
    // Asks for a lock with zero pieces. The counter then reads -1, and hits go straight to the
    // value: 1 + 2 = 3.
    gate->SetLock(true, Game::GateLockTypes::Chain, 0);
    rt->Step(kDt);
    EXPECT_EQ(gate->LockCounter(), -1);
    Shoot(*gate, 2);
    EXPECT_EQ(gate->Value(), 3);
    DriveThrough(*gate);
    EXPECT_TRUE(gate->GetTriggered());
}

TEST_F(GateTest, MoneyChangerShowsItsMoneyUnderTheLevelWhenTheSecondGunComesOn) {
    engine::GameObject* holder = Make(K::Gate_DoubleGun, {20, 0, 6});
    engine::GameObject* money = rt->Instantiate(*Game::MoneyDollarTemplate(), &holder->transform());
    // Hidden at first, so finding it active later proves that the changer switched it on.
    money->SetActive(false);
    auto* changer = holder->AddComponent<Game::GateMoneyChanger>();
    changer->_moneyTransform = money;
    changer->Bind(&bus, nullptr);
    rt->Step(kDt);
    bus.Fire<Trellan::OnDoubleGunActivateSignal>();
    EXPECT_FALSE(holder->activeSelf());
    // The money began as a child of the holder, which is now inactive. It can be active in the
    // hierarchy only because it was moved out, here to the root above the holder.
    EXPECT_TRUE(money->activeInHierarchy());
    EXPECT_EQ(money->transform().parent(), &holder->transform().root()->gameObject().transform());
    bus.Fire<Trellan::TripleGunActivateSignal>(); // inactive now: not listening
}

} // namespace
