// Small levels of one hazard each, played in the composed game by the run driver
// holding the middle lane: an obstacle knocks back, costs unsaved years and counts;
// a band halves the speed until the player is off it; a pad lands the player ahead;
// the gun shoots a riser down piece by piece; a platform turns its dollar.
// Then shipped levels driven into their obstacles, and the sky of a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/money/Money.h"
#include "game/world/obstacles/Obstacle.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/sky/EnvironmentChanger.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"
#include "tests/level/LevelText.h"
#include "tests/player/RunDriver.h"
#include "tests/support/GameFixture.h"

namespace {

using Game::PlayerStates;
using testutil::Placed;
using testutil::TempDir;

// Runs hazards through the composed game with a driver in place of a finger, and reads the results
// from signals, player states and scene objects. HazardLevel writes the level texts into a temp
// resource root before the scene starts, so level n is entry n - 1 of the list. A test loads one
// with Begin, then Run polls a lambda that both samples the player and decides when to stop. The
// counters are filled by subscriptions made in SetUp, before a level is loaded. ChasedLevel does
// the same with shipped resources, once for each level number it is given.
const std::string kNoMover = "\"MoveableEndPosition\":{\"X\":0,\"Y\":0,\"Z\":0},\"MoveableSpeed\":0,\"MoveableDistance\":0";
// A whole object with its braces, because it stands as the value of ParentVariables. The fragment
// above has none, as it carries on inside a record that is already open.
const std::string kAtOrigin = "{\"Position\":{\"X\":0,\"Y\":0,\"Z\":0},\"Rotation\":{\"X\":0,\"Y\":0,\"Z\":0},"
                              "\"Scale\":{\"X\":1,\"Y\":1,\"Z\":1}}";

// The fixture levels, in list order.
const std::vector<std::string> kLevels = {
    testutil::LevelText({Placed(31, 0, 20, "\"Health\":2,\"CanMove\":false," + kNoMover)}), // a saw
    testutil::LevelText({Placed(33, 0, 20, "\"ParentVariables\":" + kAtOrigin)}),          // a band 2 m deep
    testutil::LevelText({Placed(39, 0, 20, "\"JumpDistance\":6,\"JumperType\":1")}),       // a pad
    // a riser in the lane carrying a bullet of power 2
    testutil::LevelText({Placed(38, 0, 90, "\"PlatformType\":15,\"SaveableLevelObject\":" +
                                               Placed(15, 0, 0, "\"PowerValue\":2"))}),
    // a centred platform carrying a dollar
    testutil::LevelText({Placed(37, 0, 60, "\"SaveableLevelObjects\":[" + testutil::MoneyRecord(0, 0) + "]")}),
};

class HazardLevel : public testutil::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // An output file stream does not create missing directories, so both must exist before the
        // files are written.
        std::filesystem::create_directories(res.Path() / "levels");
        std::filesystem::create_directories(res.Path() / "settings");
        std::string list = "{\"Levels\":[";
        for (size_t i = 0; i < kLevels.size(); ++i) {
            // The comma goes in front of each name but the first, giving "Level_1","Level_2" and
            // so on up to "Level_5". The names in the list must match the file names written
            // below.
            list += (i ? ",\"Level_" : "\"Level_") + std::to_string(i + 1) + "\"";
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the resources are pointed at it.
            std::ofstream(res.Path() / ("levels/Level_" + std::to_string(i + 1) + ".json")) << kLevels[i];
        }
        std::ofstream(res.Path() / "settings/LevelContainer.json") << list + "]}";
        // Comes after the files are written and before the scene starts, so that the game finds
        // this level list and not another.
        UseResources(res.Path());
        StartInGameScene();
        Bus().Subscribe<Trellan::ObstacleHitSignal>([this] { ++obstacleHits; });
        // Year changes are heard on the scene context's bus, so this subscription has to follow
        // StartInGameScene. The signals are stored whole, since the tests look at both the amount
        // and the save flag.
        app->sceneContext()->Bus().Subscribe<Trellan::OnEvolveUpgradedSignal>(
            [this](const Trellan::OnEvolveUpgradedSignal& s) { years.push_back(s); });
    }
    void TearDown() override {
        // The driver was built on the fixture's runtime, so it goes before the base class tears
        // down.
        driver.reset();
        GameFixture::TearDown();
    }

    // Valid only after Begin, which creates the driver; before that the pointer is null.
    Game::PlayerBase& Player() { return *driver->Player(); }
    float Z() { return Player().transform().position().z; }
    // Builds level n and starts the run holding x = 0.
    void Begin(int n) {
        Project<Trellan::LevelManager>().LoadLevel(n);
        // A few frames for the loaded level to settle before a driver is made for it and taps
        // start.
        Frames(3);
        driver = std::make_unique<playertest::RunDriver>(*runtime);
        ASSERT_TRUE(driver->Start());
    }
    int Knockbacks() const {
        int n = 0;
        // The comparison adds 0 or 1. A knock-back is expected to appear as one entry in the list,
        // however many frames it lasts.
        for (PlayerStates s : driver->report().states) n += s == PlayerStates::Obstacle;
        return n;
    }

    TempDir res;
    std::unique_ptr<playertest::RunDriver> driver;
    int obstacleHits = 0;
    std::vector<Trellan::OnEvolveUpgradedSignal> years;
};

