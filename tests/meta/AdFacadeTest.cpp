// The ad facade over a scripted ads manager, and the skip-its that pay for rewarded
// requests in place of an ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "engine/scene/Graphics.h"
#include "game/meta/SkipIts.h"
#include "kit/services/RecordingServices.h"
#include "kit/services/TavishAdvertisement.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/SaveManager.h"
#include "tests/storage/TempDir.h"
#include "tests/ui/UiTestUtil.h"

using namespace Trellan;

namespace {

// Real save, wallet and skip-it managers stand behind the facade, and only ads and analytics are
// recorders. Members are built in the order they are declared, so each one must come after those
// it takes by reference.
class AdFacade : public ::testing::Test {
protected:
    testutil::TempDir dir;
    engine::Runtime rt;
    engine::di::SignalBus bus;
    // The comma expression declares the signals while the members are being built, ahead of the
    // managers that receive the bus. SetUp would be too late, as it runs once all members exist.
    int declared = (DeclareProjectSignals(bus), 0);
    // The directory is declared before the save, so it is destroyed after it and the file's folder
    // outlasts its user.
    SaveManager save{dir / "save.db"};
    CurrencyManager wallet{rt, bus, save};
    Game::SkipItsSettings skipItsSettings;
    Game::SkipItsManager skipIts{bus, save, wallet, skipItsSettings};
    SDKSettingData sdk;
    RecordingAnalytics analytics;
    RecordingAdsManager ads;
    // Optional, so that a test can end the facade's life while the ads manager lives on, or build
    // a new one over the same parts.
    std::optional<TavishAdvertisement> facade;
    std::vector<RewardedState> answers;
    std::vector<int> skipItSignals;

    void SetUp() override {
        bus.Subscribe<SkipItsChangedSignal>([this](const SkipItsChangedSignal& s) { skipItSignals.push_back(s.amount); });
        facade.emplace(sdk, analytics, bus, skipIts, ads);
    }
    void Request(const std::string& from = "upgrade_button", const std::string& item = "Range") {
        facade->ShowRewarded([this](RewardedState s) { answers.push_back(s); }, from, item);
    }
    // The player holds `n` skip-its and they run out like any other currency.
    void Limited(int n) {
        // Skip-its are limitless until this is cleared. The wallet is filled directly, which sends
        // no SkipItsChangedSignal, so skipItSignals holds only what the test itself causes.
        skipIts.HasLimitless = false;
        wallet.Add(CurrencyType::SkipIts, float(n));
    }
};

} // namespace

TEST_F(AdFacade, StartsTheAdsManagerForRewardedAdsAloneAndLetsGoOfItsEvents) {
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Initialize:4"}));
    EXPECT_GT(ads.Subscribers(), 0u);
    // Destroys the facade but not the manager, whose subscriber count can then be read.
    facade.reset();
    EXPECT_EQ(ads.Subscribers(), 0u);
}

TEST_F(AdFacade, LimitlessSkipItsAnswerSuccessInsideTheCallWithoutAnAdAndTakeNothing) {
    wallet.Add(CurrencyType::SkipIts, 2);
    // Three requests with no ad ready and three with one ready give the six answers expected
    // below, so readiness plays no part.
    for (bool ready : {false, true}) {
        ads.rewardedReady = ready;
        for (int i = 0; i < 3; ++i) Request();
    }
    EXPECT_EQ(answers, std::vector<RewardedState>(6, RewardedState::OnSuccess));
    // The balance is still the 2 put in above: a limitless request leaves held skip-its alone.
    EXPECT_EQ(skipIts.Amount(), 2);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Initialize:4"})) << "no ad was asked for";
    EXPECT_TRUE(analytics.calls.empty());
    // A request without a callback is no fault.
    facade->ShowRewarded(nullptr, "fever_mode", "");
}

TEST_F(AdFacade, AHeldSkipItIsSpentWhenSkipItsAreLimited) {
    Limited(1);
    // An ad is ready as well, which shows that the skip-it is taken first.
    ads.rewardedReady = true;
    Request();
    EXPECT_EQ(answers, (std::vector<RewardedState>{RewardedState::OnSuccess}));
    EXPECT_EQ(skipIts.Amount(), 0);
    EXPECT_EQ(skipItSignals, (std::vector<int>{0}));
    // The one call is the Initialize made when the facade was built.
    EXPECT_EQ(ads.calls.size(), 1u) << "paid by the skip-it, not an ad";
}

