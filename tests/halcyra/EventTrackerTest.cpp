/*
 * Checks how one static event call fans out to the attribution and analytics back ends, and what
 * each does with calls made before it is ready. Attribution drops early stage events, while
 * analytics queues them until its dependency check succeeds and then replays them. StartSdk leaves
 * that check open, so a test can act in between; StartAndAnswer also answers it. The recording
 * fakes turn SDK calls into text lines, which the tests compare or count.
 */
#include <stdexcept>
#include <thread>

#include "halcyra/EventTracker.h"
#include "tests/halcyra/HalcyraFixture.h"

namespace halcyra::testing {
namespace {

class Trackers : public HalcyraFixture {
protected:
    // The SDK started; the analytics back end's dependency check answered from a worker.
    void StartAndAnswer(DependencyStatus status = DependencyStatus::Available) {
        StartSdk();
        // The join guarantees that the answer was given before the next frame, in which the main
        // thread can take it up.
        std::thread([&] { analytics.AnswerCheck(status); }).join();
        Frames(1);
    }
    // Holds only while the second tracker in the list is the analytics one: the cast is unchecked,
    // so this must not be called after UseTrackers has put in another list.
    FirebaseEventTracker& Analytics() { return static_cast<FirebaseEventTracker&>(*(*EventTracker::Trackers())[1]); }
};

TEST_F(Trackers, ALevelStartedBeforeTheSdkIsReadyIsDroppedByAttributionAndReplayedByAnalytics) {
    // Attaches without running the start delay, so the event below comes before either back end is
    // ready.
    Attach();
    engine::LogCapture log;
    EventTracker::TryStage(7, "Stage");
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Event Tracker is NOT initialized!"));
    StartSdk();
    EXPECT_FALSE(analytics.Has("LogEvent:Try:Stage=Stage 007")) << "not before its dependency check";
    std::thread([&] { analytics.AnswerCheck(DependencyStatus::Available); }).join();
    Frames(1);
    // Comparing the whole list proves that the queued event is sent once, and after the app-open
    // event.
    EXPECT_EQ(analytics.Calls(), (std::vector<std::string>{"CheckAndFixDependenciesAsync", "LogAppOpen", "LogEvent:Try:Stage=Stage 007"}));
    EXPECT_FALSE(attribution.Has("Event:Try:Stage,7i"));
    // Stage numbers are padded to three digits for analytics, so 7 gives 007, while 1234 keeps its
    // four. Attribution gets the plain integer.
    EventTracker::TryStage(1234, "Stage");
    EXPECT_TRUE(analytics.Has("LogEvent:Try:Stage=Stage 1234"));
    EXPECT_TRUE(attribution.Has("Event:Try:Stage,1234i"));
}

TEST_F(Trackers, MilestoneClearsReachAttributionOnceFromEachBackEnd) {
    StartAndAnswer();
    EventTracker::ClearStage(10, "Stage");
    EventTracker::ClearStage(11, "Stage");
    const auto calls = attribution.Calls();
    std::vector<std::string> events;
    for (auto& c : calls)
        if (c.rfind("Event:", 0) == 0) events.push_back(c);
    // Stage 10 is a milestone and 11 is not. Attribution's own tracker sends Stage10 and then the
    // clear; the analytics tracker, next in the list, adds Stage_10 through the attribution SDK.
    EXPECT_EQ(events, (std::vector<std::string>{"Event:Stage10", "Event:Clear:Stage,10i", "Event:Stage_10", "Event:Clear:Stage,11i"}));
    EXPECT_TRUE(analytics.Has("LogEvent:Clear:Stage=Stage 010"));
    EXPECT_TRUE(analytics.Has("LogEvent:Clear:Stage=Stage 011"));
}

TEST_F(Trackers, AQueuedMilestoneClearSendsItsMilestoneAtOnceAndClearOnceLater) {
    StartSdk();
    EventTracker::ClearStage(20, "Stage");
    // The milestone does not wait in the analytics queue, so the replay must not send it again:
    // the count is still 1 at the end.
    EXPECT_EQ(attribution.Count("Event:Stage_20"), 1);
    EXPECT_FALSE(analytics.Has("LogEvent:Clear:Stage=Stage 020"));
    std::thread([&] { analytics.AnswerCheck(DependencyStatus::Available); }).join();
    Frames(2);
    EXPECT_EQ(analytics.Count("LogEvent:Clear:Stage=Stage 020"), 1);
    EXPECT_EQ(attribution.Count("Event:Stage_20"), 1);
}

TEST_F(Trackers, TypedEventParameters) {
    StartAndAnswer();
    engine::LogCapture log;
    // The int keeps its type and the float arrives as a double. The bool is not supported: it is
    // left out with a warning, and the other three are still sent.
    AnyMap params = {{"count", std::any(3)}, {"ratio", std::any(0.5f)}, {"flag", std::any(true)}, {"name", std::any(std::string("x"))}};
    EventTracker::LogEvent("typed", &params);
    EXPECT_TRUE(analytics.Has("LogEvent:typed:count=3i,ratio=0.500000d,name=x"));
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] Unsupported parameter type: b for flag"));
    TextMap text = {{"step", "4"}};
    EventTracker::LogCustomEvent("battle_pass_progress", &text);
    EXPECT_TRUE(analytics.Has("LogEvent:battle_pass_progress:step=4"));
    EXPECT_TRUE(attribution.Has("EventWithAttributes:battle_pass_progress:step=4"));
    // Null means no parameters, and attribution then gets a plain event instead of one with
    // attributes.
    EventTracker::LogCustomEvent("bare", nullptr);
    EXPECT_TRUE(analytics.Has("LogEvent:bare"));
    EXPECT_TRUE(attribution.Has("Event:bare"));
}

TEST_F(Trackers, RevenueMilestonesAndImpressionsOnlyOnceReady) {
    StartSdk();
    AdInfo rewarded{"rv-unit", "REWARDED", "net", "place", 0.02};
    mediation.OnRewardedAdRevenuePaid.Raise("rv-unit", rewarded);
    EXPECT_TRUE(attribution.Has("AdRevenue:AppLovin:USD:0.020000:rv-unit:net:place"));
    EXPECT_FALSE(analytics.Has("LogEvent:ad_impression:ad_platform=AppLovin,ad_source=net,ad_unit_name=rv-unit,"
                               "ad_format=REWARDED,value=0.020000d,currency=USD"));
    std::thread([&] { analytics.AnswerCheck(DependencyStatus::Available); }).join();
    Frames(1);
    // With the payment above this makes 11, passing 5 and 10 once each. Analytics counts 10
    // impressions because the first came before it was ready and, unlike a stage event, was not
    // queued.
    for (int i = 2; i <= 11; ++i) mediation.OnRewardedAdRevenuePaid.Raise("rv-unit", rewarded);
    AdInfo banner{"bn-unit", "BANNER", "net", "", 0.001};
    // Ten banner payments must not count towards the interstitial milestones.
    for (int i = 0; i < 10; ++i) mediation.OnBannerAdRevenuePaid.Raise("bn-unit", banner);
    EXPECT_EQ(attribution.Count("Event:RV_5"), 1);
    EXPECT_EQ(attribution.Count("Event:RV_10"), 1);
    EXPECT_FALSE(attribution.Has("Event:IS_5"));
    EXPECT_EQ(analytics.Count("LogEvent:ad_impression:ad_platform=AppLovin,ad_source=net,ad_unit_name=rv-unit,"
                              "ad_format=REWARDED,value=0.020000d,currency=USD"),
              10);
}

TEST_F(Trackers, AFailedDependencyCheckLeavesAnalyticsWaitingWithItsQueueCapped) {
    Attach();
    engine::LogCapture log;
    // Goes 44 calls over the limit while nothing can be sent, so exactly 44 must be dropped. The
    // failed check afterwards neither empties the queue nor marks the tracker as ready.
    for (int i = 0; i < int(FirebaseEventTracker::kMaxQueuedCalls) + 44; ++i) EventTracker::TryStage(i, "Stage");
    StartAndAnswer(DependencyStatus::UnavailableMissing);
    EXPECT_TRUE(log.Contains("[HALCYRA][ERROR] Could not resolve all analytics dependencies: UnavailableMissing"));
    EXPECT_FALSE(Analytics().IsInitialized());
    EXPECT_EQ(Analytics().queuedCount(), FirebaseEventTracker::kMaxQueuedCalls);
    EXPECT_EQ(Analytics().droppedCount(), 44u);
    int reports = 0;
    for (auto& l : log.Lines()) reports += l.text.find("Analytics queue is full") != std::string::npos;
    EXPECT_EQ(reports, 1) << "the drop is reported once";
}

TEST_F(Trackers, OneBackEndsFailureDoesNotStopTheOthers) {
    struct Throwing final : IEventTracker {
        bool IsInitialized() override { return true; }
        void Initialize() override {}
        void TryStage(int, const std::string&) override { throw std::runtime_error("down"); }
        void ClearStage(int, const std::string&) override {}
        void LogCustomEvent(const std::string&, const TextMap*) override {}
        void LogEvent(const std::string&, const AnyMap*) override {}
    };
    StartAndAnswer();
    std::vector<std::unique_ptr<IEventTracker>> list;
    // The throwing tracker comes first, so the attribution event below proves that the loop went
    // on after the exception.
    list.push_back(std::make_unique<Throwing>());
    list.push_back(std::make_unique<SingularEventTracker>());
    EventTracker::UseTrackers(std::move(list));
    engine::LogCapture log;
    EventTracker::TryStage(3, "Stage");
    EXPECT_TRUE(log.Contains("[HALCYRA][ERROR] Event tracker failed in TryStage: down"));
    EXPECT_TRUE(attribution.Has("Event:Try:Stage,3i"));
}

} // namespace
} // namespace halcyra::testing
