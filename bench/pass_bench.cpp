// The pass popup with the whole shipped ladder: the time to open it the first time
// (its rows, buttons and dots are built then), and one frame while a finger drags the
// list up and down, with the UI's draw list built as a window would: time and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/AllocCounter.h"
#include "bench/ComposedGame.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/scene/Graphics.h"
#include "game/meta/pass/BattlePassManager.h"
#include "game/meta/pass/BattlePassPopup.h"
#include "game/meta/pass/PassUi.h"

namespace {

using benchutil::ComposedGame;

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
