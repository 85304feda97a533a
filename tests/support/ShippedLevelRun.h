#pragma once
// A whole game composed headless with one level loaded and three frames stepped,
// as a benchmark or a test plays it: the shipped level `level`, or, with a text, that
// text as the level beside the shipped settings. `done` turns true when the level
// completes or fails.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace testutil {

struct ShippedLevelRun {
    TempDir dir, res;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<Trellan::GameApp> app;
    bool done = false;
    double buildSeconds = 0; // from the load to the third frame

    explicit ShippedLevelRun(int level, const std::string& text = {}) {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        if (!text.empty()) {
            namespace fs = std::filesystem;
            // Copies, not links: the resources refuse a file whose path leads out of their folder.
            for (const auto& e : fs::directory_iterator(GR_SOURCE_RESOURCES))
                if (e.path().filename() != "levels") fs::copy(e.path(), res / e.path().filename(), fs::copy_options::recursive);
            fs::create_directories(res / "levels");
            std::ofstream(res / "levels" / ("Level_" + std::to_string(level) + ".json")) << text;
            engine::Resources::SetRoot(res.Path());
        }
        engine::Resources::ClearCache();
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        rt = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*rt);
        app->Start(Trellan::GameApp::GameSceneIndex);
        rt->Step(playertest::RunDriver::kDt);
        auto& bus = app->project().Bus();
        bus.Subscribe<Trellan::OnLevelCompletedSignal>([this] { done = true; });
        bus.Subscribe<Trellan::OnLevelFailedSignal>([this] { done = true; });
        const auto t0 = std::chrono::steady_clock::now();
        app->project().GetContainer().Resolve<Trellan::LevelManager>().LoadLevel(level);
        rt->RunFrames(3, playertest::RunDriver::kDt);
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ~ShippedLevelRun() {
        app.reset();
        rt.reset();
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    ShippedLevelRun(const ShippedLevelRun&) = delete;
    ShippedLevelRun& operator=(const ShippedLevelRun&) = delete;
};

} // namespace testutil
