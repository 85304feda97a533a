#pragma once
// The road's object kinds, one row each (RoadKinds.cpp): the kind's number and
// name, its record class, its template, the component that makes a marked
// authoring object this kind (and whether its record saves what stands on it),
// the component's own type value, the family the writer refines it in, and how a
// projectile's hit reaches it. The kind names, the reader's record factory, the
// loader's template table, the writer's component table, refinements and holders,
// the level tool's kinds and coverage check and the tests' templates all read
// these rows; docs/architecture.md lists the steps to add a kind.
//
//     for (const RoadKind& k : RoadKinds()) if (k.record) ...   // every stored kind
//     const RoadKind* thief = FindRoadKind(LevelObjectTypes::Thief);
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace Game {

// The record kind, stored in the level file as its number. A new kind goes at the
// end, with its row in RoadKinds.cpp.
enum class LevelObjectTypes : int {
    None = 0,
    Gates = 1,
    Gate_FireRate = 2,
    Gate_FireRange = 3,
    Gate_Stairs = 4,
    Gate_DoubleGun = 5,
    Gate_DoubleShoot = 6,
    Gate_TripleShoot = 7,
    Gate_Gold = 8,
    EnemyGun = 9,
    Collectable_Cylinder_10 = 10,
    Collectable_Cylinder_20 = 11,
    Collectable_Cylinder_50 = 12,
    Collectable_Capacity = 13,
    Collectable_Fracture = 14,
    Collectable_Bullet = 15,
    MiniGameManager = 16,
    MiniGamePrefab = 17,
    Barrel = 18,
    AmmoBox = 19,
    Thief = 20,
    DoubleGateGun = 21,
    MultiGearGun = 22,
    DoubleGateGunCross = 23,
    ShootBlock = 24,
    CollectableGameBox = 25,
    Obstacle_Hammer = 26,
    Obstacle_Tolvek = 27,
    Obstacle_Guillotine = 28,
    Obstacle_Mace = 29,
    Obstacle_PressMachine = 30,
    Obstacle_Saw = 31,
    Obstacle_Saw2 = 32,
    Obstacle_Slower = 33,
    Obstacle_Spike = 34,
    Obstacle_Weight = 35,
    Obstacle_WreckingBall = 36,
    CenteredRotatingPlatform = 37,
    RiserPlatform = 38,
    Jumper = 39,
    Jumper1 = 40,
    Jumper2 = 41,
    RotatingPlatform = 42,
    Obstacle_MovingMace = 43,
    MoneyDollar = 44,
    CalendarLevelEnd = 45,
    LevelEndBoss = 46,
};

inline constexpr int kLevelObjectTypeCount = 47; // 0..46

// The enumerator's name (its row in RoadKinds.cpp), or an empty view for a number
// outside 0..46.
std::string_view LevelObjectTypeName(LevelObjectTypes kind);

class SaveableLevelObject;

// How a projectile's hit reaches an object of the kind.
enum class ShotReach {
    None,       // projectiles fly through
    Target,     // the object's component is an IProjectileTarget (IHit.h), asked by the projectile
    OwnTrigger, // the object catches projectiles with a trigger component of its own
};

// The marked authoring objects a row takes: those carrying its component
// (`Carries<T>`), or `Holds<T>` when the kind's record saves the markers below it
// (groups, platforms, the riser, shoot blocks), so the writer does not search there.
struct RoadMarker {
    bool (*carries)(const engine::GameObject&) = nullptr;
    bool holds = false;
    // Kept beside the pointer: a function's address is no constant to the checks
    // on the rows in every build (the sanitizers').
    bool takes = false;

    constexpr RoadMarker(std::nullptr_t = nullptr) {}
    constexpr RoadMarker(bool (*c)(const engine::GameObject&), bool h = false) : carries(c), holds(h), takes(true) {}
    constexpr explicit operator bool() const { return takes; }
    bool operator()(const engine::GameObject& g) const { return carries(g); }
};

// A family of kinds that share a component and differ by its type value (gates,
// cylinders, turrets, standing obstacles, jumpers). The writer reaches the family
// through its first row (the one that carries the component) and refines the kind
// to the family's row whose variant is the component's value.
struct RoadFamily {
    // The component's type value on a marked object.
    int (*value)(const engine::GameObject&);
    std::string_view none;    // refused with this for 0 (None); empty: 0 is like any other value
    std::string_view unknown; // refused with this for a value no row has; empty: the kind None
};

struct RoadKind;
// Makes one object of the kind under `parent`; family builders read the row's variant.
using BuildTemplate = engine::GameObject* (*)(engine::Scene&, engine::Transform* parent, const RoadKind& kind);

struct RoadKind {
    LevelObjectTypes kind;
    std::string_view name; // the enumerator's name and the template's name
    // A fresh record of the kind's class; null for kinds never stored (None, the
    // mini-game copy that its manager's record makes).
    std::unique_ptr<SaveableLevelObject> (*record)();
    // The kind's template; null for None.
    BuildTemplate build;
    // Whether a marked object carries this kind's component; null on the rows that
    // the writer reaches only by refining a family's first row (gates 3..8, ...).
    RoadMarker carries;
    // The component's own type value for this kind (GateType, CollectableRuloTypes,
    // MultiplyBulletGunTypes, ObstacleTypes, JumperTypes), 0 when it has none.
    int variant;
    ShotReach shot;
    // The family the writer refines this kind in; null for a kind of its own.
    const RoadFamily* family = nullptr;
};

template <class Record>
std::unique_ptr<SaveableLevelObject> MakeRecord() {
    return std::make_unique<Record>();
}

// Row i is kind i, 0 None .. 46 LevelEndBoss.
std::span<const RoadKind> RoadKinds();
// The row of a kind; null for a number outside the table.
const RoadKind* FindRoadKind(LevelObjectTypes kind);
// The row of `first`'s family whose variant is `variant`: the first row itself or
// one the writer reaches only by refining it; null when there is none.
const RoadKind* FindFamilyRow(const RoadKind& first, int variant);

} // namespace Game
