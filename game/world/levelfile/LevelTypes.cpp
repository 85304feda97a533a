#include "game/world/levelfile/LevelTypes.h"

#include <array>

namespace Game {

namespace {
constexpr std::array<std::string_view, kLevelObjectTypeCount> kNames = {
    "None", "Gates", "Gate_FireRate", "Gate_FireRange", "Gate_Stairs", "Gate_DoubleGun", "Gate_DoubleShoot",
    "Gate_TripleShoot", "Gate_Gold", "EnemyGun", "Collectable_Cylinder_10", "Collectable_Cylinder_20",
    "Collectable_Cylinder_50", "Collectable_Capacity", "Collectable_Fracture", "Collectable_Bullet",
    "MiniGameManager", "MiniGamePrefab", "Barrel", "AmmoBox", "Thief", "DoubleGateGun", "MultiGearGun",
    "DoubleGateGunCross", "ShootBlock", "CollectableGameBox", "Obstacle_Hammer", "Obstacle_Tolvek",
    "Obstacle_Guillotine", "Obstacle_Mace", "Obstacle_PressMachine", "Obstacle_Saw", "Obstacle_Saw2",
    "Obstacle_Slower", "Obstacle_Spike", "Obstacle_Weight", "Obstacle_WreckingBall", "CenteredRotatingPlatform",
    "RiserPlatform", "Jumper", "Jumper1", "Jumper2", "RotatingPlatform", "Obstacle_MovingMace", "MoneyDollar",
    "CalendarLevelEnd", "LevelEndBoss",
};
} // namespace

std::string_view LevelObjectTypeName(LevelObjectTypes kind) {
    const int i = static_cast<int>(kind);
    return (i >= 0 && i < kLevelObjectTypeCount) ? kNames[size_t(i)] : std::string_view{};
}

std::string LevelFileName(int levelNumber) { return "Level_" + std::to_string(levelNumber) + ".json"; }

std::string LevelResourceName(int levelNumber) { return "Levels/JSON/Level_" + std::to_string(levelNumber); }

} // namespace Game
