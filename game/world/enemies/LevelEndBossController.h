#pragma once
// The boss at the end of a calendar level.
#include "engine/core/Component.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"

namespace Game {

class LevelEndBossController : public engine::Component, public IProjectileTarget {
public:
    void SetData(int totalHit) { _totalHit = totalHit; }
    int TotalHit() const { return _totalHit; }

    // Projectiles come under "CalendarBoss" and strike at the projectile's own
    // position; until its health is in, every projectile flies on.
    std::string_view HitTag() const override { return GlobalVariables::TagCalendarBoss; }
    bool CanTakeHit() const override { return false; }
    void OnProjectileHit(const HitInfo&) override {}

private:
    int _totalHit = 0;
    int _currentHP = 0;
};

} // namespace Game
