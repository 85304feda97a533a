/*
 * Composes the game over the engine runtime: project services first, then a fresh set of scene
 * services whenever the game scene loads. The constructor registers the build list, Start runs the
 * project installers and loads a scene, and the runtime then calls back into the scene's build
 * function. For the game scene that function creates the objects and leaves a composer behind,
 * which installs the scene's bindings and injects them. The developer tools outlive scenes, so the
 * composer connects them at composition and clears them at disposal. Teardown runs the other way,
 * with the scene gone before the project services it uses.
 */
#include "app/GameApp.h"

#include "app/GameInstallers.h"
#include "app/UpdateOrder.h"
#include "engine/core/Log.h"
#include "engine/debug/DebugOptions.h"
#include "engine/debug/DebugPanel.h"
#include "engine/scene/Renderers.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/GameDebugOptions.h"
#include "game/devtools/SRDependencyManager.h"
#include "game/meta/Upgrades.h"
#include "kit/devtools/DevelopmentPanel.h"
#include "game/meta/pass/PassUi.h"
#include "kit/devtools/LogSender.h"
#include "kit/devtools/Slack.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/gun/GunHandsTemplate.h"
#include "game/world/Road.h"
#include "kit/shell/Installers.h"
#include "kit/shell/LoadingScreen.h"
#include "kit/ui/MainCanvas.h"
#include "kit/ui/UIPanel.h"

