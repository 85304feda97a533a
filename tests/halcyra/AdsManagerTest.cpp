/*
 * Runs the ads manager against test doubles of the mediation, audio-logo, in-game and
 * header-bidding SDKs, and checks creation order, retries, pacing, rewards and disposal. Most
 * tests let StartAndCreate bring the SDK up, then raise mediation events by hand and compare the
 * recorded calls and log lines. An event raised on another thread takes effect in a later frame,
 * and retries and pacing wait for time to pass, so tests step the runtime between cause and check.
 * The manager is reached through static calls, so a test that needs several fresh starts runs
 * TearDown and SetUp itself.
 */
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiFactory.h"
#include "halcyra/AdsManager.h"
#include "halcyra/PlayOnAnchor.h"
#include "halcyra/MainThreadDispatcher.h"
#include "tests/halcyra/HalcyraFixture.h"

namespace halcyra::testing {
namespace {

class Ads : public HalcyraFixture {
protected:
    // Lines of the log that name a created format, in order, with the time each came.
    struct Created { std::string line; double at; };
    std::vector<Created> created;
    int logListener = 0;

    void SetUp() override {
        HalcyraFixture::SetUp();
        // SetUp also runs in the middle of tests that loop over cases, so lines from the case
        // before must go.
        created.clear();
        // The first format is logged with "type" and the later ones with "Type", hence two
        // searches. Cutting after the first "] " drops the tags: "[HALCYRA][INFO] First Ad type:
        // CreateBanner" is kept as "First Ad type: CreateBanner".
        logListener = engine::Log::AddListener([this](engine::LogLevel, std::string_view text) {
            if (text.find("Ad type: ") != std::string_view::npos || text.find("Ad Type: ") != std::string_view::npos)
                created.push_back({std::string(text.substr(text.find("] ") + 2)), runtime->time().realtimeSinceStartup});
        });
    }
    void TearDown() override {
        // The listener uses this fixture and its runtime, so it is removed before the base class
        // tears down.
        engine::Log::RemoveListener(logListener);
        HalcyraFixture::TearDown();
    }
    // The SDK started and every format it was asked for created.
    void StartAndCreate() {
        int initialized = 0;
        AdsManager::OnInitialized.Add([&] { ++initialized; });
        StartSdk();
        // Gives up after 600 frames. A failed ASSERT leaves only this helper, so the calling test
        // still runs on.
        ASSERT_TRUE(FramesUntil([&] { return initialized > 0; }, 60 * 10));
        // The event comes once for the whole start, not once per format.
        EXPECT_EQ(initialized, 1);
    }
    // Steps in quarter seconds and rounds up to a full step: 25.1 takes 101 steps, which is 25.25
    // seconds.
    void RealSeconds(float s) {
        for (float t = 0; t < s; t += 0.25f) runtime->Step(0.25f);
    }
    // Raises the failure on a second thread. The join makes sure it has been raised before the
    // frame in which the main thread can act on it.
    void FailRewardedLoad() {
        std::thread([&] { mediation.OnRewardedAdLoadFailed.Raise("rv-unit", ErrorInfo{ErrorCode::NoFill, "no fill"}); }).join();
        Frames(1);
    }
};

TEST_F(Ads, FormatsAreCreatedInTheDecodedOrderWithADelayAfterEach) {
    struct Case { AdInitializationOrder order; std::string bannerId; std::vector<std::string> lines; };
    // In the last case the banner has no id: its place is skipped without a line, and the
    // interstitial is still called "Third".
    const std::vector<Case> cases = {
        {AdInitializationOrder::Banner_Inter_Reward, "bn-unit",
         {"First Ad type: CreateBanner", "Second Ad Type: CreateInterstitial", "Third Ad Type: CreateRewarded"}},
        {AdInitializationOrder::Reward_Inter_Banner, "bn-unit",
         {"First Ad type: CreateRewarded", "Second Ad Type: CreateInterstitial", "Third Ad Type: CreateBanner"}},
        {AdInitializationOrder::Inter_Banner_Reward, "bn-unit",
         {"First Ad type: CreateInterstitial", "Second Ad Type: CreateBanner", "Third Ad Type: CreateRewarded"}},
        {AdInitializationOrder::Reward_Banner_Inter, "",
         {"First Ad type: CreateRewarded", "Third Ad Type: CreateInterstitial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.order));
        // Ends the start made by the test framework or by the previous case, so that the order is
        // read by a manager that has not created anything yet. The settings are changed after
        // SetUp and before the SDK starts.
        TearDown();
        SetUp();
        settings.adSettings.adInitializationOrder = c.order;
        settings.adSettings.AOS_BN_AdUnitID = c.bannerId;
        StartAndCreate();
        ASSERT_EQ(created.size(), c.lines.size());
        for (size_t i = 0; i < created.size(); ++i) {
            EXPECT_EQ(created[i].line, c.lines[i]);
            if (i > 0) {
                // A skipped format adds no wait of its own: without a banner, the interstitial
                // still follows the rewarded ad after 1 second, not 2.
                EXPECT_NEAR(created[i].at - created[i - 1].at, 1.0, 0.05) << "one delay after each created format";
            }
        }
    }
}

TEST_F(Ads, TheFirstRequestWinsAndAnEarlyOneWaitsForTheMediationSdk) {
    engine::LogCapture log;
    // The choice is recorded at once, so the active types can be asked for before the SDK starts.
    AdsManager::Initialize(AdType::Rewarded);
    EXPECT_TRUE(AdsManager::IsAdTypeActive(AdType::Rewarded));
    EXPECT_FALSE(AdsManager::IsAdTypeActive(AdType::Banner));
    StartAndCreate();
    // The start makes its own request later; it is turned down with this warning and does not
    // widen the choice to other formats.
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] AdsManager is already initializing or initialized!"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].line, "Third Ad Type: CreateRewarded") << "named by its place in the order";
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Skipping banner initialization"));
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Skipping intersitial initialization"));
    EXPECT_TRUE(mediation.Has("LoadRewardedAd:rv-unit"));
    EXPECT_FALSE(mediation.Has("LoadInterstitial:is-unit"));
}

TEST_F(Ads, ARequestAfterTheMediationIsReadyRunsCreationTwiceAndTheSecondPassOnlyWarns) {
    Attach();
    Seconds(1.6f);
    mediation.BecomeReady();
    AdsManager::Initialize(AdType::All); // before the hand-over has run
    // Capturing begins after the request, so the lines found below come from the creation passes
    // that follow.
    engine::LogCapture log;
    int initialized = 0;
    AdsManager::OnInitialized.Add([&] { ++initialized; });
    // Rewarded is third in the fixture's order, so once its warning is there the banner and
    // interstitial warnings have been logged too.
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Rewarded is already initialized!"); }, 600));
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] Banner is already initialized!"));
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] Interstitial is already initialized!!"));
    // Two passes, but one banner: the second pass stops at its warning before it reaches the
    // mediation.
    EXPECT_EQ(mediation.Count("CreateBanner:bn-unit:BottomCenter"), 1);
}

TEST_F(Ads, CallsOnAMissingFormatAnswerFalseWithTheirLine) {
    // Installs the settings without starting the SDK, so no format exists while the ad unit id is
    // still known for the log lines.
    HalcyraSettings::UseForTests(settings);
    engine::LogCapture log;
    EXPECT_FALSE(AdsManager::IsInterstitialReady());
    EXPECT_FALSE(AdsManager::ShowInterstitial());
    EXPECT_EQ(AdsManager::GetTimeUntilNextInterstitial(), 0);
    EXPECT_FALSE(AdsManager::IsRewardedReady());
    // A callback is passed, so the refusal comes from the missing ad and not from the callback
    // check.
    EXPECT_FALSE(AdsManager::ShowRewarded([] {}));
    EXPECT_FALSE(AdsManager::IsBannerReady());
    EXPECT_FALSE(AdsManager::ShowPlayOn());
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] IsRewardedReady is called but rewarded ad is not created or has been destroyed - AD UNIT ID: rv-unit"));
    EXPECT_TRUE(log.Contains("ShowRewarded is called but rewarded ad is not created or has been destroyed! - AD UNIT ID: "));
    EXPECT_TRUE(log.Contains("ShowPlayOn is called but PlayOn is not created or has been destroyed"));
}

