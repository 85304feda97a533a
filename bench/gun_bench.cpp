// The gun in steady play: 300 projectiles in flight over 300 road targets, and the
// magazine firing on its own at full load. Time per headless frame (logic, physics
// and trails, no drawing) and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/GearController.h"
#include "game/player/gun/GunTemplate.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/enemies/EnemyGunman.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"
#include "tests/gun/GunStage.h"

namespace {

using namespace Game;
using Game::GlobalVariables;

constexpr float kDt = 1.f / 60;

// The gun stage with pools sized for heavy fire and 300 targets over the road:
// gunmen and breakables the shots fly through or hit, and plain pickups that stop them.
struct GunScene : guntest::GunStage {
    GunScene() {
        GunSettings s = GunSettings::BuiltIn();
        s.ProjectilePoolSize = 420;
        s.TrailPoolSize = 420;
        s.Shooter.DefaultFireRange = 48; // past the last row of targets
        Build(s, 0.8f);
        for (int i = 0; i < 300; ++i) {
            engine::GameObject* go = rt->CreateObject("Target", &level->transform());
            go->transform().SetPosition({-3.f + float(i % 7), 0.5f, 4.f + float(i / 7) * 0.9f});
            go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.f, 0.3f});
            switch (i % 3) {
            case 0:
                go->SetTag(std::string(GlobalVariables::TagEnemy));
                go->AddComponent<EnemyGunman>();
                break;
            case 1:
                go->SetTag(std::string(GlobalVariables::TagCollectableFracture));
                go->AddComponent<CollectableFracture>()->Dead = true;
                break;
            default:
                go->SetTag(std::string(GlobalVariables::TagCollectable));
            }
        }
        rt->Step(kDt);
    }
};

// Keeps 300 projectiles in the air: three guns with triple shot (nine lanes) on a
// gun sweeping across the road, topped up every frame.
void BM_Gun_300ProjectilesOver300Targets(benchmark::State& state) {
    GunScene g;
    g.rig.shooter->SetDoubleShooter(g.rig.muzzles[1], g.rig.flashes[1]);
    g.rig.shooter->SetTripleShooter(g.rig.muzzles[2], g.rig.flashes[2]);
    g.rig.shooter->ChangeShootType(PlayerShooterType::Triple);
    int frame = 0;
    auto frameStep = [&] {
        ++frame;
        g.player->transform().SetPosition({1.5f * std::sin(float(frame) * 0.05f), 0.5f, 0});
        // At most one shot per muzzle a frame, as the magazine would fire.
        for (int muzzle = 0, live = g.Live(); muzzle < 3 && live < 300; ++muzzle, live += 3)
            g.rig.shooter->PrepareBullets(float(1 + frame % 12), muzzle);
        g.rt->Step(kDt);
    };
    for (int i = 0; i < 600; ++i) frameStep(); // warm up: pools, buffers and tween slots at size
    const long long before = benchutil::AllocationCount();
    long long live = 0;
    for (auto _ : state) {
        frameStep();
        live += g.Live();
    }
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(benchutil::AllocationCount() - before) / frames;
    state.counters["live_projectiles"] = double(live) / frames;
    state.counters["overlapping_pairs"] = double(g.rt->Service<engine::PhysicsWorld>().stats().overlaps);
}
BENCHMARK(BM_Gun_300ProjectilesOver300Targets)->Unit(benchmark::kMicrosecond);

// The magazine on its own: every base slot loaded, three guns, triple shot, in play.
void BM_Gun_MagazineFiringTripleShotThreeGuns(benchmark::State& state) {
    GunScene g;
    for (int slot = 0; slot < 10; ++slot) g.rig.gear->Slot(slot)->SetBullet(float(slot + 1));
    g.rig.shooter->SetDoubleShooter(g.rig.muzzles[1], g.rig.flashes[1]);
    g.rig.shooter->SetTripleShooter(g.rig.muzzles[2], g.rig.flashes[2]);
    g.bus.Fire<Trellan::OnDoubleGunActivateSignal>();
    g.bus.Fire<Trellan::TripleGunActivateSignal>();
    g.rig.shooter->ChangeShootType(PlayerShooterType::Triple);
    g.rig.checker->AddGateFireRate(1.f); // a few fire-rate gates in
    g.gm.ChangeState(Trellan::GameState::Game);
    g.bus.Fire<Trellan::OnLevelStartedSignal>();
    g.bus.Fire<Trellan::OnPlayerMoveStateSignal>();
    for (int i = 0; i < 600; ++i) g.rt->Step(kDt);
    const long long before = benchutil::AllocationCount();
    long long live = 0;
    for (auto _ : state) {
        g.rt->Step(kDt);
        live += g.Live();
    }
    const double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(benchutil::AllocationCount() - before) / frames;
    state.counters["live_projectiles"] = double(live) / frames;
}
BENCHMARK(BM_Gun_MagazineFiringTripleShotThreeGuns)->Unit(benchmark::kMicrosecond);

} // namespace
