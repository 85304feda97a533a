/*
 * Reads the upgrade settings into plain data: price and value ranges per kind, and the lists that
 * fill the upgrade row. UpgradeSettings::Load calls UpgradeData::Load for each kind but None and
 * then loads the row; the ReadSettings functions validate the fields. A list with a bad entry is
 * refused as a whole, and the data keeps the list it had before. The enum's numeric values index
 * both the name table and the Datas array, so the three must stay in step.
 */
#include "game/meta/UpgradeData.h"

#include <string_view>

#include "engine/resources/Resources.h"

namespace Game {

namespace {
// Indexed by the enum's value: the order here has to follow UpgradeType. The same names build the
// settings paths and the save keys, so changing one loses touch with existing files and saves.
constexpr const char* kNames[] = {"None", "Evolve", "FireRate", "Power", "Range", "Income", "Capacity"};

// Leaves out untouched when no name matches, so the caller's earlier kind survives. "None" counts
// as a match here.
bool KindFromName(std::string_view name, UpgradeType& out) {
    for (UpgradeType t : kUpgradeTypes)
        if (name == kNames[int(t)]) {
            out = t;
            return true;
        }
    return false;
}

// An inclusive level range, the first not above the second (level 0 is never reached:
// a range there only sets the first price or value).
bool ReadRange(const engine::SettingsNode& e, engine::Vector2& range) {
    // Works on a copy, so a refused range leaves the caller's value as it was. Equal ends are
    // accepted: 3 to 3 covers level 3 alone.
    engine::Vector2 r = range;
    e.Vector("LevelRange", r, 0, UpgradeData::kOpenLevel);
    if (r.x > r.y) {
        e.Warn("LevelRange", "ends before it starts", "entry");
        return false;
    }
    range = r;
    return true;
}

// All or nothing: one unknown name, or "None", makes the function return the kept list rather than
// a shortened one. Duplicates are not filtered.
std::vector<UpgradeType> ReadKinds(const engine::SettingsNode& n, std::string_view key, std::vector<UpgradeType> kept) {
    std::vector<UpgradeType> kinds;
    bool known = true;
    if (!n.List(key, 0, 6, [&](const engine::SettingsNode& e) {
            std::string name;
            e.StringValue(name);
            UpgradeType t = UpgradeType::None;
            if (!KindFromName(name, t) || t == UpgradeType::None) known = false;
            else kinds.push_back(t);
        }))
        return kept;
    if (!known) {
        n.Warn(key, "names an unknown upgrade kind", "list");
        return kept;
    }
    return kinds;
}
} // namespace

const char* UpgradeTypeName(UpgradeType type) {
    const int i = int(type);
    // A value outside 0 to 6 gives "None" instead of reading past the table.
    return i >= 0 && i < 7 ? kNames[i] : "None";
}

void UpgradeData::SetLastValues() {
    // On this copy only: the asset on disk, and every other reader of it, stay as authored.
    if (!UpgradePriceRangeData.PriceRanges.empty()) UpgradePriceRangeData.PriceRanges.back().LevelRange.y = kOpenLevel;
    // Only the upper end moves: a last range of 11 to 20 becomes 11 to 99999, so level 50 still
    // finds a range.
    if (!UpgradeValueRangeData.ValueRanges.empty()) UpgradeValueRangeData.ValueRanges.back().LevelRange.y = kOpenLevel;
}

// The first range's Cost doubles as the opening price. With a Cost of 10, the first upgrade is
// sold at 10 and the next one, after a step at level 1, at 20.
float UpgradeData::FirstPrice() const {
    return UpgradePriceRangeData.PriceRanges.empty() ? 0.f : UpgradePriceRangeData.PriceRanges.front().Cost;
}

float UpgradeData::FirstValue() const {
    // When ranges add to the value there must be something to add to, hence StartValue; otherwise
    // the first range holds the opening value itself.
    if (UpgradeValueRangeData.IsAddToExistingValue) return UpgradeValueRangeData.StartValue;
    return UpgradeValueRangeData.ValueRanges.empty() ? 0.f : UpgradeValueRangeData.ValueRanges.front().Value;
}

void ReadSettings(const engine::SettingsNode& n, UpgradeData& d) {
    std::string kind;
    n.String("UpgradeType", kind);
    if (!kind.empty() && !KindFromName(kind, d.UpgradeType)) n.Warn("UpgradeType", "is not an upgrade kind", "kind");
    n.String("Title", d.Title);
    n.String("Icon", d.Icon);
    n.Bool("Max", d.Max);
    n.Int("MaxValue", d.MaxValue, 0, 99999);

    const engine::SettingsNode v = n.Child("UpgradeValueRangeData");
    v.Bool("IsAddToExistingValue", d.UpgradeValueRangeData.IsAddToExistingValue);
    v.Float("StartValue", d.UpgradeValueRangeData.StartValue, -1e6f, 1e6f);
    std::vector<ValueRange> values;
    bool valuesOk = true;
    if (v.List("ValueRanges", 0, 256, [&](const engine::SettingsNode& e) {
            e.ExpectObject();
            ValueRange r;
            // ReadRange stands on the left so that it runs for each entry, even after an earlier
            // one failed; swapped, the short circuit would skip the later checks and their
            // warnings.
            valuesOk = ReadRange(e, r.LevelRange) && valuesOk;
            e.Float("Value", r.Value, -1e6f, 1e6f);
            values.push_back(r);
        }) && valuesOk)
        d.UpgradeValueRangeData.ValueRanges = std::move(values);

    const engine::SettingsNode p = n.Child("UpgradePriceRangeData");
    std::vector<PriceRange> prices;
    bool pricesOk = true;
    if (p.List("PriceRanges", 0, 256, [&](const engine::SettingsNode& e) {
            e.ExpectObject();
            PriceRange r;
            pricesOk = ReadRange(e, r.LevelRange) && pricesOk;
            // A price never goes down: a negative cost would pay the player to upgrade.
            e.Float("Cost", r.Cost, 0.f, 1e9f);
            prices.push_back(r);
        }) && pricesOk)
        d.UpgradePriceRangeData.PriceRanges = std::move(prices);
}

UpgradeData UpgradeData::Load(Game::UpgradeType type) {
    UpgradeData builtIn;
    // These values are the fallback handed to LoadSettings, so a kind without a file still has its
    // type and a title to show.
    builtIn.UpgradeType = type;
    builtIn.Title = UpgradeTypeName(type);
    const std::string name = std::string("settings/upgrades/") + UpgradeTypeName(type);
    UpgradeData d = engine::Resources::LoadSettings(name, builtIn);
    d.UpgradeType = type; // the file's own kind is the one it is named after
    return d;
}

void ReadSettings(const engine::SettingsNode& n, UpgradeRowData& d) {
    // The current list goes in as the fallback, so a bad list in the file leaves the default one
    // in force.
    d.StartUpgradeDatas = ReadKinds(n, "StartUpgradeDatas", d.StartUpgradeDatas);
    d.EndUpgradeDatas = ReadKinds(n, "EndUpgradeDatas", d.EndUpgradeDatas);
    n.Float("StartRectY", d.StartRectY, -2000, 2000);
    n.Float("EndRectY", d.EndRectY, -2000, 2000);
}

UpgradeRowData UpgradeRowData::Load() { return engine::Resources::LoadSettings(ResourceName, UpgradeRowData{}); }

UpgradeSettings UpgradeSettings::Load() {
    UpgradeSettings s;
    // The slot for None keeps its default data, without ranges.
    for (UpgradeType t : kUpgradeTypes)
        if (t != UpgradeType::None) s.Datas[size_t(t)] = UpgradeData::Load(t);
    s.Row = UpgradeRowData::Load();
    return s;
}

} // namespace Game
