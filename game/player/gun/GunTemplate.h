#pragma once
// The gun's object templates:
//
//   "Gun" (under the player): GearController, PlayerShooter, UpgradeDataChecker
//     "GearMagazine": Animator (the step clip), GearAnimation
//       "Gears"/"Turn"/"Gear_0" .. "Gear_n": GearPointHolder, a gear mesh (Turn turns one slot a step)
//         "Slot_0" ..: CapacityGearPoint with its light, "Bullet" (Bullet, label, models)
//     "JumpPoint", "JumpPoint2"
//   each hand's mount: "Barrel" with "Muzzle" (flash)
//   "Pooler": Pooler
//     "ShooterObjectPool", "BulletTrailPool" (tag "BulletTrail"), "PetProjectilePool"
//
//   projectile "ShooterObject" (tag "ShooterObject"): trigger sphere, kinematic body,
//     ShooterObject, ShooterObjectCollision, its ten models, "TrailParent"
#include <array>
#include <memory>

#include "engine/core/Prefab.h"
#include "game/player/gun/Bullet.h"
#include "game/player/gun/GunSettings.h"

namespace engine {
class Animator;
class GameObject;
class ParticleBurst;
class Scene;
class Transform;
class AnimatorController;
namespace di {
class SignalBus;
}
} // namespace engine

namespace Trellan {
class GameManager;
class LevelManager;
} // namespace Trellan

namespace Game {

class GearAnimation;
class GearController;
class PlayerAnimation;
class PlayerShooter;
class Pooler;
class UpgradeDataChecker;

inline constexpr const char* kBulletTrailTag = "BulletTrail";

struct GunTemplates {
    std::shared_ptr<const BulletVFXSettings> vfx;
    std::shared_ptr<const engine::Prefab> projectile;
    std::shared_ptr<const engine::Prefab> trail;
    std::shared_ptr<const engine::AnimatorController> gearSteps;
};
GunTemplates MakeGunTemplates(const GunSettings& settings);

struct GunRig {
    engine::GameObject* gun = nullptr;
    GearController* gear = nullptr;
    GearAnimation* gearAnimation = nullptr;
    engine::Animator* animator = nullptr;
    PlayerShooter* shooter = nullptr;
    UpgradeDataChecker* checker = nullptr;
    std::array<engine::Transform*, 3> muzzles{};
    std::array<engine::ParticleBurst*, 3> flashes{};
};

// The pools' object; its pools are filled as it wakes.
Pooler* BuildPooler(engine::Scene& scene, const GunSettings& settings, const GunTemplates& templates);

// The gun under `parent` with one barrel under each mount given (main, second,
// third). Only the main muzzle starts on; the second and third come on through
// SetDoubleShooter and SetTripleShooter. Without `barrels` the hands' own guns bring
// the muzzles (the game's player).
GunRig BuildGun(engine::Scene& scene, engine::Transform* parent, std::array<engine::Transform*, 3> mounts,
                const GunSettings& settings, const GunTemplates& templates, bool barrels = true);

// Hands the gun and the pools their services when no container does.
void BindGun(const GunRig& rig, Pooler* pooler, engine::di::SignalBus& bus, Trellan::GameManager& gameManager,
             Trellan::LevelManager* levelManager);

} // namespace Game
