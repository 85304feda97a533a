// Firing a signal to ten subscribers: time per fire and heap allocations per fire.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/AllocCounter.h"
#include "engine/di/SignalBus.h"


namespace {

struct Tick {
    float dt = 0;
};
struct Nested {};

struct Counter {
    // Adds up the payload, so a handler has an effect that outlives the call.
    void OnTick(const Tick& t) { sum += t.dt; }
    float sum = 0;
};

// Half of the ten subscribers are member functions and half are lambdas, so the figure is a mix of
// both kinds of call. Declaring and subscribing happen before the loop and cost nothing in the
// result.
void BM_FireTenSubscribers(benchmark::State& state) {
    engine::di::SignalBus bus;
    bus.DeclareSignal<Tick>();
    Counter members[5];
    float lambdaSum = 0;
    for (auto& m : members) bus.Subscribe<Tick>(&m, &Counter::OnTick);
    for (int i = 0; i < 5; ++i) bus.Subscribe<Tick>([&lambdaSum](const Tick& t) { lambdaSum += t.dt; });
    bus.Fire(Tick{1}); // warm the snapshot buffer

    // Read after the warm-up fire, so what that first fire allocates stays out of the count.
    const long long before = benchutil::AllocationCount();
    for (auto _ : state) {
        bus.Fire(Tick{0.016f});
        benchmark::DoNotOptimize(lambdaSum);
    }
    const long long after = benchutil::AllocationCount();
    state.counters["allocs/fire"] =
        benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FireTenSubscribers);

// Each of ten handlers fires a second signal with ten handlers of its own.
void BM_FireNestedTenByTen(benchmark::State& state) {
    engine::di::SignalBus bus;
    bus.DeclareSignal<Tick>();
    bus.DeclareSignal<Nested>();
    int inner = 0;
    // One outer fire runs ten handlers, each firing Nested to ten more: 11 fires and 110 handler
    // calls, 100 of them adding to inner.
    for (int i = 0; i < 10; ++i) bus.Subscribe<Tick>([&bus] { bus.Fire<Nested>(); });
    for (int i = 0; i < 10; ++i) bus.Subscribe<Nested>([&inner] { ++inner; });
    bus.Fire<Tick>();

    const long long before = benchutil::AllocationCount();
    for (auto _ : state) {
        bus.Fire<Tick>();
        benchmark::DoNotOptimize(inner);
    }
    const long long after = benchutil::AllocationCount();
    // The divisor counts outer fires, so the figure includes the allocations of the ten nested
    // ones.
    state.counters["allocs/fire"] =
        benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FireNestedTenByTen);

} // namespace
