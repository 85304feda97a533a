#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "game/GlobalVariables.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "tests/gun/GunFixture.h"

namespace {

using namespace Game;
using Game::GlobalVariables;

class Projectile : public guntest::GunFixture {
protected:
    // A projectile launched by hand from `at` with yaw `yaw`.
    ShooterObject* Launch(engine::Vector3 at, float speed, float range, float yaw = 0) {
        ShooterObject* s = pooler->ShooterObjectPool()->GetPooledObject(GlobalVariables::TagShooterObject);
        s->transform().SetParent(&level->transform(), true);
        s->transform().SetPosition(at);
        s->SetPower(3);
        s->gameObject().SetActive(true);
        s->InitData(speed, range, yaw, 0);
        return s;
    }
    bool InPool(ShooterObject* s) const {
        return !s->gameObject().activeSelf() && !s->IsShotted() &&
               s->transform().parent() == &pooler->ShooterObjectPool()->transform();
    }
    // A solid box on the road tagged `tag`, `z` ahead.
    engine::GameObject* Target(const std::string& tag, float z) {
        engine::GameObject* go = rt->CreateObject(tag, &level->transform());
        go->SetTag(tag);
        go->transform().SetPosition({0, 0, z});
        go->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.5f});
        return go;
    }
};

TEST_F(Projectile, FliesToItsRangeAlongItsYawAndReturnsWithItsTrail) {
    Build();
    struct Case {
        float yaw, range;
    } cases[] = {{0, 6}, {90, 4}, {-45, 5}, {180, 3}};
    for (const Case& c : cases) {
        ShooterObject* s = Launch({1, 0.5f, 2}, 12, c.range, c.yaw);
        const float yaw = glm::radians(c.yaw);
        const engine::Vector3 end = engine::Vector3(1, 0.5f, 2) + c.range * engine::Vector3(std::sin(yaw), 0, std::cos(yaw));
        EXPECT_NEAR(glm::length(s->finalPosition() - end), 0, 1e-4) << c.yaw;
        engine::TrailRenderer* trail = s->trail();
        ASSERT_NE(trail, nullptr);
        EXPECT_TRUE(trail->gameObject().activeSelf());
        // Flies at its speed and never past the end.
        Frames(6);
        EXPECT_NEAR(glm::length(s->transform().position() - engine::Vector3(1, 0.5f, 2)), 12 * 6 * kDt, 1e-3);
        EXPECT_NEAR(glm::length(trail->transform().position() - s->_trailParent->position()), 0, 1e-4);
        const int frames = int(std::ceil(c.range / (12 * kDt)));
        Frames(frames - 7);
        EXPECT_TRUE(s->IsShotted());
        Frames(2);
        EXPECT_TRUE(InPool(s)) << c.yaw;
        EXPECT_EQ(s->trail(), nullptr);
        EXPECT_FALSE(trail->gameObject().activeSelf());
        EXPECT_EQ(trail->transform().parent(), &pooler->BulletTrailPooler()->transform());
    }
    ShooterObject* shortShot = Launch({0, 0, 0}, 12, 0.05f);
    Frames(1);
    EXPECT_TRUE(InPool(shortShot));
}

TEST_F(Projectile, HitRoutingByTag) {
    Build();
    // Touching a plain "Collectable" removes the projectile without a hit.
    {
        Target(std::string(GlobalVariables::TagCollectable), 3);
        ShooterObject* s = Launch({0, 0, 0}, 12, 10);
        Frames(20);
        EXPECT_TRUE(InPool(s));
        EXPECT_NEAR(s->transform().position().z, 0, 1e-6);
        Target(std::string(GlobalVariables::TagCollectable), 3)->SetActive(false);
        for (engine::Transform* t : level->transform().children()) t->gameObject().SetActive(false);
    }
    // Targets that do not take the hit let the projectile fly on to what lies behind:
    // routed tags without their component, dead or non-interactable pickups.
    auto passes = [&](engine::GameObject* front) {
        engine::GameObject* behind = Target(std::string(GlobalVariables::TagCollectable), 6);
        ShooterObject* s = Launch({0, 0, 0}, 12, 10);
        Frames(22); // past the front one at z 3, not yet at z 6
        const bool flewOn = s->IsShotted() && s->transform().position().z > 3.5f;
        Frames(25);
        const bool stoppedBehind = InPool(s);
        front->SetActive(false);
        behind->SetActive(false);
        return flewOn && stoppedBehind;
    };
    for (auto tag : {GlobalVariables::TagEnemy, GlobalVariables::TagShootBlock, GlobalVariables::TagCollectableFracture,
                     GlobalVariables::TagCalendarBoss})
        EXPECT_TRUE(passes(Target(std::string(tag), 3))) << tag << " without its component";
    {
        engine::GameObject* go = Target(std::string(GlobalVariables::TagCollectableFracture), 3);
        go->AddComponent<CollectableFracture>()->Dead = true;
        EXPECT_TRUE(passes(go)) << "dead fracture object";
    }
    {
        engine::GameObject* go = Target(std::string(GlobalVariables::TagCollectableRulo), 3);
        go->AddComponent<CollectableRuloController>()->SetInteractable(false);
        EXPECT_TRUE(passes(go)) << "non-interactable cylinder";
    }
    {
        engine::GameObject* go = Target(std::string(GlobalVariables::TagCollectableStatic), 3);
        go->AddComponent<BulletCollectable>()->SetInteractable(false);
        EXPECT_TRUE(passes(go)) << "non-interactable road bullet";
    }
    // A live breakable takes the projectile's power and the projectile goes home.
    {
        engine::GameObject* go = Target(std::string(GlobalVariables::TagCollectableFracture), 3);
        auto* fracture = go->AddComponent<CollectableFracture>();
        ASSERT_TRUE(fracture->SetDatas(10, 3, 0, 0));
        Frames(1);
        const float before = fracture->CurrentHealt();
        ShooterObject* s = Launch({0, 0, 0}, 12, 10); // power 3
        Frames(20);
        EXPECT_TRUE(InPool(s));
        EXPECT_FLOAT_EQ(fracture->CurrentHealt(), before - 3);
        go->SetActive(false);
    }
    // A gate takes a projectile once: the flag is cleared on its way back to the pool.
    ShooterObject* s = Launch({0, 0, 0}, 12, 1);
    s->SetIsTriggered(true);
    EXPECT_TRUE(s->GetIsTriggered());
    s->Destroy();
    EXPECT_FALSE(s->GetIsTriggered());
    EXPECT_TRUE(InPool(s));
}

TEST_F(Projectile, DestroyedInFlightItsTrailReturnsFreeToThePool) {
    GunSettings gs = guntest::SmallGun();
    gs.TrailPoolSize = 1;
    gs.TrailPoolExpand = false;
    Build(gs);
    ShooterObject* s = Launch({0, 0, 0}, 2, 50);
    engine::TrailRenderer* trail = s->trail();
    ASSERT_NE(trail, nullptr);
    Frames(3);
    // The next level replaces the level root with everything flying under it.
    engine::Destroy(level);
    Frames(1);
    level = rt->CreateObject("Level2");
    rig.shooter->SetLevelRoot(level);
    ASSERT_EQ(pooler->BulletTrailPooler()->pooledObjects().size(), 1u);
    EXPECT_EQ(pooler->BulletTrailPooler()->pooledObjects()[0].Get(), trail);
    EXPECT_FALSE(trail->gameObject().activeSelf());
    // The one trail serves the next projectile.
    ShooterObject* next = Launch({0, 0, 0}, 2, 50);
    EXPECT_EQ(next->trail(), trail);
}

} // namespace
