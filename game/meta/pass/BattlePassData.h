#pragma once
// The pass ladder as data: the kinds a step can grant, the steps with their key
// prices, and the display data of each kind. Read from the settings asset
// "settings/BattlePassItemData"; a missing or damaged file gives the built-in ladder.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class SettingsNode;
}

namespace Game {

// Stored values; 2 is reserved and grants nothing. Kinds 4 to 9 are timed boosts
// whose value is minutes.
enum class BattlePassItemType : int {
    None = 0,
    Money = 1,
    SkipIts = 3,
    x2Power = 4,
    x2Income = 5,
    DoubleGun = 6,
    DoubleShoot = 7,
    TripleShoot = 8,
    GoldGun = 9,
};
inline constexpr int kBattlePassItemTypeMax = 9;

// The member name ("x2Power"); the number as text for a value without one.
std::string BattlePassItemTypeName(BattlePassItemType type);
inline bool IsTimedBoost(BattlePassItemType type) { return int(type) >= 4 && int(type) <= 9; }

struct BattlePassItem {
    BattlePassItemType Type = BattlePassItemType::None;
    float Value = 0;
    std::string TooltipMessage;
};

struct BattlePassStep {
    BattlePassItem Free;
    BattlePassItem Paid;
    int RequiredKey = 0;
};

// Display data of one kind. Icon names one of the pass icons drawn in code.
struct BattlePassItemResource {
    std::string Icon;
    std::string Title;
    BattlePassItemType Type = BattlePassItemType::None;
    // "{0}" stands for the value.
    std::string Format = "{0}";
};

struct BattlePassItemAction {
    std::string Id;
    BattlePassItemType Type = BattlePassItemType::None;
};

struct BattlePassItemData {
    static constexpr const char* ResourceName = "settings/BattlePassItemData";

    std::vector<BattlePassStep> Steps;
    std::vector<BattlePassItemResource> ItemResources;

    // A ladder of at least one step.
    static BattlePassItemData BuiltIn();
    static BattlePassItemData Load();
};

void ReadSettings(const engine::SettingsNode& n, BattlePassItemData& data);

// The composite format with "{0}" replaced by the value in its shortest form.
std::string FormatItemValue(std::string_view format, float value);

// Saved records (the boost keys and the running boosts).
void to_json(nlohmann::json& j, const BattlePassItem& item);
void from_json(const nlohmann::json& j, BattlePassItem& item);

} // namespace Game
