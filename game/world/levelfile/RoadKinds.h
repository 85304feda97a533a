#pragma once
// The road's object kinds, one row each (named once in RoadKindList.h; the rows
// are made in RoadKinds.cpp): the kind's number and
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

#include "game/world/levelfile/RoadKindList.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace Game {

// The record kind, stored in the level file as its number. A new kind goes at the
// end of RoadKindList.h.
enum class LevelObjectTypes : int {
    None = 0,
#define GR_ENUMERATOR(kind, number, ...) kind = number,
    GR_ROAD_KINDS(GR_ENUMERATOR)
#undef GR_ENUMERATOR
};

#define GR_COUNT_KIND(...) +1
inline constexpr int kLevelObjectTypeCount = 1 GR_ROAD_KINDS(GR_COUNT_KIND);
#undef GR_COUNT_KIND

// The enumerator's name, or an empty view for a number outside the table.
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

// A row's linked parts, made beside the component (GR_ROAD_RECORD and
// GR_ROAD_CARRIES in RoadKindParts.h), so the table sees declarations alone.
template <class Record>
std::unique_ptr<SaveableLevelObject> MakeRecord();
template <class Component>
bool Carries(const engine::GameObject& g);
// The record column of a kind never stored on its own.
class NoRecord;

// The component's type value the list gives a kind (0 for None and numbers outside
// the table); GR_ROAD_VARIANT checks it against the component's enumeration.
constexpr int RoadKindVariant(LevelObjectTypes kind) {
    constexpr int variants[] = {
        0,
#define GR_VARIANT(kind, number, Record, builder, marker, variant, ...) variant,
        GR_ROAD_KINDS(GR_VARIANT)
#undef GR_VARIANT
    };
    const int i = static_cast<int>(kind);
    return i >= 0 && i < kLevelObjectTypeCount ? variants[i] : 0;
}

// Row i is kind i, 0 None first.
std::span<const RoadKind> RoadKinds();
// The row of a kind; null for a number outside the table.
const RoadKind* FindRoadKind(LevelObjectTypes kind);
// The row of `first`'s family whose variant is `variant`: the first row itself or
// one the writer reaches only by refining it; null when there is none.
const RoadKind* FindFamilyRow(const RoadKind& first, int variant);

} // namespace Game
