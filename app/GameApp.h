#pragma once
// The composition root: the project context (made once, alive until quit), the
// build list of scenes (the loading scene, then the game scene) and the game scene's
// context, made each time the game scene loads. The scenes are built by functions
// handed in with the build list, each given the app that composes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/di/Context.h"

namespace Game {
class GameDebugOptions;
class SRDependencyManager;
} // namespace Game

namespace Trellan {

class GameApp;
class LogSender;
class Slack;

// One scene of the build list: its name and the function that fills it.
struct SceneEntry {
    std::string name;
    std::function<void(GameApp&, engine::Scene&)> build;
};

class GameApp {
public:
    static constexpr int LoadingSceneIndex = 0;
    static constexpr int GameSceneIndex = 1;

    // The game's own build list (GameBuildList()).
    explicit GameApp(engine::Runtime& runtime);
    GameApp(engine::Runtime& runtime, std::vector<SceneEntry> buildList);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Runs the project installers, creates and initialises the project services,
    // then loads the first scene.
    void Start(int firstScene = LoadingSceneIndex);

    engine::Runtime& runtime() { return runtime_; }
    engine::di::ProjectContext& project() { return project_; }
    // The game scene's context while the game scene is loaded, else null.
    engine::di::SceneContext* sceneContext() { return sceneContext_; }

    // An installer for the project, run before the kit's (the publisher SDK's
    // bindings); it must outlive the app.
    void AddProjectInstaller(engine::di::Installer& installer) { projectInstallers_.push_back(&installer); }

    // The developer tools kept for the whole run: the debug options (in the runtime's
    // options registry from Start on), what they reach the game through, the log
    // reporter and its chat sender.
    Game::GameDebugOptions& debugOptions() { return *debugOptions_; }
    Game::SRDependencyManager& debugDependencies() { return *debugDeps_; }
    LogSender& logSender() { return *logSender_; }
    Slack& slack() { return *slack_; }

    // Extra installers for the game scene, run after the game's own (tests use it).
    using SceneInstallerHook = std::function<void(engine::di::SceneContext&)>;
    void AddSceneInstallerHook(SceneInstallerHook hook) { sceneHooks_.push_back(std::move(hook)); }

private:
    friend class GameSceneComposer;
    engine::Runtime& runtime_;
    engine::di::ProjectContext project_;
    engine::di::SceneContext* sceneContext_ = nullptr;
    std::vector<SceneInstallerHook> sceneHooks_;
    std::vector<engine::di::Installer*> projectInstallers_;
    std::unique_ptr<Game::SRDependencyManager> debugDeps_;
    std::unique_ptr<Game::GameDebugOptions> debugOptions_;
    std::unique_ptr<Slack> slack_;
    std::unique_ptr<LogSender> logSender_;
    int slackHook_ = 0;
    std::shared_ptr<GameApp*> self_; // what the build list's entries reach the app through
    bool started_ = false;
};

// The build list: the loading scene, then the game scene.
std::vector<SceneEntry> GameBuildList();
void BuildLoadingScene(GameApp& app, engine::Scene& scene);
// Builds the game scene's objects and gives it the composer that runs its installers.
void BuildGameScene(GameApp& app, engine::Scene& scene);

} // namespace Trellan
