#pragma once
// What a projectile or a blast can damage, and a flying projectile as seen by what
// it hits.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace Game {

class IHit {
public:
    virtual ~IHit() = default;
    // Damage by `power` at the world point `pos`.
    virtual void Hit(float power, engine::Vector3 pos) = 0;
};

// A projectile's contact as the object it touched sees it.
struct HitInfo {
    float power = 0;
    engine::Vector3 projectilePosition{0};
    const engine::Collider* collider = nullptr; // the touched object's collider
    // The point of the touched collider nearest the projectile; the projectile's
    // position when there is no collider.
    engine::Vector3 ClosestPoint() const;
};

// A road object that takes projectile hits itself. The projectile asks the object
// its trigger touched for one, once; when the touched collider carries HitTag()
// and CanTakeHit() holds, it calls OnProjectileHit and goes back to its pool,
// else it flies on. One target per object.
class IProjectileTarget {
public:
    virtual ~IProjectileTarget() = default;
    // The collider tag the hits come under (GlobalVariables).
    virtual std::string_view HitTag() const = 0;
    // False lets the projectile fly on: dead, collected, not interactable.
    virtual bool CanTakeHit() const = 0;
    virtual void OnProjectileHit(const HitInfo& hit) = 0;
};

class IProjectile {
public:
    virtual ~IProjectile() = default;
    // Out of play, back to its pool.
    virtual void Destroy() = 0;
    // A gate already took it (one projectile counts once).
    virtual bool GetIsTriggered() const = 0;
    virtual void SetIsTriggered(bool val) = 0;
    virtual float GetPower() const = 0;
    // In flight.
    virtual bool GetIsShotted() const = 0;
};

} // namespace Game
