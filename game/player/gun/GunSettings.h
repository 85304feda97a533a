#pragma once
// The gun's tuning asset: gear layout, step animation, shooter defaults, charm
// dividers, bullet looks and pool sizes. A missing or damaged file gives the
// built-in values.
#include <vector>

#include "engine/core/Math.h"
#include "game/player/gun/PlayerShooter.h"

namespace engine {
class SettingsNode;
}

namespace Game {

struct GunSettings {
    static constexpr const char* ResourceName = "settings/GunSettings";

    // Magazine: the base gear and capacity gears, ten fillable slots each.
    int HolderCount = 4;
    int SlotsPerGear = 10;
    float GearRadius = 0.32f;
    float GearSpacing = 0.16f;
    std::vector<int> ActivateIndexOrder{0, 5, 2, 7, 4, 9, 1, 6, 3, 8};
    int InitBulletCount = 3;
    // The step clip: a step per clip length at speed 1; the firing event and the
    // return of the lit slots at these points of the step.
    float StepLength = 1.f;
    float FireEventTime = 0.5f;
    float WaitPointEventTime = 0.85f;
    float FireSpeedDivisionValue = 1.f;

    PlayerShooterSO Shooter{2.5f, 16.f, 1.f, 24.f};
    CharmDataDivider CharmDivider{};
    float BulletXDistance = 0.35f;

    // Projectile look: radius and one colour per power level model (entry 0 unused).
    float ProjectileRadius = 0.14f;
    float BulletInitScale = 1.f;
    std::vector<engine::Color> BulletColors;
    float TrailTime = 0.2f;
    float TrailWidth = 0.1f;

    int ProjectilePoolSize = 160;
    bool ProjectilePoolExpand = true;
    int TrailPoolSize = 160;
    bool TrailPoolExpand = true;

    static GunSettings Load();
    static GunSettings BuiltIn();
};

void ReadSettings(const engine::SettingsNode& n, GunSettings& s);

} // namespace Game
