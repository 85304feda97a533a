#pragma once
// The composition root: the project context (made once, alive until quit), the
// build list of scenes (the loading scene, then the game scene) and the game scene's
// context, made each time the game scene loads.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/di/Context.h"

namespace Trellan {

class GameApp {
public:
    static constexpr int LoadingSceneIndex = 0;
    static constexpr int GameSceneIndex = 1;

    explicit GameApp(engine::Runtime& runtime);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;
    static GameApp* Current();

    // Runs the project installers, creates and initialises the project services,
    // then loads the first scene.
    void Start(int firstScene = LoadingSceneIndex);

    engine::Runtime& runtime() { return runtime_; }
    engine::di::ProjectContext& project() { return project_; }
    // The game scene's context while the game scene is loaded, else null.
    engine::di::SceneContext* sceneContext() { return sceneContext_; }

    // Extra installers for the game scene, run after the game's own (tests use it).
    using SceneInstallerHook = std::function<void(engine::di::SceneContext&)>;
    void AddSceneInstallerHook(SceneInstallerHook hook) { sceneHooks_.push_back(std::move(hook)); }

private:
    friend class GameSceneComposer;
    engine::Runtime& runtime_;
    engine::di::ProjectContext project_;
    engine::di::SceneContext* sceneContext_ = nullptr;
    std::vector<SceneInstallerHook> sceneHooks_;
    bool started_ = false;
};

// Builders of the two scenes of the build list.
void BuildLoadingScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);

} // namespace Trellan
