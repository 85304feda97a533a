// One fixed physics step on a level-sized road: 500 static triggers (gates, pickups,
// obstacles) spread over 400 m and 200 moving bodies (kinematic shots flying down
// the road and tumbling debris), against the number of exact shape tests an
// all-pairs search would make on the same scene, and heap allocations per step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
using namespace engine;

struct Road {
    Runtime rt;
    std::vector<Transform*> shots;
    std::vector<Rigidbody*> debris;
    std::mt19937 rng{7};

    float Uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    Road(int triggers, int movers) {
        for (int i = 0; i < triggers; ++i) {
            GameObject* go = CreateObject("trigger");
            go->transform().SetPosition({Uni(-3, 3), Uni(0, 2), 400.f * float(i) / float(triggers)});
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize({Uni(0.5f, 3), Uni(0.5f, 2), Uni(0.3f, 1.5f)});
            box->isTrigger = true;
        }
        for (int i = 0; i < movers; ++i) {
            GameObject* go = CreateObject("mover");
            go->transform().SetPosition({Uni(-3, 3), Uni(0.5f, 2), Uni(0, 400)});
            auto* rb = go->AddComponent<Rigidbody>();
            if (i % 5 == 4) { // debris: a solid box that falls and bounces
                auto* box = go->AddComponent<BoxCollider>();
                box->SetSize(Vector3(0.4f));
                rb->velocity = {Uni(-2, 2), Uni(0, 6), Uni(-2, 2)};
                rb->angularVelocity = {Uni(-5, 5), Uni(-5, 5), Uni(-5, 5)};
                debris.push_back(rb);
            } else { // a shot
                auto* s = go->AddComponent<SphereCollider>();
                s->SetRadius(0.15f);
                s->isTrigger = true;
                rb->isKinematic = true;
                shots.push_back(&go->transform());
            }
        }
    }

    void MoveShots(float dt) {
        for (Transform* t : shots) {
            Vector3 p = t->position();
            p.z += 30.f * dt;
            if (p.z > 400) p.z -= 400;
            t->SetPosition(p);
        }
        // Keep the debris lively so the ground code keeps working.
        for (Rigidbody* rb : debris)
            if (rb->grounded() && rb->velocity == Vector3(0)) rb->velocity = {Uni(-2, 2), Uni(3, 6), Uni(-2, 2)};
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    const int triggers = int(state.range(0)), movers = int(state.range(1));
    Road road(triggers, movers);
    PhysicsWorld& world = road.rt.Service<PhysicsWorld>();
    const float dt = 0.02f;
    for (int i = 0; i < 50; ++i) { // warm the buffers up
        road.MoveShots(dt);
        world.Simulate(dt);
    }
    double checks = 0, overlaps = 0;
    uint64_t eventsBefore = world.stats().enters + world.stats().stays + world.stats().exits;
    const long long allocsBefore = benchutil::AllocationCount();
    for (auto _ : state) {
        road.MoveShots(dt);
        world.Simulate(dt);
        checks += double(world.stats().narrowChecks);
        overlaps += double(world.stats().overlaps);
    }
    const double allocs = double(benchutil::AllocationCount() - allocsBefore);
    const double n = double(triggers + movers);
    const double steps = double(state.iterations());
    state.counters["narrow_checks"] = checks / steps;
    state.counters["all_pairs"] = n * (n - 1) / 2;
    state.counters["overlaps"] = overlaps / steps;
    state.counters["allocs_per_step"] = allocs / steps;
    state.counters["events_per_step"] =
        double(world.stats().enters + world.stats().stays + world.stats().exits - eventsBefore) / steps;
}
BENCHMARK(BM_PhysicsFixedStep)->Args({500, 200})->Args({1000, 400})->Unit(benchmark::kMicrosecond);

} // namespace
