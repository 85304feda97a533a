// The pass ladder in the composed game: claims through the popup's rows, the keys
// checked once per step, the last step and the season across restarts, the saved
// step kept inside the ladder, grants by kind, and the reward popup.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/services/IAnalytics.h"
#include "kit/services/RecordingServices.h"
#include "kit/shell/SaveManager.h"
#include "tests/meta/PassTestSupport.h"

namespace {

using Game::BattlePassButtonStateType;
using Game::BattlePassItemType;
using Game::PassSaveKeys::StepEnded;
using Game::PassSaveKeys::StepIndex;
using Trellan::CurrencyType;
using State = BattlePassButtonStateType;

// Drives the composed pass by tapping popup rows or calling its claim methods directly, then reads
// the wallet, boosts, save data, analytics and row states to check what changed. Tests that need
// earlier progress write save keys with Saved before Start or Restart, because the step and the
// season are settled on load. Row states are refreshed by opening the popup or by a claim, so a
// test that adds keys opens the popup again before tapping. The helpers fetch their service on
// each call, so they keep working after Restart.
class PassLadder : public passtest::PassGame {
protected:
    int Keys() { return Pass().GetBattlePassKeyCount(); }
    float Money() { return Wallet().Get(CurrencyType::Money); }
    int Last() { return Pass().StepCount() - 1; }
    std::vector<std::string>& AnalyticsCalls() {
        // The reference cast throws if the bound analytics service is not the recording one, so a
        // wrong binding fails the test instead of yielding a null pointer.
        return dynamic_cast<Trellan::RecordingAnalytics&>(Project<Trellan::IAnalytics>()).calls;
    }
    int ProgressEvents() {
        auto& calls = AnalyticsCalls();
        // rfind with position 0 matches at the start of the string, so progress events count
        // whatever step number follows the name.
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const std::string& c) { return c.rfind("LogEvent:battle_pass_progress", 0) == 0; }));
    }
};

TEST_F(PassLadder, TappingEitherReadyButtonPaysBothRewardsTappedOneFirstAndAdvancesOnce) {
    Start();
    // Taken as a copy: the claim moves the current step to index 1, while the expected money still
    // comes from step 0.
    const Game::BattlePassStep step = Pass().GetCurrentStep();
    ASSERT_EQ(step.Free.Type, BattlePassItemType::Money);
    ASSERT_EQ(step.Paid.Type, BattlePassItemType::x2Power);
    auto* view = OpenPopup();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(int(view->Rows().size()), Pass().StepCount());
    EXPECT_EQ(view->Rows()[0]->State(), State::Default) << "keys short of the price";

    // Keys are counted when the popup shows.
    AddKeys(step.RequiredKey + 3);
    view = OpenPopup();
    EXPECT_EQ(view->Rows()[0]->State(), State::Ready);
    const float money = Money();
    view->Rows()[0]->_buttonPaid->Clicked();

    EXPECT_FLOAT_EQ(Money(), money + step.Free.Value);
    // Price plus 3 went in and 3 remain, so the two rewards together cost one price.
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(Pass().GetStepLevelIndex(), 1);
    EXPECT_TRUE(Boosts().ContainsItemType(BattlePassItemType::x2Power));
    EXPECT_EQ(view->Rows()[0]->State(), State::Claimed);
    EXPECT_EQ(view->Rows()[1]->State(), State::Default);
    EXPECT_EQ(AnalyticsCalls().back(), "LogEvent:battle_pass_progress:step=1");

    auto* rewards = Find<Game::BattlePassRewardedPopup>();
    ASSERT_EQ(rewards->ItemCount(), 2u);
    // The paid button was tapped, so its power boost is listed ahead of the free money.
    EXPECT_EQ(rewards->Items()[0]->_nameText->text(), "x2 POWER");
    EXPECT_EQ(rewards->Items()[1]->_nameText->text(), "MONEY");

    // A claimed row does nothing when tapped again.
    view->Rows()[0]->_buttonFree->Clicked();
    EXPECT_FLOAT_EQ(Money(), money + step.Free.Value);
    EXPECT_EQ(Pass().GetStepLevelIndex(), 1);
}

