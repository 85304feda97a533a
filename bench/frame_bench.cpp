// One headless frame of the composed game scene with nothing moving.
#include <benchmark/benchmark.h>

#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "kit/shell/GameApp.h"
#include "tests/storage/TempDir.h"

static void BM_HeadlessFrame_EmptyGameScene(benchmark::State& state) {
    testutil::TempDir dir;
    engine::Paths::SetDataDir(dir.Path());
    engine::PlayerPrefs::Open(dir / "prefs.db");
    {
        engine::Runtime rt;
        Trellan::GameApp app(rt);
        app.Start(Trellan::GameApp::GameSceneIndex);
        rt.RunFrames(10);
        for (auto _ : state) rt.Step(1.f / 60);
    }
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_HeadlessFrame_EmptyGameScene);