TEST_F(Ads, BannerShowAndHideBeforeCreationDecideWhetherItShows) {
    for (bool show : {true, false}) {
        TearDown();
        SetUp();
        // Has() would also match a ShowBanner call recorded in the previous pass.
        mediation.ClearCalls();
        // The setting says the opposite of the call, so the result shows that the call wins.
        settings.adSettings.showBannerOnLoad = !show;
        HalcyraSettings::UseForTests(settings);
        if (show) AdsManager::ShowBanner();
        else AdsManager::HideBanner();
        // The early call works on the active settings, which are separate from the fixture's copy.
        // Copying them back carries its effect into the start below.
        settings = *HalcyraSettings::Instance();
        StartAndCreate();
        EXPECT_EQ(mediation.Has("ShowBanner:bn-unit"), show);
        EXPECT_EQ(AdsManager::IsBannerDisplayed(), show);
    }
}

TEST_F(Ads, AFailingBannerIsRecreatedWithTheBackOffNotAtOnce) {
    StartAndCreate();
    ASSERT_EQ(mediation.Count("CreateBanner:bn-unit:BottomCenter"), 1);
    mediation.OnBannerAdLoadFailed.Raise("bn-unit", ErrorInfo{ErrorCode::NoFill, "no fill"});
    Frames(1);
    // The frame has handled the failure, yet the count still stands at the banner from the start.
    EXPECT_EQ(mediation.Count("CreateBanner:bn-unit:BottomCenter"), 1);
    // Steps to 25.25 seconds, just past the first wait of 25.
    RealSeconds(25.1f);
    EXPECT_EQ(mediation.Count("CreateBanner:bn-unit:BottomCenter"), 2);
}

