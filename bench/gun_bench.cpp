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
#include "game/player/gun/GearController.h"
#include "game/player/gun/GunTemplate.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/enemies/EnemyGunman.h"
#include "kit/components/GlobalVariables.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"
#include "tests/storage/TempDir.h"

namespace {

using namespace Game;
using Trellan::GlobalVariables;

constexpr float kDt = 1.f / 60;

struct GunScene {
    testutil::TempDir dir;
    engine::di::SignalBus bus;
    Trellan::GameManager gm;
    std::unique_ptr<engine::Runtime> rt;
    GunSettings settings;
    GunTemplates templates;
    Pooler* pooler = nullptr;
    engine::GameObject* level = nullptr;
    engine::GameObject* player = nullptr;
    GunRig rig;

    GunScene() {
        engine::PlayerPrefs::Open(dir / "prefs.db");
        Trellan::DeclareProjectSignals(bus);
        Trellan::DeclareRunnerSignals(bus);
        gm.Construct(bus);
        rt = std::make_unique<engine::Runtime>();
        settings = GunSettings::BuiltIn();
        settings.ProjectilePoolSize = 420;
        settings.TrailPoolSize = 420;
        engine::Scene& scene = *rt->activeScene();
        templates = MakeGunTemplates(settings);
        pooler = BuildPooler(scene, settings, templates);
        level = rt->CreateObject("Level");
        player = rt->CreateObject("Player");
        engine::GameObject* left = rt->CreateObject("Left", &player->transform());
        left->transform().SetLocalPosition({-0.8f, 0, 0});
        engine::GameObject* right = rt->CreateObject("Right", &player->transform());
        right->transform().SetLocalPosition({0.8f, 0, 0});
        rig = BuildGun(scene, &player->transform(), {nullptr, &left->transform(), &right->transform()}, settings,
                       templates);
        BindGun(rig, pooler, bus, gm, nullptr);
        rig.shooter->SetLevelRoot(level);

        // 300 targets over the road: gunmen and breakables the shots fly through or
        // hit, and plain pickups that stop them.
        for (int i = 0; i < 300; ++i) {
            engine::GameObject* go = rt->CreateObject("Target", &level->transform());
            const int kind = i % 3;
            go->transform().SetPosition({-3.f + float(i % 7), 0.5f, 4.f + float(i / 7) * 0.9f});
            go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.f, 0.3f});
            if (kind == 0) {
                go->SetTag(std::string(GlobalVariables::TagEnemy));
                go->AddComponent<EnemyGunman>();
            } else if (kind == 1) {
                go->SetTag(std::string(GlobalVariables::TagCollectableFracture));
                go->AddComponent<CollectableFracture>()->Dead = true;
            } else {
                go->SetTag(std::string(GlobalVariables::TagCollectable));
            }
        }
        rt->Step(kDt);
    }
    ~GunScene() {
        rt.reset();
        engine::PlayerPrefs::Close();
    }

    int Live() const {
        int n = 0;
        for (const auto& r : pooler->ShooterObjectPool()->pooledObjects())
            if (ShooterObject* s = r.Get(); s && s->IsShotted()) ++n;
        return n;
    }
};

// Keeps 300 projectiles in the air: three guns with triple shot (nine lanes) on a
// gun sweeping across the road, topped up every frame.
void BM_Gun_300ProjectilesOver300Targets(benchmark::State& state) {
    GunScene g;
    g.rig.shooter->SetDoubleShooter(g.rig.muzzles[1], g.rig.flashes[1]);
    g.rig.shooter->SetTripleShooter(g.rig.muzzles[2], g.rig.flashes[2]);
    g.rig.shooter->ChangeShootType(PlayerShooterType::Triple);
    int frame = 0, muzzle = 0;
    auto frameStep = [&] {
        ++frame;
        g.player->transform().SetPosition({1.5f * std::sin(float(frame) * 0.05f), 0.5f, 0});
        for (int live = g.Live(); live < 300; live += 3) {
            g.rig.shooter->PrepareBullets(float(1 + frame % 12), muzzle);
            muzzle = (muzzle + 1) % 3;
        }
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
