// The game composed with the publisher SDK on its offline services, as the desktop
// program runs it: a level played headless leaves its events in the event log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/DesktopServices.h"
#include "app/GameApp.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/meta/SkipIts.h"
#include "halcyra/AdsManager.h"
#include "halcyra/EventTracker.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraSettings.h"
#include "kit/services/IAdvertisement.h"
#include "kit/services/IAnalytics.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace {

// Plays the composed game against the offline services and checks what they leave behind: lines of
// a JSON event log, or the state and answers of a rewarded ad. The fixture gives each test fresh
// prefs and a fresh log in a temp directory, then builds the runtime, the services and the game,
// and joins them before the test calls Start. The tests step frames by hand and sleep between
// steps while they wait, because the services answer in real time but the game moves on only when
// stepped. What they wait for is polled up to a fixed number of frames, so a service that stays
// silent fails the test instead of hanging it.
class WithPublisherSdk : public ::testing::Test {
protected:
    void SetUp() override {
        halcyra::Halcyra::ResetForTests();
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        halcyra::HalcyraSettings* settings = halcyra::HalcyraSettings::Instance();
        ASSERT_NE(settings, nullptr);
        // Written into the shared settings instance, which is why TearDown resets the settings
        // cache: without that the zero delay would carry over into later tests.
        settings->initializationDelay = 0;
        app::DesktopServices::Options options;
        options.eventLogFile = dir / "events.jsonl";
        options.mediation.initializeSeconds = 0.01;
        options.mediation.loadSeconds = 0.01;
        // Nobody is there to close an ad in a headless run, and the second test waits for
        // IsShowing to turn false.
        options.mediation.closeAtEnd = true;
        options.analyticsReadySeconds = 0.5; // well after the start tap
        runtime = std::make_unique<engine::Runtime>();
        services = std::make_unique<app::DesktopServices>(options);
        game = std::make_unique<Trellan::GameApp>(*runtime);
        services->Attach(*runtime);
        game->AddProjectInstaller(services->ProjectInstaller());
    }
    void TearDown() override {
        // Undone in reverse order of building: the driver and the game were made from a reference
        // to the runtime, and the game holds an installer that came from the services. A test that
        // made no driver just resets an empty pointer.
        driver.reset();
        game.reset();
        services.reset();
        runtime.reset();
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        halcyra::HalcyraSettings::ResetCache();
    }
    template <class T> T& Project() { return game->project().GetContainer().Resolve<T>(); }
    // The tracker list can still be null early on, so that is checked first. Once it exists it
    // must hold at least two entries, because both are read by index.
    bool Ready() {
        auto* trackers = halcyra::EventTracker::Trackers();
        return trackers && (*trackers)[0]->IsInitialized() && (*trackers)[1]->IsInitialized();
    }
    std::vector<nlohmann::json> Events() {
        // Flushed first so that events still waiting to be written are in the file before it is
        // read. Each line is parsed as a JSON document of its own, and a malformed one throws and
        // fails the test.
        services->eventLog().Flush();
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // Declared first so that it is destroyed last, after the objects whose files lie in it.
    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<app::DesktopServices> services;
    std::unique_ptr<Trellan::GameApp> game;
    std::unique_ptr<playertest::RunDriver> driver;
};

TEST_F(WithPublisherSdk, ALevelPlayedLeavesItsEventsInTheEventLogInOrder) {
    game->Start(Trellan::GameApp::GameSceneIndex);
    runtime->Step(1.f / 60);
    int completed = 0;
    // Subscribed before the run starts. The count both ends the run and shows that completion was
    // signalled exactly once.
    game->project().Bus().Subscribe<Trellan::OnLevelCompletedSignal>([&] { ++completed; });
    Project<Trellan::LevelManager>().LoadLevel(1);
    runtime->RunFrames(3, 1.f / 60);
    // The tenth level played: the clear is a milestone.
    Project<Trellan::SaveManager>().Save(Trellan::SaveKeys::EndlessLevel, 10);
    driver = std::make_unique<playertest::RunDriver>(*runtime);
    ASSERT_TRUE(driver->Start()) << "the start tap, before the SDK is ready";

    // Held still (time scale 0) while the SDK's threads answer.
    runtime->time().timeScale = 0;
    // Each turn sleeps at least a millisecond, so 2000 turns give two seconds or more, well over
    // the half second set for analytics. Stepping goes on although time stands still, so the game
    // keeps running its frames.
    for (int i = 0; i < 2000 && !Ready(); ++i) {
        runtime->Step(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Ready());
    runtime->time().timeScale = 1;
    // Stops at completion, or after 5400 frames, which is 90 seconds at 60 frames a second.
    driver->Run(60 * 90, playertest::Weave(1.5f, 120), [&] { return completed > 0; });
    ASSERT_EQ(completed, 1);
    // Sent once through the game's own interface, it must turn up under three SDK names, with the
    // number 3 written as the string "3".
    Project<Trellan::IAnalytics>().LogEvent("battle_pass_progress", {Trellan::AnalyticsParam("step", 3)});

    std::vector<std::string> seen;
    for (auto& e : Events()) {
        // Flattens an event into one comparable string, adding just the parts it has. A
        // progression event with status Started and stage Level_10 becomes
        // "game-analytics:progression:Started:Level_10".
        std::string s = e["sdk"].get<std::string>() + ":" + e["event"].get<std::string>();
        if (e.contains("parameters")) s += ":" + e["parameters"].dump();
        if (e.contains("attributes")) s += ":" + e["attributes"].dump();
        if (e.contains("stage")) s += ":" + e["status"].get<std::string>() + ":" + e["stage"].get<std::string>();
        if (s.find("ad_revenue") != std::string::npos || s.find("ad_impression") != std::string::npos) continue;
        seen.push_back(s);
    }
    const std::vector<std::string> expected = {
        "game-analytics:progression:Started:Level_10",  // before the analytics tracker was ready
        "analytics:app_open",
        "analytics:Try:{\"Stage\":\"Stage 010\"}",      // replayed once it is
        "game-analytics:progression:Completed:Level_10",
        "attribution:Stage10",
        "attribution:Clear:{\"Stage\":10}",
        "attribution:Stage_10",
        "analytics:Clear:{\"Stage\":\"Stage 010\"}",
        "game-analytics:battle_pass_progress:{\"step\":\"3\"}",
        "attribution:battle_pass_progress:{\"step\":\"3\"}",
        "analytics:battle_pass_progress:{\"step\":\"3\"}",
    };
    // In this order, with nothing else of theirs between (ad revenue aside).
    size_t at = 0;
    // The position moves forward only, so an expected entry has to be found at or after the match
    // before it. Entries that do not match are stepped over.
    for (const std::string& e : expected) {
        while (at < seen.size() && seen[at] != e) ++at;
        ASSERT_LT(at, seen.size()) << "missing or out of order: " << e << "\nseen:\n" << ::testing::PrintToString(seen);
    }
    // The walk above is content with one match and would not notice a second copy, so the count is
    // checked separately.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "analytics:Try:{\"Stage\":\"Stage 010\"}"), 1) << "replayed once";
}

// The game's facade makes the first ads request, for rewarded ads alone; the offline
// mediation loads a test ad shortly after, so the rewarded paths are open offline. A
// request that no skip-it pays for is shown by the offline mediation and answered once.
TEST_F(WithPublisherSdk, TheFacadeStartsRewardedAdsAloneAndAnUnpaidRequestIsShownAndAnsweredOnce) {
    game->Start(Trellan::GameApp::GameSceneIndex);
    runtime->Step(1.f / 60);
    auto& ads = Project<Trellan::IAdvertisement>();
    int loaded = 0;
    ads.AddOnRewardedLoaded([&] { ++loaded; });
    // Waits for both the ready state and the callback, since the checks below need the two of
    // them.
    for (int i = 0; i < 3000 && !(ads.IsRewardedReady() && loaded > 0); ++i) {
        runtime->Step(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads.IsRewardedReady()) << "no rewarded test ad loaded offline";
    EXPECT_GE(loaded, 1);
    EXPECT_TRUE(halcyra::AdsManager::IsAdTypeActive(halcyra::AdType::Rewarded));
    EXPECT_FALSE(halcyra::AdsManager::IsAdTypeActive(halcyra::AdType::Interstitial));
    EXPECT_FALSE(halcyra::AdsManager::IsAdTypeActive(halcyra::AdType::Banner));
    EXPECT_FALSE(halcyra::AdsManager::IsInterstitialReady());

    auto& skipIts = Project<Game::SkipItsManager>();
    // Keeps the request from being paid for without an ad, which would leave nothing showing to
    // check.
    skipIts.HasLimitless = false;
    std::vector<Trellan::RewardedState> answers;
    // Answers are collected in a list, not a flag, so that a repeated or a different answer would
    // show up in the final comparison.
    ads.ShowRewarded([&](Trellan::RewardedState s) { answers.push_back(s); }, "upgrade_button", "Range");
    EXPECT_TRUE(services->mediation().IsShowing());
    EXPECT_TRUE(answers.empty());
    // The test ad counts down and closes itself; its reward and close come through the dispatcher.
    for (int i = 0; i < 3000 && services->mediation().IsShowing(); ++i) {
        runtime->Step(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Half a second of further frames after the ad has closed: time for the queued answer to
    // arrive, and for a second one to be caught.
    runtime->RunFrames(30, 1.f / 60);
    EXPECT_EQ(answers, (std::vector<Trellan::RewardedState>{Trellan::RewardedState::OnSuccess}));
}

} // namespace
