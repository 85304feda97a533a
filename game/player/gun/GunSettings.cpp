/*
 * Supplies the gun's tuning: a full set of built-in values, then whatever the settings resource
 * overrides. BuiltIn starts from the struct's defaults and adds the bullet colours, the one field
 * left empty there; Load passes that set to LoadSettings as the fallback. ReadSettings writes
 * section by section into a GunSettings that already holds values, reading lists into temporaries
 * so that a rejected list leaves the earlier one whole.
 */
#include "game/player/gun/GunSettings.h"

#include <utility>

#include "engine/resources/Resources.h"

namespace Game {

GunSettings GunSettings::BuiltIn() {
    // Eleven colours, one for each model level from 0 to 10, so with this list a level finds its
    // own entry without wrapping.
    GunSettings s;
    // Cool to hot as the power level rises.
    s.BulletColors = {{1, 1, 1, 1},          {0.95f, 0.85f, 0.3f, 1}, {1, 0.65f, 0.2f, 1},  {1, 0.4f, 0.2f, 1},
                      {0.95f, 0.2f, 0.3f, 1}, {0.85f, 0.2f, 0.7f, 1},  {0.6f, 0.3f, 1, 1},   {0.3f, 0.45f, 1, 1},
                      {0.2f, 0.8f, 1, 1},    {0.2f, 1, 0.6f, 1},      {0.6f, 1, 0.3f, 1}};
    return s;
}

GunSettings GunSettings::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

// Ranges wide enough for any tuning, narrow enough that no value can stall a level,
// exhaust memory or overflow the sums built from it.
void ReadSettings(const engine::SettingsNode& n, GunSettings& s) {
    const engine::SettingsNode g = n.Child("Gear");
    g.Int("HolderCount", s.HolderCount, 1, 16);
    g.Int("SlotsPerGear", s.SlotsPerGear, 1, 64);
    g.Float("Radius", s.GearRadius, 0.01f, 10.f);
    g.Float("Spacing", s.GearSpacing, 0.f, 10.f);
    {
        // The fill order is a permutation of the ten slots of a gear.
        std::vector<int> order;
        // Ten entries from 0 to 9 with no repeat must name every slot once, so checking for
        // repeats is enough. A list ending in 3, 3 finds seen[3] already set, and unique stays
        // false from then on. The range also keeps the index inside seen.
        bool seen[10] = {};
        bool unique = true;
        if (g.List("ActivateIndexOrder", 10, 10, [&](const engine::SettingsNode& e) {
                int slot = 0;
                e.IntValue(slot, 0, 9);
                unique = unique && !seen[slot];
                seen[slot] = true;
                order.push_back(slot);
            })) {
            if (unique) s.ActivateIndexOrder = std::move(order);
            else g.Warn("ActivateIndexOrder", "names a slot twice", "order");
        }
    }
    g.Int("InitBulletCount", s.InitBulletCount, 0, 10);
    g.Float("StepLength", s.StepLength, 0.1f, 60.f);
    // Points of the step, as fractions of it.
    g.Float("FireEventTime", s.FireEventTime, 0.f, 1.f);
    g.Float("WaitPointEventTime", s.WaitPointEventTime, 0.f, 1.f);
    g.Float("FireSpeedDivisionValue", s.FireSpeedDivisionValue, 0.1f, 100.f);

    const engine::SettingsNode sh = n.Child("Shooter");
    sh.Float("DefaultFireSpeed", s.Shooter.DefaultFireSpeed, 0.01f, 20.f);
    sh.Float("DefaultShooterObjectSpeed", s.Shooter.DefaultShooterObjectSpeed, 0.1f, 1000.f);
    sh.Float("DefaultFireDamage", s.Shooter.DefaultFireDamage, 0.f, 1e6f);
    sh.Float("DefaultFireRange", s.Shooter.DefaultFireRange, 0.1f, 10000.f);
    sh.Float("BulletXDistance", s.BulletXDistance, 0.f, 10.f);

    const engine::SettingsNode c = n.Child("CharmDataDivider");
    c.Int("FireRateDivider", s.CharmDivider.FireRateDivider, 1, 1000000);
    c.Int("FireRangeDivider", s.CharmDivider.FireRangeDivider, 1, 1000000);

    const engine::SettingsNode b = n.Child("Bullet");
    b.Float("Radius", s.ProjectileRadius, 0.001f, 10.f);
    b.Float("InitScale", s.BulletInitScale, 0.01f, 100.f);
    b.Float("TrailTime", s.TrailTime, 0.f, 10.f);
    b.Float("TrailWidth", s.TrailWidth, 0.f, 10.f);
    // Filled aside and moved in only when List succeeds, so a bad list keeps the colours s came
    // with.
    std::vector<engine::Color> colors;
    if (b.List("Colors", 1, 64, [&](const engine::SettingsNode& e) { e.ColorValue(colors.emplace_back()); }))
        s.BulletColors = std::move(colors);

    const engine::SettingsNode p = n.Child("Pools");
    p.Int("Projectiles", s.ProjectilePoolSize, 0, 10000);
    p.Bool("ProjectilesExpand", s.ProjectilePoolExpand);
    p.Int("Trails", s.TrailPoolSize, 0, 10000);
    p.Bool("TrailsExpand", s.TrailPoolExpand);
}

} // namespace Game