// With a health of 2 the obstacle takes two contacts: each knocks the player back, fires the hit
// signal and costs one year that is not saved. After the second it is gone, so the player can get
// from z 20 past z 30.
TEST_F(HazardLevel, AnObstacleOfHealthTwoKnocksBackTwiceForTwoUnsavedYearsThenLetsThePlayerThrough) {
    Begin(1);
    const auto& r = driver->Run(60 * 20, playertest::Scripted({{0, 0.f}}), [&] { return Z() > 30; });
    EXPECT_GT(Z(), 30) << "past the obstacle in " << r.frames << " frames";
    EXPECT_EQ(Knockbacks(), 2);
    EXPECT_EQ(obstacleHits, 2);
    ASSERT_EQ(years.size(), 2u);
    for (const auto& y : years) {
        EXPECT_EQ(y.Year, -1);
        EXPECT_FALSE(y.Save);
    }
    EXPECT_EQ(runtime->activeScene()->FindObjectOfType<Game::Obstacle>(), nullptr) << "used up";
}

TEST_F(HazardLevel, ABandHalvesTheSpeedUntilThePlayerLeavesIt) {
    Begin(2);
    // Both start at -1, a speed the player should not have, so a band that is missed altogether
    // fails the comparisons.
    float slowed = -1, after = -1;
    driver->Run(60 * 20, playertest::Scripted({{0, 0.f}}), [&] {
        if (Player().State() == PlayerStates::Slower) slowed = Player().MovementSpeed();
        // The band lies at z 20 and is 2 m deep, so by z 24 the player is clear of it.
        if (Z() > 24) after = Player().MovementSpeed();
        return Z() > 24;
    });
    const float full = Player().DefaultMovementSpeed();
    ASSERT_GT(full, 0);
    EXPECT_FLOAT_EQ(slowed, full * 0.5f);
    EXPECT_FLOAT_EQ(after, full);
    const auto& states = driver->report().states;
    // The range below starts two entries before the end, which is valid only if the list has that
    // many.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(std::vector<PlayerStates>(states.end() - 2, states.end()),
              (std::vector<PlayerStates>{PlayerStates::Slower, PlayerStates::Move}));
    // A band slows the player but is no obstacle: it costs no years and fires no hit signal.
    EXPECT_TRUE(years.empty());
    EXPECT_EQ(obstacleHits, 0);
}

