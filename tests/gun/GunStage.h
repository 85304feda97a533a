#pragma once
// A gun on a bare player in an empty scene, for tests and benchmarks: pools,
// magazine, shooter, two side mounts and a level root for projectiles to fly under,
// with a scratch preferences file.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/gun/GunTemplate.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"
#include "tests/storage/TempDir.h"

namespace guntest {

struct GunStage {
    testutil::TempDir dir;
    engine::di::SignalBus bus;
    Trellan::GameManager gm;
    std::unique_ptr<engine::Runtime> rt;
    Game::GunSettings settings;
    Game::GunTemplates templates;
    Game::Pooler* pooler = nullptr;
    engine::GameObject* level = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* second = nullptr;
    engine::GameObject* third = nullptr;
    Game::GunRig rig;

    GunStage() {
        engine::PlayerPrefs::Open(dir / "prefs.db");
        Trellan::DeclareProjectSignals(bus);
        Trellan::DeclareRunnerSignals(bus);
        rt = std::make_unique<engine::Runtime>();
        gm.Construct(*rt, bus);
    }
    ~GunStage() {
        rt.reset();
        engine::PlayerPrefs::Close();
    }
    GunStage(const GunStage&) = delete;
    GunStage& operator=(const GunStage&) = delete;

    // The pools and the gun; the side mounts `spread` to the left and right.
    void Build(const Game::GunSettings& s, float spread = 1.f) {
        settings = s;
        engine::Scene& scene = *rt->activeScene();
        templates = Game::MakeGunTemplates(s);
        pooler = Game::BuildPooler(scene, s, templates);
        level = rt->CreateObject("Level");
        player = rt->CreateObject("Player");
        second = rt->CreateObject("SecondMount", &player->transform());
        second->transform().SetLocalPosition({-spread, 0, 0});
        third = rt->CreateObject("ThirdMount", &player->transform());
        third->transform().SetLocalPosition({spread, 0, 0});
        rig = Game::BuildGun(scene, &player->transform(), {nullptr, &second->transform(), &third->transform()}, s,
                             templates);
        Game::BindGun(rig, pooler, bus, gm, nullptr);
        rig.shooter->SetLevelRoot(level);
    }

    int Live() const {
        int n = 0;
        for (const auto& r : pooler->ShooterObjectPool()->pooledObjects())
            if (Game::ShooterObject* s = r.Get(); s && s->IsShotted()) ++n;
        return n;
    }
};

} // namespace guntest
