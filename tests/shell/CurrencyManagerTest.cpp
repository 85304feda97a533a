#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "kit/common/GameUtilities.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/CurrencyManagerLabels.h"
#include "kit/shell/SaveManager.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;

namespace {

class Wallet : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartInGameScene();
        Bus().Subscribe<OnCurrencyChangedSignal>([this](const OnCurrencyChangedSignal& s) { fired.push_back(s); });
    }
    CurrencyManager& wallet() { return Project<CurrencyManager>(); }
    float Saved(CurrencyType t) { return Project<SaveManager>().Load<float>(SaveKeys::Currency(t), -99.f); }
    std::vector<OnCurrencyChangedSignal> fired;
};

} // namespace

TEST_F(Wallet, ChangesAreFlooredAtZeroAndAnnounceWhatReallyChanged) {
    enum Op { Add, Remove };
    struct Case {
        const char* name;
        float start;
        Op op;
        float value;
        float total;  // saved and announced
        float change; // announced
    };
    const Case cases[] = {
        {"add", 10, Add, 5, 15, 5},
        {"remove within the total", 20, Remove, 5, 15, -5},
        {"remove more than held", 20, Remove, 50, 0, -20},
        {"remove from nothing", 0, Remove, 3, 0, 0},
        {"negative add below zero", 0, Add, -1, 0, 0},
        {"negative add within the total", 4, Add, -1, 3, -1},
        {"negative remove raises", 2, Remove, -3, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project<SaveManager>().Save(SaveKeys::Currency(CurrencyType::SkipIts), c.start);
        fired.clear();
        if (c.op == Add) wallet().Add(CurrencyType::SkipIts, c.value);
        else wallet().Remove(CurrencyType::SkipIts, c.value);
        EXPECT_FLOAT_EQ(Saved(CurrencyType::SkipIts), c.total);
        EXPECT_FLOAT_EQ(wallet().Get(CurrencyType::SkipIts), c.total);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].Type, CurrencyType::SkipIts);
        EXPECT_FLOAT_EQ(fired[0].Value, c.change);
        EXPECT_FLOAT_EQ(fired[0].Total, c.total);
    }
}

TEST_F(Wallet, KindsAreKeptApartAndNonNumbersAreRefused) {
    wallet().Add(CurrencyType::Money, 12500);
    wallet().Add(CurrencyType::BattlePassKey, 2);
    EXPECT_FLOAT_EQ(Saved(CurrencyType::Money), 12500);
    EXPECT_FLOAT_EQ(Saved(CurrencyType::BattlePassKey), 2);
    EXPECT_FLOAT_EQ(wallet().Get(CurrencyType::Leaderboard), 0);
    EXPECT_TRUE(wallet().Has(CurrencyType::Money, 12500));
    EXPECT_FALSE(wallet().Has(CurrencyType::Money, 12501));

    fired.clear();
    wallet().Add(CurrencyType::Money, std::numeric_limits<float>::quiet_NaN());
    wallet().Remove(CurrencyType::Money, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(Saved(CurrencyType::Money), 12500);
    EXPECT_TRUE(fired.empty());
}

TEST_F(Wallet, LevelRewardIsTheEarningsFifthBetweenTwoRandomBounds) {
    runtime->Service<engine::Random>().Seed(3);
    // Nothing earned: always the low bound, a whole number in 3..7, drawn anew.
    bool varied = false;
    float first = -1;
    for (int i = 0; i < 50; ++i) {
        Bus().Fire<OnLevelCompletedSignal>();
        const float r = wallet().GetLevelCompleteRewardMoney();
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 7);
        EXPECT_EQ(r, std::floor(r));
        if (first < 0) first = r;
        varied |= r != first;
    }
    EXPECT_TRUE(varied);

    wallet().AddForLevel(CurrencyType::Money, 100); // earn 20
    Bus().Fire<OnLevelCompletedSignal>();
    EXPECT_FLOAT_EQ(wallet().RewardMoney(), 20);
    EXPECT_FLOAT_EQ(Saved(CurrencyType::Money), 100);

    wallet().AddForLevel(CurrencyType::Money, 900); // earn 200: capped by the high bound
    Bus().Fire<OnLevelCompletedSignal>();
    EXPECT_GE(wallet().RewardMoney(), 38);
    EXPECT_LE(wallet().RewardMoney(), 63);

    Bus().Fire(OnLevelCreatedSignal{false});
    EXPECT_FLOAT_EQ(wallet().GetLevelEarn(CurrencyType::Money), 0);

    const float before = Saved(CurrencyType::Money);
    wallet().AddRewardMoney();
    EXPECT_FLOAT_EQ(Saved(CurrencyType::Money), before + wallet().RewardMoney());
}

