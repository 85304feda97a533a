#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "kit/services/RecordingServices.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "tests/support/GameFixture.h"

using namespace Trellan;

namespace {

// Records the order in which level signals arrive.
struct SignalLog {
    std::vector<std::string> seen;
    void Watch(engine::di::SignalBus& bus) {
        bus.Subscribe<OnLevelStartedSignal>([this] { seen.push_back("started"); });
        bus.Subscribe<OnLevelCompletedSignal>([this] { seen.push_back("completed"); });
        bus.Subscribe<OnLevelFailedSignal>([this] { seen.push_back("failed"); });
        bus.Subscribe<GamePausedSignal>([this] { seen.push_back("paused"); });
        bus.Subscribe<GameUnPausedSignal>([this] { seen.push_back("unpaused"); });
        bus.Subscribe<OnCalendarGameEndedSignal>([this] { seen.push_back("calendarEnded"); });
        bus.Subscribe<OnCalendarLevelCompletedSignal>([this] { seen.push_back("calendarLevelCompleted"); });
        bus.Subscribe<OnCalendarGameCompletedSignal>([this] { seen.push_back("calendarGameCompleted"); });
    }
};

class GameFlow : public testutil::GameFixture {
protected:
    virtual void BeforeStart() {}
    void SetUp() override {
        GameFixture::SetUp();
        BeforeStart();
        StartInGameScene();
        log.Watch(Bus());
    }
    GameManager& gm() { return Project<GameManager>(); }
    void Tap() { Bus().Fire<OnButtonStartClickedSignal>(); }
    SignalLog log;
};

} // namespace

TEST_F(GameFlow, CompletionIsAnnouncedOnTheNextFrameNotInsideTheCall) {
    Tap();
    EXPECT_EQ(gm().GetState(), GameState::Game);
    log.seen.clear();
    gm().GameCompleted(0);
    EXPECT_EQ(gm().GetState(), GameState::End);
    EXPECT_TRUE(log.seen.empty());
    Frames(1);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"completed"}));
    Frames(5);
    EXPECT_EQ(log.seen.size(), 1u);
}

TEST_F(GameFlow, AnnouncementsAreDroppedWhenTheStateMovedOn) {
    struct Case {
        const char* name;
        std::function<void(GameManager&, engine::di::SignalBus&)> act;
        std::vector<std::string> expected;
        GameState finalState;
    };
    const std::vector<Case> cases = {
        {"completed then next level", [](GameManager& g, auto& bus) { g.GameCompleted(0); bus.template Fire<OnNextLevelButtonClickedSignal>(); }, {}, GameState::Start},
        {"paused then completed", [](GameManager& g, auto&) { g.GamePaused(0); g.GameCompleted(0); }, {"completed"}, GameState::End},
        {"failed", [](GameManager& g, auto&) { g.GameFailed(0); }, {"failed"}, GameState::End},
        {"paused then unpaused", [](GameManager& g, auto&) { g.GamePaused(0); g.GameUnPause(); }, {"unpaused"}, GameState::Game},
        {"paused then failed", [](GameManager& g, auto&) { g.GamePaused(0); g.GameFailed(0); }, {"paused"}, GameState::Pause},
        {"delay of one second", [](GameManager& g, auto&) { g.GameCompleted(1.f); }, {}, GameState::End},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tap();
        log.seen.clear();
        c.act(gm(), Bus());
        Frames(2);
        EXPECT_EQ(log.seen, c.expected);
        EXPECT_EQ(gm().GetState(), c.finalState);
        Frames(120);
        Bus().Fire<OnNextLevelButtonClickedSignal>();
        Frames(1);
    }
}

TEST_F(GameFlow, RequestsTheStateDoesNotAllowAreIgnored) {
    // In Start: completion, failure and pause do nothing.
    gm().GameCompleted(0);
    gm().GameFailed(0);
    gm().GamePaused(0);
    EXPECT_EQ(gm().GetState(), GameState::Start);
    // In End and CalendarEnd: completion does nothing.
    Tap();
    gm().CalendarGameCompleted(0);
    EXPECT_EQ(gm().GetState(), GameState::CalendarEnd);
    gm().GameCompleted(0);
    EXPECT_EQ(gm().GetState(), GameState::CalendarEnd);
    Frames(1);
    // In Pause: failure and pause do nothing; completion does.
    Tap();
    gm().GamePaused(0);
    gm().GameFailed(0);
    gm().GamePaused(0);
    EXPECT_EQ(gm().GetState(), GameState::Pause);
}

TEST_F(GameFlow, CalendarEndFiresEndedAtOnceThenLevelThenGameCompleted) {
    Tap();
    log.seen.clear();
    gm().CalendarGameCompleted(0);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"calendarEnded"}));
    Frames(1);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"calendarEnded", "calendarLevelCompleted", "calendarGameCompleted"}));
}