// Calls Claim directly to separate its two modes. With true the call takes the step's price before
// granting; with false it takes no keys and succeeds only for a reward still owed on a step
// already paid.
TEST_F(PassLadder, KeysArePaidOncePerStepBeforeEitherRewardIsGranted) {
    Start();
    auto* row = OpenPopup()->Rows()[0];
    const float money = Money();
    const int price = Pass().GetCurrentStep().RequiredKey;

    // Short of keys: neither claim grants anything.
    EXPECT_FALSE(Pass().Claim(*row->_buttonPaid, true));
    EXPECT_FALSE(Pass().Claim(*row->_buttonFree, false));
    EXPECT_FLOAT_EQ(Money(), money);
    EXPECT_FALSE(Boosts().ContainsItemType(BattlePassItemType::x2Power));
    EXPECT_EQ(Pass().GetStepLevelIndex(), 0);

    AddKeys(price);
    EXPECT_TRUE(Pass().Claim(*row->_buttonFree, true));
    EXPECT_EQ(Keys(), 0);
    // The step is paid: its other reward is still owed, once.
    EXPECT_TRUE(Pass().Claim(*row->_buttonPaid, false));
    // Both rewards are now handed out, so a repeat from either button is refused.
    EXPECT_FALSE(Pass().Claim(*row->_buttonPaid, false));
    EXPECT_FALSE(Pass().Claim(*row->_buttonFree, false));
    // Reads step 0 by index because the current step has already moved on to 1.
    EXPECT_FLOAT_EQ(Money(), money + Pass().Data().Steps[0].Free.Value);
    EXPECT_EQ(Boosts().GetRewardTimeList().size(), 1u);
    EXPECT_EQ(Pass().GetStepLevelIndex(), 1);
}

TEST_F(PassLadder, TheLastStepStaysClaimableAcrossARestartUntilClaimedThenOnceMorePerSeason) {
    Saved(StepIndex, int32_t(29));
    Start();
    ASSERT_EQ(Last(), 29);
    EXPECT_FALSE(Pass().IsStepEnded()) << "standing on the last step is not having claimed it";
    Restart();
    EXPECT_FALSE(Pass().IsStepEnded());

    AddKeys(Pass().GetCurrentStep().RequiredKey);
    auto* view = OpenPopup();
    ASSERT_EQ(view->Rows()[29]->State(), State::Ready);
    const int events = ProgressEvents();
    view->Rows()[29]->_buttonFree->Clicked();
    EXPECT_TRUE(Pass().IsStepEnded());
    EXPECT_EQ(Keys(), 0);
    // The index has nowhere to go after 29, so the ended flag is what tells a claimed last step
    // from one merely reached.
    EXPECT_EQ(Pass().GetStepLevelIndex(), 29);
    EXPECT_EQ(ProgressEvents(), events) << "the index did not move";
    for (auto* row : view->Rows()) EXPECT_EQ(row->State(), State::Claimed);

    Restart();
    EXPECT_TRUE(Pass().IsStepEnded());
    // Plenty of keys, so Claimed below cannot come from a shortage. They also carry over and make
    // the row Ready in the new season.
    AddKeys(100);
    view = OpenPopup();
    EXPECT_EQ(view->Rows()[29]->State(), State::Claimed) << "claimed once this season";

    // A new season: the last step pays once more.
    clock.Advance(std::chrono::hours(24 * 30));
    // The clock has moved a full 30-day season, leaving no time on it, and the load that follows
    // starts the new one.
    Restart();
    EXPECT_FALSE(Pass().IsStepEnded());
    view = OpenPopup();
    EXPECT_EQ(view->Rows()[29]->State(), State::Ready);
    view->Rows()[29]->_buttonPaid->Clicked();
    EXPECT_TRUE(Pass().IsStepEnded());
}

TEST_F(PassLadder, ASavedStepOutsideTheLadderIsClampedOnLoad) {
    // 30 is the first index past the end and 12 is an in-range control that must come back
    // unchanged.
    for (auto [saved, expected] : {std::pair{-5, 0}, {30, 29}, {1000000, 29}, {12, 12}}) {
        SCOPED_TRACE(saved);
        Saved(StepIndex, int32_t(saved));
        Restart();
        EXPECT_EQ(Pass().GetStepLevelIndex(), expected);
        // The corrected step is written back to the save. The fallback of -1 matches no expected
        // value, so a missing key would fail.
        EXPECT_EQ(Project<Trellan::SaveManager>().Load<int>(StepIndex, -1), expected);
        EXPECT_FALSE(Pass().IsStepEnded());
        EXPECT_NE(OpenPopup(), nullptr);
    }
}

TEST_F(PassLadder, ASeasonWithLessThanAnHourLeftStartsAgainKeepingStepAndKeys) {
    using namespace std::chrono;
    struct Case {
        // Time left in the season; negative when it ended before the load.
        system_clock::duration left;
        bool rolls;
        const char* label;
    };
    for (const Case& c : {Case{minutes(59), true, "30d 0h"}, Case{hours(24), false, "1d 0h"},
                          Case{-hours(50), true, "30d 0h"}, Case{hours(24 * 12 + 5), false, "12d 5h"}}) {
        SCOPED_TRACE(c.label);
        // Works back from the time left to a start date: 59 minutes left means a start 29 days, 23
        // hours and 1 minute ago, and -50 hours means 32 days and 2 hours ago.
        const auto start = clock.Now() - (hours(24 * 30) - c.left);
        Saved(Game::PassSaveKeys::StartDate, start);
        Saved(StepIndex, int32_t(4));
        Saved(StepEnded, true);
        Restart();
        auto* season = Find<Game::BattlePassDayProgress>();
        ASSERT_NE(season, nullptr);
        EXPECT_EQ(season->_label->text(), c.label);
        const auto saved = Project<Trellan::SaveManager>().Load<engine::SaveTime>(Game::PassSaveKeys::StartDate, {});
        // A season that rolls is saved as starting at the clock's present reading; otherwise the
        // older start date stays.
        EXPECT_EQ(saved == clock.Now(), c.rolls);
        EXPECT_EQ(Pass().GetStepLevelIndex(), 4);
    }
}

