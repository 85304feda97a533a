// Cost of the tween update with 1,000 running move tweens, and of making a tween from
// a warm pool, with the heap allocations made meanwhile (target 0 in steady play).
//
// Allocations are counted at malloc, under operator new: the bench binary already has
// one global operator new (the signal bus bench's) and a second would not link. Every
// operator new reaches malloc, so this counts at least as much. Sanitizer builds have
// their own malloc; there the count reads -1.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

#if defined(__SANITIZE_ADDRESS__)
#define GR_COUNT_MALLOC 0
#else
#define GR_COUNT_MALLOC 1
#endif

namespace {
std::atomic<long long> g_allocations{0};
}

#if GR_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace {
using namespace engine;

constexpr int kTweens = 1000;
constexpr float kFrame = 1.f / 60;

// Movers under a few parents so world moves pay for the hierarchy as in play.
std::vector<Transform*> MakeMovers() {
    std::vector<Transform*> out;
    out.reserve(kTweens);
    std::vector<Transform*> parents;
    for (int p = 0; p < 10; ++p) {
        GameObject* root = CreateObject("row");
        root->transform().SetPosition({float(p), 0, float(p) * 2});
        parents.push_back(&root->transform());
    }
    for (int i = 0; i < kTweens; ++i) out.push_back(&CreateObject("mover", parents[size_t(i % 10)])->transform());
    return out;
}

void ReportAllocations(benchmark::State& state, long long before) {
    const double made = double(g_allocations.load() - before);
    state.counters["allocs_per_iteration"] = GR_COUNT_MALLOC ? made / double(state.iterations()) : -1.0;
}

// The whole frame: Runtime::Step with only tweens to run.
void BM_TweenFrame1000LocalMoves(benchmark::State& state) {
    Runtime rt;
    auto movers = MakeMovers();
    for (int i = 0; i < kTweens; ++i)
        Tweens::LocalMove(*movers[size_t(i)], {float(i % 7), 1, 3}, 0.5f + float(i % 5) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    rt.RunFrames(5, kFrame);
    const long long before = g_allocations.load();
    for (auto _ : state) rt.Step(kFrame);
    ReportAllocations(state, before);
    state.counters["tweens"] = double(Tweens::Manager().PlayingCount());
}
BENCHMARK(BM_TweenFrame1000LocalMoves)->Unit(benchmark::kMicrosecond);

// The tween update alone, on world-space moves with callbacks attached.
void BM_TweenUpdate1000WorldMovesWithCallbacks(benchmark::State& state) {
    Runtime rt;
    auto movers = MakeMovers();
    int updates = 0;
    for (int i = 0; i < kTweens; ++i)
        Tweens::Move(*movers[size_t(i)], {float(i % 9), 2, 5}, 0.4f + float(i % 3) * 0.2f)
            .SetLoops(-1, LoopType::Restart)
            .OnUpdate([&updates] { ++updates; })
            .OnStepComplete([&updates] { --updates; });
    rt.RunFrames(5, kFrame);
    TweenManager& m = Tweens::Manager();
    const long long before = g_allocations.load();
    for (auto _ : state) m.Update(kFrame, kFrame);
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(updates);
}
BENCHMARK(BM_TweenUpdate1000WorldMovesWithCallbacks)->Unit(benchmark::kMicrosecond);

// Making and killing a scale tween per iteration: the pool hands back the same slot.
void BM_TweenCreateAndKillFromWarmPool(benchmark::State& state) {
    Runtime rt;
    Transform& tr = CreateObject("pulse")->transform();
    for (int i = 0; i < 4; ++i) {
        Tweens::Scale(tr, 1.2f, 0.25f).Kill();
        rt.Step(kFrame);
    }
    TweenManager& m = Tweens::Manager();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        TweenHandle h = Tweens::Scale(tr, 1.2f, 0.25f).SetEase(Ease::OutBack);
        h.Kill();
        m.Update(kFrame, kFrame); // hands the slot back
    }
    ReportAllocations(state, before);
    state.counters["pool"] = double(m.poolSize());
}
BENCHMARK(BM_TweenCreateAndKillFromWarmPool);

// The same with a completion callback too large for std::function's inline buffer:
// its one allocation is made when the tween is made, never per frame.
void BM_TweenCreateWithCallbackAndKill(benchmark::State& state) {
    Runtime rt;
    Transform& tr = CreateObject("pulse")->transform();
    TweenManager& m = Tweens::Manager();
    int a = 0, b = 0, c = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        TweenHandle h = Tweens::Scale(tr, 1.2f, 0.25f).OnComplete([&a, &b, &c, &tr] { a += b + c + int(tr.localScale().x); });
        h.Kill();
        m.Update(kFrame, kFrame);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TweenCreateWithCallbackAndKill);

} // namespace
