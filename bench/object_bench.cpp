// Object lifecycle: creating scene objects with a transform and two components and
// destroying them at the frame's end, and reading weak handles to them. Allocations
// are per object made and destroyed.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/PrefabPool.h"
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

// Reused copies, as the breakables' pieces are: a burst taken from the pool, then
// given back one by one while the rest of the burst is still out.
void BM_Object_PrefabPoolTakeAndGive(benchmark::State& state) {
    const int count = int(state.range(0));
    engine::Runtime rt;
    auto& pool = rt.Service<engine::PrefabPool>();
    auto piece = std::make_shared<const engine::Prefab>(engine::Prefab{
        "piece", [](engine::Scene& scene, engine::Transform* parent) { return scene.CreateObject("piece", parent); }});
    std::vector<engine::GameObject*> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) out.push_back(pool.Take(piece, nullptr));
    for (engine::GameObject* go : out) pool.Give(*go);
    out.clear();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchutil::AllocationCount();
        for (int i = 0; i < count; ++i) out.push_back(pool.Take(piece, nullptr));
        for (engine::GameObject* go : out) pool.Give(*go);
        out.clear();
        allocations += benchutil::AllocationCount() - before;
    }
    state.counters["allocs/copy"] = double(allocations) / double(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Object_PrefabPoolTakeAndGive)->Arg(32)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
