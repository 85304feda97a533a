#include "game/world/levelfile/LevelLoaderPrefabSettings.h"

namespace Game {

namespace {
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
    return p.build ? &p : nullptr;
}

const engine::Prefab* LevelLoaderPrefabSettings::GetPrefabByGateType(GateType type) const {
    switch (type) {
    case GateType::Fire_Rate: return GetPrefab(LevelObjectTypes::Gate_FireRate);
    case GateType::Fire_Range: return GetPrefab(LevelObjectTypes::Gate_FireRange);
    case GateType::Double_Shoot: return GetPrefab(LevelObjectTypes::Gate_DoubleShoot);
    case GateType::Triple_Shoot: return GetPrefab(LevelObjectTypes::Gate_TripleShoot);
    case GateType::Double_Gun: return GetPrefab(LevelObjectTypes::Gate_DoubleGun);
    case GateType::Gold_Gun: return GetPrefab(LevelObjectTypes::Gate_Gold);
    case GateType::Stairs: return GetPrefab(LevelObjectTypes::Gate_Stairs);
    default: return nullptr;
    }
}

} // namespace Game
