// One upgrade kind's state: prices and values moved on by level ranges, what is saved,
// the open last range, and the kind's data read from its settings asset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/meta/UpgradeData.h"
#include "game/meta/Upgrades.h"
#include "kit/shell/SaveManager.h"
#include "tests/storage/TempDir.h"

using namespace Game;

namespace {

// The kind is fixed to Income, which gives the save keys IncomeLevel, IncomePrice and IncomeValue
// used below. A range reads {{first, last}, amount} with both ends included, and start is the base
// an additive value grows from.
UpgradeData Data(std::vector<PriceRange> prices, bool additive, float start, std::vector<ValueRange> values) {
    UpgradeData d;
    d.UpgradeType = UpgradeType::Income;
    d.UpgradePriceRangeData.PriceRanges = std::move(prices);
    d.UpgradeValueRangeData = {additive, start, std::move(values)};
    return d;
}

class UpgradeStates : public ::testing::Test {
protected:
    // Declared before save, which keeps its file in it; members die in reverse order, so the
    // directory outlasts the manager.
    testutil::TempDir dir;
    Trellan::SaveManager save{dir / "save.db"};
    // Upgrades `n` times; the price and value seen at each level from 1.
    void Climb(UpgradeState& s, int n, std::vector<float>& prices, std::vector<float>& values) {
        // Price and value are recorded before the upgrade, so from a fresh state index i holds
        // level i + 1. CheckUpgrade goes before IncreaseLevel because it picks the ranges by the
        // level being left.
        for (int i = 0; i < n; ++i) {
            prices.push_back(s.Price());
            values.push_back(s.Value());
            s.CheckUpgrade();
            s.RaiseUpgraded();
            s.IncreaseLevel();
        }
    }
};

} // namespace

TEST_F(UpgradeStates, PricesAddTheCostsOfTheRangesHoldingTheLevelAndValuesFollowTheirRanges) {
    // Ranges 1-10 cost 50, 11 on 100; absolute values 10 for 1-5, 20 from 6.
    UpgradeState s(Data({{{1, 10}, 50}, {{11, 30}, 100}}, false, 0, {{{1, 5}, 10}, {{6, 30}, 20}}), save);
    s.Load();
    std::vector<float> prices, values;
    Climb(s, 12, prices, values);
    // The price starts at the first range's 50 and grows by the cost at the level being left: nine
    // upgrades reach 50 + 9 * 50 = 500 at level 10, the tenth adds 50 for 550, the next adds 100
    // for 650.
    EXPECT_FLOAT_EQ(prices[0], 50);  // level 1
    EXPECT_FLOAT_EQ(prices[1], 100); // level 2
    EXPECT_FLOAT_EQ(prices[9], 500); // level 10
    EXPECT_FLOAT_EQ(prices[10], 550);
    EXPECT_FLOAT_EQ(prices[11], 650);
    EXPECT_FLOAT_EQ(values[5], 10) << "level 6 still has the value of the range before";
    // The upgrade made at level 6 is the first to pick the 6-30 range, so its 20 shows from level
    // 7.
    EXPECT_FLOAT_EQ(values[6], 20);
    EXPECT_EQ(s.Level(), 13);
}

TEST_F(UpgradeStates, OverlappingRangesAddTheirCostsAndTheLastAbsoluteValueWins) {
    struct Case {
        const char* name;
        bool additive;
        float start;
        float value; // after one upgrade at level 1
    };
    for (const Case& c : std::vector<Case>{{"absolute", false, 0, 7}, {"additive", true, 2, 2 + 3 + 7}}) {
        SCOPED_TRACE(c.name);
        UpgradeState s(Data({{{1, 5}, 10}, {{1, 2}, 4}}, c.additive, c.start, {{{1, 3}, 3}, {{1, 1}, 7}}), save);
        s.Load();
        // The first price is the first range's 10 alone, though both ranges hold level 1. The
        // upgrade then adds both, 10 + 10 + 4 = 24. Both value ranges apply too: absolute keeps
        // the later 7, additive sums 2 + 3 + 7 = 12.
        EXPECT_FLOAT_EQ(s.Price(), 10);
        s.CheckUpgrade();
        EXPECT_FLOAT_EQ(s.Price(), 24);
        EXPECT_FLOAT_EQ(s.Value(), c.value);
        // Both cases share one save and the same keys, so without this the second would load the
        // first one's price and value.
        save.DeleteAll();
    }
}

