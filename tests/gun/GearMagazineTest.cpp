/*
 * Tests the gun's magazine: gears of ten slots each, where slots 0 to 9 are the base gear and
 * higher numbers are capacity slots that must be unlocked. Each step adds up the bullets at the
 * current position across the gears, fires the sum and moves on. Signals on the bus double the
 * power, add muzzles, change the look and reset the magazine. Most tests call the animation events
 * directly; the last one lets the step animation run and checks its speed and when it stands
 * still.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "game/GlobalVariables.h"
#include "tests/gun/GunFixture.h"
#include "tests/support/FeedbackRig.h"

namespace {

using namespace Game;
using namespace Trellan;

class GearMagazine : public guntest::GunFixture {};

TEST_F(GearMagazine, StepFiresTheSummedColumnAndWrapsAfterTheLastPosition) {
    Build();
    // Position 0 loaded on the base gear and on the first capacity gear; position 1 empty.
    rig.gear->IncreaseCapacity(1, true); // capacity slot 0 = position order[0] of gear 1
    Load({{SlotOfPosition(0), 2.f}});
    rig.gear->_gearPointHolders[1]->GearPoints()[size_t(settings.ActivateIndexOrder[0])]->SetBullet(3);
    // The unlocked capacity slot follows the activation order, so the sum below holds only if that
    // order starts at position 0, where the base bullet sits.
    ASSERT_EQ(settings.ActivateIndexOrder[0], 0);
    ASSERT_EQ(rig.gear->totalIndexCount(), 9);

    rig.gear->EventMoveEnd();
    auto flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    // 2 from the base gear and 3 from the capacity gear leave as a single shot of 5.
    EXPECT_FLOAT_EQ(flying[0]->GetPower(), 5);
    EXPECT_EQ(rig.gear->hitPoints().size(), 2u);
    EXPECT_TRUE(rig.gear->hitPoints()[0]->IsHit());
    // Ends the hit display of the step; until this event the slots that fired stay in the list.
    rig.gear->EventMoveWaitPoint();
    EXPECT_TRUE(rig.gear->hitPoints().empty());

    // An empty column fires nothing but still moves on.
    EXPECT_EQ(rig.gear->index(), 1);
    rig.gear->EventMoveEnd();
    EXPECT_EQ(Flying().size(), 1u);
    EXPECT_EQ(rig.gear->index(), 2);
    // Eight steps starting from index 2: seven of them reach 9, and the eighth wraps to 0.
    for (int i = 2; i <= 9; ++i) rig.gear->EventMoveEnd();
    EXPECT_EQ(rig.gear->index(), 0);
}

TEST_F(GearMagazine, SecondAndThirdGunsFireTheSameSumFromTheirMuzzles) {
    Build();
    Load({{SlotOfPosition(0), 4.f}});
    // The muzzles are handed over first; the signals then switch the second and third gun on.
    rig.shooter->SetDoubleShooter(rig.muzzles[1], rig.flashes[1]);
    rig.shooter->SetTripleShooter(rig.muzzles[2], rig.flashes[2]);
    bus.Fire<OnDoubleGunActivateSignal>();
    bus.Fire<TripleGunActivateSignal>();
    rig.gear->EventMoveEnd();
    auto flying = Flying();
    ASSERT_EQ(flying.size(), 3u);
    std::vector<float> xs;
    for (ShooterObject* s : flying) {
        // Every gun fires the full 4; the sum is not divided among them.
        EXPECT_FLOAT_EQ(s->GetPower(), 4);
        xs.push_back(s->transform().position().x);
    }
    // Sorted by position because the order of the shots is not part of the check. Muzzle 1 then
    // comes first, the main muzzle in the middle and muzzle 2 last.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], rig.muzzles[1]->position().x, 1e-4);
    EXPECT_NEAR(xs[1], rig.muzzles[0]->position().x, 1e-4);
    EXPECT_NEAR(xs[2], rig.muzzles[2]->position().x, 1e-4);
}

TEST_F(GearMagazine, FreeSlotSearchTakesEmptySlotsFirstThenReplacesOnlyAWeakerBullet) {
    Build();
    // Capacity 0: only the ten base slot numbers count, in fill order.
    Load({});
    for (int g = 0; g < 10; ++g) {
        // Asks with power 1, weaker than any bullet loaded here, so only an empty slot can be the
        // answer. The search just finds the slot; the test fills it itself.
        CapacityGearPoint* p = rig.gear->GetCapacityGearPlace(1);
        ASSERT_EQ(p, rig.gear->Slot(g));
        p->SetBullet(float(g + 2)); // slot 0 holds the weakest, 2
    }
    EXPECT_EQ(rig.gear->GetCapacityGearPlace(2), nullptr) << "equal power gets no slot";
    // The powers run from 2 to 11, so 2.5 beats only slot 0.
    EXPECT_EQ(rig.gear->GetCapacityGearPlace(2.5f), rig.gear->Slot(0));

    // An unlocked capacity slot comes after the base gear.
    rig.gear->IncreaseCapacity(1, true);
    EXPECT_EQ(rig.gear->GetCapacityGearPlace(1), rig.gear->Slot(10));

    // Loading through AddBullet; a power of zero or less loads nothing.
    rig.gear->AddBullet(0);
    rig.gear->AddBullet(-2);
    EXPECT_FALSE(rig.gear->Slot(10)->Fullnes);
    // 7 is stronger than several loaded bullets, yet it goes to slot 10: an empty slot is
    // preferred to replacing a weaker bullet.
    rig.gear->AddBullet(7);
    EXPECT_TRUE(rig.gear->Slot(10)->Fullnes);
    EXPECT_FLOAT_EQ(rig.gear->Slot(10)->bullet->GetPower(), 7);
}

TEST_F(GearMagazine, DoublePowerDoublesEveryLoadedSlotEachTime) {
    Build();
    Load({{0, 1.f}, {3, 2.5f}});
    // Two signals multiply by four: 1 becomes 2 and then 4, 2.5 becomes 5 and then 10.
    bus.Fire<OnDoubleBulletPowerChangedSignal>();
    bus.Fire<OnDoubleBulletPowerChangedSignal>();
    EXPECT_FLOAT_EQ(rig.gear->Slot(0)->bullet->GetPower(), 4);
    EXPECT_FLOAT_EQ(rig.gear->Slot(3)->bullet->GetPower(), 10);
    EXPECT_FALSE(rig.gear->Slot(1)->Fullnes);
}

TEST_F(GearMagazine, CapacityUnlocksUpToTheMaximumWithSoundAndGearEffect) {
    Build(); // three gears: maximum 20 capacity slots
    testutil::FeedbackRig feedback(bus, *rt);
    rig.gear->feedback = feedback.feedback();
    // A reference to the live list, so later checks see sounds added after this line.
    const auto& sounds = feedback.sounds();
    // Two gears beyond the base gear, with ten slots each.
    ASSERT_EQ(rig.gear->MaxCapacity(), 20);

    rig.gear->IncreaseCapacity(9, true);
    EXPECT_EQ(rig.gear->capacityCount(), 9);
    rt->Step(0.1f); // the first sound ends: the next is no duplicate
    EXPECT_FALSE(rig.gear->_gearSetParticle->isPlaying());
    rig.gear->IncreaseCapacity(1, true); // the tenth slot plays the gear effect
    EXPECT_TRUE(rig.gear->_gearSetParticle->isPlaying());
    EXPECT_EQ(sounds, (std::vector{AudioClipType::CapacityIncreased, AudioClipType::CapacityIncreased}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Capacity"), 10);
    // Ten unlocked slots are numbers 10 to 19, so 20 is the first one still hidden.
    EXPECT_TRUE(rig.gear->Slot(19)->gameObject().activeSelf());
    EXPECT_FALSE(rig.gear->Slot(20)->gameObject().activeSelf());

    rig.gear->IncreaseCapacity(10, true); // exactly the maximum: no sound
    EXPECT_EQ(rig.gear->capacityCount(), 20);
    EXPECT_EQ(sounds.size(), 2u);
    rig.gear->IncreaseCapacity(5, true); // beyond it: dropped
    EXPECT_EQ(rig.gear->capacityCount(), 20);
    // The dropped request must not reach the saved value either, or the next load would start
    // above the maximum.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Capacity"), 20);
}

TEST_F(GearMagazine, UnsavedCapacityArrivesLaterAndResetRestoresTheSavedCount) {
    Build();
    rig.gear->IncreaseCapacity(2, true);
    // Unsaved capacity is held back: the 3 and the 1 are collected and arrive together, so the
    // count goes from 2 to 6 between 0.5 s and about 0.83 s.
    rig.gear->IncreaseCapacity(3, false);
    rig.gear->IncreaseCapacity(1, false);
    EXPECT_EQ(rig.gear->capacityCount(), 2);
    Frames(30); // 0.5 s
    EXPECT_EQ(rig.gear->capacityCount(), 2);
    Frames(20);
    EXPECT_EQ(rig.gear->capacityCount(), 6);
    // The sixth capacity slot, the last one that the count of 6 unlocks.
    EXPECT_TRUE(rig.gear->Slot(15)->gameObject().activeSelf());

    // Reset: slots emptied and three base bullets of power 1, extra muzzles off,
    // only the saved capacity stays unlocked.
    Load({{7, 9.f}});
    // The third capacity slot, open only through the unsaved part, so the reset has to empty it
    // and hide it again.
    rig.gear->Slot(12)->SetBullet(4);
    bus.Fire<OnDoubleGunActivateSignal>();
    // Moves the index off 0, so that the check after the reset has something to undo.
    rig.gear->EventMoveEnd();
    bus.Fire<OnRetryLevelButtonClickedSignal>();
    EXPECT_EQ(rig.gear->capacityCount(), 2);
    EXPECT_FALSE(rig.gear->Slot(12)->gameObject().activeSelf());
    EXPECT_FALSE(rig.gear->Slot(12)->Fullnes);
    EXPECT_FALSE(rig.gear->doubleGunActive());
    EXPECT_EQ(rig.gear->index(), 0);
    for (int g = 0; g < 10; ++g) {
        EXPECT_EQ(rig.gear->Slot(g)->Fullnes, g < settings.InitBulletCount) << g;
        if (g < settings.InitBulletCount) {
            EXPECT_FLOAT_EQ(rig.gear->Slot(g)->bullet->GetPower(), 1);
        }
    }
}

TEST_F(GearMagazine, GoldLookCoversEverySlotUntilItEnds) {
    Build();
    CapacityGearPoint* loaded = rig.gear->Slot(0);
    CapacityGearPoint* empty = rig.gear->Slot(9);
    bus.Fire(OnGoldActivateSignal{true});
    EXPECT_EQ(empty->_renderer->sharedMaterial(), empty->_goldMaterial);
    loaded->HitEffect();
    EXPECT_EQ(loaded->_renderer->sharedMaterial(), loaded->_goldHitMaterial);
    // While gold is on, undoing the hit returns to the gold material, not to the default one.
    loaded->ReverseEffect();
    EXPECT_EQ(loaded->_renderer->sharedMaterial(), loaded->_goldMaterial);
    bus.Fire<OnGoldDisableSignal>();
    EXPECT_EQ(empty->_renderer->sharedMaterial(), empty->_defaultMaterial);
    // The hit look is chosen at the time of the hit, so after gold has ended the plain hit
    // material is back.
    loaded->HitEffect();
    EXPECT_EQ(loaded->_renderer->sharedMaterial(), loaded->_hitMaterial);
}

TEST_F(GearMagazine, StepAnimationRunsAtTheFireRateOnlyWhileInPlay) {
    Build();
    auto speed = [&] { return rig.animator->GetFloat("SpeedMultiplier"); };
    const float f = rig.shooter->FireSpeed() * GlobalVariables::GameSpeedMultiplier;
    EXPECT_FLOAT_EQ(rig.gearAnimation->shootSpeed(), f);
    bus.Fire<OnPlayerMoveStateSignal>();
    // The animator gets the fire rate divided by a setting, while shootSpeed reports the undivided
    // rate.
    EXPECT_FLOAT_EQ(speed(), f / settings.FireSpeedDivisionValue);

    // The start signal outside play leaves the magazine still.
    bus.Fire<OnLevelStartedSignal>();
    Frames(120);
    EXPECT_TRUE(Flying().empty());

    gm.ChangeState(GameState::Game);
    bus.Fire<OnLevelStartedSignal>();
    Frames(60); // one second: about f steps at clip length 1
    // The index serves as a step count, which works only while fewer than ten steps fit into the
    // second, since it then wraps to 0. One step either way allows for a cycle cut off at the
    // edges.
    const int steps = rig.gear->index();
    EXPECT_GE(steps, int(f) - 1);
    EXPECT_LE(steps, int(f) + 1);
    EXPECT_FALSE(Flying().empty());

    bus.Fire<OnPlayerIdleStateSignal>();
    EXPECT_FLOAT_EQ(speed(), 0);
    // Sets the animation moving again first, so that the standstill below is due to the pause and
    // not to the idle state.
    bus.Fire<OnPlayerMoveStateSignal>();
    bus.Fire<GamePausedSignal>();
    const int paused = rig.gear->index();
    Frames(120);
    EXPECT_EQ(rig.gear->index(), paused);
}

} // namespace
