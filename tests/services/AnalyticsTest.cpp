// The game's analytics facade over its two back ends: the analytics SDK's and the
// publisher SDK's event tracker (recorded below it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "halcyra/EventTracker.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/MainThreadDispatcher.h"
#include "halcyra/RecordingSdks.h"
#include "kit/services/Analytics.h"
#include "kit/services/RecordingServices.h"
#include "kit/services/SDKKeyIdentifierData.h"
#include "tests/storage/TempDir.h"

namespace {

using namespace Trellan;

class AnalyticsFacade : public ::testing::Test {
protected:
    void SetUp() override {
        halcyra::Halcyra::ResetForTests();
        halcyra::HalcyraSettings::UseForTests(halcyra::HalcyraSettings{});
        halcyra::OutsideSdks sdks;
        sdks.attribution = &attribution;
        sdks.analytics = &analyticsSdk;
        halcyra::Halcyra::UseSdksForTests(sdks);
        // Both trackers ready: attribution at the SDK's start, analytics after its check.
        halcyra::Halcyra::initializationStatus = halcyra::InitializationStatus::Initialized;
        halcyra::EventTracker::AfterSceneLoad();
        analyticsSdk.AnswerCheck(halcyra::DependencyStatus::Available);
        halcyra::MainThreadDispatcher::RunQueued();
        attribution.ClearCalls();
        analyticsSdk.ClearCalls();
    }
    void TearDown() override { halcyra::Halcyra::ResetForTests(); }

    RecordingGameAnalyticsSdk gameSdk;
    halcyra::RecordingAttribution attribution;
    halcyra::RecordingAnalyticsSdk analyticsSdk;
    Analytics analytics{AnalyticsFactory(gameSdk, Keys())};
    static SDKKeyIdentifierData Keys() {
        SDKKeyIdentifierData keys;
        keys.AnalyticsGameId = "game-1";
        return keys;
    }
};

TEST_F(AnalyticsFacade, LevelCallsReachBothBackEndsInOrder) {
    analytics.LevelStarted(7);
    analytics.LevelCompleted(12);
    analytics.LevelFailed(3);
    EXPECT_EQ(gameSdk.calls, (std::vector<std::string>{"Initialize:game-1", "Progression:Started:Level:Level_7",
                                                       "Progression:Completed:Level:Level_12",
                                                       "Progression:Failed:Level:Level_3"}));
    EXPECT_EQ(analyticsSdk.Calls(), (std::vector<std::string>{"LogEvent:Try:Stage=Stage 007", "LogEvent:Clear:Stage=Stage 012",
                                                              "LogEvent:DetailedStageFailure:Stage=3"}));
    EXPECT_TRUE(attribution.Has("Event:Clear:Stage,12i"));
    EXPECT_TRUE(attribution.Has("EventWithAttributes:DetailedStageFailure:Stage=3"));
}

TEST_F(AnalyticsFacade, CustomEventsTravelAsTextAndAnEmptyListIsAnEmptyMap) {
    analytics.LogEvent("battle_pass_progress", {AnalyticsParam("step", 4)});
    analytics.LogEvent("empty", {});
    EXPECT_EQ(gameSdk.calls.back(), "Custom:empty:");
    EXPECT_TRUE(analyticsSdk.Has("LogEvent:battle_pass_progress:step=4"));
    EXPECT_TRUE(analyticsSdk.Has("LogEvent:empty:"));
    EXPECT_TRUE(attribution.Has("EventWithAttributes:empty:"));
    analytics.LogAdRewarded("fever_mode", "item", "");
    EXPECT_EQ(gameSdk.calls.back(), "Ad:Reward:fever_mode:item");
    EXPECT_EQ(Analytics::ConvertParametersToString({AnalyticsParam("a", 1), AnalyticsParam("b", "x")}),
              "{\n Key: a, Value: 1\n Key: b, Value: x\n}");
}

TEST_F(AnalyticsFacade, AThrowingBackEndDoesNotStopTheFanOut) {
    struct Failing final : IAnalytics {
        void InitializeService() override {}
        void LevelStarted(int) override { throw std::runtime_error("offline"); }
        void LevelCompleted(int) override {}
        void LevelFailed(int) override {}
        void LogEvent(const std::string&, const std::vector<AnalyticsParam>&) override {}
        void LogAdRewarded(const std::string&, const std::string&, const std::string&) override {}
        void LogAdInterstitial(const std::string&, const std::string&, const std::string&) override {}
    };
    std::vector<std::unique_ptr<IAnalytics>> list;
    list.push_back(std::make_unique<Failing>());
    list.push_back(std::make_unique<TavishAnalytics>());
    Analytics facade(std::move(list));
    engine::LogCapture log;
    facade.LevelStarted(5);
    EXPECT_TRUE(log.Contains("analytics back end failed in LevelStarted: offline"));
    EXPECT_TRUE(analyticsSdk.Has("LogEvent:Try:Stage=Stage 005"));
}

// The ids-and-keys asset: the shipped one holds placeholders only; an empty value
// in an asset keeps the one in hand, as does a missing asset.
TEST(SDKKeyIdentifierAsset, ShippedPlaceholdersAndEmptyValuesKeepTheirs) {
    engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
    engine::Resources::ClearCache();
    const SDKKeyIdentifierData shipped = SDKKeyIdentifierData::Load();
    for (const std::string* v : {&shipped.AppLovinSdkKey, &shipped.AppLovinAndroidRewardedAdUnitId,
                                 &shipped.AnalyticsGameId, &shipped.AnalyticsSecretKey, &shipped.SocialClientToken})
        EXPECT_EQ(v->rfind("placeholder-", 0), 0u) << *v;

    testutil::TempDir dir;
    std::filesystem::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "SDKHelperSettings.json")
        << R"({"AppLovinSdkKey": "", "AppLovinAndroidRewardedAdUnitId": "rv-asset"})";
    engine::Resources::SetRoot(dir.Path());
    engine::Resources::ClearCache();
    SDKKeyIdentifierData current;
    current.AppLovinSdkKey = "key-in-hand";
    current.AppLovinAndroidRewardedAdUnitId = "rv-in-hand";
    SDKKeyIdentifierData read = SDKKeyIdentifierData::Load(current);
    EXPECT_EQ(read.AppLovinSdkKey, "key-in-hand");
    EXPECT_EQ(read.AppLovinAndroidRewardedAdUnitId, "rv-asset");
    std::filesystem::remove(dir / "settings" / "SDKHelperSettings.json");
    engine::Resources::ClearCache();
    EXPECT_EQ(SDKKeyIdentifierData::Load(current).AppLovinSdkKey, "key-in-hand");
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
}

} // namespace
