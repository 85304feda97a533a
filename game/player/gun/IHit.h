#pragma once
// What a projectile or a blast can damage, and a flying projectile as seen by what
// it hits.
#include "engine/core/Math.h"

namespace Game {

class IHit {
public:
    virtual ~IHit() = default;
    // Damage by `power` at the world point `pos`.
    virtual void Hit(float power, engine::Vector3 pos) = 0;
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
