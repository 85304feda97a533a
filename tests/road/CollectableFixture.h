#pragma once
// A road for pickups: a bare player (trigger tagged "Player", kinematic body,
// the real gun and magazine) under its PlayerManager, the object templates of the
// loader's table, a container that injects the wallet, the bus and the game
// manager, and projectiles launched from the real pool so hits arrive through the
// physics step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Image.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/player/gun/GearController.h"
#include "game/player/gun/GunTemplate.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "tests/storage/TempDir.h"

namespace roadtest {

class PickupFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    PickupFixture() {
        engine::PlayerPrefs::Open(dir / "prefs.db");
        Trellan::DeclareProjectSignals(bus);
        Trellan::DeclareRunnerSignals(bus);
        Trellan::DeclareLevelLoadingSignals(bus);
        rt = std::make_unique<engine::Runtime>();
        gm.Construct(*rt, bus);
        save = std::make_unique<Trellan::SaveManager>(dir / "save.json");
        currency = std::make_unique<Trellan::CurrencyManager>(*rt, bus, *save);
        container.BindInstance(*rt);
        container.BindInstance(bus);
        container.BindInstance(gm);
        container.BindInstance(*currency);
        years = bus.Subscribe<Trellan::OnEvolveUpgradedSignal>(
            [this](const Trellan::OnEvolveUpgradedSignal& s) { yearSignals.push_back(s); });
        BuildPlayer();
    }
    ~PickupFixture() override {
        rt.reset();
        engine::PlayerPrefs::Close();
    }

    void BuildPlayer() {
        engine::Scene& scene = *rt->activeScene();
        Game::GunSettings s = Game::GunSettings::BuiltIn();
        s.HolderCount = 2;
        s.ProjectilePoolSize = 24;
        s.TrailPoolSize = 24;
        gunTemplates = Game::MakeGunTemplates(s);
        pooler = Game::BuildPooler(scene, s, gunTemplates);
        level = rt->CreateObject("Level");
        engine::GameObject* managerObject = rt->CreateObject("PlayerManager");
        player = rt->CreateObject("Player", &managerObject->transform());
        player->SetTag("Player");
        playerBase = player->AddComponent<Game::PlayerBase>();
        auto* body = player->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* trigger = player->AddComponent<engine::BoxCollider>();
        trigger->SetSize({0.8f, 1.5f, 0.8f});
        trigger->SetCenter({0, 0.75f, 0});
        trigger->isTrigger = true;
        engine::GameObject* second = rt->CreateObject("SecondMount", &player->transform());
        engine::GameObject* third = rt->CreateObject("ThirdMount", &player->transform());
        rig = Game::BuildGun(scene, &player->transform(), {nullptr, &second->transform(), &third->transform()}, s,
                             gunTemplates);
        Game::BindGun(rig, pooler, bus, gm, nullptr);
        rig.shooter->SetLevelRoot(level);
        // The player stands far back until a test walks it.
        player->transform().SetPosition({0, 0, -50});
        playerManager = managerObject->AddComponent<Game::PlayerManager>();
        container.BindInstance(*playerManager);
        rt->Step(kDt);
        // An empty magazine, so every collected bullet is visible in it.
        EmptyMagazine();
    }

    void EmptyMagazine() {
        for (Game::GearPointHolder* h : rig.gear->_gearPointHolders)
            for (Game::CapacityGearPoint* p : h->GearPoints())
                if (p->Fullnes) p->ResetPoint();
    }
    // Powers of the filled slots, in slot order.
    std::vector<float> Loaded() const {
        std::vector<float> out;
        for (Game::GearPointHolder* h : rig.gear->_gearPointHolders)
            for (Game::CapacityGearPoint* p : h->GearPoints())
                if (p->Fullnes) out.push_back(p->bullet ? p->bullet->GetPower() : -1.f);
        return out;
    }
    int FilledSlots() const { return int(Loaded().size()); }