TEST_F(Ads, FailedLoadsRetryAfter25_50_75_75SecondsAndASuccessResetsTheWait) {
    // Without these ids only the rewarded ad is created, so no other format's loads or retries
    // take part.
    settings.adSettings.AOS_IS_AdUnitID = "";
    settings.adSettings.AOS_BN_AdUnitID = "";
    StartAndCreate();
    auto loads = [&] { return mediation.Count("LoadRewardedAd:rv-unit"); };
    ASSERT_EQ(loads(), 1);
    // The wait grows by 25 seconds with each failure in a row and stays at 75 from the third on.
    for (float wait : {25.f, 50.f, 75.f, 75.f}) {
        const int before = loads();
        FailRewardedLoad();
        // Looks closely on both sides of the wait: for 25, nothing after 24.5 seconds and one new
        // load by 25.25.
        RealSeconds(wait - 0.5f);
        EXPECT_EQ(loads(), before) << wait;
        RealSeconds(0.75f);
        EXPECT_EQ(loads(), before + 1) << wait;
    }
    // After four failures the next wait would be 75 seconds; the successful load brings it back to
    // 25, which the last step checks.
    mediation.OnRewardedAdLoaded.Raise("rv-unit", AdInfo{});
    Frames(1);
    const int before = loads();
    FailRewardedLoad();
    RealSeconds(25.25f);
    EXPECT_EQ(loads(), before + 1);
}

TEST_F(Ads, ADisabledRewardedFormatLoadsNoMore) {
    settings.adSettings.AOS_IS_AdUnitID = "";
    settings.adSettings.AOS_BN_AdUnitID = "";
    StartAndCreate();
    FailRewardedLoad();
    // A retry is already waiting at this point. 30 seconds would be enough for the 25-second wait,
    // so a count of 1 shows that it was dropped.
    AdsManager::DisableRewarded();
    RealSeconds(30);
    EXPECT_EQ(mediation.Count("LoadRewardedAd:rv-unit"), 1);
    EXPECT_FALSE(AdsManager::IsAdTypeActive(AdType::Rewarded));
}

TEST_F(Ads, DisableAllDisposesBannerRewardedInterstitialInThatOrder) {
    StartAndCreate();
    // Started after creation, so it holds the disposal lines without the start-up log.
    engine::LogCapture log;
    AdsManager::DisableAdType(AdType::All);
    std::vector<std::string> disposing;
    for (auto& l : log.Lines())
        if (l.text.find("Disposing") != std::string::npos) disposing.push_back(l.text);
    EXPECT_EQ(disposing, (std::vector<std::string>{"[HALCYRA][INFO] Disposing Banner Ad", "[HALCYRA][INFO] Disposing Rewarded Ad",
                                                   "[HALCYRA][INFO] Disposing Interstitial Ad"}));
    for (AdType t : {AdType::Banner, AdType::Interstitial, AdType::Rewarded}) EXPECT_FALSE(AdsManager::IsAdTypeActive(t));
}

