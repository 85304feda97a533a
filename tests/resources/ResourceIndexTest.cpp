// Every shipped resource is read through SDL from the index, as the phone reads
// its APK assets, and the index lists exactly what resources/ holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "tests/storage/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ShippedResources : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GR_SOURCE_RESOURCES);
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Resources::SetRoot({});
        engine::Resources::ClearCache();
    }
};

std::string ReadDirect(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ShippedResources, TheIndexListsEveryFileAndEachLoadsThroughSdl) {
    const std::vector<std::string> indexed = engine::Resources::IndexedFiles();
    std::vector<std::string> onDisk;
    const fs::path root(GR_SOURCE_RESOURCES);
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().filename() != engine::Resources::kIndexFile)
            onDisk.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(indexed, onDisk) << "resources/index.txt is stale: run tools/make-resource-index";

    for (const std::string& file : indexed) {
        const std::optional<std::string> bytes = engine::Resources::LoadFile(file);
        ASSERT_TRUE(bytes) << file;
        EXPECT_EQ(*bytes, ReadDirect(root / file)) << file;
    }
    // Names resolve through the index, letter case aside, as before.
    EXPECT_NE(engine::Resources::LoadText("Levels/JSON/Level_1"), nullptr);
    EXPECT_NE(engine::Resources::LoadText("settings/gamesettingdata"), nullptr);
    EXPECT_FALSE(engine::Resources::LoadFile("fonts/../levels/Level_1.json"));
}

TEST_F(ShippedResources, TheFontsComeFromTheResourcesFolder) {
    engine::FontLibrary fonts;
    EXPECT_EQ(fonts.LoadDefaults(), "");
    EXPECT_TRUE(fonts.Valid(engine::FontLibrary::Builtin(engine::BuiltinFont::Bold)));
}

// With an index the folder is never looked at: a file the index does not name is
// not found, even though it is on disk.
TEST(ResourceIndex, NamesResolveOnlyThroughTheIndex) {
    testutil::TempDir dir;
    fs::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "A.json") << "{\"a\": 1}";
    std::ofstream(dir / "settings" / "B.json") << "{\"b\": 2}";
    std::ofstream(dir / "index.txt") << "settings/A.json\r\n# a comment\n../outside.json\n";
    engine::Resources::SetRoot(dir.Path());
    engine::Resources::ClearCache();
    const std::string* a = engine::Resources::LoadText("settings/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a, "{\"a\": 1}");
    EXPECT_EQ(engine::Resources::LoadText("settings/B"), nullptr);
    EXPECT_EQ(engine::Resources::IndexedFiles(), (std::vector<std::string>{"settings/A.json"}));
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
}

} // namespace
