#pragma once
// The game composed headless over the shipped resources, its game scene ten frames in,
// with a save folder of its own.
#include <functional>
#include <memory>

#include "app/GameApp.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/storage/TempDir.h"

namespace benchutil {

struct ComposedGame {
    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<Trellan::GameApp> app;
    // `beforeStart` sets the runtime up before the game starts (a renderer, a size).
    explicit ComposedGame(const std::function<void(engine::Runtime&)>& beforeStart = {}) {
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        rt = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*rt);
        if (beforeStart) beforeStart(*rt);
        app->Start(Trellan::GameApp::GameSceneIndex);
        rt->RunFrames(10, 1.f / 60);
    }
    ~ComposedGame() {
        app.reset();
        rt.reset();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        engine::PlayerPrefs::Close();
    }
};

} // namespace benchutil