TEST_F(PassLadder, GrantsFollowTheKind) {
    Start();
    // No grant here yields -1, so the later check for 2 also proves that the signal fired.
    int skipItsSignal = -1;
    Bus().Subscribe<Trellan::SkipItsChangedSignal>([&](const Trellan::SkipItsChangedSignal& s) { skipItsSignal = s.amount; });
    const float money = Money();
    Pass().SetItemType({BattlePassItemType::Money, 150.5f, {}});
    EXPECT_FLOAT_EQ(Money(), money + 150.5f);
    // Skip-its are whole: 2.9 is cut to 2, not rounded to 3, in both the wallet and the signal.
    // Money above keeps its fraction.
    Pass().SetItemType({BattlePassItemType::SkipIts, 2.9f, {}});
    EXPECT_FLOAT_EQ(Wallet().Get(CurrencyType::SkipIts), 2.f);
    EXPECT_EQ(skipItsSignal, 2);
    // Nothing for None and the reserved kind; a boost is kept under its kind's key.
    Pass().SetItemType({BattlePassItemType::None, 5, {}});
    Pass().SetItemType({BattlePassItemType(2), 5, {}});
    EXPECT_FLOAT_EQ(Money(), money + 150.5f);
    Pass().SetItemType({BattlePassItemType::GoldGun, 15, {}});
    EXPECT_TRUE(Project<Trellan::SaveManager>().HasKey("BattlePassGoldGun"));
}

TEST_F(PassLadder, TheRewardPopupEmptiesOnTapToContinueAndShowsAgain) {
    Start();
    auto* rewards = Find<Game::BattlePassRewardedPopup>();
    Claimed(BattlePassItemType::Money, 10);
    Claimed(BattlePassItemType::SkipIts, 1);
    Claimed(BattlePassItemType::Money, 20);
    EXPECT_EQ(rewards->ItemCount(), 2u) << "two at most";
    rewards->TapToContinue();
    // The items go at once, but the popup object is checked for being inactive after 40 more
    // frames.
    EXPECT_EQ(rewards->ItemCount(), 0u);
    Frames(40);
    EXPECT_FALSE(rewards->gameObject().activeSelf());

    Claimed(BattlePassItemType::DoubleGun, 10);
    EXPECT_TRUE(rewards->gameObject().activeSelf());
    // The count starts afresh after the tap, with nothing left from the earlier claims.
    ASSERT_EQ(rewards->ItemCount(), 1u);
    EXPECT_EQ(rewards->Items()[0]->_nameText->text(), "DOUBLE GUN");
    EXPECT_EQ(rewards->Items()[0]->_valueText->text(), "10 MIN");
}

TEST_F(PassLadder, ThePopupOpensScrolledToTheCurrentStep) {
    Saved(StepIndex, int32_t(12));
    Start();
    auto* view = OpenPopup();
    Frames(30);
    EXPECT_FALSE(view->IsScrolling());
    EXPECT_FLOAT_EQ(view->_contentRoot->anchoredPosition().y, view->TargetFor(12).y);
    EXPECT_GT(view->TargetFor(12).y, 0.f);
    // Row 12 sits at the top of the viewport.
    const auto rowTop = view->Rows()[12]->gameObject().GetComponent<engine::ui::RectTransform>()->worldRect().yMax();
    const auto viewTop = view->_scrollRect->viewport->worldRect().yMax();
    EXPECT_NEAR(rowTop, viewTop, 1.f);
    // The saved index alone marks the earlier rows as claimed; no claim was made in this session.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(view->Rows()[size_t(i)]->State(), State::Claimed);
    EXPECT_EQ(view->Rows()[12]->State(), State::Default);
    EXPECT_TRUE(view->_scrollRect->vertical) << "scrolling is back on";

    // The last rows cannot scroll past the end.
    view->SelectItem(29);
    Frames(30);
    // Content height minus viewport height is the furthest offset that still fills the viewport.
    // Row 29 stops there instead of reaching the top as row 12 did.
    const float span = view->_contentRoot->rect().height - view->_scrollRect->viewport->rect().height;
    EXPECT_FLOAT_EQ(view->_contentRoot->anchoredPosition().y, span);
    view->SelectItem(0);
    Frames(30);
    EXPECT_FLOAT_EQ(view->_contentRoot->anchoredPosition().y, 0.f);
}

} // namespace
