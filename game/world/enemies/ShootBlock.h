#pragma once
// A block lowered by hits; its share of the level's block budget comes from the record.
#include "engine/core/Component.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"

namespace Game {

class ShootBlock : public engine::Component, public IProjectileTarget {
public:
    void SetData(int totalOnLevelPercentage) { _totalOnLevelPercentage = totalOnLevelPercentage; }
    int GetData() const { return _totalOnLevelPercentage; }

    // Projectiles come under "ShootBlock" and strike at the collider's point nearest
    // the shot; until its health is in, every projectile flies on.
    std::string_view HitTag() const override { return GlobalVariables::TagShootBlock; }
    bool CanTakeHit() const override { return false; }
    void OnProjectileHit(const HitInfo&) override {}

private:
    int _totalOnLevelPercentage = 0;
    int _totalOnLevel = 0;
    int _totalHP = 0;
    int _currentHP = 0;
    float _minYPos = 0;
};

} // namespace Game
