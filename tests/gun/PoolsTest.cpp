/*
 * Checks how the pools for projectiles, trails and pet projectiles hand out, grow, refill and take
 * back their entries. A test adjusts the small gun settings, builds the stage, then asks the pools
 * directly or fires a level signal on the bus and looks at the entries left. Projectiles and
 * trails are handed out inactive and stay free until used, so a test activates or launches what it
 * took before it needs another. Engine destruction is given a frame to happen before entries are
 * counted or resolved.
 */
#include <gtest/gtest.h>

#include "game/GlobalVariables.h"
#include "tests/gun/GunFixture.h"

namespace {

using namespace Game;
using Game::GlobalVariables;
using Trellan::PetTypes;

class Pools : public guntest::GunFixture {
protected:
    ObjectPooler& Shots() { return *pooler->ShooterObjectPool(); }
    // Activates what it gets, because an entry that is inactive and not in flight still counts as
    // free and the next call would return it again. A null from a dry pool is passed on.
    ShooterObject* Take() {
        ShooterObject* s = Shots().GetPooledObject(GlobalVariables::TagShooterObject);
        if (s) s->gameObject().SetActive(true);
        return s;
    }
};

TEST_F(Pools, ProjectilesAreReusedAndGrowthIsToppedUpOnlyToTheConfiguredSize) {
    GunSettings s = guntest::SmallGun();
    s.ProjectilePoolSize = 5;
    Build(s);
    EXPECT_EQ(Shots().pooledObjects().size(), 5u);
    std::vector<ShooterObject*> taken;
    for (int i = 0; i < 7; ++i) taken.push_back(Take());
    // Takes six and seven find nothing free, so the pool grows from 5 to 7.
    EXPECT_EQ(Shots().pooledObjects().size(), 7u);
    EXPECT_EQ(taken[6]->transform().parent(), nullptr) << "grown entries start at the root";
    // Destroy() on the projectile sends it back to the pool, while engine::Destroy below removes
    // the object itself.
    taken[2]->Destroy();
    EXPECT_EQ(Take(), taken[2]);

    // Grown past the size: the reset adds nothing.
    bus.Fire<Trellan::OnNextLevelButtonClickedSignal>();
    EXPECT_EQ(Shots().pooledObjects().size(), 7u);
    // Destroyed entries leave a shortfall that the reset fills.
    for (int i = 0; i < 4; ++i) engine::Destroy(&taken[size_t(i)]->gameObject());
    // 7 entries less 4 destroyed leaves 3, so the retry reset has to make 2 to get back to 5.
    Frames(1);
    bus.Fire<Trellan::OnRetryLevelButtonClickedSignal>();
    EXPECT_EQ(Shots().pooledObjects().size(), 5u);
    for (const auto& r : Shots().pooledObjects()) EXPECT_NE(r.Get(), nullptr);
}

TEST_F(Pools, LevelResetCallsBackProjectilesInFlightBeforeTheOldLevelGoes) {
    GunSettings s = guntest::SmallGun();
    s.ProjectilePoolSize = 4;
    Build(s);
    rig.shooter->ChangeShootType(PlayerShooterType::Triple);
    // Triple uses three of the four entries, so one is still waiting in the pool during the reset.
    rig.shooter->PrepareBullets(1, 0);
    ASSERT_EQ(Flying().size(), 3u);
    bus.Fire<Trellan::OnNextLevelButtonClickedSignal>();
    // Projectiles fly as children of the level, so one that the reset had not moved back to the
    // pool would go with it here.
    engine::Destroy(level); // the old level goes after the reset
    Frames(1);
    EXPECT_TRUE(Flying().empty());
    ASSERT_EQ(Shots().pooledObjects().size(), 4u);
    for (const auto& r : Shots().pooledObjects()) {
        ASSERT_NE(r.Get(), nullptr) << "recalled, not destroyed with the level";
        EXPECT_EQ(r.Get()->transform().parent(), &Shots().transform());
    }
}

TEST_F(Pools, HandsOutOnlyFreeEntriesOfTheTag) {
    GunSettings s = guntest::SmallGun();
    s.ProjectilePoolSize = 2;
    // Without growth, a search that finds nothing free gives null instead of a new entry.
    s.ProjectilePoolExpand = false;
    Build(s);
    ShooterObject* a = Shots().pooledObjects()[0].Get();
    ShooterObject* b = Shots().pooledObjects()[1].Get();
    // Inactive but still in flight: not free.
    a->InitData(1, 5, 0, 0);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Shots().GetPooledObject(GlobalVariables::TagShooterObject), b);
    // Re-tagged entries are never handed out for the projectile tag.
    b->gameObject().SetTag(std::string(GlobalVariables::TagMultipliedProjectile));
    EXPECT_EQ(Shots().GetPooledObject(GlobalVariables::TagShooterObject), nullptr);
    EXPECT_EQ(Shots().GetPooledObject(GlobalVariables::TagMultipliedProjectile), b);
    EXPECT_EQ(Shots().GetPooledObject("Unknown"), nullptr);
    // Tagged back while it waits (as a turret does once a copy is pooled): free again.
    b->gameObject().SetTag(std::string(GlobalVariables::TagShooterObject));
    EXPECT_EQ(Shots().GetPooledObject(GlobalVariables::TagShooterObject), b);
    // Back from flight it is on top again, ahead of entries made later.
    a->Destroy();
    // b is free too, so getting a shows that the last one returned goes out first.
    EXPECT_EQ(Shots().GetPooledObject(GlobalVariables::TagShooterObject), a);

