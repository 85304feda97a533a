// Upgrades bought with what runs really earn, headless: the run driver plays levels,
// the money buys upgrades through the row's buttons, and each reader changes play.
// Also the balance: what the first ten levels pay against what upgrades cost.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Selectable.h"
#include "game/meta/Upgrades.h"
#include "game/player/gun/GearController.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "game/world/levelend/LevelEnd.h"
#include "game/world/money/Money.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/UIPanel.h"
#include "tests/player/RunDriver.h"
#include "tests/support/GameFixture.h"

using namespace Game;
using Trellan::CurrencyType;

namespace {

class UpgradesInPlay : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseResources(GR_SOURCE_RESOURCES);
        StartInGameScene();
        Bus().Subscribe<Trellan::OnLevelCompletedSignal>([this] { ++completed; });
        Bus().Subscribe<Trellan::OnEvolveUpgradedSignal>(
            [this](const Trellan::OnEvolveUpgradedSignal& s) { evolveYears.push_back(s.Year); });
        row = runtime->activeScene()->FindObjectOfType<UpgradeCanvasMain>(true);
        ASSERT_NE(row, nullptr);
    }
    void TearDown() override {
        driver.reset();
        GameFixture::TearDown();
    }
    // Plays the level that stands (the next one after the first) to the completed
    // panel's final step; answers what the run paid.
    float Play() {
        if (played++ > 0) {
            Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
            Frames(120); // the loading popup takes the start tap until it has gone
        }
        const int n = Project<Trellan::LevelManager>().GetActiveLevelIndex();
        const float before = Money();
        const int done = completed;
        Frames(3);
        driver = std::make_unique<playertest::RunDriver>(*runtime);
        EXPECT_TRUE(driver->Start());
        driver->Run(60 * 90, playertest::Weave(1.5f, 120), [&] { return completed > done; });
        driver->Release();
        EXPECT_EQ(completed, done + 1) << "Level_" << n << " not completed";
        Frames(150); // the released money lands and is collected; the panel's steps run
        return Money() - before;
    }
    float Money() { return Project<Trellan::CurrencyManager>().Get(CurrencyType::Money); }
    UpgradeButton* Shown(UpgradeType t) {
        for (UpgradeButton* b : row->UpgradeButtons())
            if (b->UpgradeType() == t && b->gameObject().activeInHierarchy()) return b;
        return nullptr;
    }
    // Taps the shown button of the kind; true when the level rose.
    bool Buy(UpgradeType t) {
        UpgradeButton* b = Shown(t);
        if (!b || !b->Button()->interactable) return false;
        const int level = b->Level();
        b->Button()->onClick.Invoke();
        return b->Level() == level + 1;
    }
    template <class T> T* Find() { return runtime->activeScene()->FindObjectOfType<T>(true); }

    UpgradeCanvasMain* row = nullptr;
    std::unique_ptr<playertest::RunDriver> driver;
    int completed = 0, played = 0;
    std::vector<float> evolveYears;
};

} // namespace