// Without a skip-it the request goes to the ads manager, which answers as scripted.
TEST_F(AdFacade, WithoutSkipItsTheAdsManagerDecidesAndEachRequestIsAnsweredOnce) {
    struct Case {
        const char* name;
        bool ready, accepted;
        std::vector<std::string> script; // after the request: "reward", "close"
        // The answers expected over the whole script. An empty list means that the request is
        // still waiting when the case ends.
        std::vector<RewardedState> answers;
        bool logged;
    };
    using R = RewardedState;
    const std::vector<Case> cases = {
        {"not ready", false, true, {}, {R::None}, false},
        {"refused to show", true, false, {}, {R::OnFail}, false},
        {"watched, then closed", true, true, {"reward", "close"}, {R::OnSuccess}, true},
        {"closed unrewarded", true, true, {"close"}, {R::OnFail}, false},
        {"reward after the close", true, true, {"close", "reward"}, {R::OnFail}, false},
        {"shown, still open", true, true, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the old facade must let go of its events before the manager is
        // replaced, and the new one must subscribe after that, since assigning a fresh recorder
        // wipes its subscribers. The object stays in place, so references to it hold.
        facade.reset();
        ads = RecordingAdsManager{};
        analytics.calls.clear();
        answers.clear();
        facade.emplace(sdk, analytics, bus, skipIts, ads);
        // Nothing was put into the wallet, so with the limit on there is no skip-it to pay and the
        // request goes on to the ads manager.
        skipIts.HasLimitless = false;
        ads.rewardedReady = c.ready;
        ads.showAccepted = c.accepted;
        Request("calendar", "");
        // The order of the steps decides the result. A reward followed by the close gives one
        // OnSuccess, while a close that comes first settles the request as OnFail and the reward
        // after it adds neither an answer nor a log entry.
        for (const std::string& step : c.script) {
            if (step == "reward") ads.GrantReward();
            else ads.RaiseAfterRewarded();
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(analytics.calls.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(analytics.calls[0], "LogAdRewarded:calendar:");
        }
    }
}

TEST_F(AdFacade, ALateRewardIsAnsweredWhenItComesAndASecondRequestMeanwhileGetsNone) {
    skipIts.HasLimitless = false;
    ads.rewardedReady = true;
    Request("upgrade_button", "Range");
    EXPECT_TRUE(answers.empty()) << "nothing until the viewer finishes";
    EXPECT_TRUE(facade->isRewardedPending());
    std::vector<RewardedState> second;
    // The second request answers into its own list, so a mix-up of callbacks would show. It gets
    // None inside the call and the first one stays pending.
    facade->ShowRewarded([&](RewardedState s) { second.push_back(s); }, "upgrade_button", "Range");
    EXPECT_EQ(second, (std::vector<RewardedState>{RewardedState::None}));
    EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "ShowRewarded"), 1);

    ads.GrantReward();
    // The close after a reward must not answer a second time.
    ads.RaiseAfterRewarded();
    EXPECT_EQ(answers, (std::vector<RewardedState>{RewardedState::OnSuccess}));
    EXPECT_EQ(analytics.calls, (std::vector<std::string>{"LogAdRewarded:upgrade_button:Range"}));
    EXPECT_FALSE(facade->isRewardedPending());

    // A reward action the SDK still holds after the facade is gone touches nothing.
    Request();
    // Takes a copy of the action, as an SDK might keep it, and runs it once the facade is
    // destroyed. The single answer counted at the end is the one from the earlier request.
    auto held = ads.rewardAction;
    facade.reset();
    ASSERT_TRUE(held);
    held();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdFacade, InterstitialsRunTheirActionAtOnceAndFollowThePacingRule) {
    int ran = 0;
    // The action runs although the facade reports no interstitial ready and its count stays 0, so
    // game flow hung on this callback goes on. A null action is accepted too.
    facade->ShowInterstitial([&] { ++ran; }, "level_completed");
    EXPECT_EQ(ran, 1);
    facade->ShowInterstitial(nullptr, "level_failed");
    EXPECT_EQ(facade->GetInterstitialCount(), 0);
    EXPECT_FALSE(facade->IsInterstitialReady());

    // Levels played with a start level of 3: whether the ads manager is asked.
    const std::vector<std::pair<int, bool>> table = {{2, false}, {5, true},   {10, true},  {12, false}, {13, true},
                                                     {16, true}, {28, true},  {30, false}, {31, false}, {32, true}};
    for (auto [level, paced] : table) EXPECT_EQ(TavishAdvertisement::PacesInterstitialAt(level, 3), paced) << level;
    // Level 5 is paced with a start level of 3 but not with 6, as it then lies before the start.
    EXPECT_FALSE(TavishAdvertisement::PacesInterstitialAt(5, 6));
}

