#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "halcyra/AdsManager.h"
#include "halcyra/EventTracker.h"
#include "halcyra/offline/OfflineSdks.h"
#include "tests/halcyra/HalcyraFixture.h"

namespace halcyra::testing {
namespace {

// A missing file gives an empty list, while a line that is not complete JSON throws and so fails
// the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class Offline : public HalcyraFixture {
protected:
    OfflineMediation::Options Fast() {
        OfflineMediation::Options o;
        o.initializeSeconds = 0.01;
        o.loadSeconds = 0.01;
        // The rewarded tests are timed around this second: one closes the ad at 0.5 s, the other
        // watches for 1.1 s.
        o.countdownSeconds = 1;
        return o;
    }
    // The SDK on the offline mediation, rewarded ads only, one loaded.
    void StartRewardedOnly() {
        // Has to be set before Attach, which hands sdks to the SDK. StartSdk is no use here, as it
        // makes the recording mediation ready and not this one.
        sdks.mediation = offline.get();
        settings.adSettings.AOS_IS_AdUnitID = "";
        settings.adSettings.AOS_BN_AdUnitID = "";
        Attach();
        int loaded = 0;
        AdsManager::OnRewardedAdLoaded.Add([&] { ++loaded; });
        ASSERT_TRUE(WallUntil([&] { return loaded > 0; }));
        ASSERT_TRUE(AdsManager::IsRewardedReady());
    }
    std::unique_ptr<OfflineMediation> offline = std::make_unique<OfflineMediation>(Fast());
};

TEST_F(Offline, ARewardedTestAdGrantsOnlyWhenWatchedToTheEnd) {
    StartRewardedOnly();
    int granted = 0;
    ASSERT_TRUE(AdsManager::ShowRewarded([&] { ++granted; }));
    ASSERT_TRUE(offline->IsShowing());
    EXPECT_NE(runtime->persistentScene().Find("TestAdCanvas"), nullptr);
    // Runs 30 frames of 1/60 s, half of the countdown, so closing now must not grant the reward.
    Seconds(0.5f);
    offline->CloseShownAd(); // closed early
    Frames(1);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(runtime->persistentScene().Find("TestAdCanvas"), nullptr);

    ASSERT_TRUE(WallUntil([] { return AdsManager::IsRewardedReady(); })) << "the next one loads after the close";
    ASSERT_TRUE(AdsManager::ShowRewarded([&] { ++granted; }));
    // Runs 66 frames, just past the countdown. The reward is granted when it ends, with the ad
    // still open, and closing afterwards must not grant it twice.
    Seconds(1.1f);
    EXPECT_EQ(granted, 1);
    offline->CloseShownAd();
    EXPECT_EQ(granted, 1);
}

TEST_F(Offline, AFailingMediationRetriesFromItsWorkerThread) {
    offline->SetFailing(true);
    sdks.mediation = offline.get();
    settings.adSettings.AOS_IS_AdUnitID = "";
    settings.adSettings.AOS_BN_AdUnitID = "";
    engine::LogCapture log;
    Attach();
    int loaded = 0;
    AdsManager::OnRewardedAdLoaded.Add([&] { ++loaded; });
    ASSERT_TRUE(WallUntil([] { return MainThreadDispatcher::HasInstance() && Halcyra::isInitialized(); }));
    // No frames run during this pause; it gives the worker time for the 0.01 s load to fail before
    // failing is switched off.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    offline->SetFailing(false);
    // The first failure waits 25 s of real time before loading again.
    for (int i = 0; i < 100 && loaded == 0; ++i) runtime->Step(0.5f), std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(loaded, 1);
    // This clock follows the steps, not the wall: at 0.5 s each, 25 s take 50 of the 100 steps
    // allowed, with only 2 ms of sleep between them.
    EXPECT_GE(runtime->time().realtimeSinceStartup, 25.0);
}

TEST_F(Offline, EventsReachTheEventLogAsJsonLines) {
    EventLog log(dir / "events.jsonl");
    OfflineAttribution offlineAttribution(log);
    OfflineAnalytics offlineAnalytics(log);
    // The attributes are a flat list of names and values in turn, so these two become one entry,
    // Stage with the value 7.
    offlineAttribution.Event("Try", {AttributeValue(std::string("Stage")), AttributeValue(int64_t(7))});
    offlineAnalytics.LogEvent("Clear", {{"Stage", std::string("Stage 007")}, {"value", 0.5}, {"n", int64_t(3)}});
    offlineAttribution.Initialize("placeholder-api-key", "00000000000000000000000000000000");
    log.Flush();
    auto lines = ReadLines(dir / "events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["sdk"], "attribution");
    EXPECT_EQ(lines[0]["event"], "Try");
    EXPECT_EQ(lines[0]["attributes"]["Stage"], 7);
    EXPECT_EQ(lines[1]["parameters"]["Stage"], "Stage 007");
    EXPECT_EQ(lines[1]["parameters"]["value"], 0.5);
    EXPECT_EQ(lines[1]["parameters"]["n"], 3);
    EXPECT_EQ(lines[2].dump().find("placeholder"), std::string::npos) << "credentials are not written";
}

TEST_F(Offline, TheStandInsStartTheirThreadsOnFirstNeedAndAnswerFromThem) {
    EventLog log(dir / "lazy" / "events.jsonl");
    OfflineAnalytics offlineAnalytics(log, 0.01);
    DelayedWorker worker;
    EXPECT_FALSE(log.started());
    EXPECT_FALSE(worker.started());
    log.Flush(); // nothing queued: nothing to wait for
    EXPECT_FALSE(std::filesystem::exists(dir / "lazy")) << "the log's folder waits for its first line";

    // A delayed action still runs after its delay on the worker's own thread.
    std::atomic<bool> ran{false};
    std::atomic<std::thread::id> answeredOn{};
    // Taken before the action is queued, so the measured time cannot come out shorter than the
    // delay.
    const auto asked = std::chrono::steady_clock::now();
    worker.After(0.02, [&] {
        // Stored before ran is set, so the id is in place once the test sees the flag.
        answeredOn = std::this_thread::get_id();
        ran = true;
    });
    EXPECT_TRUE(worker.started());
    ASSERT_TRUE(WallUntil([&] { return ran.load(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(20));
    EXPECT_NE(answeredOn.load(), std::this_thread::get_id());

    std::atomic<bool> ready{false};
    offlineAnalytics.CheckAndFixDependenciesAsync([&](DependencyStatus status) { ready = status == DependencyStatus::Available; });
    ASSERT_TRUE(WallUntil([&] { return ready.load(); }));

    offlineAnalytics.LogAppOpen();
    EXPECT_TRUE(log.started());
    log.Flush();
    const auto lines = ReadLines(dir / "lazy" / "events.jsonl");
    // Exactly one line: the dependency check above writes nothing to the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "app_open");
}

TEST_F(Offline, TheEventLogStaysBounded) {
    {
        EventLog::Limits limits;
        limits.maxQueued = 4;
        limits.maxFileBytes = 200;
        EventLog log(dir / "bounded.jsonl", limits);
        auto line = [](int i) { return EventRecord("test", "line").Add("i", int64_t(i)).Add("pad", "................................"); };
        // Appends in a burst without flushing, to outrun the writer and overfill the four-place
        // queue.
        for (int i = 0; i < 200; ++i) log.Append(line(i));
        log.Flush();
        // Flushing after each line keeps the queue from filling, so these lines do reach the file.
        // Their padding alone is 20 times 32, or 640 bytes, well over the 200-byte limit, which
        // forces the move to the .1 file.
        for (int i = 0; i < 20; ++i) {
            log.Append(line(i));
            log.Flush();
        }
        EXPECT_GT(log.dropped(), 0u) << "a full queue drops";
    }
    // The log has been destroyed by now. The bound is twice the limit, which leaves room for a
    // line that crosses it.
    EXPECT_LE(std::filesystem::file_size(dir / "bounded.jsonl"), 400u);
    EXPECT_TRUE(std::filesystem::exists(dir / "bounded.jsonl.1"));
}

} // namespace
} // namespace halcyra::testing
