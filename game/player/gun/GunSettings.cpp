#include "game/player/gun/GunSettings.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace Game {

GunSettings GunSettings::BuiltIn() {
    GunSettings s;
    // Cool to hot as the power level rises.
    s.BulletColors = {{1, 1, 1, 1},          {0.95f, 0.85f, 0.3f, 1}, {1, 0.65f, 0.2f, 1},  {1, 0.4f, 0.2f, 1},
                      {0.95f, 0.2f, 0.3f, 1}, {0.85f, 0.2f, 0.7f, 1},  {0.6f, 0.3f, 1, 1},   {0.3f, 0.45f, 1, 1},
                      {0.2f, 0.8f, 1, 1},    {0.2f, 1, 0.6f, 1},      {0.6f, 1, 0.3f, 1}};
    return s;
}

GunSettings GunSettings::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

namespace {
template <class T> void Read(const nlohmann::json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(out);
}
} // namespace

void from_json(const nlohmann::json& j, GunSettings& s) {
    if (auto g = j.find("Gear"); g != j.end()) {
        Read(*g, "HolderCount", s.HolderCount);
        Read(*g, "SlotsPerGear", s.SlotsPerGear);
        Read(*g, "Radius", s.GearRadius);
        Read(*g, "Spacing", s.GearSpacing);
        Read(*g, "ActivateIndexOrder", s.ActivateIndexOrder);
        Read(*g, "InitBulletCount", s.InitBulletCount);
        Read(*g, "StepLength", s.StepLength);
        Read(*g, "FireEventTime", s.FireEventTime);
        Read(*g, "WaitPointEventTime", s.WaitPointEventTime);
        Read(*g, "FireSpeedDivisionValue", s.FireSpeedDivisionValue);
    }
    if (auto sh = j.find("Shooter"); sh != j.end()) {
        Read(*sh, "DefaultFireSpeed", s.Shooter.DefaultFireSpeed);
        Read(*sh, "DefaultShooterObjectSpeed", s.Shooter.DefaultShooterObjectSpeed);
        Read(*sh, "DefaultFireDamage", s.Shooter.DefaultFireDamage);
        Read(*sh, "DefaultFireRange", s.Shooter.DefaultFireRange);
        Read(*sh, "BulletXDistance", s.BulletXDistance);
    }
    if (auto c = j.find("CharmDataDivider"); c != j.end()) {
        Read(*c, "FireRateDivider", s.CharmDivider.FireRateDivider);
        Read(*c, "FireRangeDivider", s.CharmDivider.FireRangeDivider);
    }
    if (auto b = j.find("Bullet"); b != j.end()) {
        Read(*b, "Radius", s.ProjectileRadius);
        Read(*b, "InitScale", s.BulletInitScale);
        Read(*b, "TrailTime", s.TrailTime);
        Read(*b, "TrailWidth", s.TrailWidth);
        if (auto cs = b->find("Colors"); cs != b->end() && cs->is_array()) {
            s.BulletColors.clear();
            for (const auto& c : *cs)
                if (c.is_array() && c.size() >= 3)
                    s.BulletColors.push_back({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                              c.size() > 3 ? c[3].get<float>() : 1.f});
        }
    }
    if (auto p = j.find("Pools"); p != j.end()) {
        Read(*p, "Projectiles", s.ProjectilePoolSize);
        Read(*p, "ProjectilesExpand", s.ProjectilePoolExpand);
        Read(*p, "Trails", s.TrailPoolSize);
        Read(*p, "TrailsExpand", s.TrailPoolExpand);
    }
}

} // namespace Game
