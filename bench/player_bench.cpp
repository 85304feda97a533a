// The whole game scene in steady play, headless: the player running and steered by
// a weaving finger through the event system, the gun firing, the phase cameras
// following. Time per frame (logic, physics, tweens; no drawing) and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameApp.h"
#include "bench/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/PlayerSwipe.h"
#include "tests/player/RunDriver.h"
#include "tests/storage/TempDir.h"

namespace {

struct GameRun {
    testutil::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<Trellan::GameApp> app;

    explicit GameRun(bool tilt) {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        engine::Paths::SetDataDir(dir.Path());
        engine::PlayerPrefs::Open(dir / "prefs.db");
        rt = std::make_unique<engine::Runtime>();
        app = std::make_unique<Trellan::GameApp>(*rt);
        app->Start(Trellan::GameApp::GameSceneIndex);
        rt->RunFrames(12, playertest::RunDriver::kDt);
        playertest::RunDriver probe(*rt);
        if (Game::PlayerBase* p = probe.Player()) {
            Game::PlayerSwipeData d = p->PlayerSwipe()->SwipeData();
            d.IsRotate = tilt;
            p->PlayerSwipe()->SetSwipeData(d);
        }
    }
    ~GameRun() {
        app.reset();
        rt.reset();
        engine::PlayerPrefs::Close();
    }
};

void BM_Player_SteeredRunInTheGameScene(benchmark::State& state) {
    GameRun g(state.range(0) != 0);
    playertest::RunDriver driver(*g.rt);
    if (!driver.Start()) {
        state.SkipWithError("no player in the game scene");
        return;
    }
    const auto weave = playertest::Weave(1.8f, 90);
    driver.Run(600, weave); // warm up: pools, buffers and tween slots at size
    const long long before = benchutil::AllocationCount();
    for (auto _ : state) driver.Run(1, weave);
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(benchutil::AllocationCount() - before) / frames;
    state.counters["shots"] = double(driver.report().shots);
}
BENCHMARK(BM_Player_SteeredRunInTheGameScene)->Arg(0)->Arg(1)->ArgName("tilt")->Unit(benchmark::kMicrosecond);

} // namespace
