// Sound files among the resources: decoded once per file, and a name with no
// readable sound answers null with one warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/ClipLoader.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/storage/TempDir.h"

namespace {

using namespace engine;

struct ClipLoaderTest : ::testing::Test {
    testutil::TempDir dir;
    void SetUp() override {
        std::filesystem::create_directories(dir / "audio");
        // One real sound is copied next to a broken one. Noise.wav exists and can be found, so it
        // fails at decoding, while a missing name fails earlier, at the lookup.
        std::filesystem::copy_file(std::filesystem::path(GR_SOURCE_RESOURCES) / "audio/GateHit.wav",
                                   dir / "audio/GateHit.wav");
        std::ofstream(dir / "audio/Noise.wav", std::ios::binary) << "RIFF but not a sound";
        Resources::SetRoot(dir.Path());
        // Both caches are emptied after the root moves, so nothing found or decoded under another
        // root can answer here.
        Resources::ClearCache();
        ClearClipCache();
    }
    void TearDown() override {
        // Undoes the setup while the temporary folder still exists, since the member outlives
        // TearDown, and leaves later tests no clips or paths from it.
        ClearClipCache();
        Resources::SetRoot({});
        Resources::ClearCache();
    }
};

TEST_F(ClipLoaderTest, DecodesOncePerFileAndWarnsOnceForNoSound) {
    const ClipPtr clip = LoadClip("audio/GateHit");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "GateHit");
    EXPECT_GT(clip->samples(), 0);
    // Comparing pointers shows that the second call hands back the same clip and does not decode
    // an equal one.
    EXPECT_EQ(LoadClip("audio/GateHit"), clip);
    EXPECT_EQ(LoadClip("Audio/gatehit.wav"), clip) << "another spelling of the same file";

    const struct {
        const char* name;
        const char* warning;
    } kNoSound[] = {{"audio/Missing", "no sound file for 'audio/Missing'"},
                    {"audio/Noise", "'audio/Noise' is not a sound SDL can read"}};
    for (const auto& c : kNoSound) {
        SCOPED_TRACE(c.name);
        // A new capture for each name starts the count at zero, so each must warn exactly once by
        // itself.
        LogCapture log(LogLevel::Warning);
        EXPECT_EQ(LoadClip(c.name), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.warning));
    }
}

} // namespace
