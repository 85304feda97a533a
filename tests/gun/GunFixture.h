#pragma once
// The gun stage as a test fixture, with helpers to load the magazine and list the
// projectiles in flight.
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
#include "tests/gun/GunStage.h"

namespace guntest {

inline Game::GunSettings SmallGun() {
    Game::GunSettings s = Game::GunSettings::BuiltIn();
    s.HolderCount = 3;
    s.ProjectilePoolSize = 24;
    s.TrailPoolSize = 24;
    return s;
}

class GunFixture : public ::testing::Test, public GunStage {
protected:
    static constexpr float kDt = 1.f / 60;

    void Build(const Game::GunSettings& s = SmallGun()) {
        GunStage::Build(s);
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
};

} // namespace guntest
