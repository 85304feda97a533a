// The upgrade row in the composed game: one state per kind behind the start and the
// end buttons, paid and rewarded upgrades, the row's places around a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Canvas.h"
#include "kit/shell/SaveManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/meta/SkipIts.h"
#include "game/meta/Upgrades.h"
#include "kit/services/IAdvertisement.h"
#include "kit/services/RecordingServices.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/UIManager.h"
#include "kit/ui/UIPanel.h"
#include "tests/support/GameFixture.h"

using namespace Game;
using Trellan::CurrencyType;

namespace {

class UpgradeRow : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartInGameScene();
        Frames(3);
        // The ASSERT below is fatal inside SetUp, which makes gtest skip the test body, so tests
        // use row without a null check.
        row = runtime->activeScene()->FindObjectOfType<UpgradeCanvasMain>(true);
        ASSERT_NE(row, nullptr);
    }
    UpgradeManager& Manager() { return SceneService<UpgradeManager>(); }
    Trellan::CurrencyManager& Wallet() { return Project<Trellan::CurrencyManager>(); }
    Trellan::RecordingAdsManager& Ads() {
        // Unchecked cast: it holds only while the fixture binds the recording manager as
        // IAdsManager.
        return static_cast<Trellan::RecordingAdsManager&>(Project<Trellan::IAdsManager>());
    }
    void SetMoney(float m) {
        // Taking out the whole balance first leaves the wallet at exactly m, whatever the game had
        // put in.
        Wallet().Remove(CurrencyType::Money, Wallet().Get(CurrencyType::Money));
        Wallet().Add(CurrencyType::Money, m);
    }
    // The row's buttons of a kind: [0] from the start list, [1] from the end list.
    std::vector<UpgradeButton*> Buttons(UpgradeType t) {
        // Index 1 is valid for a kind on both lists, such as Range. Capacity appears in the start
        // list alone, so callers take just [0] for it.
        std::vector<UpgradeButton*> out;
        for (UpgradeButton* b : row->UpgradeButtons())
            if (b->UpgradeType() == t) out.push_back(b);
        return out;
    }
    // Names come in row order, and a button under a hidden parent counts as not shown.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (UpgradeButton* b : row->UpgradeButtons())
            if (b->gameObject().activeInHierarchy()) out.push_back(b->gameObject().name());
        return out;
    }
    // Shows the end list (as the completed panel's last step does) and lets it start.
    void OpenEnd() {
        row->ShowForLevelEnd();
        Frames(1);
    }
    // Invoke runs the listeners directly, without the pointer or the interactable flag. A click on
    // a disabled button therefore tests the handler's own refusal.
    void Click(engine::ui::Button* b) { b->onClick.Invoke(); }

    UpgradeCanvasMain* row = nullptr;
};

} // namespace

TEST_F(UpgradeRow, TheStartScreenShowsTheStartListAtTheEdgesAndTheLevelEndTheEndList) {
    EXPECT_EQ(Shown(), (std::vector<std::string>{"RANGE", "CAPACITY"}));
    auto* left = Buttons(UpgradeType::Range)[0]->Container();
    auto* right = Buttons(UpgradeType::Capacity)[0]->Container();
    // Anchor 0 with a positive offset holds the left card just inside the left edge; anchor 1 with
    // a negative offset mirrors it on the right, whatever the screen width.
    EXPECT_FLOAT_EQ(left->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(left->anchorMax().x, 0);
    EXPECT_GT(left->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(right->anchorMin().x, 1);
    EXPECT_LT(right->anchoredPosition().x, 0);
    EXPECT_EQ(Buttons(UpgradeType::Range)[0]->_titleText->text(), "RANGE");
    EXPECT_EQ(Buttons(UpgradeType::Range)[0]->_levelText->text(), "Lv 1");

    Bus().Fire<Trellan::OnButtonStartClickedSignal>();
    EXPECT_FALSE(row->gameObject().activeSelf()) << "hidden during the run";
    // Completion reaches the end list through the panel's steps, so the test waits sixty frames
    // and checks finalPanelShown before judging the row.
    Project<Trellan::GameManager>().GameCompleted(0);
    Frames(60);
    // The completed panel's last step shows it.
    auto* completed = runtime->activeScene()->FindObjectOfType<Trellan::UICompleted>(true);
    ASSERT_NE(completed, nullptr);
    EXPECT_TRUE(completed->finalPanelShown());
    EXPECT_TRUE(row->gameObject().activeSelf());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"EVOLVE", "RANGE", "INCOME"}));
    EXPECT_FLOAT_EQ(Buttons(UpgradeType::Range)[1]->_outline->color().a, 1);

    // Next level: the start list again, once the level stands.
    Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
    Frames(5);
    EXPECT_TRUE(row->gameObject().activeSelf());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"RANGE", "CAPACITY"}));
    EXPECT_FLOAT_EQ(Buttons(UpgradeType::Range)[1]->_outline->color().a, 0);
}

