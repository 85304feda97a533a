/*
 * Checks how the shooter combines its default fire rate, range and projectile speed with gates,
 * upgrade buttons and an equipped charm, and where it places shots for the single, double and
 * triple patterns. Fakes supply the upgrade and charm values; a test changes them, then presses a
 * button or fires a signal so that the gun reads them again. Results are read from the shooter's
 * getters and from the projectiles in flight.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GlobalVariables.h"
#include "tests/gun/GunFixture.h"

namespace {

using namespace Game;
using namespace Trellan;

// Keeps its listeners so that Buy() can run them in the order they were added. Buying leaves value
// alone, so a test sets the new value first.
struct FakeButton : IUpgradeButton {
    float value = 0;
    std::vector<std::function<void()>> actions;
    float Value() const override { return value; }
    void AddUpgradedListener(std::function<void()> a) override { actions.push_back(std::move(a)); }
    void Buy() {
        for (auto& a : actions) a();
    }
};

// Hands out pointers into the map; they stay valid when more buttons are added, since std::map
// does not move its nodes. A type without a button gives null.
struct FakeUpgrades : IUpgradeManager {
    std::map<UpgradeType, FakeButton> buttons;
    IUpgradeButton* TryGetButton(UpgradeType t) override {
        auto it = buttons.find(t);
        return it == buttons.end() ? nullptr : &it->second;
    }
};

// The pointer leads into the optional, so a newly assigned charm is seen without setting the
// source again. Empty means null.
struct FakeCharm : IEquippedCharmSource {
    std::optional<CharmData> equipped;
    const CharmData* GetEquipped() const override { return equipped ? &*equipped : nullptr; }
};

class ShooterSpecs : public guntest::GunFixture {
protected:
    // Caps the gate's number, then divides: 300 becomes 150, which adds 1/3 to the fire rate. The
    // float from std::min keeps the fraction.
    float GateRate(float v) {
        return std::min(v, float(GlobalVariables::FireRateGateMaximumValue)) / GlobalVariables::FireRateDivider;
    }
    // Same scheme for range: 500 is capped to 400 and adds 400/110, while 110 adds exactly 1.
    float GateRange(float v) {
        return std::min(v, float(GlobalVariables::FireRangeGateMaximumValue)) / GlobalVariables::FireRangeDivider;
    }
};

TEST_F(ShooterSpecs, DefaultsGatesAndCharmCombine) {
    Build();
    const PlayerShooterSO& d = settings.Shooter;
    PlayerShooter& sh = *rig.shooter;
    EXPECT_FLOAT_EQ(sh.FireSpeed(), d.DefaultFireSpeed);
    EXPECT_FLOAT_EQ(sh.Range(), d.DefaultFireRange);
    EXPECT_FLOAT_EQ(sh.ShooterObjectSpeed(), d.DefaultShooterObjectSpeed);

    rig.checker->AddGateFireRate(GateRate(300)); // clamped to 150
    EXPECT_FLOAT_EQ(sh.FireSpeed(), d.DefaultFireSpeed + 1.f / 3);
    // The fire-rate gate also speeds up projectiles, by five times its own amount: 1/3 gives 5/3.
    EXPECT_FLOAT_EQ(sh.ShooterObjectSpeed(), d.DefaultShooterObjectSpeed + 5.f / 3);
    rig.checker->AddGateRange(GateRange(500));
    EXPECT_FLOAT_EQ(sh.Range(), d.DefaultFireRange + 400.f / 110);
    // The cap holds for one gate and not for the sum, so a further gate still adds its full 1.
    rig.checker->AddGateRange(GateRange(110));
    EXPECT_FLOAT_EQ(sh.Range(), d.DefaultFireRange + 400.f / 110 + 1);

    // Charm 25 / 10 with the default dividers: +1 rate, +1 range, +0.125 speed.
    FakeCharm charm;
    sh.SetCharmSource(&charm);
    bus.Fire(ProgressiveRewardStateChangedSignal{});
    EXPECT_FLOAT_EQ(sh.FireSpeed(), d.DefaultFireSpeed + 1.f / 3) << "no charm equipped changes nothing";
    charm.equipped = CharmData{25, 10};
    bus.Fire(ProgressiveRewardStateChangedSignal{});
    EXPECT_FLOAT_EQ(sh.FireSpeed(), d.DefaultFireSpeed + 1.f / 3 + 1);
    EXPECT_FLOAT_EQ(sh.Range(), d.DefaultFireRange + 400.f / 110 + 2);
    EXPECT_FLOAT_EQ(sh.ShooterObjectSpeed(), d.DefaultShooterObjectSpeed + 5.f / 3 + 0.125f);
    // A new charm replaces the old one's bonus: 50 gives +2 rate in place of +1, not on top of it.
    charm.equipped = CharmData{50, 0};
    bus.Fire(ProgressiveRewardStateChangedSignal{});
    EXPECT_FLOAT_EQ(sh.FireSpeed(), d.DefaultFireSpeed + 1.f / 3 + 2);
    EXPECT_FLOAT_EQ(rig.gearAnimation->shootSpeed(), sh.FireSpeed() * GlobalVariables::GameSpeedMultiplier);

    // Completion clears the gate sums.
    bus.Fire<OnLevelCompletedSignal>();
    // The gate's 1/3 is gone but the charm's +2 stays; range is back at its default because this
    // charm gives none.
    EXPECT_FLOAT_EQ(sh.FireSpeed(), d.DefaultFireSpeed + 2);
    EXPECT_FLOAT_EQ(sh.Range(), d.DefaultFireRange);
}

TEST_F(ShooterSpecs, UpgradeButtonsFeedRangeCapacityAndEvolve) {
    FakeUpgrades upgrades;
    upgrades.buttons[UpgradeType::Range].value = 6;
    // Naming the key is enough to create a button with value 0.
    upgrades.buttons[UpgradeType::Capacity];
    upgrades.buttons[UpgradeType::Evolve];
    upgrades.buttons[UpgradeType::FireRate];
    std::vector<OnCapacityChangedSignal> capacity;
    std::vector<OnEvolveUpgradedSignal> evolve;
    bus.Subscribe<OnCapacityChangedSignal>([&](const OnCapacityChangedSignal& s) { capacity.push_back(s); });
    bus.Subscribe<OnEvolveUpgradedSignal>([&](const OnEvolveUpgradedSignal& s) { evolve.push_back(s); });
    // The checker is on the gun template; give it the upgrades before it starts.
    Game::GunSettings s = guntest::SmallGun();
    // Built by hand instead of through Build(), which would leave no gap between making the gun
    // and binding it.
    engine::Scene& scene = *rt->activeScene();
    templates = MakeGunTemplates(s);
    settings = s;
    pooler = BuildPooler(scene, s, templates);
    player = rt->CreateObject("Player");
    rig = BuildGun(scene, &player->transform(), {}, s, templates);
    rig.checker->SetUpgradeManager(&upgrades);
    BindGun(rig, pooler, bus, gm, nullptr);
    // The checker starts in this frame, reads the value 6 and adds its listeners.
    Frames(1);

    EXPECT_FLOAT_EQ(rig.shooter->Range(), s.Shooter.DefaultFireRange + 6);
    EXPECT_TRUE(upgrades.buttons[UpgradeType::FireRate].actions.empty());
    upgrades.buttons[UpgradeType::Range].value = 9;
    upgrades.buttons[UpgradeType::Range].Buy();
    // The button's value replaces the earlier one: 9, not 6 + 9.
    EXPECT_FLOAT_EQ(rig.shooter->Range(), s.Shooter.DefaultFireRange + 9);
    upgrades.buttons[UpgradeType::Capacity].Buy();
    ASSERT_EQ(capacity.size(), 1u);
    EXPECT_EQ(capacity[0].Capacity, 1);
    EXPECT_TRUE(capacity[0].Saving);
    EXPECT_EQ(rig.gear->capacityCount(), 1);
    upgrades.buttons[UpgradeType::Evolve].Buy();
    ASSERT_EQ(evolve.size(), 1u);
    EXPECT_FLOAT_EQ(evolve[0].Year, 1);
    EXPECT_TRUE(evolve[0].Save);
}

TEST_F(ShooterSpecs, PatternsPlaceProjectilesSideBySideAndTheLastGateWins) {
    Build();
    const float d = settings.BulletXDistance;
    const float x0 = rig.muzzles[0]->position().x;
    struct Case {
        std::function<void()> take;
        PlayerShooterType type;
        std::vector<float> offsets;
    } cases[] = {
        {[] {}, PlayerShooterType::Single, {0}},
        {[&] { bus.Fire<OnDoubleShootActivateSignal>(); }, PlayerShooterType::Double, {-d / 2, d / 2}},
        {[&] { rig.shooter->ChangeShootType(PlayerShooterType::Triple); }, PlayerShooterType::Triple, {-d, 0, d}},
        {[&] { bus.Fire<OnDoubleShootActivateSignal>(); }, PlayerShooterType::Double, {-d / 2, d / 2}},
        {[&] { bus.Fire<OnTripleShootActivateSignal>(); }, PlayerShooterType::Triple, {-d, 0, d}},
    };
    // The cases share one gun and depend on their order: going from triple back to double shows
    // that a later gate can also lower the count.
    for (auto& c : cases) {
        c.take();
        EXPECT_EQ(rig.shooter->ShootType(), c.type);
        // Clears the previous pattern, so that Flying() holds just the shots of this case.
        for (ShooterObject* s : Flying()) s->Destroy();
        rig.shooter->PrepareBullets(2, 0);
        std::vector<float> xs;
        for (ShooterObject* s : Flying()) {
            xs.push_back(s->transform().position().x - x0);
            EXPECT_EQ(s->transform().parent(), &level->transform());
            EXPECT_FLOAT_EQ(s->Speed(), rig.shooter->ShooterObjectSpeed());
            EXPECT_FLOAT_EQ(s->Range(), rig.shooter->Range());
        }
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), c.offsets.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.offsets[i], 1e-4);
    }
    // The level reset brings back the single shot and turns the extra muzzles off.
    rig.shooter->SetDoubleShooter(rig.muzzles[1], rig.flashes[1]);
    bus.Fire<OnNextLevelButtonClickedSignal>();
    EXPECT_EQ(rig.shooter->ShootType(), PlayerShooterType::Single);
    for (ShooterObject* s : Flying()) s->Destroy();
    // Index 1 is the extra muzzle set above; after the reset it must fire nothing.
    rig.shooter->PrepareBullets(2, 1);
    EXPECT_TRUE(Flying().empty());
}

TEST_F(ShooterSpecs, DryPoolLeavesNoProjectileAtTheMuzzle) {
    GunSettings s = guntest::SmallGun();
    s.ProjectilePoolSize = 2;
    s.ProjectilePoolExpand = false;
    Build(s);
    rig.shooter->ChangeShootType(PlayerShooterType::Triple);
    rig.shooter->PrepareBullets(1, 0);
    // Two of three could be taken: both fly, nothing stays under the muzzle.
    EXPECT_EQ(Flying().size(), 2u);
    EXPECT_EQ(rig.muzzles[0]->childCount(), 0);
    rig.shooter->PrepareBullets(1, 0);
    EXPECT_EQ(Flying().size(), 2u);
    EXPECT_EQ(rig.muzzles[0]->childCount(), 0);
    // Once they land the pool serves again.
    Frames(int(60 * (rig.shooter->Range() / rig.shooter->ShooterObjectSpeed())) + 10);
    // Range over speed is the flight time in seconds; at 60 frames a second plus ten spare, both
    // shots are home.
    EXPECT_TRUE(Flying().empty());
    rig.shooter->PrepareBullets(1, 0);
    EXPECT_EQ(Flying().size(), 2u);
}

} // namespace
