#pragma once
// What an upgrade costs and gives, level by level: one settings asset per upgrade
// kind (resources/settings/upgrades/<Kind>.json, written by tools/make-upgrades),
// and the row's asset naming the kinds of the start and the end list.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/SettingsReader.h"
#include "game/player/gun/GunSeams.h"

namespace Game {

// The kind's member name, as the save keys and the analytics use it.
const char* UpgradeTypeName(UpgradeType type);

struct PriceRange {
    engine::Vector2 LevelRange{1, 1}; // first and last level, both inclusive
    float Cost = 0;                   // added to the price by each upgrade made at a level inside
};

struct UpgradePriceRangeData {
    std::vector<PriceRange> PriceRanges;
};

struct ValueRange {
    engine::Vector2 LevelRange{1, 1};
    float Value = 0;
};

struct UpgradeValueRangeData {
    bool IsAddToExistingValue = true;
    float StartValue = 0;
    std::vector<ValueRange> ValueRanges;
};

struct UpgradeData {
    Game::UpgradeType UpgradeType = Game::UpgradeType::None;
    std::string Title;
    std::string Icon; // the name of a drawn icon (UpgradeIcon)
    Game::UpgradeValueRangeData UpgradeValueRangeData;
    Game::UpgradePriceRangeData UpgradePriceRangeData;
    bool Max = false;
    int MaxValue = 0;

    // The last price and value range reach this level: above it nothing moves.
    static constexpr float kOpenLevel = 99999;
    // Opens the last ranges of this copy (an empty list is left alone).
    void SetLastValues();
    bool IsCapped(int level) const { return Max && MaxValue > 0 && level >= MaxValue; }
    float FirstPrice() const;
    float FirstValue() const;

    // "settings/upgrades/<Kind>"; a missing or damaged file gives a kind without ranges.
    static UpgradeData Load(Game::UpgradeType type);
};

void ReadSettings(const engine::SettingsNode& n, UpgradeData& d);

// The row's lists and where it stands on the start screen and at the level end.
struct UpgradeRowData {
    static constexpr const char* ResourceName = "settings/upgrades/UpgradeRow";
    std::vector<UpgradeType> StartUpgradeDatas{UpgradeType::Range, UpgradeType::Capacity};
    std::vector<UpgradeType> EndUpgradeDatas{UpgradeType::Evolve, UpgradeType::Range, UpgradeType::Income};
    float StartRectY = -330;
    float EndRectY = -420;
    static UpgradeRowData Load();
};

void ReadSettings(const engine::SettingsNode& n, UpgradeRowData& d);

// Every kind's data (None and kinds without a file: no ranges) and the row's.
struct UpgradeSettings {
    std::array<UpgradeData, 7> Datas;
    UpgradeRowData Row;
    const UpgradeData& Get(UpgradeType type) const { return Datas[size_t(type)]; }
    static UpgradeSettings Load();
};

} // namespace Game
