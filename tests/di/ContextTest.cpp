#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/di/Context.h"
#include "kit/shell/Signals.h"

using engine::LogCapture;
using engine::LogLevel;
using namespace engine::di;
using namespace Trellan;

namespace context_test {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// A project service shaped like the game manager: subscribes in Initialize and
// fires the level start from inside the start tap's delivery.
struct Flow : IInitializable, IDisposable {
    void Construct(SignalBus& b) { bus = &b; }
    void Initialize() override {
        Events().push_back("Flow.Initialize");
        bus->Subscribe<OnButtonStartClickedSignal>(this, &Flow::OnStart);
    }
    void Dispose() override { bus->Unsubscribe<OnButtonStartClickedSignal>(this, &Flow::OnStart); }
    void OnStart() {
        Events().push_back("Flow.OnStart");
        bus->Fire<OnLevelStartedSignal>();
    }
    SignalBus* bus = nullptr;
};

// Hears the level start; a project service made after Flow.
struct Tracker : IInitializable {
    using Inject = Deps<SignalBus, Flow>;
    Tracker(SignalBus& b, Flow&) : bus(&b) { Events().push_back("Tracker()"); }
    void Initialize() override {
        Events().push_back("Tracker.Initialize");
        bus->Subscribe<OnLevelStartedSignal>([] { Events().push_back("Tracker.OnLevelStarted"); });
    }
    SignalBus* bus;
};

// A scene service shaped like the UI manager: subscribes to the start tap later.
struct Panels : IInitializable, IDisposable {
    void Construct(SignalBus& b, Flow& f) {
        bus = &b;
        flowReady = f.bus != nullptr;
    }
    void Initialize() override {
        Events().push_back("Panels.Initialize");
        bus->Subscribe<OnButtonStartClickedSignal>(this, &Panels::OnStart);
    }
    void Dispose() override {
        Events().push_back("Panels.Dispose");
        bus->Unsubscribe<OnButtonStartClickedSignal>(this, &Panels::OnStart);
    }
    void OnStart() { Events().push_back("Panels.OnStart"); }
    SignalBus* bus = nullptr;
    bool flowReady = false;
};

struct ProjectInstaller : Installer {
    void InstallBindings(Container& c, SignalBus& bus) override {
        Events().push_back("ProjectInstaller");
        DeclareProjectSignals(bus);
        c.BindInterfacesAndSelfTo<Flow>().NonLazy();
        c.BindInterfacesAndSelfTo<Tracker>().NonLazy();
    }
};

struct AudioHolder;

struct SceneInstaller : Installer {
    explicit SceneInstaller(AudioHolder& a) : audio(&a) {}
    void InstallBindings(Container& c, SignalBus& bus) override;
    AudioHolder* audio;
};

struct RunnerInstaller : Installer {
    void InstallBindings(Container&, SignalBus& bus) override {
        Events().push_back("RunnerInstaller");
        DeclareRunnerSignals(bus);
    }
};

// A process-wide holder: injected with scene services, not a scene object.
struct AudioHolder {
    void Construct(Panels& p, Flow& f, SignalBus& b) {
        panels = &p;
        flow = &f;
        b.Subscribe<OnButtonSoundClickedSignal>([this] { ++toggles; });
    }
    Panels* panels = nullptr;
    Flow* flow = nullptr;
    int toggles = 0;
};

void SceneInstaller::InstallBindings(Container& c, SignalBus& bus) {
    Events().push_back("SceneInstaller");
    DeclareLevelLoadingSignals(bus);
    c.BindInterfacesAndSelfTo<Panels>().NonLazy();
    c.QueueForInjection(*audio);
}

// A scene object: subscribes itself and unsubscribes when destroyed.
struct Hud {
    void OnStart() { Events().push_back("Hud.OnStart"); }
};

struct ContextTest : ::testing::Test {
    void SetUp() override { Events().clear(); }
};

} // namespace context_test
using namespace context_test;

