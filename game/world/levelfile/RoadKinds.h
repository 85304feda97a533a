#pragma once
// The road's object kinds, one row each (RoadKinds.cpp): the kind's number and
// name, its record class, its template, the component that makes a marked
// authoring object this kind, and how a projectile's hit reaches it. The kind
// names, the reader's record factory, the loader's template table, the writer's
// component table, the level tool's coverage check and the tests' templates all
// read these rows; docs/architecture.md lists the steps to add a kind.
//
//     for (const RoadKind& k : RoadKinds()) if (k.record) ...   // every stored kind
//     const RoadKind* thief = FindRoadKind(LevelObjectTypes::Thief);
#include <memory>
#include <span>
#include <string_view>

#include "game/world/levelfile/LevelTypes.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace Game {

class SaveableLevelObject;

// How a projectile's hit reaches an object of the kind.
enum class ShotReach {
    None,       // projectiles fly through
    Target,     // the object's component is an IProjectileTarget (IHit.h), asked by the projectile
    OwnTrigger, // the object catches projectiles with a trigger component of its own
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
    bool (*carries)(const engine::GameObject&);
    // The component's own type value for this kind (GateType, CollectableRuloTypes,
    // MultiplyBulletGunTypes, ObstacleTypes, JumperTypes), 0 when it has none.
    int variant;
    ShotReach shot;
};

template <class Record>
std::unique_ptr<SaveableLevelObject> MakeRecord() {
    return std::make_unique<Record>();
}

// Row i is kind i, 0 None .. 46 LevelEndBoss.
std::span<const RoadKind> RoadKinds();
// The row of a kind; null for a number outside the table.
const RoadKind* FindRoadKind(LevelObjectTypes kind);

} // namespace Game