TEST_F(UpgradeStates, EmptyRangeListsLeavePriceAndValueAloneAndSaveNothing) {
    for (bool additive : {true, false}) {
        UpgradeState s(Data({}, additive, 4, {}), save);
        s.Load();
        s.CheckUpgrade();
        s.IncreaseLevel();
        EXPECT_FLOAT_EQ(s.Price(), 0);
        // The start value counts for additive data alone; absolute data with no range stays at 0.
        EXPECT_FLOAT_EQ(s.Value(), additive ? 4.f : 0.f);
        EXPECT_FALSE(save.HasKey("IncomePrice"));
        EXPECT_FALSE(save.HasKey("IncomeValue"));
        save.DeleteAll();
    }
}

TEST_F(UpgradeStates, TheLastRangesAreOpenedOnTheStatesOwnCopyAndStopAtTheOpenLevel) {
    const UpgradeData authored = Data({{{1, 3}, 5}}, true, 0, {{{1, 3}, 1}});
    UpgradeState s(authored, save);
    EXPECT_FLOAT_EQ(authored.UpgradePriceRangeData.PriceRanges.back().LevelRange.y, 3) << "the asset stays as read";
    EXPECT_FLOAT_EQ(s.Data().UpgradePriceRangeData.PriceRanges.back().LevelRange.y, UpgradeData::kOpenLevel);
    EXPECT_FLOAT_EQ(s.Data().UpgradeValueRangeData.ValueRanges.back().LevelRange.y, UpgradeData::kOpenLevel);
    s.Load();
    std::vector<float> prices, values;
    Climb(s, 6, prices, values);
    // Six upgrades leave levels 1 to 6. With the range still ending at 3, those from 4 on would
    // add nothing, giving 20 and 3 in place of 35 and 6.
    EXPECT_FLOAT_EQ(s.Price(), 5 + 6 * 5) << "level 4 on still costs more";
    EXPECT_FLOAT_EQ(s.Value(), 6);

    // Past the open level no range holds: nothing moves.
    save.Save("IncomeLevel", 100000);
    // Only the level is overwritten, so Load brings back the earned price and value with it. The
    // number must stay above kOpenLevel for the check to hold.
    s.Load();
    const float price = s.Price(), value = s.Value();
    s.CheckUpgrade();
    EXPECT_FLOAT_EQ(s.Price(), price);
    EXPECT_FLOAT_EQ(s.Value(), value);
}

TEST_F(UpgradeStates, StateIsSavedAsItChangesAndReadBackAsSavedNotRecomputed) {
    {
        UpgradeState s(Data({{{1, 10}, 50}}, true, 0, {{{1, 10}, 0.5f}}), save);
        s.Load();
        s.CheckUpgrade();
        s.IncreaseLevel();
    }
    EXPECT_EQ(save.Load<int>("IncomeLevel", 0), 2);
    EXPECT_FLOAT_EQ(save.Load<float>("IncomePrice", 0), 100);
    EXPECT_FLOAT_EQ(save.Load<float>("IncomeValue", 0), 0.5f);
    // New ranges in a later version leave what the player bought as it was.
    UpgradeState later(Data({{{1, 10}, 70}}, true, 0, {{{1, 10}, 2}}), save);
    // Recomputing level 2 from these ranges would give 70 + 70 = 140 and a value of 2; the saved
    // 100 and 0.5 must win.
    later.Load();
    EXPECT_EQ(later.Level(), 2);
    EXPECT_FLOAT_EQ(later.Price(), 100);
    EXPECT_FLOAT_EQ(later.Value(), 0.5f);
}

