#pragma once
// A whole game composed headless in a scratch data folder: runtime, project context,
// the game scene loaded. Tests step it with a fixed delta.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameApp.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/storage/TempDir.h"

namespace testutil {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        runtime = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*runtime);
    }
    void TearDown() override {
        app.reset();
        runtime.reset();
        engine::PlayerPrefs::Close();
        if (ownResources_) {
            engine::Resources::SetRoot({});
            engine::Resources::ClearCache();
            ownResources_ = false;
        }
    }
    // Resources come from `root` until the test ends (the shipped ones: GR_SOURCE_RESOURCES).
    void UseResources(const std::filesystem::path& root) {
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
        ownResources_ = true;
    }
    // Composes the project and loads the game scene directly.
    void StartInGameScene() {
        app->Start(Trellan::GameApp::GameSceneIndex);
        runtime->Step(1.f / 60);
    }
    void Frames(int n) { runtime->RunFrames(n, 1.f / 60); }
    // Left Control held with k for a frame: X completes the run, C fails it.
    void Shortcut(engine::KeyCode k) {
        auto& input = runtime->Service<engine::Input>();
        input.PushKey(engine::KeyCode::LeftCtrl, true);
        input.PushKey(k, true);
        Frames(1);
        input.PushKey(k, false);
        input.PushKey(engine::KeyCode::LeftCtrl, false);
        Frames(1);
    }
    template <class T> T& Project() { return app->project().GetContainer().Resolve<T>(); }
    template <class T> T& SceneService() { return app->sceneContext()->GetContainer().Resolve<T>(); }
    engine::di::SignalBus& Bus() { return app->project().Bus(); }

    TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<Trellan::GameApp> app;

private:
    bool ownResources_ = false;
};

} // namespace testutil