TEST_F(HazardLevel, APadLandsThePlayerItsDistanceAheadOfThePad) {
    Begin(3);
    bool jumped = false;
    float top = 0, landed = -1;
    driver->Run(60 * 20, playertest::Scripted({{0, 0.f}}), [&] {
        const bool inAir = Player().IsJumping();
        top = std::max(top, Player().transform().position().y);
        // Landing is the first frame on the ground after one in the air. The flag is updated after
        // this test, so the run-up on the ground before the jump does not count as a landing.
        if (jumped && !inAir) landed = Z();
        jumped = jumped || inAir;
        return landed >= 0;
    });
    ASSERT_TRUE(jumped);
    // 20 + 6 = 26. The tolerance allows for the position being sampled once a frame, not at the
    // exact moment of touching down.
    EXPECT_NEAR(landed, 26, 0.3f) << "the pad at z 20 with a distance of 6";
    EXPECT_GT(top, 3.5f);
}

// The plain gun (2.5 shots a second, 24 m) gets two counted hits in before the
// player reaches the stack: two pieces fall, one at a time, the last one holds the
// bullet up, and running into the stack knocks the player back once.
TEST_F(HazardLevel, TheGunShootsARiserDownPieceByPieceBeforeThePlayerRunsIntoIt) {
    Begin(4);
    auto* riser = runtime->activeScene()->FindObjectOfType<Game::RiserPlatform>();
    ASSERT_NE(riser, nullptr);
    // Taken before the run, so that afterwards it can be asked whether the same bullet object
    // still exists.
    engine::Ref<engine::GameObject> bullet(riser->CreatedObject());
    std::vector<int> healthSeen;
    driver->Run(60 * 30, playertest::Scripted({{0, 0.f}}), [&] {
        // Records a value only when it differs from the last one, so 3, 3, 2, 2, 1 is kept as 3,
        // 2, 1. A hit that took two pieces at once would leave a gap in the list.
        if (healthSeen.empty() || healthSeen.back() != riser->Health()) healthSeen.push_back(riser->Health());
        return Z() > 95;
    });
    EXPECT_EQ(healthSeen, (std::vector<int>{3, 2, 1}));
    // The last piece is not shot away, so the player runs into it once, at the cost of one year.
    EXPECT_EQ(Knockbacks(), 1);
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(years[0].Year, -1);
    ASSERT_NE(bullet.Get(), nullptr);
    EXPECT_FALSE(bullet->GetComponentInChildren<Game::BulletCollectable>(true)->GetIsInteractable()) << "still held";
    // The bullet has come down with the stack and now rests one drop height above the ground.
    EXPECT_NEAR(bullet->transform().position().y, Game::PlatformPiece::kDrop, 1e-3f) << "on the last piece";
}

TEST_F(HazardLevel, ACentredPlatformCarriesItsDollarRoundUpright) {
    Begin(5);
    auto* money = runtime->activeScene()->FindObjectOfType<Game::Money>();
    ASSERT_NE(money, nullptr);
    const engine::Vector3 before = money->transform().position();
    Frames(60);
    const engine::Vector3 after = money->transform().position();
    // This is the straight line between two points of the path, so it shows that the dollar moved,
    // not how far round it went.
    EXPECT_GT(glm::distance(before, after), 0.3f);
    // The angle is in radians and zero means unrotated: the dollar's position goes round while it
    // stays upright itself.
    EXPECT_NEAR(glm::angle(money->transform().rotation()), 0, 1e-3f);
}

TEST_F(HazardLevel, TheSkyOfLevelSevenWithThreeSkiesIsTheSecond) {
    auto* sky = runtime->activeScene()->FindObjectOfType<Game::EnvironmentChanger>();
    ASSERT_NE(sky, nullptr);
    const auto skies = Game::EnvironmentChanger::AuthoredSkies();
    // Leaves out the second authored sky, so that a place in this list differs from a place in the
    // authored one: index 1 here is skies[2].
    sky->_skyboxMaterials = {skies[0], skies[2], skies[3]};
    Project<Trellan::LevelManager>().LoadLevel(7); // past the list: a random level, running number 7
    Frames(3);
    EXPECT_EQ(sky->Index(), 1);
    EXPECT_EQ(sky->SkyMaterial(), skies[2].get());
    EXPECT_EQ(runtime->Service<engine::Graphics>().sky, skies[2]->color());

    // With an empty list there is no sky to choose, so the colour set by hand must outlast the
    // next level load.
    sky->_skyboxMaterials.clear();
    sky->SetSkyColor(engine::Color{0.1f, 0.2f, 0.3f, 1});
    Project<Trellan::LevelManager>().LoadLevel(2);
    Frames(3);
    EXPECT_EQ(runtime->Service<engine::Graphics>().sky, (engine::Color{0.1f, 0.2f, 0.3f, 1})) << "no skies: it stays as it was";
}

