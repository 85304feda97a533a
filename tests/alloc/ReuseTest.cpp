// What play does again and again reuses what it had: re-subscribing to a signal, a
// renderer's own material made ahead.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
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

} // namespace
