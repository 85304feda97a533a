/*
 * Builds the app's two scenes and composes the services of the game scene. Start runs the project
 * installers once and then loads a scene by its build index. The scene builders receive only the
 * scene, so they reach the app through a file-level pointer that the GameApp constructor sets.
 * BuildGameScene creates the objects first and leaves a composer on the scene, which later runs
 * the scene installers over them and publishes its context through the app until it is disposed or
 * destroyed.
 */
#include "kit/shell/GameApp.h"

#include "engine/core/Log.h"
#include "game/player/PlayerTemplate.h"
#include "game/world/Road.h"
#include "kit/shell/Installers.h"
#include "kit/shell/LoadingScreen.h"
#include "kit/ui/MainCanvas.h"

namespace Trellan {
namespace {
GameApp* g_app = nullptr;
}

// Runs the game scene's installers around the scene's construction.
class GameSceneComposer final : public engine::ISceneComposer {
public:
    explicit GameSceneComposer(GameApp& app) : app_(app), context_(app.project()) {}
    ~GameSceneComposer() override {
        // The pointer is cleared only while it still names this context, so a composer that goes
        // after a newer one has composed leaves the newer context in place.
        if (app_.sceneContext_ == &context_) app_.sceneContext_ = nullptr;
    }
    void Compose(engine::Scene&) override {
        app_.sceneContext_ = &context_;
        context_.AddInstaller<SceneInstaller>();
        context_.AddInstaller<RunnerSceneInstaller>();
        context_.AddInstaller<AudioInstaller>();
        context_.AddInstaller<LevelObjectInstaller>();
        context_.AddInstaller<DebugToolsInstaller>();
        // Hooks add installers to the context, so they have to run before Install.
        for (auto& hook : app_.sceneHooks_) hook(context_);
        context_.Install();
        context_.ResolveEagerAndInject();
    }
    engine::di::Container* Container() override { return &context_.GetContainer(); }
    void Initialize() override { context_.Initialize(); }
    void Dispose() override {
        context_.Dispose();
        if (app_.sceneContext_ == &context_) app_.sceneContext_ = nullptr;
    }

private:
    GameApp& app_;
    engine::di::SceneContext context_;
};

GameApp::GameApp(engine::Runtime& runtime) : runtime_(runtime) {
    g_app = this;
    // The order of these two calls has to match LoadingSceneIndex (0) and GameSceneIndex (1).
    runtime_.AddSceneToBuild("Loading", BuildLoadingScene);
    runtime_.AddSceneToBuild("Game", BuildGameScene);
}

GameApp::~GameApp() {
    // Scene services hold project services: the scene goes first.
    runtime_.Shutdown();
    if (g_app == this) g_app = nullptr;
}

GameApp* GameApp::Current() { return g_app; }

void GameApp::Start(int firstScene) {
    // A second call does nothing, not even load the scene it was given.
    if (started_) return;
    started_ = true;
    project_.AddInstaller<ProjectSettingsInstaller>();
    project_.AddInstaller<GameSettingsInstaller>();
    project_.AddInstaller<ProjectInstaller>();
    // The project context starts before any scene loads, because the loading scene's builder takes
    // its container.
    project_.Start();
    runtime_.LoadScene(firstScene);
}

void BuildLoadingScene(engine::Scene& scene) {
    GameApp* app = GameApp::Current();
    if (!app) {
        engine::Log::Error("the loading scene needs a GameApp for its settings");
        return;
    }
    BuildLoadingScreen(scene, app->project().GetContainer());
}

void BuildGameScene(engine::Scene& scene) {
    GameApp* app = GameApp::Current();
    if (!app) {
        engine::Log::Error("the game scene needs a GameApp to compose its services");
        return;
    }
    scene.CreateObject("SceneContext");
    BuildMainCanvas(scene);
    Game::BuildRoad(scene);
    Game::BuildPlayerAndCameras(scene);
    scene.SetComposer(std::make_unique<GameSceneComposer>(*app));
}

} // namespace Trellan
