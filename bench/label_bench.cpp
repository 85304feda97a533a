// World labels over the busiest shipped level, four seconds into a run at the phone's
// 540x960: the scene side (the frame gathering every label with its object's scale)
// and the frame drawn offscreen (each label laid out from the glyph bake nearest its
// size on screen). With labels and with every label switched off, for the difference;
// heap allocations per frame once warm. The drawn one skips when no GL context can be
// made.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "bench/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/Offscreen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "kit/shell/LevelManager.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace {

// The shipped ordinary level with the most records.
constexpr int kBusiestLevel = 22;
constexpr int kW = 540, kH = 960;

// The game composed headless and run into the level, then held still.
struct BusyLevel {
    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<Trellan::GameApp> app;
    std::vector<engine::WorldText*> labels;
    std::string error;

    BusyLevel() {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        rt = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*rt);
        app->Start(Trellan::GameApp::GameSceneIndex);
        rt->Step(playertest::RunDriver::kDt);
        app->project().GetContainer().Resolve<Trellan::LevelManager>().LoadLevel(kBusiestLevel);
        rt->RunFrames(3, playertest::RunDriver::kDt);
        playertest::RunDriver driver(*rt);
        if (!driver.Start()) {
            error = "no player in the game scene";
            return;
        }
        driver.Run(240, playertest::Weave(1.5f, 120));
        rt->activeScene()->FindObjectsOfType(labels);
        rt->Service<engine::Graphics>().SetTargetSize({kW, kH});
    }
    ~BusyLevel() {
        app.reset();
        rt.reset();
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    void ShowLabels(bool on) {
        for (engine::WorldText* t : labels) t->SetEnabled(on);
    }
};

void Report(benchmark::State& state, long long allocs, const engine::RenderFrame& frame) {
    state.counters["labels"] = double(frame.labels.size());
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

void BM_WorldLabels_GatherBusyLevel(benchmark::State& state) {
    BusyLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    level.ShowLabels(state.range(0) != 0);
    engine::Graphics& g = level.rt->Service<engine::Graphics>();
    for (int i = 0; i < 3; ++i) g.BuildFrame();
    const long long before = benchutil::AllocationCount();
    for (auto _ : state) {
        g.BuildFrame();
        benchmark::DoNotOptimize(g.frame().labels.data());
    }
    Report(state, benchutil::AllocationCount() - before, g.frame());
}
BENCHMARK(BM_WorldLabels_GatherBusyLevel)->ArgName("labels")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_WorldLabels_DrawBusyLevel(benchmark::State& state) {
    BusyLevel level;
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    engine::Graphics& g = level.rt->Service<engine::Graphics>();
    engine::OffscreenRenderer off;
    if (std::string e = off.Open(g.assets(), kW, kH); !e.empty()) {
        state.SkipWithError(("no GL: " + e).c_str());
        return;
    }
    level.ShowLabels(state.range(0) != 0);
    auto draw = [&] {
        g.BuildFrame();
        off.Renderer().Begin();
        off.Renderer().Draw(g.frame());
        off.Renderer().Present();
        glFinish(); // count the rasterising too, not only the submission
    };
    for (int i = 0; i < 3; ++i) draw();
    const long long before = benchutil::AllocationCount();
    for (auto _ : state) draw();
    Report(state, benchutil::AllocationCount() - before, g.frame());
    state.counters["quads"] = double(off.Renderer().Stats().quads);
}
BENCHMARK(BM_WorldLabels_DrawBusyLevel)
    ->ArgName("labels")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