TEST_F(ContextTest, ProjectThenSceneCompositionAndTheStartTapOrder) {
    ProjectContext project;
    project.AddInstaller<ProjectInstaller>();
    project.Start();
    EXPECT_EQ(Events(), (std::vector<std::string>{"ProjectInstaller", "Tracker()", "Flow.Initialize",
                                                  "Tracker.Initialize"}));

    AudioHolder audio;
    SceneInstaller sceneInstaller(audio);
    {
        SceneContext scene(project);
        scene.AddInstaller(sceneInstaller);
        scene.AddInstaller<RunnerInstaller>();
        scene.Install();
        EXPECT_EQ(audio.panels, nullptr) << "queued objects wait for the eager services";
        scene.ResolveEagerAndInject();
        EXPECT_EQ(audio.flow, &project.GetContainer().Resolve<Flow>());
        ASSERT_NE(audio.panels, nullptr);
        EXPECT_TRUE(audio.panels->flowReady) << "project services exist before the scene is composed";
        scene.Initialize();

        Events().clear();
        scene.Bus().Fire<OnButtonStartClickedSignal>();
        // The project subscribed first, and the level start it fires is delivered
        // in full before the scene's panels hear the tap.
        EXPECT_EQ(Events(), (std::vector<std::string>{"Flow.OnStart", "Tracker.OnLevelStarted", "Panels.OnStart"}));

        project.Bus().Fire<OnButtonSoundClickedSignal>();
        EXPECT_EQ(audio.toggles, 1);

        // Unloading: services dispose first, then the scene's objects are
        // destroyed and still find their subscriptions to remove.
        Hud hud;
        scene.Bus().Subscribe<OnButtonStartClickedSignal>(&hud, &Hud::OnStart);
        Events().clear();
        scene.Dispose();
        EXPECT_EQ(Events(), (std::vector<std::string>{"Panels.Dispose"}));
        LogCapture errors(LogLevel::Error);
        scene.Bus().Unsubscribe<OnButtonStartClickedSignal>(&hud, &Hud::OnStart);
        EXPECT_TRUE(errors.Lines().empty());
    } // the context goes: the holder's forgotten subscription goes with it

    Events().clear();
    project.Bus().Fire<OnButtonStartClickedSignal>();
    project.Bus().Fire<OnButtonSoundClickedSignal>();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Flow.OnStart", "Tracker.OnLevelStarted"}));
    EXPECT_EQ(audio.toggles, 1);
}

TEST(SignalVocabularyTest, TheThreeTablesDeclareEverySignalOnce) {
    SignalBus bus;
    DeclareProjectSignals(bus);
    DeclareLevelLoadingSignals(bus);
    DeclareRunnerSignals(bus);

    // Declared twice by the runner list, delivered once.
    int idle = 0;
    bus.Subscribe<OnPlayerIdleStateSignal>([&] { ++idle; });
    bus.Fire<OnPlayerIdleStateSignal>();
    EXPECT_EQ(idle, 1);

    LogCapture capture(LogLevel::Warning);
    // Declared with nobody listening: nothing happens, nothing is logged.
    bus.Fire<OnButtonSettingsClickedSignal>();
    bus.Fire(OnRateUsStartClickedSignal{3});
    bus.Fire<LevelLoadedStartedSignal>();
    bus.Fire(OnGoldActivateSignal{true});
    EXPECT_TRUE(capture.Lines().empty());

    // Payloads arrive as fired.
    OnCurrencyChangedSignal seen;
    bus.Subscribe<OnCurrencyChangedSignal>([&](const OnCurrencyChangedSignal& s) { seen = s; });
    bus.Fire(OnCurrencyChangedSignal{CurrencyType::Money, -25.f, 75.f});
    EXPECT_EQ(seen.Type, CurrencyType::Money);
    EXPECT_FLOAT_EQ(seen.Value, -25.f);
    EXPECT_FLOAT_EQ(seen.Total, 75.f);

    // The audio-state signal belongs to no list.
    EXPECT_FALSE(bus.IsDeclared<AudioStateChangedSignal>());
}

TEST(SignalVocabularyTest, PetTypesCoverByBits) {
    constexpr PetTypes pair = PetTypes::LR01 | PetTypes::SP3;
    EXPECT_TRUE(Covers(pair, PetTypes::LR01));
    EXPECT_TRUE(Covers(pair, PetTypes::SP3));
    EXPECT_TRUE(Covers(pair, PetTypes::None));
    EXPECT_FALSE(Covers(PetTypes::LR01, pair));
    EXPECT_FALSE(Covers(pair, PetTypes::LR02));
}