TEST_F(AdFacade, RewardedLoadedReachesEverySubscriberEachTimeAndInitialisedIsKept) {
    int a = 0, b = 0;
    const int idA = facade->AddOnRewardedLoaded([&] { ++a; });
    facade->AddOnRewardedLoaded([&] { ++b; });
    ads.RaiseRewardedLoaded();
    ads.RaiseRewardedLoaded();
    // Removal goes by the id handed out on subscribing. The first subscriber hears two of the
    // three events and the other hears all three, so removing one leaves its neighbour in place.
    facade->RemoveOnRewardedLoaded(idA);
    ads.RaiseRewardedLoaded();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(facade->IsRewardedReady());

    // A call made before initialisation is dropped, not saved up: after RaiseInitialized the count
    // is 1, from the second call alone.
    facade->HideBanner();
    EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "HideBanner"), 0) << "not before the manager is initialised";
    ads.RaiseInitialized();
    EXPECT_TRUE(facade->isInitialized());
    facade->HideBanner();
    EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "HideBanner"), 1);
}

TEST_F(AdFacade, AnAddedSkipItRaisesTheWalletAndAnnouncesTheNewTotal) {
    skipIts.Add(3);
    skipIts.Add(2);
    EXPECT_EQ(skipIts.Amount(), 5);
    EXPECT_FLOAT_EQ(wallet.Get(CurrencyType::SkipIts), 5);
    // The signal carries the total, not the amount added: 3, then 3 + 2 = 5.
    EXPECT_EQ(skipItSignals, (std::vector<int>{3, 5}));
    // Only 5 are held, yet 1000 are granted, because the limitless setting is still on.
    EXPECT_TRUE(skipIts.Has(1000));
}

namespace {
class SkipItsUi : public uitest::UiFixture {};
} // namespace

TEST_F(SkipItsUi, TheLabelReadsInfinityAndTheUpdaterShowsTheIconAndUse) {
    testutil::TempDir dir;
    engine::di::SignalBus bus;
    DeclareProjectSignals(bus);
    SaveManager save{dir / "save.db"};
    CurrencyManager wallet{rt, bus, save};
    Game::SkipItsSettings settings;
    Game::SkipItsManager skipIts{bus, save, wallet, settings};

    auto* text = engine::ui::CreateUI<engine::ui::Text>("Count", root, {100, 100}, {200, 100});
    text->bestFit = true;
    // The object is switched off before the component is added, so that Construct has supplied the
    // bus and the manager by the time the label becomes active.
    text->gameObject().SetActive(false);
    auto* label = text->gameObject().AddComponent<Game::SkipItsLabel>();
    label->Construct(bus, skipIts);
    text->gameObject().SetActive(true);
    EXPECT_EQ(text->text(), "∞");
    // The label turns best fit off and sets its own font size, replacing what was set on the text
    // above.
    EXPECT_FALSE(text->bestFit);
    EXPECT_FLOAT_EQ(text->fontSize, 80);

    auto* icon = Make<engine::ui::Image>("AdIcon", {300, 100}, {100, 100});
    auto* caption = engine::ui::CreateUI<engine::ui::Text>("Caption", root, {300, 200}, {200, 100});
    // The same order as for the label; here the image and caption must be assigned before
    // activation too.
    icon->gameObject().SetActive(false);
    auto* updater = icon->gameObject().AddComponent<Game::SkipItsButtonUpdater>();
    updater->_image = icon;
    updater->_text = caption;
    updater->Construct(bus, skipIts);
    icon->gameObject().SetActive(true);
    EXPECT_EQ(caption->text(), "USE");
    EXPECT_EQ(icon->sprite.get().id, settings.GetButtonIcon(rt.Service<engine::Graphics>()).id);
    // Two empty handles would also compare equal, so the id must be other than 0.
    EXPECT_NE(icon->sprite.get().id, 0u);

    // Both texts are blanked so that what they read afterwards can only come from the signal sent
    // by Add.
    caption->SetText("");
    text->SetText("");
    skipIts.Add(4);
    EXPECT_EQ(caption->text(), "USE");
    EXPECT_EQ(text->text(), "∞") << "still infinite after a skip-it reward";
    // Inactive parts hear nothing.
    icon->gameObject().SetActive(false);
    caption->SetText("");
    // The caption stays blank only if the updater ignores the signal while its object is inactive.
    skipIts.Add(1);
    EXPECT_EQ(caption->text(), "");
}