    engine::GameObject* Spawn(Game::LevelObjectTypes kind, engine::Vector3 at) {
        const engine::Prefab* prefab = table.GetPrefab(kind);
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        engine::GameObject* go = rt->Instantiate(*prefab, &level->transform(), &container);
        go->transform().SetPosition(at);
        return go;
    }
    template <class T> T* Spawned(Game::LevelObjectTypes kind, engine::Vector3 at) {
        engine::GameObject* go = Spawn(kind, at);
        return go ? go->GetComponentInChildren<T>(true) : nullptr;
    }

    // A projectile of `power` flying along +Z from `from`, as the gun launches them.
    Game::ShooterObject* Shoot(float power, engine::Vector3 from, float range = 12) {
        Game::ShooterObject* s = pooler->ShooterObjectPool()->GetPooledObject(Game::PlayerShooter::kProjectileTag);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->transform().SetParent(&level->transform(), true);
        s->transform().SetPosition(from);
        s->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        s->SetPower(power);
        s->gameObject().SetActive(true);
        s->InitData(30, range, 0, 0);
        return s;
    }
    // One shot that has time to arrive.
    void ShootAndWait(float power, engine::Vector3 from, float seconds = 0.5f) {
        Shoot(power, from);
        Seconds(seconds);
    }

    // Walks the player along +Z from z0 to z1 at x, frame by frame.
    void Walk(float x, float z0, float z1, float speed = 8) {
        float z = z0;
        player->transform().SetPosition({x, 0, z});
        Frames(1);
        while (z < z1) {
            z = std::min(z1, z + speed * kDt);
            player->transform().SetPosition({x, 0, z});
            Frames(1);
        }
    }
    void Park() { player->transform().SetPosition({0, 0, -50}); }

    void Frames(int n) { rt->RunFrames(n, kDt); }

    // The road seen from behind and above the start, lit, after ten frames, drawn
    // offscreen at 360 x 640 into `img`; answers why it could not (no GL), empty on
    // success. GR_RENDER_TEST_OUT keeps the picture as name.png.
    std::string Snapshot(const char* name, engine::Image& img) {
        engine::GameObject* cam = rt->CreateObject("Camera");
        cam->transform().SetPosition({0, 6, -4});
        cam->transform().SetEulerAngles({25, 0, 0});
        camera = cam->AddComponent<engine::SceneCamera>();
        camera->depth = 100;
        engine::GameObject* sun = rt->CreateObject("Sun");
        sun->transform().SetEulerAngles({50, -30, 0});
        sun->AddComponent<engine::DirectionalLightSource>();
        Frames(10);
        engine::Graphics& g = rt->Service<engine::Graphics>();
        g.SetTargetSize({360, 640});
        g.BuildFrame();
        engine::OffscreenRenderer off;
        if (std::string error = off.Open(g.assets(), 360, 640); !error.empty()) return error;
        if (!off.Capture(g.frame(), img)) return "capture failed";
        if (const char* out = std::getenv("GR_RENDER_TEST_OUT")) engine::WritePng(img, std::string(out) + "/" + name + ".png");
        return {};
    }
    // The picture's colour about a world point.
    engine::Rgba8 ColorAt(const engine::Image& img, engine::Vector3 world) const {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Rgba8(img.Average(int(s.x) - 2, int(s.y) - 2, 5, 5));
    }
    engine::SceneCamera* camera = nullptr;
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }

    testutil::TempDir dir;
    engine::di::SignalBus bus;
    Trellan::GameManager gm;
    std::unique_ptr<Trellan::SaveManager> save;
    std::unique_ptr<Trellan::CurrencyManager> currency;
    engine::di::Container container;
    std::unique_ptr<engine::Runtime> rt;
    Game::LevelLoaderPrefabSettings table = Game::LevelLoaderPrefabSettings::Default();
    Game::GunTemplates gunTemplates;
    Game::Pooler* pooler = nullptr;
    Game::GunRig rig;
    engine::GameObject* level = nullptr;
    engine::GameObject* player = nullptr;
    Game::PlayerBase* playerBase = nullptr;
    Game::PlayerManager* playerManager = nullptr;
    engine::di::Subscription years;
    std::vector<Trellan::OnEvolveUpgradedSignal> yearSignals;
};

} // namespace roadtest