TEST_F(Ads, RewardedGrantsOncePerShowOnlyWhenEarnedAndNeedsACallback) {
    StartAndCreate();
    mediation.SetLoaded("rv-unit", true);
    engine::LogCapture log;
    // Refused before the mediation is asked to show, although an ad is loaded.
    EXPECT_FALSE(AdsManager::ShowRewarded(nullptr));
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] Rewarding callback is not set properly!"));
    EXPECT_FALSE(mediation.Has("ShowRewardedAd:rv-unit"));

    int granted = 0, after = 0;
    AdsManager::OnAfterRewarded.Add([&] { ++after; });
    ASSERT_TRUE(AdsManager::ShowRewarded([&] { ++granted; }));
    mediation.OnRewardedAdReceivedReward.Raise("rv-unit", Reward{}, AdInfo{});
    // A repeated reward event for the same show must not grant a second time.
    mediation.OnRewardedAdReceivedReward.Raise("rv-unit", Reward{}, AdInfo{});
    mediation.OnRewardedAdHidden.Raise("rv-unit", AdInfo{});
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(after, 1);

    // Closed early: no reward, the after-show event still fires and the next ad loads.
    mediation.SetLoaded("rv-unit", true);
    // Taken here because the first show's close has already asked for another ad.
    const int loadsBefore = mediation.Count("LoadRewardedAd:rv-unit");
    // This show gets no reward event before it is hidden, which is how an early close looks to the
    // manager.
    ASSERT_TRUE(AdsManager::ShowRewarded([&] { ++granted; }));
    mediation.OnRewardedAdHidden.Raise("rv-unit", AdInfo{});
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(mediation.Count("LoadRewardedAd:rv-unit"), loadsBefore + 1);
}

TEST_F(Ads, RewardedLoadedReachesOnRewardedAdLoadedOnTheMainThread) {
    StartAndCreate();
    int loaded = 0;
    const auto mainId = std::this_thread::get_id();
    bool onMain = false;
    AdsManager::OnRewardedAdLoaded.Add([&] {
        ++loaded;
        onMain = std::this_thread::get_id() == mainId;
    });
    std::thread([&] { mediation.OnRewardedAdLoaded.Raise("rv-unit", AdInfo{}); }).join();
    // The join has finished, so the event was raised, but the callback must wait for the main
    // thread's next frame.
    EXPECT_EQ(loaded, 0);
    Frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(Ads, InterstitialPacingAndTheRewardedTimerReset) {
    StartAndCreate();
    mediation.SetLoaded("is-unit", true);
    // Lets a full 30-second interval pass, so the first interstitial is not held back.
    RealSeconds(30);
    ASSERT_TRUE(AdsManager::ShowInterstitial());
    mediation.OnInterstitialHidden.Raise("is-unit", AdInfo{});
    mediation.SetLoaded("is-unit", true);
    // 10 of the 30 seconds are over, so 20 are left in the log line and in the getter.
    RealSeconds(10);
    engine::LogCapture log;
    EXPECT_FALSE(AdsManager::ShowInterstitial());
    EXPECT_TRUE(log.Contains("You are trying to show interstitial ad too frequently.\nPlease wait 20"));
    EXPECT_NEAR(AdsManager::GetTimeUntilNextInterstitial(), 20, 0.3);
    // 10 and 20.25 seconds make 30.25, so the interstitial would be allowed now if no rewarded ad
    // had closed.
    RealSeconds(20.25f);
    // A rewarded ad closed just now pushes the interstitial back by a full interval.
    mediation.OnRewardedAdHidden.Raise("rv-unit", AdInfo{});
    // The interstitial is still loaded; only the restarted interval stops it.
    EXPECT_FALSE(AdsManager::ShowInterstitial());
    EXPECT_NEAR(AdsManager::GetTimeUntilNextInterstitial(), 30, 0.3);
    RealSeconds(30.25f);
    EXPECT_TRUE(AdsManager::ShowInterstitial());
}

TEST_F(Ads, OptionalHooksCreateAudioLogoAndInGameAdsOnceWithPrivacyValues) {
    // The optional SDKs and their keys are set before the start, since creation looks for them
    // then.
    sdks.audioLogo = &audio;
    sdks.inGameAds = &inGame;
    sdks.headerBidding = &bidding;
    settings.adSettings.AOS_PlayOnApiKey = "audio-key";
    settings.adSettings.AOS_AdvertyApiKey = "in-game-key";
    settings.adSettings.AOS_APS_AppID = "aps-app";
    settings.adSettings.iOS_storeID = "store-1";
    engine::LogCapture log;
    StartAndCreate();
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Creating PlayOn"));
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Creating Adverty"));
    EXPECT_TRUE(audio.Has("Initialize:store-1"));
    EXPECT_TRUE(inGame.Has("Init:mobile:restrict:1YYN"));
    EXPECT_TRUE(bidding.Has("Initialize:aps-app"));
    // Set before the event, as the manager's handler finds a started SDK when it runs.
    audio.initialized = true;
    audio.OnInitializationFinished.Raise();
    EXPECT_TRUE(audio.Has("SetDoNotSellPrivacyString:true:1YYN"));
    ASSERT_NE(audio.lastUnit, nullptr);
    EXPECT_TRUE(audio.lastUnit->Has("SetLogoPosition:0:0:150:64"));

    // The schedule: every second interstitial close, trying again while no ad is there.
    for (int close = 1; close <= 4; ++close) {
        // The unit has an ad from close 2 on: close 1 shows nothing, 2 shows, 3 is not due and 4
        // shows again.
        if (close == 2) audio.lastUnit->available = true;
        mediation.OnInterstitialHidden.Raise("is-unit", AdInfo{});
    }
    EXPECT_EQ(audio.lastUnit->Count("ShowAd"), 2) << "closes 2 and 4";
    log.Clear();
    // With a schedule set, a manual show is refused even though the unit has an ad.
    EXPECT_FALSE(AdsManager::ShowPlayOn());
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] PlayOn is set to show after 2. Do you really want to manually show PlayOn?"));

    // In-game ads start once: a manual start after the automatic one is refused.
    settings.adSettings.initializeAdvertyOnAwake = false;
    // The active settings are a separate copy and must change too, so that the refusal comes from
    // the earlier start and not from this switch.
    HalcyraSettings::Instance()->adSettings.initializeAdvertyOnAwake = false;
    EXPECT_FALSE(AdsManager::InitializeAdverty(nullptr));
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] Adverty was already initialized!"));
    EXPECT_EQ(inGame.Count("Init:mobile:restrict:1YYN"), 1);
    AdsManager::ChangeAdvertyCamera(nullptr);
    EXPECT_TRUE(log.Contains("[HALCYRA][ERROR] Cannot set null as a Adverty main camera!"));
}