    // The list entry can be taken out; the object itself stays.
    Shots().RemovePooledObject(&b->gameObject());
    EXPECT_EQ(Shots().pooledObjects().size(), 1u);
    Frames(1);
    EXPECT_NE(engine::Ref<ShooterObject>(b).Get(), nullptr);
    EXPECT_NE(engine::Ref<Pooler>(pooler).Get(), nullptr);
}

TEST_F(Pools, TrailPoolServesInactiveTrailsAndGrowsWhenAllowed) {
    GunSettings s = guntest::SmallGun();
    s.TrailPoolSize = 1;
    Build(s);
    BulletTrailPool& trails = *pooler->BulletTrailPooler();
    engine::TrailRenderer* first = trails.GetPooledObject();
    ASSERT_NE(first, nullptr);
    // Being handed out does not mark a trail as used; activating it does.
    EXPECT_EQ(trails.GetPooledObject(), first);
    first->gameObject().SetActive(true);
    engine::TrailRenderer* grown = trails.GetPooledObject();
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, first);
    EXPECT_EQ(grown->transform().parent(), &trails.transform());
    EXPECT_EQ(trails.pooledObjects().size(), 2u);
}

TEST_F(Pools, PetProjectilesByTypeFlags) {
    Build();
    PetProjectilePool& pets = *pooler->PetProjectilePooler();
    // The builder keeps only the name's pointer, which stays valid because the names are string
    // literals.
    auto make = [](const char* name) {
        return std::make_shared<engine::Prefab>(engine::Prefab{
            name, [name](engine::Scene& scene, engine::Transform* parent) { return scene.CreateObject(name, parent); }});
    };
    pets._poolItems.push_back({PetTypes::LR01, make("LR01Shot"), 1, false, {}});
    pets._poolItems.push_back(
        {PetTypes(int32_t(PetTypes::LR02) | int32_t(PetTypes::SP1)), make("PairShot"), 1, false, {}});
    pets.Awake(); // fill as when created

    engine::GameObject* both = pets.GetPetProjectileItem(PetTypes(int32_t(PetTypes::LR02) | int32_t(PetTypes::SP1)));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->name(), "PairShot");
    EXPECT_FALSE(both->activeSelf());
    EXPECT_EQ(pets.GetPetProjectileItem(PetTypes::SP1), both);
    both->SetActive(true);
    engine::GameObject* fresh = pets.GetPetProjectileItem(PetTypes::SP1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, both);
    EXPECT_TRUE(fresh->activeSelf()) << "a newly made pet projectile comes active";
    both->SetActive(false);
    EXPECT_EQ(pets.GetPetProjectileItem(PetTypes::SP1), both) << "one gone inactive is handed out again";
    EXPECT_EQ(pets._poolItems[1].PooledObjects.size(), 2u) << "without the pool growing";
    // One entry must hold all the requested flags: LR01 and SP1 are both served, but by different
    // entries.
    EXPECT_EQ(pets.GetPetProjectileItem(PetTypes(int32_t(PetTypes::LR01) | int32_t(PetTypes::SP1))), nullptr);
    EXPECT_EQ(pets.GetPetProjectileItem(PetTypes::SP2), nullptr);
}

} // namespace
