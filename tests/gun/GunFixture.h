#pragma once
// A gun on a bare player in an empty scene: pools, magazine, shooter and a level
// root for projectiles to fly under, with a scratch preferences file.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/gun/GearController.h"
#include "game/player/gun/GunTemplate.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/Signals.h"
#include "tests/storage/TempDir.h"

namespace guntest {

inline Game::GunSettings SmallGun() {
    Game::GunSettings s = Game::GunSettings::BuiltIn();
    s.HolderCount = 3;
    s.ProjectilePoolSize = 24;
    s.TrailPoolSize = 24;
    return s;
}

class GunFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    GunFixture() {
        engine::PlayerPrefs::Open(dir / "prefs.db");
        Trellan::DeclareProjectSignals(bus);
        Trellan::DeclareRunnerSignals(bus);
        gm.Construct(bus);
        rt = std::make_unique<engine::Runtime>();
    }
    ~GunFixture() override {
        rt.reset();
        engine::PlayerPrefs::Close();
    }

    void Build(const Game::GunSettings& s = SmallGun()) {
        settings = s;
        engine::Scene& scene = *rt->activeScene();
        templates = Game::MakeGunTemplates(s);
        pooler = Game::BuildPooler(scene, s, templates);
        level = rt->CreateObject("Level");
        player = rt->CreateObject("Player");
        second = rt->CreateObject("SecondMount", &player->transform());
        second->transform().SetLocalPosition({-1, 0, 0});
        third = rt->CreateObject("ThirdMount", &player->transform());
        third->transform().SetLocalPosition({1, 0, 0});
        rig = Game::BuildGun(scene, &player->transform(), {nullptr, &second->transform(), &third->transform()}, s,
                             templates);
        Game::BindGun(rig, pooler, bus, gm, nullptr);
        rig.shooter->SetLevelRoot(level);
        rt->Step(kDt);
    }

    std::vector<Game::ShooterObject*> Flying() const {
        std::vector<Game::ShooterObject*> out;
        for (const auto& r : pooler->ShooterObjectPool()->pooledObjects())
            if (Game::ShooterObject* s = r.Get(); s && s->IsShotted()) out.push_back(s);
        return out;
    }
    // Empties every slot, then loads these base slot numbers with these powers.
    void Load(std::initializer_list<std::pair<int, float>> slots) {
        for (Game::GearPointHolder* h : rig.gear->_gearPointHolders)
            for (Game::CapacityGearPoint* p : h->GearPoints())
                if (p->Fullnes) p->ResetPoint();
        for (auto [g, power] : slots) rig.gear->Slot(g)->SetBullet(power);
    }
    // The slot number of list position `pos` on the base gear.
    int SlotOfPosition(int pos) const {
        for (int g = 0; g < 10; ++g)
            if (settings.ActivateIndexOrder[size_t(g)] == pos) return g;
        return -1;
    }
    void Frames(int n) { rt->RunFrames(n, kDt); }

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
};

} // namespace guntest