TEST_F(Wallet, LevelEarningsAreRemovedOnlyWhenThereAreSome) {
    wallet().Add(CurrencyType::Money, 10);
    wallet().RemoveForLevel(CurrencyType::Money, 4);
    EXPECT_FLOAT_EQ(Saved(CurrencyType::Money), 10);

    wallet().AddForLevel(CurrencyType::Money, 3);
    wallet().RemoveForLevel(CurrencyType::Money, 5);
    EXPECT_FLOAT_EQ(wallet().GetLevelEarn(CurrencyType::Money), 0);
    EXPECT_FLOAT_EQ(Saved(CurrencyType::Money), 8);
}

namespace {

// A label object with an icon and a text below it, injected from the game scene;
// `onBackground`: the label sits on an image of its own, as the header's pills do.
template <class Label>
Label* MakeLabel(testutil::GameFixture& f, engine::di::Container& scene, CurrencyType kind, bool onBackground = false) {
    engine::Prefab prefab{"Label", [=](engine::Scene& s, engine::Transform* parent) {
                              engine::GameObject* go = s.CreateObject("Label", parent);
                              if (onBackground) go->AddComponent<engine::ui::Image>();
                              s.CreateObject("Icon", &go->transform())->AddComponent<engine::ui::Image>();
                              s.CreateObject("Value", &go->transform())->AddComponent<engine::ui::Text>();
                              Label* label = go->AddComponent<Label>();
                              // Set on the object before it wakes.
                              if constexpr (std::is_same_v<Label, CurrencyLabel>) label->_currencyType = kind;
                              return go;
                          }};
    (void)f;
    return scene.Resolve<engine::Runtime>().Instantiate(prefab, nullptr, &scene)->GetComponent<Label>();
}

} // namespace

TEST_F(Wallet, CurrencyLabelsFollowTheirOwnKindAfterTheIconPulse) {
    Project<SaveManager>().Save(SaveKeys::Currency(CurrencyType::Money), 12500.f);
    auto& scene = app->sceneContext()->GetContainer();
    CurrencyLabel* money = MakeLabel<CurrencyLabel>(*this, scene, CurrencyType::Money);
    CurrencyLabel* skips = MakeLabel<CurrencyLabel>(*this, scene, CurrencyType::SkipIts);
    Frames(15);
    EXPECT_EQ(money->valueText()->text(), GameUtilities::ChangeMoneyFormat(12500));
    EXPECT_EQ(skips->valueText()->text(), "0");

    wallet().Add(CurrencyType::Money, 1);
    Frames(15);
    EXPECT_EQ(skips->valueText()->text(), "0") << "a skip-it label ignores money";
    EXPECT_EQ(money->valueText()->text(), GameUtilities::ChangeMoneyFormat(12501));

    wallet().Add(CurrencyType::SkipIts, 3);
    EXPECT_EQ(skips->valueText()->text(), "0") << "the text waits for the pulse";
    Frames(15);
    EXPECT_EQ(skips->valueText()->text(), "3");
    EXPECT_EQ(CurrencyText(CurrencyType::BattlePassKey, 2.5f), "2.5");
    EXPECT_EQ(CurrencyText(CurrencyType::Leaderboard, 9), std::nullopt);
}

TEST_F(Wallet, ThePulseGrowsTheIconAndLeavesTheBackgroundTheLabelSitsOn) {
    auto& scene = app->sceneContext()->GetContainer();
    CurrencyLabel* label = MakeLabel<CurrencyLabel>(*this, scene, CurrencyType::Money, /*onBackground=*/true);
    Frames(15);
    engine::Transform* icon = label->transform().Find("Icon");
    ASSERT_NE(icon, nullptr);
    wallet().Add(CurrencyType::Money, 5);
    Frames(6); // 0.1 s: the icon at its largest
    EXPECT_GT(icon->localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1.f) << "the background punched over its neighbours";
}

TEST_F(Wallet, MoneyLabelRefreshesOnlyWhenEnabledOrAsked) {
    MoneyLabel* label = MakeLabel<MoneyLabel>(*this, app->sceneContext()->GetContainer(), CurrencyType::Money);
    EXPECT_EQ(label->moneyText()->text(), GameUtilities::ChangeMoneyFormat(0));
    wallet().Add(CurrencyType::Money, 40);
    Frames(15);
    EXPECT_EQ(label->moneyText()->text(), GameUtilities::ChangeMoneyFormat(0));
    label->gameObject().SetActive(false);
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->moneyText()->text(), GameUtilities::ChangeMoneyFormat(40));
    wallet().Add(CurrencyType::Money, 2);
    Bus().Fire<OnMoneyAddedSignal>();
    Frames(15);
    EXPECT_EQ(label->moneyText()->text(), GameUtilities::ChangeMoneyFormat(42));
}
