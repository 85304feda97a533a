#pragma once
// A barrel that blows up when its hit points are gone, damaging what stands near.
#include <utility>

#include "engine/core/Component.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"

namespace Game {

class ExplosiveBarrel : public engine::Component, public IProjectileTarget {
public:
    void SetData(int hp, int damage) {
        _totalHP = hp;
        _damage = damage;
    }
    std::pair<int, int> GetData() const { return {_totalHP, _damage}; }

    // Projectiles come under "Enemy/ExplosiveBarrel" and strike at the collider's
    // point nearest the shot; until its health is in, every projectile flies on.
    std::string_view HitTag() const override { return GlobalVariables::TagExplosiveBarrel; }
    bool CanTakeHit() const override { return false; }
    void OnProjectileHit(const HitInfo&) override {}

private:
    int _totalHP = 0;
    int _currentHP = 0;
    int _damage = 0;
};

} // namespace Game