TEST_F(UpgradesInPlay, EarnedMoneyBuysUpgradesAndEachOneChangesPlay) {
    // Run until the first upgrade is affordable; the end row is up after each run.
    while (Money() < SceneService<UpgradeManager>().State(UpgradeType::Income)->Price() && played < 5) Play();
    ASSERT_TRUE(row->IsShowingEndList());

    // Income: the level-end blocks still standing pay more at once, the road's pop-up too.
    std::vector<LevelEndObject*> blocks;
    runtime->activeScene()->FindObjectsOfType(blocks, true);
    LevelEndObject* standing = nullptr;
    for (LevelEndObject* b : blocks)
        if (b->_levelEndMoney) standing = b;
    ASSERT_NE(standing, nullptr);
    const float blockBefore = standing->_levelEndMoney->RewardedMoney();
    auto* popup = Find<MoneyCollect>();
    const float popupBefore = popup ? popup->CurrentIncome() : 0;
    ASSERT_TRUE(Buy(UpgradeType::Income));
    const float income = SceneService<UpgradeManager>().TryGetButton(UpgradeType::Income)->Value();
    EXPECT_GT(income, 0);
    EXPECT_FLOAT_EQ(standing->_levelEndMoney->RewardedMoney(), standing->Money() + standing->Money() * income);
    EXPECT_GT(standing->_levelEndMoney->RewardedMoney(), blockBefore);
    if (popup) {
        EXPECT_FLOAT_EQ(popup->CurrentIncome(), popupBefore + income);
    }

    // Evolve: one saved year for the gun. Its card alone carries the rate panel, which
    // reads the saved year's rate and the next one, and moves on with the purchase.
    while (Money() < SceneService<UpgradeManager>().State(UpgradeType::Evolve)->Price() && played < 12) Play();
    auto rates = [this](UpgradeType t) -> EvolveIncrement* {
        UpgradeButton* b = Shown(t);
        if (!b || !b->_ratePanel || !b->_ratePanel->activeInHierarchy()) return nullptr;
        return b->_ratePanel->GetComponent<EvolveIncrement>();
    };
    EXPECT_EQ(rates(UpgradeType::Range), nullptr);
    EXPECT_EQ(rates(UpgradeType::Income), nullptr);
    EvolveIncrement* panel = rates(UpgradeType::Evolve);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->_currentRate->text(), "1.0");
    EXPECT_EQ(panel->_nextRate->text(), "1.1");
    ASSERT_TRUE(Buy(UpgradeType::Evolve));
    EXPECT_EQ(evolveYears, (std::vector<float>{1.f}));
    EXPECT_EQ(panel->_currentRate->text(), "1.1");
    EXPECT_EQ(panel->_nextRate->text(), "1.2");

    // Range from the end row, capacity from the start row of the next level.
    while (Money() < SceneService<UpgradeManager>().State(UpgradeType::Range)->Price() +
                         SceneService<UpgradeManager>().State(UpgradeType::Capacity)->Price() &&
           played < 12)
        Play();
    auto* shooter = Find<PlayerShooter>();
    auto* gears = Find<GearController>();
    ASSERT_TRUE(shooter && gears);
    const float rangeBefore = shooter->Range();
    const int capacityBefore = gears->capacityCount();
    ASSERT_TRUE(Buy(UpgradeType::Range));
    EXPECT_GT(shooter->Range(), rangeBefore);
    Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
    Frames(5);
    ASSERT_FALSE(row->IsShowingEndList());
    ASSERT_TRUE(Buy(UpgradeType::Capacity));
    Frames(60);
    EXPECT_EQ(gears->capacityCount(), capacityBefore + 1);

    // The next run keeps both: the range without its gates, the magazine's new slot.
    const float bought = shooter->Range();
    driver = std::make_unique<playertest::RunDriver>(*runtime);
    ASSERT_TRUE(driver->Start());
    driver->Run(30, playertest::Weave(1.5f, 120));
    EXPECT_FLOAT_EQ(shooter->Range(), bought);
    EXPECT_EQ(gears->capacityCount(), capacityBefore + 1);
}

// The first ten levels, each completed, with a player who spends at each level end on
// the cheapest upgrade of the end row while it can: about one upgrade a level.
TEST_F(UpgradesInPlay, TheFirstTenLevelsPayForAboutOneUpgradeALevel) {
    int bought = 0;
    float total = 0;
    std::string table = "level  earned  wallet  bought\n";
    for (int level = 1; level <= 10; ++level) {
        const float earned = Play();
        EXPECT_EQ(Project<Trellan::LevelManager>().GetActiveLevelIndex(), level);
        total += earned;
        int here = 0;
        for (;;) {
            UpgradeType cheapest = UpgradeType::None;
            float price = 0;
            for (UpgradeType t : {UpgradeType::Evolve, UpgradeType::Range, UpgradeType::Income}) {
                const float p = SceneService<UpgradeManager>().State(t)->Price();
                if (p <= Money() && (cheapest == UpgradeType::None || p < price)) cheapest = t, price = p;
            }
            if (cheapest == UpgradeType::None || !Buy(cheapest)) break;
            ++here;
        }
        bought += here;
        char line[80];
        std::snprintf(line, sizeof line, "%5d  %6.0f  %6.0f  %6d\n", level, double(earned), double(Money()), here);
        table += line;
    }
    std::printf("%s", table.c_str());
    RecordProperty("balance", table);
    EXPECT_GT(total, 0);
    EXPECT_GE(bought, 7) << table;
    EXPECT_LE(bought, 14) << table;
}