TEST_F(GameFlow, UnpauseFromStartAndASecondTapBothAnnounce) {
    gm().GameUnPause();
    EXPECT_EQ(gm().GetState(), GameState::Game);
    Tap();
    Tap();
    EXPECT_EQ(log.seen, (std::vector<std::string>{"unpaused", "started", "started"}));
}

// The listener's requests, seen through a recording facade bound in place of the game's.
class GameFlowFromLevelSeven : public GameFlow {
    struct RecordingAds : engine::di::Installer {
        void InstallBindings(engine::di::Container& c, engine::di::SignalBus&) override {
            c.BindFactory<IAdvertisement>([](engine::di::Container&) { return std::make_unique<RecordingAdvertisement>(); });
        }
    } recordingAds;
    void BeforeStart() override {
        SaveManager(dir / "save.db").Save(SaveKeys::EndlessLevel, 7);
        app->AddProjectInstaller(recordingAds);
    }
};

TEST_F(GameFlowFromLevelSeven, ListenersReportTheSavedLevelsPlayedAndAskForAds) {
    auto& analytics = static_cast<RecordingAnalytics&>(Project<IAnalytics>());
    auto& ads = static_cast<RecordingAdvertisement&>(Project<IAdvertisement>());
    Tap();
    gm().GameCompleted(0);
    Frames(1);
    Bus().Fire<OnNextLevelButtonClickedSignal>();
    Tap();
    gm().GameFailed(0);
    Frames(1);
    EXPECT_EQ(analytics.calls, (std::vector<std::string>{"LevelStarted:7", "LevelCompleted:7", "LevelStarted:8", "LevelFailed:8"}));
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowBanner", "ShowBanner", "ShowInterstitial:level_failed"}));
}

TEST_F(GameFlow, ProjectServicesHearTheStartTapBeforeSceneSubscribers) {
    // A scene-side hearer of the tap sees the run already started and announced.
    GameState seenState = GameState::Start;
    std::vector<std::string> order;
    auto& sceneBus = app->sceneContext()->Bus();
    sceneBus.Subscribe<OnButtonStartClickedSignal>([&] {
        seenState = gm().GetState();
        order.push_back("scene heard tap");
    });
    Bus().Subscribe<OnLevelStartedSignal>([&] { order.push_back("level started"); });
    Tap();
    EXPECT_EQ(seenState, GameState::Game);
    EXPECT_EQ(order, (std::vector<std::string>{"level started", "scene heard tap"}));
}

TEST_F(GameFlow, SignalsNobodyHearsAndTheTwiceDeclaredIdleSignal) {
    engine::LogCapture errors(engine::LogLevel::Error);
    Bus().Fire<OnButtonSettingsClickedSignal>();
    Bus().Fire(OnRateUsStartClickedSignal{3});
    int idle = 0;
    Bus().Subscribe<OnPlayerIdleStateSignal>([&] { ++idle; });
    Bus().Fire<OnPlayerIdleStateSignal>();
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(errors.Lines().size(), 0u);
    EXPECT_EQ(gm().GetState(), GameState::Start);
}

TEST(GameComposition, ProjectServicesExistBeforeTheFirstSceneInitialiseStep) {
    testutil::TempDir dir;
    engine::Paths::SetDataDir(dir.Path());
    engine::PlayerPrefs::Open(dir / "prefs.db");
    {
        struct Probe : engine::di::IInitializable {
            bool sawProject = false;
            engine::di::Container* c = nullptr;
            void Construct(engine::di::Container& k) { c = &k; }
            void Initialize() override {
                sawProject = c->TryResolve<GameManager>() && c->TryResolve<SaveManager>() &&
                             c->TryResolve<IAdvertisement>() && c->TryResolve<IAnalytics>();
            }
        };
        static bool probed = false;
        struct ProbeInstaller : engine::di::Installer {
            void InstallBindings(engine::di::Container& c, engine::di::SignalBus&) override {
                c.BindInterfacesAndSelfTo<Probe>().NonLazy();
            }
        };
        engine::Runtime rt;
        GameApp app(rt);
        app.AddSceneInstallerHook([](engine::di::SceneContext& ctx) { ctx.AddInstaller<ProbeInstaller>(); });
        app.Start();
        rt.RunFrames(240); // the loading screen shows for at least a second
        ASSERT_NE(app.sceneContext(), nullptr) << "the loading scene hands over to the game scene";
        probed = app.sceneContext()->GetContainer().Resolve<Probe>().sawProject;
        EXPECT_TRUE(probed);
        EXPECT_EQ(rt.activeScene()->name(), "Game");
    }
    engine::PlayerPrefs::Close();
}
