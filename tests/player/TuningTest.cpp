// The player's tuning assets: the shipped files, partial files and damaged ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/player/PlayerTuning.h"
#include "tests/storage/TempDir.h"

namespace {

// Points the engine's resource root at a temporary folder, so each test here decides which tuning
// files exist. The root and the cache are shared by the whole process, so TearDown empties both
// for tests that read the project's own files.
class PlayerTuningFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "settings");
        engine::Resources::SetRoot(dir.Path());
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() / "settings" / name) << text;
        // Without this, a second Write to the same name within one test could be hidden by the
        // cached text of the first.
        engine::Resources::ClearCache();
    }
    testutil::TempDir dir;
};

} // namespace

TEST(PlayerTuningShipped, TheProjectFilesLoadWithSteeringInsideTheRoad) {
    engine::LogCapture log;
    const Game::PlayerSwipeData swipe = Game::PlayerSwipeData::Load();
    const Game::PlayerTuning tuning = Game::PlayerTuning::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_LT(swipe.XMinMaxValue.x, 0.f);
    EXPECT_LE(swipe.XMinMaxValue.y, 2.5f) << "the player stays on the road";
    EXPECT_GT(tuning.Player.MovementSpeed, 0.f);
    EXPECT_GT(tuning.Cameras[size_t(Game::CameraPhase::Game)].FollowOffset.y, 0.f);
}

TEST_F(PlayerTuningFiles, MissingMembersKeepTheirValuesAndReversedLimitsAreOrdered) {
    // The limits go in as 1.5 and -1.5 and must come out as -1.5 and 1.5. LaneSmoothSpeed and
    // IsRotate are left out of the text, so 8 and false are what a missing member keeps.
    Write("PlayerSwipeData.json", R"({"XMinMaxValue": {"x": 1.5, "y": -1.5}, "LaneSwipeSpeed": 0.75})");
    const Game::PlayerSwipeData d = Game::PlayerSwipeData::Load();
    EXPECT_FLOAT_EQ(d.XMinMaxValue.x, -1.5f);
    EXPECT_FLOAT_EQ(d.XMinMaxValue.y, 1.5f);
    EXPECT_FLOAT_EQ(d.LaneSwipeSpeed, 0.75f);
    EXPECT_FLOAT_EQ(d.LaneSmoothSpeed, 8.f);
    EXPECT_FALSE(d.IsRotate);

    Write("PlayerTuning.json", R"({"Player": {"MovementSpeed": 11}, "Cameras": {"End": {"Damping": 2}}})");
    const Game::PlayerTuning t = Game::PlayerTuning::Load();
    EXPECT_FLOAT_EQ(t.Player.MovementSpeed, 11.f);
    EXPECT_FLOAT_EQ(t.Cameras[size_t(Game::CameraPhase::End)].Damping, 2.f);
    EXPECT_EQ(t.Cameras[size_t(Game::CameraPhase::End)].FollowOffset,
              Game::PlayerTuning::BuiltIn().Cameras[size_t(Game::CameraPhase::End)].FollowOffset);
}

TEST_F(PlayerTuningFiles, ADamagedFileGivesTheBuiltInValuesWithAWarning) {
    // The first text does not parse at all; the second is valid JSON with a string where a number
    // belongs. Both must end in the same fallback.
    for (const char* text : {"{not json", R"({"LaneSwipeSpeed": "fast"})"}) {
        SCOPED_TRACE(text);
        Write("PlayerSwipeData.json", text);
        // Opened inside the loop so that each damaged text has to produce a log line of its own.
        engine::LogCapture log;
        const Game::PlayerSwipeData d = Game::PlayerSwipeData::Load();
        EXPECT_FLOAT_EQ(d.LaneSwipeSpeed, 0.5f);
        EXPECT_FLOAT_EQ(d.XMinMaxValue.y, 1.85f);
        EXPECT_FALSE(log.Lines().empty());
    }
}