TEST_F(UpgradeRow, AFailedRunShowsTheEndListAndACalendarLevelLeavesTheRowHidden) {
    Bus().Fire<Trellan::OnButtonStartClickedSignal>();
    Project<Trellan::GameManager>().GameFailed(0);
    Frames(1);
    EXPECT_TRUE(row->gameObject().activeSelf());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"EVOLVE", "RANGE", "INCOME"}));

    // The row is up at this point, so its absence after the first created signal comes from these
    // two signals. The flag is true for a calendar level; false brings the row back.
    Bus().Fire<Trellan::OnLevelStartedSignal>();
    Bus().Fire(Trellan::OnLevelCreatedSignal{true});
    EXPECT_FALSE(row->gameObject().activeSelf());
    Bus().Fire(Trellan::OnLevelCreatedSignal{false});
    EXPECT_TRUE(row->gameObject().activeSelf());
}

TEST_F(UpgradeRow, BothButtonsOfAKindShowOneStateSoNeitherOverwritesTheOthersPurchase) {
    UpgradeButton* start = Buttons(UpgradeType::Range)[0];
    UpgradeButton* end = Buttons(UpgradeType::Range)[1];
    OpenEnd();
    // Read before the click, which raises the price; the wallet check at the end needs the amount
    // charged.
    const float p1 = end->Price();
    SetMoney(10000);
    Click(end->Button());
    EXPECT_EQ(end->Level(), 2);
    EXPECT_EQ(start->Level(), 2);
    EXPECT_FLOAT_EQ(start->Price(), end->Price());
    EXPECT_GT(end->Price(), p1);

    row->OnGameStart();
    Frames(1);
    // This is the level 2 price, shown by the button that was not clicked. Had the start button
    // kept a state of its own, it would stand at level 1 here and its purchase would put the kind
    // at 2, not 3.
    const float p2 = start->Price();
    Click(start->Button());
    EXPECT_EQ(end->Level(), 3) << "the end button still shows the kind's state";
    EXPECT_EQ(start->_levelText->text(), "Lv 3");
    EXPECT_EQ(end->_levelText->text(), "Lv 3");
    EXPECT_EQ(Manager().TryGetButton(UpgradeType::Range)->Value(), start->Value());
    EXPECT_FLOAT_EQ(Wallet().Get(CurrencyType::Money), 10000 - p1 - p2) << "each purchase took the price it showed";
}

TEST_F(UpgradeRow, MoneyEqualToThePriceBuysAndLessOffersTheSkipItPath) {
    UpgradeButton* b = Buttons(UpgradeType::Range)[0];
    const float price = b->Price();
    // Exactly the price pins the comparison: equal money is enough, and one less, further down, is
    // not.
    SetMoney(price);
    EXPECT_TRUE(b->Button()->interactable);
    EXPECT_FALSE(b->isRewardedReady());
    EXPECT_FALSE(b->_adIcon->activeSelf());
    EXPECT_FLOAT_EQ(b->_canvasGroup->alpha, 1);

    // No rewarded ad loaded: the plain price, dimmed.
    SetMoney(price - 1);
    EXPECT_FALSE(b->Button()->interactable);
    EXPECT_FLOAT_EQ(b->_canvasGroup->alpha, 0.7f);
    EXPECT_FALSE(b->isRewardedReady());
    // A rewarded ad loaded: the skip-it path, with "USE".
    Ads().RaiseRewardedLoaded();
    EXPECT_TRUE(b->isRewardedReady());
    EXPECT_TRUE(b->_adIcon->activeSelf());
    auto* use = b->_adIcon->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), "USE");
}

