/*
 * Fills a TestFactory with level templates and builds gates for authoring tests. AddTemplates
 * works in two passes: it copies the game's default template for each kind that has one, then
 * replaces chosen kinds with small hierarchies built in code. Both passes write to the same map,
 * so the later entry wins and the order must stay. GateOnMover makes live scene objects at once,
 * while the builders given to the factory run only when a template is instantiated. Both gate
 * helpers put the gate below an object that carries a disabled Moveable.
 */
#pragma once
// The test template table: every kind of the road's table starts from the game's
// own template; the kinds the tests read closely get one small object hierarchy
// with the components their record expects. Plus the gate-on-mover shape that
// gates are authored in.
#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/calendar/CalendarLevelEnd.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/money/Money.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/stairs/StairsController.h"
#include "game/world/turrets/MultiplyBullet.h"
#include "tests/levelfile/LevelTestSupport.h"

namespace leveltest {

using K = Game::LevelObjectTypes;
using namespace Game;

// A mover parent with a gate below it, as the gate templates and authoring use.
inline GameObject* GateOnMover(GameObject* parent, const std::string& name, Vector3 pos, GateType type, float value,
                        int multiplier, bool marked = true) {
    // The position goes on the mover and the gate stays at its origin, so whoever reads the
    // placement must look at the parent. A gate named "Shoot" gets a parent named "ShootMover".
    GameObject* mover = Obj(name + "Mover", parent, pos);
    Moveable* m = mover->AddComponent<Moveable>();
    m->SetEnabled(false);
    GameObject* gate = Child(*mover, name, Vector3(0));
    Gate* g = gate->AddComponent<Gate>();
    g->SetGateType(type);
    g->SetValue(value);
    g->SetMultiplierValue(multiplier);
    // Only the gate is marked, never the mover, and the gate is also what is returned. Callers
    // reach the mover through its parent.
    if (marked) Mark(gate);
    return gate;
}

// Here the template root is itself the mover and the gate hangs half a unit above it. No gate type
// is set, which lets seven kinds, Gate_Stairs among them, share this one builder.
inline void GateTemplate(GameObject& root) {
    Moveable* m = root.AddComponent<Moveable>();
    m->SetSpeed(5);
    m->SetEnabled(false);
    Child(root, "Gate", Vector3(0, 0.5f, 0))->AddComponent<Gate>();
}

inline void AddTemplates(TestFactory& f) {
    // This table is local, but Set takes its prefab by value, so the factory keeps its own copies
    // after the function returns.
    const LevelLoaderPrefabSettings game = LevelLoaderPrefabSettings::Default();
    // A kind without a default template is skipped, and GetPrefab returns null for it unless the
    // second pass adds one.
    for (const RoadKind& row : RoadKinds())
        if (const engine::Prefab* p = game.GetPrefab(row.kind)) f.Set(row.kind, *p);
    // Shorthand for templates whose components all sit on the root. The factory is captured by
    // reference because it is used only during this call; `add` is copied into the stored builder,
    // which outlives it.
    auto simple = [&f](K kind, auto add) { f.Add(kind, [add](GameObject& g) { add(g); }); };
    simple(K::AmmoBox, [](GameObject& g) { g.AddComponent<CollectableAmmoBox>(); });
    simple(K::CalendarLevelEnd, [](GameObject& g) { g.AddComponent<CalendarLevelEnd>(); });
    // Two holders, at X -2 and X 2, let a test tell by position which one received an object. The
    // plain rotating platform below gets a single holder at Y 1.
    f.Add(K::CenteredRotatingPlatform, [](GameObject& g) {
        auto* p = g.AddComponent<CenteredRotatingPlatform>();
        p->AddParent(Child(g, "A", Vector3(-2, 0, 0)));
        p->AddParent(Child(g, "B", Vector3(2, 0, 0)));
    });
    f.Add(K::RotatingPlatform, [](GameObject& g) {
        g.AddComponent<RotatingPlatform>()->AddParent(Child(g, "A", Vector3(0, 1, 0)));
    });
    simple(K::Collectable_Bullet, [](GameObject& g) { g.AddComponent<BulletCollectable>(); });
    // The component sits on a child but points back to the root. `g` is the instance being built,
    // so each copy refers to its own root and not to a shared one.
    f.Add(K::Collectable_Capacity, [](GameObject& g) {
        Child(g, "Pickup")->AddComponent<CollectableCapacity>()->SetRootTransform(&g);
    });
    // The three cylinder kinds get identical templates, so nothing in the built object tells 10,
    // 20 and 50 apart; that difference has to come from the record.
    for (K kind : {K::Collectable_Cylinder_10, K::Collectable_Cylinder_20, K::Collectable_Cylinder_50})
        f.Add(kind, [](GameObject& g) { Child(g, "Cylinder")->AddComponent<CollectableRuloController>(); });
    // Three different colours, so that a test can tell from the colour which material was picked.
    f.Add(K::Collectable_Fracture, [](GameObject& g) {
        Child(g, "Globe")->AddComponent<CollectableFracture>()->SetMaterials(
            {engine::Color::Red(), engine::Color::White(), engine::Color::Black()});
    });
    simple(K::CollectableGameBox, [](GameObject& g) { g.AddComponent<CollectableGameBox>(); });
    simple(K::EnemyGun, [](GameObject& g) { g.AddComponent<EnemyGunman>(); });
    simple(K::Barrel, [](GameObject& g) { g.AddComponent<ExplosiveBarrel>(); });
    for (K kind : {K::Gate_FireRate, K::Gate_FireRange, K::Gate_DoubleGun, K::Gate_DoubleShoot, K::Gate_TripleShoot,
                   K::Gate_Gold})
        f.Add(kind, GateTemplate);
    simple(K::Gates, [](GameObject& g) { g.AddComponent<Gates>(); });
    // The gate shape is built first and the stairs are added beside the gate, under the same
    // mover, so they move together. The holder is a child of the stairs and follows them too.
    f.Add(K::Gate_Stairs, [](GameObject& g) {
        GateTemplate(g);
        GameObject* stairs = Child(g, "Stairs", Vector3(0, 0, 3));
        stairs->AddComponent<StairsController>()->SetCollectableHolder(Child(*stairs, "Holder", Vector3(0, 1, 0)));
    });
    for (K kind : {K::Jumper, K::Jumper1, K::Jumper2}) simple(kind, [](GameObject& g) { g.AddComponent<Jumper>(); });
    simple(K::LevelEndBoss, [](GameObject& g) { g.AddComponent<LevelEndBossController>(); });
    simple(K::MiniGameManager, [](GameObject& g) { g.AddComponent<MiniGameManager>(); });
    simple(K::MiniGamePrefab, [](GameObject& g) { g.AddComponent<MiniGame>(); });
    simple(K::MoneyDollar, [](GameObject& g) { g.AddComponent<Money>(); });
    // Since C++17 the object expression is evaluated before the arguments, so the mace component
    // is added first and then receives the Moveable created on the same object.
    f.Add(K::Obstacle_MovingMace, [](GameObject& g) {
        g.AddComponent<MovingObstacleMace>()->SetMoveable(g.AddComponent<Moveable>());
    });
    // Of the plain obstacles only these two are rebuilt here. The other obstacle kinds keep
    // whatever the first pass gave them.
    for (K kind : {K::Obstacle_Saw, K::Obstacle_Hammer})
        f.Add(kind, [](GameObject& g) { g.AddComponent<Obstacle>()->SetMoveable(g.AddComponent<Moveable>()); });
    for (K kind : {K::DoubleGateGun, K::MultiGearGun, K::DoubleGateGunCross})
        simple(kind, [](GameObject& g) { g.AddComponent<MultiplyBullet>(); });
    // The top point is three units up, clearly apart from the root, so an object placed at the
    // wrong one of the two shows.
    f.Add(K::RiserPlatform, [](GameObject& g) {
        g.AddComponent<RiserPlatform>()->SetPlatformTopPoint(Child(g, "Top", Vector3(0, 3, 0)));
    });
    simple(K::ShootBlock, [](GameObject& g) { g.AddComponent<ShootBlock>(); });
    f.Add(K::Obstacle_Slower, [](GameObject& g) { Child(g, "Band")->AddComponent<Slower>(); });
    // Both thief components go on one object, the same shape that the saver test authors for its
    // thief.
    simple(K::Thief, [](GameObject& g) {
        g.AddComponent<ThiefController>();
        g.AddComponent<ThiefMovement>();
    });
}

} // namespace leveltest