TEST_F(UpgradeStates, TheCapNeedsMaxAndAPositiveMaxValue) {
    struct Case {
        bool max;
        int maxValue, level;
        bool capped;
    };
    // The cap is inclusive: level 3 of 3 is capped, 2 is not. A MaxValue of 0 means no cap even at
    // level 50, and without Max the limit of 3 is ignored at level 9.
    for (const Case& c : std::vector<Case>{{true, 3, 3, true}, {true, 3, 2, false}, {true, 0, 50, false}, {false, 3, 9, false}}) {
        UpgradeData d;
        d.Max = c.max;
        d.MaxValue = c.maxValue;
        EXPECT_EQ(d.IsCapped(c.level), c.capped) << c.max << " " << c.maxValue << " " << c.level;
    }
}

TEST(UpgradeDataAssets, EveryKindHasAShippedAssetWhosePricesCoverEveryLevel) {
    engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
    engine::Resources::ClearCache();
    const UpgradeSettings s = UpgradeSettings::Load();
    for (UpgradeType t : kUpgradeTypes) {
        if (t == UpgradeType::None) continue;
        SCOPED_TRACE(UpgradeTypeName(t));
        UpgradeData d = s.Get(t);
        EXPECT_EQ(d.UpgradeType, t);
        EXPECT_FALSE(d.Title.empty());
        ASSERT_FALSE(d.UpgradePriceRangeData.PriceRanges.empty());
        ASSERT_FALSE(d.UpgradeValueRangeData.ValueRanges.empty());
        // Gives the last ranges the open end that a state gives its own copy; without it a level
        // such as 1000 could fall past the authored end.
        d.SetLastValues();
        // Every level from 1 up to far beyond play has a price step and a value step.
        for (float level : {1.f, 2.f, 10.f, 11.f, 50.f, 1000.f}) {
            bool priced = false, valued = false;
            for (const PriceRange& r : d.UpgradePriceRangeData.PriceRanges)
                priced = priced || (r.LevelRange.x <= level && level <= r.LevelRange.y && r.Cost > 0);
            for (const ValueRange& r : d.UpgradeValueRangeData.ValueRanges)
                valued = valued || (r.LevelRange.x <= level && level <= r.LevelRange.y);
            EXPECT_TRUE(priced) << level;
            EXPECT_TRUE(valued) << level;
        }
        EXPECT_GT(d.FirstPrice(), 0);
    }
    EXPECT_FALSE(s.Row.StartUpgradeDatas.empty());
    EXPECT_FALSE(s.Row.EndUpgradeDatas.empty());
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
}

TEST(UpgradeDataAssets, DamagedAssetsKeepTheirListsAndRefuseNegativeCosts) {
    const UpgradeData d = engine::Resources::SettingsFromText(
        "settings/upgrades/Income", "Income.json",
        R"({"Title": "INCOME", "UpgradePriceRangeData": {"PriceRanges": [{"LevelRange": {"x": 1, "y": 5}, "Cost": -10}]},
            "UpgradeValueRangeData": {"ValueRanges": [{"LevelRange": {"x": 6, "y": 2}, "Value": 1}]}})",
        Data({{{1, 99}, 30}}, true, 0, {{{1, 99}, 0.1f}}));
    // The bad entries, a cost of -10 and a range running from 6 to 2, leave each list at the
    // defaults passed last: 30 and 0.1. The sound Title is still taken, so a bad list does not
    // reject the whole text.
    ASSERT_EQ(d.UpgradePriceRangeData.PriceRanges.size(), 1u);
    EXPECT_FLOAT_EQ(d.UpgradePriceRangeData.PriceRanges[0].Cost, 30);
    ASSERT_EQ(d.UpgradeValueRangeData.ValueRanges.size(), 1u);
    EXPECT_FLOAT_EQ(d.UpgradeValueRangeData.ValueRanges[0].Value, 0.1f);
    EXPECT_EQ(d.Title, "INCOME");
}