TEST_F(UpgradeRow, ARewardedUpgradeGoesThroughTheSkipItPathOncePerCompletedLevel) {
    UpgradeButton* b = Buttons(UpgradeType::Range)[0];
    // With an empty wallet a rise in level can come only from the rewarded path. HasLimitless is
    // left as the game sets it, which lets a skip-it pay; the next test turns it off.
    SetMoney(0);
    Ads().RaiseRewardedLoaded();
    ASSERT_TRUE(b->isRewardedReady());
    Click(b->_adButton);
    EXPECT_EQ(b->Level(), 2);
    EXPECT_FLOAT_EQ(Wallet().Get(CurrencyType::Money), 0) << "no money taken";
    EXPECT_EQ(std::count(Ads().calls.begin(), Ads().calls.end(), "ShowRewarded"), 0) << "a skip-it paid, no ad";
    EXPECT_FALSE(b->isRewardedReady()) << "used until the next completion";
    // The second click lands on a button already used for this level and must change nothing,
    // although no ad was spent.
    Click(b->_adButton);
    EXPECT_EQ(b->Level(), 2);

    // Retrying or moving on keeps the mark; completing a level clears it.
    Bus().Fire<Trellan::OnRetryLevelButtonClickedSignal>();
    EXPECT_FALSE(b->isRewardedReady());
    Bus().Fire<Trellan::OnLevelCompletedSignal>();
    Bus().Fire<Trellan::OnNextLevelButtonClickedSignal>();
    EXPECT_TRUE(b->isRewardedReady());
    // The mark is the kind's: the end row's Range button saw the same use.
    Click(b->_adButton);
    OpenEnd();
    EXPECT_FALSE(Buttons(UpgradeType::Range)[1]->isRewardedReady());
}

TEST_F(UpgradeRow, ASecondTapWhileTheAdIsUpUpgradesOnce) {
    Project<SkipItsManager>().HasLimitless = false; // no skip-it: a real ad is asked for
    UpgradeButton* b = Buttons(UpgradeType::Range)[0];
    SetMoney(0);
    Ads().RaiseRewardedLoaded();
    // The first tap asks for an ad that stays up until the calls below answer it; the second must
    // not ask for another.
    Click(b->_adButton);
    Click(b->_adButton);
    EXPECT_EQ(std::count(Ads().calls.begin(), Ads().calls.end(), "ShowRewarded"), 1);
    EXPECT_EQ(b->Level(), 1) << "nothing before the reward";
    // The level is read after both calls, so this does not settle which of them applies the
    // upgrade.
    Ads().GrantReward();
    Ads().RaiseAfterRewarded();
    EXPECT_EQ(b->Level(), 2);
    Click(b->_adButton);
    EXPECT_EQ(b->Level(), 2);
}

TEST_F(UpgradeRow, ACappedUpgradeReadsMaxAtFullAlphaWithoutTheAdPath) {
    // Writing the level and loading it brings the live state to its cap without twenty purchases.
    // The key is the kind's name followed by Level.
    Project<Trellan::SaveManager>().Save("CapacityLevel", 21);
    Manager().State(UpgradeType::Capacity)->Load();
    UpgradeButton* b = Buttons(UpgradeType::Capacity)[0];
    SetMoney(0);
    Ads().RaiseRewardedLoaded();
    EXPECT_EQ(b->_priceText->text(), "MAX");
    EXPECT_FALSE(b->Button()->interactable);
    EXPECT_FLOAT_EQ(b->_canvasGroup->alpha, 1);
    EXPECT_FALSE(b->isRewardedReady());
    // Now money is no obstacle and Invoke ignores the disabled button, so the cap itself has to
    // refuse the purchase.
    SetMoney(1e9f);
    Click(b->Button());
    EXPECT_EQ(b->Level(), 21);
}

TEST_F(UpgradeRow, ATapOnAStartRowButtonBuysWithoutStartingTheRun) {
    SetMoney(1000);
    UpgradeButton* b = Buttons(UpgradeType::Range)[0];
    // This tap goes through pointer input, unlike Click, so the hit test decides between the
    // button and the start panel. Had the panel received it, the state would be Game, as after the
    // last tap.
    const engine::Rect r = b->Button()->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect();
    engine::ScriptedPointer finger(*runtime, engine::kTouchPointerBase);
    finger.Tap({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_EQ(b->Level(), 2);
    EXPECT_EQ(Project<Trellan::GameManager>().GetState(), Trellan::GameState::Start);
    // Between the two buttons the start panel takes the tap.
    finger.Tap({270, 200});
    EXPECT_EQ(Project<Trellan::GameManager>().GetState(), Trellan::GameState::Game);
}
