/*
 * Checks how Halcyra starts up, passes work to the main thread, logs and finds its settings. The
 * fixture tests share one path: settings are edited first where a test needs other values,
 * Attach() brings the code into the scene, Seconds() or Frames() moves the runtime on, and the
 * mediation, attribution and social objects are then asked which calls reached them. Work queued
 * from a callback or another thread shows its effect only after a further frame has drained the
 * dispatcher's queue. Settings and resources sit in process-wide caches, so tests that replace
 * them reset the caches around their lookups.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "halcyra/AdsManager.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/MainThreadDispatcher.h"
#include "halcyra/Privacy.h"
#include "tests/halcyra/HalcyraFixture.h"

namespace halcyra::testing {
namespace {

using StartUp = HalcyraFixture;

TEST_F(StartUp, StartsAfterTheDelayOfScaledTimeAndRaisesInitializedOnce) {
    int raised = 0;
    Halcyra::OnHalcyraInitialized.Add([&] { ++raised; });
    Attach();
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::NotInitialized);
    // Brackets the delay instead of hitting it exactly: at 1.4 s nothing may have started, and 0.2
    // s later, at 1.6 s, the start must have happened.
    Seconds(1.4f);
    EXPECT_FALSE(mediation.Has("InitializeSdk:is-unit,rv-unit,bn-unit"));
    Seconds(0.2f);
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::Initializing);
    EXPECT_TRUE(mediation.Has("SetSdkKey"));
    EXPECT_TRUE(mediation.Has("InitializeSdk:is-unit,rv-unit,bn-unit"));

    engine::LogCapture log;
    mediation.BecomeReady();
    EXPECT_EQ(raised, 0) << "the post-start runs in the next drain on the main thread";
    Frames(1);
    EXPECT_TRUE(Halcyra::isInitialized());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Privacy::CCPA_STRING, "1YYN");
    EXPECT_TRUE(social.Has("SetDataProcessingOptions:LDU:0:0"));
    EXPECT_TRUE(social.Has("ActivateApp"));
    EXPECT_TRUE(attribution.Has("Initialize"));
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] \n================== Halcyra 3.2.3 ==================\n    Log Level: Debug\n"
                             "    Test Mode: False\n========================================================\n"));
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Privacy string: 1YYN"));
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] Preparing Ads Manager"));
    // A later subscriber is never called; the event was emptied.
    Halcyra::OnHalcyraInitialized.Add([&] { ++raised; });
    // A second ready report must not raise the event again. raised stays at 1, and the subscriber
    // added just above is still waiting in the list, which is why Count() is 1 and not 0.
    mediation.BecomeReady();
    Frames(2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Halcyra::OnHalcyraInitialized.Count(), 1u);
}

TEST_F(StartUp, AZeroTimeScaleHoldsTheStart) {
    Attach();
    runtime->time().timeScale = 0;
    // Three seconds are far longer than the delay, so the status can only stay unchanged if the
    // wait counts scaled time.
    Seconds(3);
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::NotInitialized);
    runtime->time().timeScale = 1;
    // 1.6 s covers the whole delay again, so the check does not depend on how much of it was
    // counted before the stop.
    Seconds(1.6f);
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::Initializing);
}

TEST_F(StartUp, ManualStartOnlyWhenLaunchStartIsOff) {
    settings.initializeOnLaunch = false;
    Attach();
    Seconds(3);
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::NotInitialized);
    engine::LogCapture log;
    Halcyra::Initialize();
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::Initializing);
    // This call arrives while the first is still Initializing. It must only warn: the single
    // SetSdkKey below shows that the mediation was not set up twice.
    Halcyra::Initialize();
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] Halcyra is already initialized or initializing!"));
    EXPECT_EQ(mediation.Count("SetSdkKey"), 1);
}

TEST_F(StartUp, ManualStartWarnsWhenLaunchStartIsOn) {
    Attach();
    engine::LogCapture log;
    Halcyra::Initialize();
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] initializeOnLaunch is true. Please do not call Initialize() manually."));
    EXPECT_EQ(Halcyra::initializationStatus, InitializationStatus::NotInitialized);
    // The refused manual call must neither start anything early nor cancel the automatic start,
    // which still comes after its delay and sets the key once.
    Seconds(1.6f);
    EXPECT_EQ(mediation.Count("SetSdkKey"), 1);
}

TEST_F(StartUp, TheMediationReadyCallbackFromAWorkerThreadIsFinishedOnTheMainThread) {
    Attach();
    Seconds(1.6f);
    std::thread worker([&] { mediation.BecomeReady(); });
    // Joining first means the callback has already returned when the state is read. A false
    // isInitialized() then proves that the rest waits for a main-thread frame, not that the worker
    // was slow.
    worker.join();
    EXPECT_FALSE(Halcyra::isInitialized());
    Frames(1);
    EXPECT_TRUE(Halcyra::isInitialized());
    EXPECT_TRUE(mediation.Has("SetDoNotSell:true"));
    EXPECT_TRUE(mediation.Has("SetHasUserConsent:false"));
}

TEST_F(StartUp, SessionEventsGoStraightToAttributionWhateverTheState) {
    Attach();
    // No time has passed since Attach(), so the start has not run yet. The whole call list is
    // compared, which also shows that attribution received nothing besides these three events.
    Halcyra::OnApplicationPause(true);
    Halcyra::OnApplicationPause(false);
    Halcyra::OnApplicationQuit();
    EXPECT_EQ(attribution.Calls(), (std::vector<std::string>{"Event:Session_Pause", "Event:Session_Resune", "Event:Session_End"}));
}

TEST_F(StartUp, UserIdIsStoredAndPassedOnUnlessEmpty) {
    Attach();
    engine::LogCapture log;
    // The empty id has to be refused before anything is written, otherwise an id stored earlier
    // would be replaced by nothing.
    Halcyra::SetUserId("");
    EXPECT_TRUE(log.Contains("[HALCYRA][WARN] User ID is null or empty!"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("HalcyraUserId"));
    Halcyra::SetUserId("player-1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("HalcyraUserId"), "player-1");
    EXPECT_TRUE(mediation.Has("SetUserId:player-1"));
    EXPECT_TRUE(attribution.Has("SetCustomUserId:player-1"));
    EXPECT_TRUE(log.Contains("[HALCYRA][INFO] User ID is set to player-1"));
}

TEST_F(StartUp, TheDispatcherIsMadeOnTheMainThreadAtTheFirstSceneLoad) {
    EXPECT_FALSE(MainThreadDispatcher::HasInstance());
    Attach();
    ASSERT_TRUE(MainThreadDispatcher::HasInstance());
    EXPECT_EQ(MainThreadDispatcher::Instance().gameObject().name(), "TavishMainThreadDispatcher");
}

// ---- logger -----------------------------------------------------------------

TEST_F(StartUp, LoggerLevelsAndPrefixes) {
    struct Case { LogLevel level; int lines; };
    // Each level lets through its own messages and those of the more severe levels: Warning gives
    // the error and the warning, so 2 lines, and None gives 0.
    for (Case c : {Case{LogLevel::None, 0}, Case{LogLevel::Error, 1}, Case{LogLevel::Warning, 2},
                   Case{LogLevel::Info, 3}, Case{LogLevel::Debug, 4}}) {
        settings.logLevel = c.level;
        HalcyraSettings::UseForTests(settings);
        // Made anew on each pass, so the count holds the lines of this level alone.
        engine::LogCapture log;
        HalcyraLogger::Error("e");
        HalcyraLogger::Warn("w");
        HalcyraLogger::Info("i");
        HalcyraLogger::Debug("d");
        EXPECT_EQ(int(log.Lines().size()), c.lines) << LogLevelName(c.level);
        // Only the Debug level yields all four lines, so the indexes 0 to 3 are valid only here.
        // The debug message carries the INFO tag, like the info message before it.
        if (c.lines == 4) {
            EXPECT_EQ(log.Lines()[0].text, "[HALCYRA][ERROR] e");
            EXPECT_EQ(log.Lines()[1].text, "[HALCYRA][WARN] w");
            EXPECT_EQ(log.Lines()[2].text, "[HALCYRA][INFO] i");
            EXPECT_EQ(log.Lines()[3].text, "[HALCYRA][INFO] d");
        }
    }
}

TEST_F(StartUp, MissingSettingsAreReportedOnceWithoutTheLogger) {
    engine::LogCapture log;
    // Drops the settings already in use, so that the next Instance() has to search the resources.
    HalcyraSettings::ResetCache();
    auto empty = dir / "resources";
    std::filesystem::create_directories(empty);
    engine::Resources::SetRoot(empty);
    EXPECT_EQ(HalcyraSettings::Instance(), nullptr);
    // The second lookup is there for the error count below: a failed search is remembered, so
    // asking again returns null without a second error.
    EXPECT_EQ(HalcyraSettings::Instance(), nullptr);
    engine::Resources::SetRoot({});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("NOT found, search all"));
    EXPECT_TRUE(log.Contains("Found 0 or multiple HalcyraSettingss in Resources folder. There should only be one."));
}

// A resources root with an index is searched through it and never listed (the
// phone's assets cannot be): a file on disk the index does not name is not seen.
TEST_F(StartUp, SettingsAreFoundThroughTheResourcesIndex) {
    // The files on disk are the same in each case and only the index differs. With the expected
    // folder listed, its file wins with 2.5 although another is listed too. With only one file
    // elsewhere, the full search finds it and gives 4. With two elsewhere the choice is ambiguous
    // and the result is null.
    const struct {
        const char* name;
        const char* index; // the index's lines
        float delay;       // read from the one found, or negative when none is used
        bool searchedAll;
    } cases[] = {
        {"in its folder", "HalcyraSettings/HalcyraSettings.json\nother/HalcyraSettings.json\n", 2.5f, false},
        {"elsewhere alone", "other/HalcyraSettings.json\n", 4.f, true},
        {"elsewhere twice", "other/HalcyraSettings.json\nmore/HalcyraSettings.json\n", -1.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir root;
        auto write = [&](const char* file, const std::string& text) {
            std::filesystem::create_directories((root / file).parent_path());
            std::ofstream(root / file) << text;
        };
        write("index.txt", c.index);
        write("HalcyraSettings/HalcyraSettings.json", R"({"initializationDelay": 2.5})");
        // Lies beside the expected file but is in no index. Its delay of 9 would show up if the
        // folder itself were listed.
        write("HalcyraSettings/Unlisted.json", R"({"initializationDelay": 9})");
        write("other/HalcyraSettings.json", R"({"initializationDelay": 4})");
        write("more/HalcyraSettings.json", R"({"initializationDelay": 5})");
        engine::Resources::SetRoot(root.Path());
        // Both caches have to go after the root changes, or the answer of an earlier case could be
        // returned for this one.
        engine::Resources::ClearCache();
        HalcyraSettings::ResetCache();
        engine::LogCapture log;
        const HalcyraSettings* s = HalcyraSettings::Instance();
        // A negative delay marks the case in which no settings may be returned.
        if (c.delay < 0) {
            EXPECT_EQ(s, nullptr);
            EXPECT_TRUE(log.Contains("Found 0 or multiple HalcyraSettingss in Resources folder."));
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_FLOAT_EQ(s->initializationDelay, c.delay);
        }
        EXPECT_EQ(log.Contains("NOT found, search all"), c.searchedAll);
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        HalcyraSettings::ResetCache();
    }
}

// ---- dispatcher -------------------------------------------------------------

TEST_F(StartUp, DispatcherRunsWorkerActionsOnTheMainThreadInOrder) {
    Attach();
    std::vector<int> seen;
    std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread worker([&] {
        // The action takes i by value because it runs after the loop has ended. The other captures
        // are references to locals that outlive the frame in which the queue is drained.
        for (int i = 0; i < 100; ++i)
            MainThreadDispatcher::Enqueue([&, i] {
                seen.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            });
    });
    // With the worker finished before the frame, all 100 actions are queued and a single drain
    // must run them. seen needs no lock, since the actions run on the main thread.
    worker.join();
    Frames(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[size_t(i)], i);
    EXPECT_TRUE(allOnMain);
}

TEST_F(StartUp, DispatcherDrainRunsNestedActionsAndStopsAtAFailure) {
    Attach();
    std::vector<std::string> seen;
    MainThreadDispatcher::Enqueue([&] {
        seen.push_back("outer");
        MainThreadDispatcher::Enqueue([&] { seen.push_back("nested"); });
    });
    MainThreadDispatcher::Enqueue([&] { throw std::runtime_error("boom"); });
    MainThreadDispatcher::Enqueue([&] { seen.push_back("after"); });
    // While outer runs, it queues nested behind the two actions already waiting: boom, after,
    // nested. The throw removes boom and ends this drain, so the next frame continues with after
    // and then nested.
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer"})) << "the failure ends the drain";
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "after", "nested"}));
}

TEST_F(StartUp, ASecondDispatcherRemovesItselfAndTheFirstKeepsTheQueue) {
    Attach();
    MainThreadDispatcher* first = &MainThreadDispatcher::Instance();
    engine::GameObject* extra = runtime->activeScene()->CreateObject("Extra");
    extra->AddComponent<MainThreadDispatcher>();
    int ran = 0;
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    // Gives the extra component time to remove itself. The action must run exactly once: 0 would
    // mean the queue was lost with the extra dispatcher, 2 that both had run it.
    Frames(2);
    EXPECT_EQ(&MainThreadDispatcher::Instance(), first);
    EXPECT_EQ(ran, 1);
}

TEST_F(StartUp, ConcurrentWorkersAndADrainingMainThread) {
    Attach();
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    // A plain int is enough because only queued actions change it, on the main thread. queued is
    // raised by four workers at once and must be atomic.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            while (!stop.load()) {
                MainThreadDispatcher::Enqueue([&] { ++ran; });
                // fetch_add returns the value before the addition, so a worker leaves once it sees
                // 2001 or more. Each of the four may pass that mark once, which limits the total
                // to 2005. The action is queued before it is counted, also on the last pass.
                if (queued.fetch_add(1) > 2000) break;
            }
        });
    for (int i = 0; i < 30; ++i) Frames(1);
    stop = true;
    for (auto& w : workers) w.join();
    // The order matters: stop, join, then one more frame. Only after the joins is the queue
    // complete, and this frame runs what was added since the last drain, without which ran could
    // fall short of queued.
    Frames(1);
    EXPECT_EQ(ran, queued.load());
}

} // namespace
} // namespace halcyra::testing

namespace halcyra::testing {
namespace {

TEST(HalcyraSettingsAsset, TheShippedAssetsReadWithPlaceholders) {
    // This test has no fixture and reads the assets themselves, so settings left in the caches by
    // another test must not answer for them.
    HalcyraSettings::ResetCache();
    HalcyraBuildSettings::ResetCache();
    HalcyraSettings* s = HalcyraSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->initializeOnLaunch);
    EXPECT_FLOAT_EQ(s->initializationDelay, 1.5f);
    EXPECT_EQ(s->adSettings.adInitializationOrder, AdInitializationOrder::Banner_Inter_Reward);
    EXPECT_FALSE(s->adSettings.AOS_RV_AdUnitID.empty());
    EXPECT_TRUE(HalcyraBuildSettings::Get().appSettingsBaseAddress.empty()) << "no download unless configured";
    // rfind with position 0 can match only at the very start, so a result of 0 means that the key
    // begins with this word.
    EXPECT_EQ(HalcyraBuildSettings::Get().mediationSdkKey.rfind("placeholder", 0), 0u);
    HalcyraSettings::ResetCache();
    HalcyraBuildSettings::ResetCache();
}

} // namespace
} // namespace halcyra::testing
