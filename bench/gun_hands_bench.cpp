// Three hands firing triple shot over the busiest shipped level, headless at a fixed
// 60 frames per second: the game's work per frame and heap allocations per frame in
// steady play (from the third second, when pools and tween slots have their size).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameApp.h"
#include "bench/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/PlayerShooter.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace {

// The shipped ordinary level with the most records.
constexpr int kBusiestLevel = 22;
constexpr int kWarmFrames = 180, kFrames = 1200;

void BM_GunHands_ThreeHandsTripleShot(benchmark::State& state) {
    double stepSeconds = 0, frames = 0, allocs = 0, shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testutil::TempDir dir;
        engine::Log::SetLevel(engine::LogLevel::Warning);
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        {
            auto rt = std::make_unique<engine::Runtime>();
            auto app = std::make_unique<Trellan::GameApp>(*rt);
            app->Start(Trellan::GameApp::GameSceneIndex);
            rt->Step(playertest::RunDriver::kDt);
            bool done = false;
            auto& bus = app->project().Bus();
            bus.Subscribe<Trellan::OnLevelCompletedSignal>([&] { done = true; });
            app->project().GetContainer().Resolve<Trellan::LevelManager>().LoadLevel(kBusiestLevel);
            rt->RunFrames(3, playertest::RunDriver::kDt);
            playertest::RunDriver driver(*rt);
            if (!driver.Start()) {
                state.SkipWithError("no player in the game scene");
                return;
            }
            bus.Fire(Trellan::OnTripleShootActivateSignal{});
            const auto weave = playertest::Weave(1.5f, 120);
            state.ResumeTiming();
            driver.Run(kWarmFrames, weave, [&] { return done; });
            const long long before = benchutil::AllocationCount();
            const double stepBefore = driver.report().stepSeconds;
            const int framesBefore = driver.report().frames, shotsBefore = driver.report().shots;
            driver.Run(kFrames, weave, [&] { return done; });
            allocs += double(benchutil::AllocationCount() - before);
            stepSeconds += driver.report().stepSeconds - stepBefore;
            frames += driver.report().frames - framesBefore;
            shots += driver.report().shots - shotsBefore;
            state.PauseTiming();
        }
        engine::PlayerPrefs::Close();
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["shots"] = shots / double(state.iterations());
    state.counters["game_us_per_frame"] = frames > 0 ? 1e6 * stepSeconds / frames : 0;
    state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0;
}
BENCHMARK(BM_GunHands_ThreeHandsTripleShot)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