namespace Trellan {

// Runs the game scene's installers around the scene's construction.
class GameSceneComposer final : public engine::ISceneComposer {
public:
    // The scene context is created on top of the project context, so the app has to be alive for
    // as long as this composer is.
    explicit GameSceneComposer(GameApp& app) : app_(app), context_(app.project()) {}
    ~GameSceneComposer() override {
        // Clears the app's pointer only if it still names this context; a composer for a newer
        // load may already have put its own there.
        if (app_.sceneContext_ == &context_) app_.sceneContext_ = nullptr;
    }
    void Compose(engine::Scene& scene) override {
        // Published before any installer runs, so hooks and installers can already reach the
        // context through the app.
        app_.sceneContext_ = &context_;
        context_.AddInstaller<SceneInstaller>();
        context_.AddInstaller<RunnerSceneInstaller>();
        context_.AddInstaller<AudioInstaller>();
        context_.AddInstaller<LevelObjectInstaller>();
        context_.AddInstaller<DebugToolsInstaller>();
        // Hooks run after the game's installers but before Install, so what they add is part of
        // the same installation.
        for (auto& hook : app_.sceneHooks_) hook(context_);
        context_.Install();
        context_.ResolveEagerAndInject();
        // The debug dependencies belong to the app, not the scene, so they are injected by hand on
        // each composition, once the container has been filled.
        engine::di::Inject(*app_.debugDeps_, context_.GetContainer());
        app_.debugDeps_->FindInScene(scene);
    }
    engine::di::Container* Container() override { return &context_.GetContainer(); }
    void Initialize() override { context_.Initialize(); }
    void Dispose() override {
        // Cleared before the context is disposed, so the longer-lived debug tools are not left
        // holding services of a scene that is going away.
        app_.debugDeps_->Clear();
        context_.Dispose();
        if (app_.sceneContext_ == &context_) app_.sceneContext_ = nullptr;
    }

private:
    GameApp& app_;
    engine::di::SceneContext context_;
};

GameApp::GameApp(engine::Runtime& runtime) : GameApp(runtime, GameBuildList()) {}

// Declaration order matters here: debugOptions_ takes a reference to *debugDeps_, and logSender_
// one to *slack_, so the referenced object is made first in both pairs.
GameApp::GameApp(engine::Runtime& runtime, std::vector<SceneEntry> buildList)
    : runtime_(runtime),
      debugDeps_(std::make_unique<Game::SRDependencyManager>()),
      debugOptions_(std::make_unique<Game::GameDebugOptions>(runtime, *debugDeps_)),
      slack_(std::make_unique<Slack>()),
      logSender_(std::make_unique<LogSender>(*slack_, LogSender::ReportInfo{})),
      self_(std::make_shared<GameApp*>(this)) {
    ApplyUpdateOrder(runtime_);
    debugDeps_->LogSender = logSender_.get();
    slackHook_ = runtime_.AddHook(engine::Phase::Update, [this] { slack_->Poll(); });
    // The runtime keeps the build list after the app is gone; a late load then fails cleanly.
    for (SceneEntry& entry : buildList)
        runtime_.AddSceneToBuild(entry.name, [self = self_, name = entry.name,
                                              build = std::move(entry.build)](engine::Scene& scene) {
            // The lambda shares a small cell holding the app's address, not the app itself. The
            // destructor sets that cell to null, which turns a later load into a logged error
            // instead of a call into a destroyed app.
            if (*self) build(**self, scene);
            else engine::Log::Error("the scene ", name, " needs its GameApp to compose it");
        });
}

GameApp::~GameApp() {
    // The hook's lambda uses slack_ through this, so it has to leave the runtime before the
    // members are destroyed.
    runtime_.RemoveHook(slackHook_);
    // The debug options registered in Start capture or describe objects owned by the app, and the
    // registry belongs to the runtime, which outlives it; both containers are therefore taken out
    // by name.
    if (auto* registry = runtime_.FindService<engine::DebugOptionsRegistry>()) {
        registry->RemoveContainer("GameDebugOptions");
        registry->RemoveContainer("DeveloperPanel");
    }
    logSender_->Dispose();
    // Scene services hold project services: the scene goes first.
    runtime_.Shutdown();
    *self_ = nullptr;
}

void GameApp::Start(int firstScene) {
    // A second call does nothing, even if it names another scene.
    if (started_) return;
    started_ = true;
    // Services and components take their runtime like any other dependency.
    project_.GetContainer().BindInstance(runtime_);
    // Installers added from outside come before the built-in ones, so any of them has to be added
    // before Start; one added later is never run.
    for (engine::di::Installer* installer : projectInstallers_) project_.AddInstaller(*installer);
    project_.AddInstaller<ProjectSettingsInstaller>();
    project_.AddInstaller<GameSettingsInstaller>();
    project_.AddInstaller<ProjectInstaller>();
    project_.AddInstaller<MetaProjectInstaller>();
    project_.Start();
    // Follows project start-up and precedes the scene load, so the reporter is already initialised
    // when the first scene is loaded.
    logSender_->Initialize();
    runtime_.LoadScene(firstScene);
    runtime_.Service<engine::DebugOptionsRegistry>().AddContainer(debugOptions_->Describe());
    // The panel on screen, and its way to the developer canvas (a touch path to it).
    runtime_.Service<engine::DebugPanel>();
    runtime_.Service<engine::DebugOptionsRegistry>().AddContainer(
        {"DeveloperPanel", {engine::DebugOption::Button("Developer", "Developer Panel", [this] {
                                // The scene is looked up at each press because it can change
                                // between presses; with no active scene, or no panel in it, the
                                // button does nothing.
                                engine::Scene* scene = runtime_.activeScene();
                                if (auto* panel = scene ? scene->FindObjectOfType<DevelopmentPanel>(true) : nullptr)
                                    panel->OpenPanel();
                            }).Named("OpenDevelopmentPanel"),
                            engine::DebugOption::Button("Developer", "Send Logs", [this] {
                                if (!logSender_->SendLogsToSlack()) engine::Log::Info("log reporter: no line to send");
                            }).Named("SendLogsToSlack")}});
}

// The order has to match LoadingSceneIndex (0) and GameSceneIndex (1), since Start loads by index.
std::vector<SceneEntry> GameBuildList() { return {{"Loading", BuildLoadingScene}, {"Game", BuildGameScene}}; }

void BuildLoadingScene(GameApp& app, engine::Scene& scene) { BuildLoadingScreen(scene, app.project().GetContainer()); }

void BuildGameScene(GameApp& app, engine::Scene& scene) {
    scene.CreateObject("SceneContext");
    BuildMainCanvas(scene);
    Game::BuildUpgradeRow(scene);
    Game::BuildPassUi(scene);
    // The road's objects are kept because the developer tools need them further down.
    const Game::RoadObjects road = Game::BuildRoad(scene);
    Game::BuildPlayerAndCameras(scene);
    Game::BuildDevTools(scene, road);
    // Searched for after the builders above have run; a scene without a UIGame simply gets no
    // evolve bar.
    if (auto* panel = scene.FindObjectOfType<UIGame>(true))
        Game::BuildEvolveBar(scene, panel->gameObject(), Game::GunEvolveSO::Load(),
                             scene.FindObjectOfType<engine::SceneCamera>(true));
    // Handed over last, when the objects it will inject into exist. The composer itself binds
    // nothing until Compose is called.
    scene.SetComposer(std::make_unique<GameSceneComposer>(app));
}

} // namespace Trellan
