// Three hands firing triple shot over the busiest shipped level, headless at a fixed
// 60 frames per second: the game's work per frame and heap allocations per frame from
// the third second, when the gun's pools and tween slots have their size. The level's
// first run also grows what its own road objects pool (the breakables' pieces, the
// sound sources); the replay after a retry shows the level once those stand.
#include <benchmark/benchmark.h>

#include <functional>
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

struct Window {
    double allocs = 0, stepSeconds = 0;
    int frames = 0, shots = 0;
};

// Skips the first kWarmFrames of a run, then counts kFrames.
Window Measure(playertest::RunDriver& driver, const playertest::SteerPolicy& steer, const std::function<bool()>& stop) {
    driver.Run(kWarmFrames, steer, stop);
    const long long before = benchutil::AllocationCount();
    const double stepBefore = driver.report().stepSeconds;
    const int framesBefore = driver.report().frames, shotsBefore = driver.report().shots;
    driver.Run(kFrames, steer, stop);
    return {double(benchutil::AllocationCount() - before), driver.report().stepSeconds - stepBefore,
            driver.report().frames - framesBefore, driver.report().shots - shotsBefore};
}

void BM_GunHands_ThreeHandsTripleShot(benchmark::State& state) {
    double stepSeconds = 0, frames = 0, allocs = 0, shots = 0;
    double replayStep = 0, replayFrames = 0, replayAllocs = 0;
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
            Window first = Measure(driver, weave, [&] { return done; });
            state.PauseTiming();
            allocs += first.allocs;
            stepSeconds += first.stepSeconds;
            frames += first.frames;
            shots += first.shots;

            driver.Release();
            bus.Fire(Trellan::OnRetryLevelButtonClickedSignal{});
            rt->RunFrames(120, playertest::RunDriver::kDt); // the loading popup fades
            done = false;
            playertest::RunDriver again(*rt);
            if (!again.Start()) {
                state.SkipWithError("no player after the retry");
                return;
            }
            bus.Fire(Trellan::OnTripleShootActivateSignal{});
            Window replay = Measure(again, weave, [&] { return done; });
            replayAllocs += replay.allocs;
            replayStep += replay.stepSeconds;
            replayFrames += replay.frames;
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
    state.counters["replay_us_per_frame"] = replayFrames > 0 ? 1e6 * replayStep / replayFrames : 0;
    state.counters["replay_allocs_per_frame"] = replayFrames > 0 ? replayAllocs / replayFrames : 0;
}
BENCHMARK(BM_GunHands_ThreeHandsTripleShot)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
