// The pass popup with the whole shipped ladder: the time to open it the first time
// (its rows, buttons and dots are built then), and one frame while a finger drags the
// list up and down, with the UI's draw list built as a window would: time and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/GameApp.h"
#include "bench/AllocCounter.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Graphics.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/meta/pass/BattlePassManager.h"
#include "game/meta/pass/BattlePassPopup.h"
#include "game/meta/pass/PassUi.h"
#include "tests/storage/TempDir.h"

namespace {

struct ComposedGame {
    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<Trellan::GameApp> app;
    ComposedGame() {
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        rt = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*rt);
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

void BM_PassPopupOpen(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            ComposedGame game;
            state.ResumeTiming();
            Game::ShowPassPopup(*game.rt);
            game.rt->Step(1.f / 60);
            state.PauseTiming();
            rows = int(game.rt->activeScene()->FindObjectOfType<Game::BattlePassPopupContentView>(true)->Rows().size());
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PassPopupOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PassPopupScrollFrame(benchmark::State& state) {
    ComposedGame game;
    Game::ShowPassPopup(*game.rt);
    game.rt->RunFrames(40, 1.f / 60);
    engine::Graphics& g = game.rt->Service<engine::Graphics>();
    engine::ScriptedPointer finger(*game.rt);
    finger.Press({270, 500});
    int frame = 0;
    auto step = [&] {
        // Up and down the list, a full sweep every two seconds.
        finger.MoveTo({270, 480 + 300 * std::sin(float(frame++) * 0.05f)});
        g.BuildFrame();
    };
    for (int i = 0; i < 120; ++i) step();
    const long long before = benchutil::AllocationCount();
    for (auto _ : state) step();
    state.counters["allocs/frame"] =
        benchmark::Counter(double(benchutil::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    finger.Release();
}
BENCHMARK(BM_PassPopupScrollFrame);

} // namespace
