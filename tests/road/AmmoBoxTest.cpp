// The ammo box opens at its first hit, throws bullets as shots take its hit points
// and bursts below its threshold; thrown bullets are collected by touch.
#include <gtest/gtest.h>

#include "game/world/boxes/CollectableAmmoBox.h"
#include "tests/road/CollectableFixture.h"

namespace {

using Game::LevelObjectTypes;

class AmmoBoxTest : public roadtest::PickupFixture {
protected:
    // With `lo` equal to `hi` the power of the bullets is fixed, so the tests can expect exact
    // numbers.
    Game::CollectableAmmoBox* Make(int total, int thresh, int freq, float lo = 2, float hi = 2) {
        auto* box = Spawned<Game::CollectableAmmoBox>(LevelObjectTypes::AmmoBox, {0, 0, 10});
        box->SetData(lo, hi, total, thresh, freq);
        Frames(2);
        return box;
    }
    // Thrown bullets leave the box for the level root.
    int Thrown(const Game::CollectableAmmoBox&) const {
        // Counts active bullets from every box in the level, whichever box is passed, so a test
        // that makes several boxes must compare counts before and after.
        int n = 0;
        for (engine::Transform* c : level->transform().children())
            if (auto* b = c->gameObject().GetComponent<Game::CollectableRuloBullet>(); b && b->Active()) ++n;
        return n;
    }
    void Open(Game::CollectableAmmoBox& box) {
        ShootAndWait(1, {0, 0.5f, 8}, 0.6f);
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(box.BoxOpened());
        ASSERT_EQ(box.CurrentHit(), box.GetData().totalHit) << "the opening hit takes nothing";
    }
};

TEST_F(AmmoBoxTest, ThrowsPerDropFrequencyAndBurstsBelowTheThreshold) {
    Game::CollectableAmmoBox* box = Make(20, 5, 3);
    Open(*box);
    // A shot of 4 takes 20 to 16, and at one bullet per 3 points it throws one and carries 1 over.
    ShootAndWait(4, {0, 0.5f, 8});
    EXPECT_EQ(box->CurrentHit(), 16);
    EXPECT_EQ(Thrown(*box), 1);
    EXPECT_EQ(box->Remaining(), 1);
    EXPECT_FALSE(box->Destroyed());

    engine::Ref<Game::CollectableAmmoBox> ref(box);
    // From 16 down to the threshold of 5 is 11 points, plus the 1 carried makes 12, so four
    // bullets. Ending at 4 is below the threshold, and the burst adds 5 / 3 = 1 more.
    ShootAndWait(12, {0, 0.5f, 8}, 0.12f);
    EXPECT_EQ(box->CurrentHit(), 4);
    EXPECT_EQ(box->Remaining(), 1);
    EXPECT_EQ(Thrown(*box), 1 + 4 + 1) << "(12 + 1 + 4 - 5) / 3, then 5 / 3";
    EXPECT_TRUE(box->Destroyed());
    Seconds(0.4f);
    EXPECT_EQ(ref.Get(), nullptr) << "shrunk away once";
}

// 10 - 5 lands on the threshold without going below it. Dividing 5 points by the frequency would
// give two bullets for 2, none for 7 and no answer for 0, yet each case must throw one.
TEST_F(AmmoBoxTest, ExactlyAtTheThresholdThrowsOneWhateverTheFrequency) {
    for (int freq : {0, 2, 7}) {
        Game::CollectableAmmoBox* box = Make(10, 5, freq);
        Open(*box);
        const int before = Thrown(*box);
        ShootAndWait(5, {0, 0.5f, 8});
        EXPECT_EQ(box->CurrentHit(), 5);
        EXPECT_EQ(Thrown(*box) - before, 1) << "frequency " << freq;
        // Clears the spot, as the next round puts its box in the same place.
        engine::Destroy(&box->gameObject());
        Frames(1);
    }
}

TEST_F(AmmoBoxTest, HitsBeforeOpeningAndAfterDestructionThrowNothing) {
    Game::CollectableAmmoBox* box = Make(6, 2, 1);
    // Two shots in the same moment: the second lands before the lid is open.
    Shoot(3, {0, 0.5f, 8});
    // Had either shot of 3 counted, the 6 hit points would have dropped.
    Shoot(3, {0, 0.5f, 8.1f});
    Seconds(0.15f);
    EXPECT_EQ(Thrown(*box), 0);
    EXPECT_EQ(box->CurrentHit(), 6);
    Seconds(0.5f);
    ShootAndWait(9, {0, 0.5f, 8}, 0.1f);
    ASSERT_TRUE(box->Destroyed());
    const int thrown = Thrown(*box);
    // Fired while the burst box is still shrinking, so there is something to fly through.
    Game::ShooterObject* late = Shoot(3, {0, 0.5f, 9.2f});
    Seconds(0.05f);
    EXPECT_EQ(Thrown(*box), thrown);
    EXPECT_TRUE(late->IsShotted()) << "a destroyed box takes no projectile";
}

TEST_F(AmmoBoxTest, ThrownBulletsLandOnTheRoadInFrontAndFillTheMagazine) {
    Game::CollectableAmmoBox* box = Make(20, 0, 4, 3, 3);
    // Copied before anything is thrown. Bullets leave from the back of the list, so the two thrown
    // by 8 / 4 are its last two.
    std::vector<Game::CollectableRuloBullet*> inside = box->_collectableBullet;
    Open(*box);
    ShootAndWait(8, {0, 0.5f, 8}, 0.8f);
    ASSERT_EQ(Thrown(*box), 2);
    std::vector<engine::Vector3> landed;
    for (size_t i = inside.size() - 2; i < inside.size(); ++i) {
        const engine::Vector3 at = inside[i]->transform().position();
        EXPECT_NEAR(at.y, 0.3f, 1e-3f);
        EXPECT_GE(at.x, -2.f);
        EXPECT_LE(at.x, 1.f);
        // The box stands at z = 10, so bullets land 2 to 4 units nearer the player.
        EXPECT_GE(at.z, 10.f - 4.f);
        EXPECT_LE(at.z, 10.f - 2.f);
        EXPECT_FLOAT_EQ(inside[i]->Power(), 3);
        landed.push_back(at);
    }
    for (const engine::Vector3& at : landed) {
        Park();
        Frames(1);
        player->transform().SetPosition({at.x, 0, at.z});
        Frames(2);
    }
    Seconds(1.f);
    EXPECT_EQ(Loaded(), (std::vector<float>{3, 3}));
}

} // namespace
