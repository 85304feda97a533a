#pragma once
// An enemy gunman with whole hit points; shows its health as a bar or as text.
#include "engine/core/Component.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"

namespace Game {

class EnemyGunman : public engine::Component, public IProjectileTarget {
public:
    void SetData(int totalHit, bool showHealtAsText) {
        _totalHit = totalHit;
        _showHealthAsText = showHealtAsText;
    }
    int GetTotalHit() const { return _totalHit; }
    bool ShowHealtAsText() const { return _showHealthAsText; }

    // Projectiles come under "Enemy/GunMan" and strike at the collider's point nearest
    // the shot; until its health is in, every projectile flies on.
    std::string_view HitTag() const override { return GlobalVariables::TagEnemy; }
    bool CanTakeHit() const override { return false; }
    void OnProjectileHit(const HitInfo&) override {}

private:
    int _totalHit = 0;
    int _currentHP = 0;
    bool _showHealthAsText = false;
    bool _isDead = false;
};

} // namespace Game
