// What play does again and again reuses what it had: re-subscribing to a signal, a
// renderer's own material made ahead, pooled colliders coming and going.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Renderers.h"
#include "tests/alloc/CountingNew.h"

namespace {

struct Tick {};
struct Tock {
    int n = 0;
};

struct Switcher {
    void OnTick() { ++ticks; }
    void OnTock(const Tock& t) { tocks += t.n; }
    int ticks = 0, tocks = 0;
};

TEST(Reuse, SwitchingSubscriptionsOffAndOnAgainAllocatesNothing) {
    engine::di::SignalBus bus;
    bus.DeclareSignal<Tick>();
    bus.DeclareSignal<Tock>();
    engine::di::SignalBus scope(bus); // as a scene's components subscribe
    Switcher s;
    engine::di::Subscriptions subs(scope);
    auto on = [&] {
        subs.Add<Tick>(&s, &Switcher::OnTick);
        subs.Add<Tock>(&s, &Switcher::OnTock);
        subs.Add<Tick>([&s] { ++s.ticks; });
    };
    on();
    subs.Clear();
    on(); // every list has its size now
    const long long before = alloctest::ThreadAllocations();
    for (int i = 0; i < 10; ++i) {
        subs.Clear();
        on();
        bus.Fire<Tick>();
        bus.Fire(Tock{1});
    }
    EXPECT_EQ(alloctest::ThreadAllocations() - before, 0);
    EXPECT_EQ(s.ticks, 20);
    EXPECT_EQ(s.tocks, 10);
}

TEST(Reuse, AMaterialMadeAheadFollowsTheSharedOneUntilTakenAndAllocatesNothingThen) {
    engine::Runtime rt;
    auto& r = *engine::CreateObject("Piece")->AddComponent<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::MaterialAsset>(engine::Color{0, 0, 1, 1});
    r.SetSharedMaterial(shared);
    r.PrepareMaterial();
    shared->SetColor({0, 1, 0, 1}); // a change to the shared one still reaches it
    EXPECT_EQ(r.drawMaterial().color, (engine::Color{0, 1, 0, 1}));

    const long long before = alloctest::ThreadAllocations();
    r.material().SetColor({1, 0, 0, 1});
    EXPECT_EQ(alloctest::ThreadAllocations() - before, 0);
    EXPECT_EQ(r.drawMaterial().color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->color(), (engine::Color{0, 1, 0, 1})) << "the own copy changes alone";
    shared->SetColor({1, 1, 1, 1});
    EXPECT_EQ(r.drawMaterial().color, (engine::Color{1, 0, 0, 1})) << "once taken, it no longer follows";
}

// Shots from a pool fly down a road of triggers, switched off where they end and on
// again at the gun: the physics keeps the entries they leave behind, drops them in
// one pass now and then, and reuses its pair slots, all without growing a list.
TEST(Reuse, PooledCollidersComingAndGoingAllocateNothing) {
    engine::Runtime rt;
    rt.Service<engine::PhysicsWorld>().groundEnabled = false;
    for (int i = 0; i < 400; ++i) {
        engine::GameObject* go = engine::CreateObject("trigger");
        go->transform().SetPosition({float(i % 3) - 1, 0, 0.5f * float(i)});
        go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    }
    std::vector<engine::GameObject*> shots;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* go = engine::CreateObject("shot");
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        go->AddComponent<engine::Rigidbody>()->isKinematic = true;
        go->SetActive(false);
        shots.push_back(go);
    }
    size_t next = 0;
    auto frame = [&](int f) {
        for (engine::GameObject* go : shots) {
            if (!go->activeSelf()) continue;
            engine::Transform& t = go->transform();
            if (t.position().z > 40) go->SetActive(false); // spent
            else t.SetPosition(t.position() + engine::Vector3(0, 0, 1));
        }
        if (f % 2 == 0) { // fire one
            engine::GameObject* go = shots[next++ % shots.size()];
            go->transform().SetPosition({float(f % 3) - 1, 0, 0});
            go->SetActive(true);
        }
        rt.Step(0.02f);
    };
    int f = 0;
    for (; f < 400; ++f) frame(f); // past a few compactions
    const long long before = alloctest::ThreadAllocations();
    const uint64_t enters = rt.Service<engine::PhysicsWorld>().stats().enters;
    for (; f < 1000; ++f) frame(f);
    EXPECT_EQ(alloctest::ThreadAllocations() - before, 0);
    EXPECT_GT(rt.Service<engine::PhysicsWorld>().stats().enters, enters + 1000); // the shots did meet the road
}

} // namespace
