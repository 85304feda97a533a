// Object lifecycle: creating scene objects with a transform and two components and
// destroying them at the frame's end, and reading weak handles to them. Allocations
// are per object made and destroyed.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 1; }
};
struct Marker : engine::Component {};

void BM_Object_CreateAndDestroy(benchmark::State& state) {
    const int count = int(state.range(0));
    engine::Runtime rt;
    std::vector<engine::GameObject*> made;
    made.reserve(size_t(count));
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchutil::AllocationCount();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = rt.CreateObject("object");
            go->AddComponent<Spinner>();
            go->AddComponent<Marker>();
            made.push_back(go);
        }
        for (engine::GameObject* go : made) rt.Destroy(go);
        made.clear();
        rt.Step(1.f / 60);
        allocations += benchutil::AllocationCount() - before;
    }
    state.counters["allocs/object"] = double(allocations) / double(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Object_CreateAndDestroy)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Reading and copying weak handles, as the update code does every frame.
void BM_Object_RefCopyAndGet(benchmark::State& state) {
    engine::Runtime rt;
    std::vector<engine::Ref<engine::GameObject>> refs;
    for (int i = 0; i < 1000; ++i) refs.emplace_back(rt.CreateObject("object"));
    for (auto _ : state) {
        int live = 0;
        for (const auto& r : refs) {
            engine::Ref<engine::GameObject> copy = r;
            live += copy.Get() != nullptr;
        }
        benchmark::DoNotOptimize(live);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Object_RefCopyAndGet);

} // namespace
