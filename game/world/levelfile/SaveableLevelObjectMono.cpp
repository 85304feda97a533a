#include "game/world/levelfile/SaveableLevelObjectMono.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/obstacles/Obstacle.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/stairs/StairsController.h"
#include "game/world/turrets/MultiplyBullet.h"

namespace Game {

namespace {

using K = LevelObjectTypes;

template <class T>
bool Carries(const engine::GameObject& g) {
    return g.GetComponent<T>() != nullptr;
}

// Objects whose record saves the markers below them.
bool IsHolder(const engine::GameObject& g) {
    return Carries<Gates>(g) || Carries<CenteredRotatingPlatform>(g) || Carries<RiserPlatform>(g) ||
           Carries<RotatingPlatform>(g) || Carries<ShootBlock>(g);
}

void Walk(engine::GameObject& g, bool takeSelf, bool intoStairs, std::vector<SaveableLevelObjectMono*>& out) {
    if (!g.activeInHierarchy()) return;
    if (takeSelf) {
        if (!intoStairs && Carries<StairsController>(g)) return;
        if (SaveableLevelObjectMono* marker = g.GetComponent<SaveableLevelObjectMono>()) {
            out.push_back(marker);
            if (IsHolder(g)) return;
        }
    }
    for (engine::Transform* child : g.transform().children()) Walk(child->gameObject(), true, intoStairs, out);
}

} // namespace

void SaveableLevelObjectMono::CollectMarkers(engine::GameObject& root, bool includeRoot, bool intoStairs,
                                             std::vector<SaveableLevelObjectMono*>& out) {
    Walk(root, includeRoot, intoStairs, out);
}

LevelObjectTypes SaveableLevelObjectMono::GetType(LevelObjectTypes rowKind) const {
    const engine::GameObject& g = gameObject();
    switch (rowKind) {
    case K::Gate_FireRate: {
        switch (g.GetComponent<Gate>()->GateType()) {
        case GateType::Fire_Rate: return K::Gate_FireRate;
        case GateType::Fire_Range: return K::Gate_FireRange;
        case GateType::Double_Shoot: return K::Gate_DoubleShoot;
        case GateType::Triple_Shoot: return K::Gate_TripleShoot;
        case GateType::Double_Gun: return K::Gate_DoubleGun;
        case GateType::Gold_Gun: return K::Gate_Gold;
        case GateType::Stairs: return K::Gate_Stairs;
        default: return K::None;
        }
    }
    case K::Collectable_Cylinder_10: {
        switch (g.GetComponent<CollectableRuloController>()->Type()) {
        case CollectableRuloTypes::Rulo_10: return K::Collectable_Cylinder_10;
        case CollectableRuloTypes::Rulo_20: return K::Collectable_Cylinder_20;
        case CollectableRuloTypes::Rulo_50: return K::Collectable_Cylinder_50;
        case CollectableRuloTypes::None: throw LevelSaveError("Rulo type is NONE!:None");
        default: throw LevelSaveError("Rulo type has no VARIABLES!");
        }
    }
    case K::DoubleGateGun: {
        switch (g.GetComponent<MultiplyBullet>()->MultiplyType()) {
        case MultiplyBulletGunTypes::Double: return K::DoubleGateGun;
        case MultiplyBulletGunTypes::MultiGear: return K::MultiGearGun;
        case MultiplyBulletGunTypes::Double_Cross: return K::DoubleGateGunCross;
        default: throw LevelSaveError("Rulo type has no VARIABLES!");
        }
    }
    case K::Obstacle_Hammer: {
        switch (g.GetComponent<Obstacle>()->ObstacleType()) {
        case ObstacleTypes::Hammer: return K::Obstacle_Hammer;
        case ObstacleTypes::Tolvek: return K::Obstacle_Tolvek;
        case ObstacleTypes::Guillotine: return K::Obstacle_Guillotine;
        case ObstacleTypes::Mace: return K::Obstacle_Mace;
        case ObstacleTypes::PressMachine: return K::Obstacle_PressMachine;
        case ObstacleTypes::Saw: return K::Obstacle_Saw;
        case ObstacleTypes::Saw2: return K::Obstacle_Saw2;
        case ObstacleTypes::Spike: return K::Obstacle_Spike;
        case ObstacleTypes::Weight: return K::Obstacle_Weight;
        case ObstacleTypes::WreckingBall: return K::Obstacle_WreckingBall;
        default: throw LevelSaveError("Obstacle type has no VARIABLES!");
        }
    }
    case K::Jumper: {
        switch (g.GetComponent<Jumper>()->Type()) {
        case JumperTypes::Jumper: return K::Jumper;
        case JumperTypes::Jumper1: return K::Jumper1;
        case JumperTypes::Jumper2: return K::Jumper2;
        case JumperTypes::None: throw LevelSaveError("Jumper type is NONE!:None");
        default: throw LevelSaveError("Jumper type has no VARIABLES!");
        }
    }
    default: return rowKind;
    }
}

SaveableLevelObjectPtr SaveableLevelObjectMono::Save() {
    try {
        for (const RoadKind& row : RoadKinds()) {
            if (!row.carries || !row.carries(gameObject())) continue;
            const LevelObjectTypes kind = GetType(row.kind);
            if (RecordClassNameForType(kind).empty())
                throw LevelSaveError("kind " + std::to_string(static_cast<int>(kind)) +
                                     " has no record class (a gate of type None?)");
            SaveableLevelObjectPtr record = CreateRecordForType(kind);
            record->LevelObjectMono.Reset(this);
            record->Type = kind;
            record->SaveTransform();
            record->OnSave();
            return record;
        }
    } catch (const LevelSaveError& e) {
        if (!e.object().empty()) throw;
        throw LevelSaveError(e.reason(), gameObject().name());
    }
    // An empty element could not be read back, so the object is refused rather than dropped.
    throw LevelSaveError("carries none of the level object components", gameObject().name());
}

} // namespace Game
