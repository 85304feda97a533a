/*
 * Supplies the pass ladder and turns its values into text and JSON. Load hands the built-in ladder
 * to the settings loader as the fallback, and ReadSettings replaces its steps and display data
 * list by list. Button labels come from FormatItemValue, which puts an item's value into its
 * kind's format. The JSON pair at the end stores single items and is separate from the settings
 * reader, with its own handling of absent fields.
 */
#include "game/meta/pass/BattlePassData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/resources/Resources.h"
#include "engine/resources/SettingsReader.h"

namespace Game {

std::string BattlePassItemTypeName(BattlePassItemType type) {
    switch (type) {
    case BattlePassItemType::None: return "None";
    case BattlePassItemType::Money: return "Money";
    case BattlePassItemType::SkipIts: return "SkipIts";
    case BattlePassItemType::x2Power: return "x2Power";
    case BattlePassItemType::x2Income: return "x2Income";
    case BattlePassItemType::DoubleGun: return "DoubleGun";
    case BattlePassItemType::DoubleShoot: return "DoubleShoot";
    case BattlePassItemType::TripleShoot: return "TripleShoot";
    case BattlePassItemType::GoldGun: return "GoldGun";
    }
    // Reached by values without a case, so the reserved 2 gives "2".
    return std::to_string(int(type));
}

std::string FormatItemValue(std::string_view format, float value) {
    // Fewest decimals that read back as the same float: 100, 150.5, 0.25.
    char number[64] = "0";
    // 150.5 first prints without decimals, which does not read back equal, then as "150.5", which
    // does, and the loop stops. A tiny value that never matches keeps its nine-decimal text. From
    // 1e9 up, nine significant digits are enough to identify a float; infinities and NaN keep the
    // initial "0".
    if (std::isfinite(value) && std::abs(value) < 1e9f) {
        for (int decimals = 0; decimals <= 9; ++decimals) {
            std::snprintf(number, sizeof number, "%.*f", decimals, double(value));
            if (std::strtof(number, nullptr) == value) break;
        }
    } else if (std::isfinite(value)) {
        std::snprintf(number, sizeof number, "%.9g", double(value));
    }
    std::string out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        // compare clips at the end of the string, so a short tail simply fails to match. On a
        // match the loop's own step adds to the 2 to pass all three characters: "{0} MIN" with 10
        // becomes "10 MIN".
        if (format.compare(i, 3, "{0}") == 0) {
            out += number;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

namespace {

BattlePassItem Item(BattlePassItemType type, float value, std::string tooltip = {}) {
    return {type, value, std::move(tooltip)};
}

void ReadItem(const engine::SettingsNode& n, BattlePassItem& item) {
    // The reader works on an int, so the kind goes through a local that starts from the item's
    // current one.
    int type = int(item.Type);
    n.Int("Type", type, 0, kBattlePassItemTypeMax);
    item.Type = BattlePassItemType(type);
    // Money up to a million; boosts up to a week of minutes.
    n.Float("Value", item.Value, 0.f, 1e6f);
    n.String("TooltipMessage", item.TooltipMessage);
}

} // namespace

BattlePassItemData BattlePassItemData::BuiltIn() {
    using T = BattlePassItemType;
    BattlePassItemData d;
    // Each step lists the free item, the paid item and the required keys; the first gives 100
    // money free and one skip-it paid, for 10 keys.
    d.Steps = {
        {Item(T::Money, 100), Item(T::SkipIts, 1), 10},
        {Item(T::Money, 150), Item(T::x2Power, 10, "Double bullet power"), 20},
        {Item(T::Money, 200), Item(T::DoubleGun, 10, "A second gun"), 20},
    };
    d.ItemResources = {
        {"none", "NOTHING", T::None, ""},          {"coin", "MONEY", T::Money, "{0}"},
        {"ticket", "SKIP-IT", T::SkipIts, "x{0}"}, {"power", "x2 POWER", T::x2Power, "{0} MIN"},
        {"income", "x2 INCOME", T::x2Income, "{0} MIN"}, {"gun2", "DOUBLE GUN", T::DoubleGun, "{0} MIN"},
        {"shot2", "DOUBLE SHOT", T::DoubleShoot, "{0} MIN"}, {"shot3", "TRIPLE SHOT", T::TripleShoot, "{0} MIN"},
        {"gold", "GOLD GUN", T::GoldGun, "{0} MIN"},
    };
    return d;
}

BattlePassItemData BattlePassItemData::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

void ReadSettings(const engine::SettingsNode& n, BattlePassItemData& data) {
    // Entries collect in a local list and move into data only when the whole list is accepted, so
    // a partly read ladder never replaces the one already there.
    std::vector<BattlePassStep> steps;
    // A ladder needs a step; a bad step keeps the whole built-in ladder.
    if (n.List("Steps", 1, 1000, [&](const engine::SettingsNode& e) {
            e.ExpectObject();
            BattlePassStep& s = steps.emplace_back();
            ReadItem(e.Child("Free"), s.Free);
            ReadItem(e.Child("Paid"), s.Paid);
            e.Int("RequiredKey", s.RequiredKey, 0, 1000000);
        }))
        data.Steps = std::move(steps);

    std::vector<BattlePassItemResource> resources;
    // Judged apart from the steps: a rejected list here leaves newly read steps in place. Unlike
    // the ladder, this list may be empty.
    if (n.List("ItemResources", 0, 64, [&](const engine::SettingsNode& e) {
            e.ExpectObject();
            BattlePassItemResource& r = resources.emplace_back();
            e.String("Icon", r.Icon);
            e.String("Title", r.Title);
            int type = 0;
            e.Int("Type", type, 0, kBattlePassItemTypeMax);
            r.Type = BattlePassItemType(type);
            e.String("Format", r.Format);
        }))
        data.ItemResources = std::move(resources);
}

void to_json(nlohmann::json& j, const BattlePassItem& item) {
    // The kind is saved as its number, so renumbering the enum would change the meaning of
    // existing records.
    j = nlohmann::json{{"Type", int(item.Type)}, {"Value", item.Value}, {"TooltipMessage", item.TooltipMessage}};
}

void from_json(const nlohmann::json& j, BattlePassItem& item) {
    // Type and Value are required, as at() throws when a key is absent; a record without a tooltip
    // loads with an empty one.
    item.Type = BattlePassItemType(j.at("Type").get<int>());
    item.Value = j.at("Value").get<float>();
    item.TooltipMessage = j.value("TooltipMessage", std::string());
}

} // namespace Game
