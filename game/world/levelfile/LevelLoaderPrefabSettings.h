#pragma once
// The template table of the level loader: record kind -> object template (a C++
// builder making the object hierarchy, colliders, tags and components the kind's
// record expects). Lookups by kind are bounds-checked, so a kind read from a level
// file never indexes past the table.
//
//     LevelLoaderPrefabSettings table = LevelLoaderPrefabSettings::Default();
//     const engine::Prefab* gate = table.GetPrefab(LevelObjectTypes::Gate_FireRate);
#include <array>

#include "engine/core/Prefab.h"
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

class LevelLoaderPrefabSettings {
public:
    // Replaces the template of a kind; a kind outside 0..46 is refused (false).
    bool Set(LevelObjectTypes kind, engine::Prefab prefab);
    // The template of a kind, or null when the table has none.
    const engine::Prefab* GetPrefab(LevelObjectTypes kind) const;
    // Gate kinds by gate type (Fire_Rate -> Gate_FireRate ... Stairs -> Gate_Stairs);
    // null for None and any other value.
    const engine::Prefab* GetPrefabByGateType(GateType type) const;
    bool Has(LevelObjectTypes kind) const { return GetPrefab(kind) != nullptr; }

    // The game's templates: one per row of the kind table (RoadKinds.h) with a
    // builder, every kind 1..46, the mini-game copy (17) included.
    static LevelLoaderPrefabSettings Default();

private:
    std::array<engine::Prefab, kLevelObjectTypeCount> Prefabs{};
};

} // namespace Game
