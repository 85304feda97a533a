#pragma once
// The gun's eras: which years each era holds, its title and bar icon, the stats of
// its gun and the look of the gun models built for it; and the rate per year that
// the evolve upgrade's panel shows. Both are settings assets; a missing or damaged
// file gives the built-in table.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/player/gun/PlayerShooter.h"

namespace engine {
class SettingsNode;
}

namespace Game {

// A bar icon drawn in code: a star of `Points` points (0: a disc) in `Color`.
struct GunIcon {
    int Points = 0;
    engine::Color Color = engine::Color::White();
};

// How an era's gun model is built: the shapes that make it and their colours.
struct GunLook {
    engine::Color Body{0.4f, 0.4f, 0.4f, 1};
    engine::Color Trim{0.2f, 0.2f, 0.2f, 1};
    int Barrels = 1;       // side by side
    float Length = 0.6f;   // of the barrels
    bool Drum = false;     // a revolving drum over the grip
    bool Scope = false;    // a sight on top
    bool Glow = false;     // the barrels light up (energy guns)
    bool Fins = false;     // cooling fins along the barrel
};

struct GunResources {
    std::string title;
    GunIcon icon;
    // x: the era's first year, y: its end (the era holds x <= year < y).
    engine::Vector2 YearStart{0, 1};
    PlayerShooterSO stats;
    GunLook look;
};

class GunEvolveSO {
public:
    static constexpr const char* ResourceName = "settings/GunEvolve";

    std::vector<GunResources> _resources;
    // The golden guns of the three hands.
    GunLook Golden;
    PlayerShooterSO GoldenStats;

    const GunResources& GetResources(int index) const;
    const GunResources& GetLastResource() const { return _resources.back(); }
    std::vector<GunResources> GetAllResources() const { return _resources; }
    // The first era with x <= level < y, or -1.
    int GetIndexByLevel(float level) const;
    engine::Vector2 GetRangeByLevel(float val) const;
    int GetIndexByRange(engine::Vector2 range) const;
    // The era of a year: the last once the year reaches the last era's end.
    int EraOf(float year) const;
    float MaxYear() const { return _resources.back().YearStart.y; }

    static GunEvolveSO Load();
    static GunEvolveSO BuiltIn();
};

void ReadSettings(const engine::SettingsNode& n, GunEvolveSO& s);

class EvolveVisualRateSO {
public:
    static constexpr const char* ResourceName = "settings/EvolveVisualRate";
    // One per era: what each year inside that era adds to the shown rate.
    std::vector<float> EvolveRate;

    static EvolveVisualRateSO Load();
    static EvolveVisualRateSO BuiltIn();
};

void ReadSettings(const engine::SettingsNode& n, EvolveVisualRateSO& s);

} // namespace Game
