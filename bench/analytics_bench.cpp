// The game's analytics facade on the main thread, both back ends ready and bound to
// the desktop's offline services: what a level event or a custom event costs the
// frame it is sent in. The event log writes on its own thread; it is let catch up
// (untimed) every few hundred calls, so no line is dropped and each call pays for
// queueing its lines, as in play, where events are far apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/DesktopServices.h"
#include "halcyra/EventTracker.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/MainThreadDispatcher.h"
#include "kit/services/Analytics.h"

namespace {

struct ReadyAnalytics {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "gr-analytics-bench";
    std::unique_ptr<app::DesktopServices> services;
    std::unique_ptr<Trellan::Analytics> analytics;

    ReadyAnalytics() {
        std::filesystem::remove_all(dir);
        halcyra::Halcyra::ResetForTests();
        halcyra::HalcyraSettings::UseForTests(halcyra::HalcyraSettings{}); // Warning: no Info lines
        app::DesktopServices::Options options;
        options.eventLogFile = dir / "events.jsonl";
        options.analyticsReadySeconds = 0;
        services = std::make_unique<app::DesktopServices>(options);
        halcyra::Halcyra::UseSdksForTests(services->Sdks());
        halcyra::Halcyra::initializationStatus = halcyra::InitializationStatus::Initialized;
        halcyra::EventTracker::AfterSceneLoad();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        halcyra::MainThreadDispatcher::RunQueued(); // the analytics tracker's ready step
        analytics = std::make_unique<Trellan::Analytics>(Trellan::AnalyticsFactory(services->gameAnalytics()));
    }
    ~ReadyAnalytics() {
        analytics.reset();
        services.reset();
        std::filesystem::remove_all(dir);
    }

    // The writer catches up, untimed, every 256 calls (fewer lines than the log's queue holds).
    void CatchUp(benchmark::State& state) {
        if (++calls % 256) return;
        state.PauseTiming();
        services->eventLog().Flush();
        state.ResumeTiming();
    }
    size_t calls = 0;
};

void BM_AnalyticsLevelCompleted(benchmark::State& state) {
    ReadyAnalytics ready;
    for (auto _ : state) {
        ready.analytics->LevelCompleted(12);
        ready.CatchUp(state);
    }
    state.counters["dropped"] = double(ready.services->eventLog().dropped());
}
BENCHMARK(BM_AnalyticsLevelCompleted)->Unit(benchmark::kMicrosecond);

void BM_AnalyticsCustomEvent(benchmark::State& state) {
    ReadyAnalytics ready;
    const std::vector<Trellan::AnalyticsParam> params = {Trellan::AnalyticsParam("step", 3)};
    for (auto _ : state) {
        ready.analytics->LogEvent("battle_pass_progress", params);
        ready.CatchUp(state);
    }
    state.counters["dropped"] = double(ready.services->eventLog().dropped());
}
BENCHMARK(BM_AnalyticsCustomEvent)->Unit(benchmark::kMicrosecond);

} // namespace
