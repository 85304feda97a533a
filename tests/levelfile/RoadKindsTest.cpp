// The kind table against what it names: each stored kind's template is written
// back as that kind, and the templates take projectile hits the way their row says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/player/gun/IHit.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"

// The numbers shipped level files store: a kind keeps its number for good.
#define GR_STORED(kind, number) \
    static_assert(static_cast<int>(Game::LevelObjectTypes::kind) == number, #kind " changed its stored number");
// These checks run at compile time: if Barrel moved from 18 to 19, this file would stop building
// before any test ran. They cover the kinds listed here, 0 to 46, so a new kind needs its own row
// to be held to its number.
GR_STORED(None, 0)
GR_STORED(Gates, 1)
GR_STORED(Gate_FireRate, 2)
GR_STORED(Gate_FireRange, 3)
GR_STORED(Gate_Stairs, 4)
GR_STORED(Gate_DoubleGun, 5)
GR_STORED(Gate_DoubleShoot, 6)
GR_STORED(Gate_TripleShoot, 7)
GR_STORED(Gate_Gold, 8)
GR_STORED(EnemyGun, 9)
GR_STORED(Collectable_Cylinder_10, 10)
GR_STORED(Collectable_Cylinder_20, 11)
GR_STORED(Collectable_Cylinder_50, 12)
GR_STORED(Collectable_Capacity, 13)
GR_STORED(Collectable_Fracture, 14)
GR_STORED(Collectable_Bullet, 15)
GR_STORED(MiniGameManager, 16)
GR_STORED(MiniGamePrefab, 17)
GR_STORED(Barrel, 18)
GR_STORED(AmmoBox, 19)
GR_STORED(Thief, 20)
GR_STORED(DoubleGateGun, 21)
GR_STORED(MultiGearGun, 22)
GR_STORED(DoubleGateGunCross, 23)
GR_STORED(ShootBlock, 24)
GR_STORED(CollectableGameBox, 25)
GR_STORED(Obstacle_Hammer, 26)
GR_STORED(Obstacle_Tolvek, 27)
GR_STORED(Obstacle_Guillotine, 28)
GR_STORED(Obstacle_Mace, 29)
GR_STORED(Obstacle_PressMachine, 30)
GR_STORED(Obstacle_Saw, 31)
GR_STORED(Obstacle_Saw2, 32)
GR_STORED(Obstacle_Slower, 33)
GR_STORED(Obstacle_Spike, 34)
GR_STORED(Obstacle_Weight, 35)
GR_STORED(Obstacle_WreckingBall, 36)
GR_STORED(CenteredRotatingPlatform, 37)
GR_STORED(RiserPlatform, 38)
GR_STORED(Jumper, 39)
GR_STORED(Jumper1, 40)
GR_STORED(Jumper2, 41)
GR_STORED(RotatingPlatform, 42)
GR_STORED(Obstacle_MovingMace, 43)
GR_STORED(MoneyDollar, 44)
GR_STORED(CalendarLevelEnd, 45)
GR_STORED(LevelEndBoss, 46)
#undef GR_STORED

namespace {

using Game::RoadKind;
using Game::RoadKinds;

// Pairs a runtime with the game's default templates. Objects made for one row stay in the runtime
// while later rows are built, so each check starts from the object Make returned and does not
// search the scene.
struct Built {
    engine::Runtime rt;
    Game::LevelLoaderPrefabSettings table = Game::LevelLoaderPrefabSettings::Default();
    // Null means that the table has no template for this row. The two tests treat that
    // differently: one fails, the other skips the row.
    engine::GameObject* Make(const RoadKind& row) {
        const engine::Prefab* p = table.GetPrefab(row.kind);
        return p ? rt.Instantiate(*p, nullptr) : nullptr;
    }
};

// The first object at or below `g` that the writer's component table takes, and
// the row that takes it.
engine::GameObject* Writable(engine::GameObject& g, const RoadKind*& base) {
    // Rows are tried in table order and the first match wins, so when two rows accept the same
    // object, the earlier one becomes the base. Rows without a `carries` function cannot match.
    for (const RoadKind& row : RoadKinds())
        if (row.carries && row.carries(g)) {
            base = &row;
            return &g;
        }
    // Depth first, with an object tested before its children, so a component on the root hides
    // anything further down. If nothing matches, `base` is left as the caller set it.
    for (engine::Transform* c : g.transform().children())
        if (engine::GameObject* found = Writable(c->gameObject(), base)) return found;
    return nullptr;
}

} // namespace

TEST(RoadKinds, EveryStoredKindsTemplateIsWrittenBackAsThatKind) {
    Built b;
    for (const RoadKind& row : RoadKinds()) {
        // Kinds without a record are never stored by themselves, so there is nothing to write
        // back.
        if (!row.record) continue;
        SCOPED_TRACE(std::string(row.name));
        engine::GameObject* built = b.Make(row);
        ASSERT_NE(built, nullptr);
        const RoadKind* base = nullptr;
        engine::GameObject* marked = Writable(*built, base);
        ASSERT_NE(marked, nullptr) << "nothing the writer takes";
        // The marker goes on the object the writer would take, which can be a child of the
        // template root.
        auto* marker = marked->AddComponent<Game::SaveableLevelObjectMono>();
        // The base row is only the first that accepts the object, and may stand for a whole group
        // of kinds. GetType has to turn it into the exact kind the template was made for, so
        // templates in a group must differ in something it can read.
        EXPECT_EQ(marker->GetType(base->kind), row.kind) << "written as " << base->name;
    }
}

TEST(RoadKinds, TemplatesTakeProjectileHitsAsTheirRowSays) {
    Built b;
    for (const RoadKind& row : RoadKinds()) {
        engine::GameObject* built = b.Make(row);
        // A missing template is allowed here, since this test also walks the rows that have no
        // record.
        if (!built) continue;
        SCOPED_TRACE(std::string(row.name));
        std::vector<Game::IProjectileTarget*> targets;
        built->GetComponentsInChildren(targets, true);
        // Checked in both directions: a row marked Target needs at least one target in its
        // template, and any other row must have none.
        EXPECT_EQ(!targets.empty(), row.shot == Game::ShotReach::Target);
        for (Game::IProjectileTarget* t : targets) {
            // The target interface gives no access to the object, so this casts across to the
            // component side of the same instance. Null would mean a target that is not a
            // component.
            const auto* c = dynamic_cast<const engine::Component*>(t);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->gameObject().tag(), t->HitTag()) << "the target's collider carries its tag";
        }
    }
}
