/*
 * Keeps one template slot per record kind and answers lookups with a pointer into that array, so a
 * result lasts no longer than the table and changes when Set replaces the slot. Gate types are
 * translated to kinds through the road kind table first.
 */
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"

#include <string>

#include "game/world/levelfile/RoadKinds.h"

namespace Game {

namespace {
// The enumeration value may come straight from a file, so negatives are tested too.
bool InTable(LevelObjectTypes kind) {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < kLevelObjectTypeCount;
}
} // namespace

bool LevelLoaderPrefabSettings::Set(LevelObjectTypes kind, engine::Prefab prefab) {
    if (!InTable(kind)) return false;
    Prefabs[size_t(kind)] = std::move(prefab);
    return true;
}

const engine::Prefab* LevelLoaderPrefabSettings::GetPrefab(LevelObjectTypes kind) const {
    if (!InTable(kind)) return nullptr;
    const engine::Prefab& p = Prefabs[size_t(kind)];
    // A slot without a builder counts as empty.
    return p.build ? &p : nullptr;
}

const engine::Prefab* LevelLoaderPrefabSettings::GetPrefabByGateType(GateType type) const {
    if (type == GateType::None) return nullptr;
    const RoadKind* gate = FindRoadKind(LevelObjectTypes::Gate_FireRate); // the gates' family's first row
    const RoadKind* row = FindFamilyRow(*gate, static_cast<int>(type));
    return row ? GetPrefab(row->kind) : nullptr;
}

LevelLoaderPrefabSettings LevelLoaderPrefabSettings::Default() {
    LevelLoaderPrefabSettings t;
    // Each builder refers to its row, so the rows must outlive the templates.
    for (const RoadKind& row : RoadKinds())
        if (row.build)
            t.Set(row.kind, engine::Prefab{std::string(row.name), [&row](engine::Scene& s, engine::Transform* parent) {
                                               return row.build(s, parent, row);
                                           }});
    return t;
}

} // namespace Game
