// Every shipped ordinary level played whole, headless, at a fixed 60 frames per
// second of game time: from the start tap to the completed announcement, steered by
// a weaving finger through the event system. Reports wall time per level and per
// frame, and heap allocations per frame once the run is in steady play (after the
// first seconds, when pools, buffers and tween slots have reached their size).
// game_us_per_frame is the time inside the frames alone; us_per_frame adds the
// driver's steering around them; cpu_us_per_frame is that same span in this
// thread's CPU time, the steadier figure on a loaded machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <time.h>

#include "bench/AllocCounter.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/world/levelfile/LevelLoader.h"
#include "tests/level/LevelText.h"
#include "tests/player/RunDriver.h"
#include "tests/support/ShippedLevelRun.h"

namespace {

// CPU time of this thread: on a loaded machine wall time also counts the time the
// thread waits for a core.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

constexpr int kFrameBudget = 60 * 90;
constexpr int kWarmFrames = 180;

using LevelRun = testutil::ShippedLevelRun;

void BM_LevelPlay_WholeLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    double frames = 0, steadyFrames = 0, steadyAllocs = 0, seconds = 0, stepSeconds = 0, cpuSeconds = 0;
    bool completed = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<LevelRun>(level);
        playertest::RunDriver driver(*run->rt);
        if (!driver.Start()) {
            state.SkipWithError("no player in the game scene");
            return;
        }
        const auto weave = playertest::Weave(1.5f, 120);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadSeconds();
        driver.Run(kWarmFrames, weave, [&] { return run->done; });
        const long long before = benchutil::AllocationCount();
        const int warm = driver.report().frames;
        // The frame that completes the level opens the panel: steady play ends before it.
        long long lastSteady = before;
        int steadyEnd = warm;
        {
            const benchutil::TraceScope trace; // GR_ALLOC_TRACE: the steady frames' stacks
            for (int i = warm; i < kFrameBudget && !run->done; ++i) {
                lastSteady = benchutil::AllocationCount();
                steadyEnd = driver.report().frames;
                benchutil::TraceScope::Mark("== frame");
                driver.Run(1, weave);
            }
            benchutil::TraceScope::Mark("== end"); // the frame before it completed the level
        }
        steadyAllocs += double(lastSteady - before);
        steadyFrames += steadyEnd - warm;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds += ThreadSeconds() - cpu0;
        frames += driver.report().frames;
        stepSeconds += driver.report().stepSeconds;
        completed = completed && run->done;
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["frames"] = frames / n;
    state.counters["us_per_frame"] = frames > 0 ? 1e6 * seconds / frames : 0;
    state.counters["game_us_per_frame"] = frames > 0 ? 1e6 * stepSeconds / frames : 0;
    state.counters["cpu_us_per_frame"] = frames > 0 ? 1e6 * cpuSeconds / frames : 0;
    state.counters["allocs_per_frame"] = steadyFrames > 0 ? steadyAllocs / steadyFrames : 0;
    state.counters["completed"] = completed ? 1 : 0;
}
BENCHMARK(BM_LevelPlay_WholeLevel)->DenseRange(1, 30)->ArgName("level")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// A synthetic level of N records along the road at one density (money, barrels,
// obstacles, gate pairs): its build (load to the third frame) per record, and the
// game work per frame over the first five seconds of play. Build time per record
// should stay flat as N grows; so should the frame, since only what is near the
// player does anything.
void BM_LevelPlay_Synthetic(benchmark::State& state) {
    const int records = int(state.range(0));
    const std::string text = testutil::SyntheticLevel(records);
    constexpr int kLevel = 1, kFrames = 300; // in the level list, so no random pick
    double build = 0, stepSeconds = 0, frames = 0, allocs = 0, steadyFrames = 0, built = 0;
    for (auto _ : state) {
        auto run = std::make_unique<LevelRun>(kLevel, text);
        build += run->buildSeconds;
        const auto& loader = run->app->sceneContext()->GetContainer().Resolve<Game::LevelLoader>();
        if (loader.TopLevelRecordCount() == 0) return state.SkipWithError("the synthetic level was not built");
        built = double(loader.TopLevelRecordCount());
        playertest::RunDriver driver(*run->rt);
        if (!driver.Start()) return state.SkipWithError("no player in the game scene");
        const auto weave = playertest::Weave(1.5f, 120);
        driver.Run(kWarmFrames, weave);
        const long long before = benchutil::AllocationCount();
        const int warm = driver.report().frames;
        driver.Run(kFrames - kWarmFrames, weave);
        allocs += double(benchutil::AllocationCount() - before);
        steadyFrames += driver.report().frames - warm;
        stepSeconds += driver.report().stepSeconds;
        frames += driver.report().frames;
        const auto& physics = run->rt->Service<engine::PhysicsWorld>().stats();
        state.counters["colliders"] = double(physics.colliders);
        state.counters["overlaps"] = double(physics.overlaps);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["top_level_records"] = built;
    state.counters["build_ms"] = 1e3 * build / n;
    state.counters["build_us_per_record"] = 1e6 * build / n / records;
    state.counters["game_us_per_frame"] = frames > 0 ? 1e6 * stepSeconds / frames : 0;
    state.counters["allocs_per_frame"] = steadyFrames > 0 ? allocs / steadyFrames : 0;
}
BENCHMARK(BM_LevelPlay_Synthetic)->Arg(1000)->Arg(3000)->Arg(10000)->ArgName("records")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
