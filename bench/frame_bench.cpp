// One headless frame of the composed game scene with nothing moving: with no level
// (the composed services, the road and the screen UI alone) and with the first
// shipped level built and waiting for the start tap.
#include <benchmark/benchmark.h>

#include "app/GameApp.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/storage/TempDir.h"

static void RunFrames(benchmark::State& state, bool withLevel) {
    testutil::TempDir dir;
    engine::Paths::SetDataDir(dir.Path());
    engine::PlayerPrefs::Open(dir / "prefs.db");
    if (!withLevel) engine::Resources::SetRoot(dir / "no-resources");
    engine::Resources::ClearCache();
    {
        engine::Runtime rt;
        Trellan::GameApp app(rt);
        app.Start(Trellan::GameApp::GameSceneIndex);
        rt.RunFrames(10);
        for (auto _ : state) rt.Step(1.f / 60);
        state.counters["objects"] = double(rt.objectCount());
    }
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
    engine::PlayerPrefs::Close();
}

static void BM_HeadlessFrame_EmptyGameScene(benchmark::State& state) { RunFrames(state, false); }
static void BM_HeadlessFrame_Level1Waiting(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_HeadlessFrame_EmptyGameScene);
BENCHMARK(BM_HeadlessFrame_Level1Waiting);