TEST_F(HazardLevel, TheRoadBeltScrollsAndShowsTheColourTheRoadListenerSets) {
    engine::GameObject* road = runtime->activeScene()->Find("Road");
    ASSERT_NE(road, nullptr);
    auto* belt = road->GetComponent<Game::ConveyorMove>();
    auto* floor = road->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(belt && floor);
    const float before = floor->drawMaterial().textureOffset.y;
    Frames(30);
    // Checked first because the next comparison would also hold for a belt that stood still, with
    // both offsets at zero.
    EXPECT_NE(floor->drawMaterial().textureOffset.y, before);
    EXPECT_FLOAT_EQ(floor->drawMaterial().textureOffset.y, -belt->Offset());
    const engine::Color red{1, 0, 0, 1};
    app->sceneContext()->Bus().Fire(Trellan::SRChangeRoadSignal{red});
    // One frame for the fired colour to reach the material that is drawn.
    Frames(1);
    EXPECT_EQ(floor->drawMaterial().color, red);
}

// Shipped levels with obstacles, played by a finger that heads for them.
class ChasedLevel : public testutil::GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UseResources(GR_SOURCE_RESOURCES);
        StartInGameScene();
        Bus().Subscribe<Trellan::OnLevelCompletedSignal>([this] { ++completed; });
        Bus().Subscribe<Trellan::ObstacleHitSignal>([this] { ++obstacleHits; });
        // Counts only unsaved losses of exactly one year, so years gained along the way do not
        // blur the total.
        app->sceneContext()->Bus().Subscribe<Trellan::OnEvolveUpgradedSignal>(
            [this](const Trellan::OnEvolveUpgradedSignal& s) { yearsLost += (s.Year == -1 && !s.Save); });
    }
    int completed = 0, obstacleHits = 0, yearsLost = 0;
};

TEST_P(ChasedLevel, DrivingIntoTheObstaclesKnocksBackAndCostsYearsYetTheLevelCompletes) {
    Project<Trellan::LevelManager>().LoadLevel(GetParam());
    Frames(3);
    playertest::RunDriver driver(*runtime);
    ASSERT_TRUE(driver.Start());
    // The completion signal ends the run, and the cap of 5400 frames stops a player who never gets
    // through.
    const auto& r = driver.Run(60 * 90, playertest::ChaseObstacles(*runtime), [&] { return completed > 0; });
    int knockbacks = 0;
    for (PlayerStates s : r.states) knockbacks += s == PlayerStates::Obstacle;
    EXPECT_EQ(completed, 1) << "ran " << r.distance << " m";
    // Lower bounds, not exact numbers: how often the player is hit depends on the level and the
    // path taken. At least one knock-back is required, or the checks below could pass with nothing
    // hit.
    EXPECT_GE(knockbacks, 1);
    EXPECT_GE(yearsLost, knockbacks) << "every knock-back (an obstacle, a riser or an enemy's body) takes a year";
    EXPECT_GE(yearsLost, obstacleHits) << "each counted contact takes a year";
    // Written to the test report as figures to compare between runs; they do not affect the
    // result.
    RecordProperty("knockbacks", knockbacks);
    RecordProperty("yearsLost", yearsLost);
}

// The generator names the cases Level_3, Level_10 and so on. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, ChasedLevel, ::testing::Values(3, 10, 20, 29),
                         [](const auto& p) { return "Level_" + std::to_string(p.param); });

} // namespace