// The logo's anchor links the logo at its start when the audio-logo ad is there, else
// once more when that SDK reports its start; it removes itself either way. With
// screen positioning on, nothing is linked.
TEST_F(Ads, APlayOnAnchorLinksTheLogoOnceAndRemovesItself) {
    sdks.audioLogo = &audio;
    settings.adSettings.AOS_PlayOnApiKey = "audio-key";
    StartAndCreate();
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("Canvas");
    auto* root = canvas->gameObject().GetComponent<engine::ui::RectTransform>();
    engine::LogCapture log;
    engine::ui::RectTransform* early = engine::ui::CreateUIObject("Early", root);
    early->gameObject().AddComponent<PlayOnAnchor>();
    // The anchor starts in this frame while the audio SDK is not up, so it logs the error and
    // stays to wait for the event.
    Frames(1);
    EXPECT_TRUE(log.Contains("[HALCYRA][ERROR] PlayOn is not initialized!"));
    ASSERT_NE(early->gameObject().GetComponent<PlayOnAnchor>(), nullptr) << "waits for the audio-logo SDK";

    audio.initialized = true;
    audio.OnInitializationFinished.Raise();
    Frames(1);
    ASSERT_NE(audio.lastUnit, nullptr);
    EXPECT_EQ(audio.lastUnit->Count("LinkLogoToRect"), 1);
    EXPECT_EQ(early->gameObject().GetComponent<PlayOnAnchor>(), nullptr);

    engine::ui::RectTransform* late = engine::ui::CreateUIObject("Late", root);
    late->gameObject().AddComponent<PlayOnAnchor>();
    // The SDK is already up, so this anchor links at its own start without an event.
    Frames(1);
    EXPECT_EQ(audio.lastUnit->Count("LinkLogoToRect"), 2);
    EXPECT_EQ(late->gameObject().GetComponent<PlayOnAnchor>(), nullptr);
    // Both anchors are gone by now, so a repeated event must not link the logo again.
    audio.OnInitializationFinished.Raise();
    EXPECT_EQ(audio.lastUnit->Count("LinkLogoToRect"), 2) << "each anchor links once";

    // Changed in the active settings, because the manager has already started and the fixture's
    // copy would not reach it.
    HalcyraSettings::Instance()->adSettings.playOnPosition.useScreenPositioning = true;
    EXPECT_FALSE(AdsManager::LinkLogoToRectTransform(LogoPosition::TopLeft, root, canvas));
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] PlayOn is using screen positioning. LinkLogoToRectTransform will not work."));
    EXPECT_EQ(audio.lastUnit->Count("LinkLogoToRect"), 2);

    // Not under a canvas. The log is read without a frame in between, so the check happens as the
    // component is added.
    engine::CreateObject("Outside")->AddComponent<PlayOnAnchor>();
    EXPECT_TRUE(log.Contains("[HALCYRA][ERROR] PlayOnAnchor must be a descendant of Canvas!"));
}

} // namespace
} // namespace halcyra::testing
