/*
 * Checks where the data folder is looked up and how PlayerPrefs keeps its values on disk. The path
 * tests set environment variables through a guard, ask Paths for the folder and compare it with
 * the expected one. The prefs tests close and reopen the store or look at its file, so a value
 * held only in memory would not pass. The environment and the Paths override belong to the whole
 * process, so each test here that changes them also holds a guard.
 */
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SaveFile.h"
#include "tests/storage/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets or clears environment variables for one test and puts them back after.
class EnvGuard {
public:
    // Keeps the name pointer itself, not a copy, so the name must outlive the guard; the string
    // literals used here do. The old value is copied because a later setenv may overwrite what
    // getenv returned.
    void Set(const char* name, const char* value) {
        if (const char* old = std::getenv(name)) saved_.push_back({name, std::string(old)});
        else saved_.push_back({name, std::nullopt});
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvGuard() {
        // Going backwards matters when one name is set twice: if A is changed to B and then to C,
        // the saved values are A and B, and the last one put back is A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first, it->second->c_str(), 1);
            else ::unsetenv(it->first);
        }
        // Drops the override even when the test set none, so the next test resolves from the
        // environment again.
        engine::Paths::SetDataDir({});
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct PathCase {
    const char* name;
    const char* override;
    const char* grDataDir;
    const char* xdg;
    const char* home;
    const char* expected;
};

class PathsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathsTest, ResolvesInOrder) {
    const auto& c = GetParam();
    EnvGuard env;
    env.Set("GR_DATA_DIR", c.grDataDir);
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    if (c.override) engine::Paths::SetDataDir(c.override);
    EXPECT_EQ(engine::Paths::ResolveDataDir(), std::filesystem::path(c.expected));
}

// A null field clears its variable or leaves the override alone. Lower-ranked sources stay set, so
// a result of /g in the Env row also shows that /x and /h were passed over.
INSTANTIATE_TEST_SUITE_P(
    Order, PathsTest,
    ::testing::Values(PathCase{"Override", "/o", "/g", "/x", "/h", "/o"},
                      PathCase{"Env", nullptr, "/g", "/x", "/h", "/g"},
                      PathCase{"EmptyEnvIsUnset", nullptr, "", "/x", "/h", "/x/gearrunner"},
                      PathCase{"Xdg", nullptr, nullptr, "/x", "/h", "/x/gearrunner"},
                      PathCase{"RelativeXdgIgnored", nullptr, nullptr, "x", "/h", "/h/.local/share/gearrunner"},
                      PathCase{"Home", nullptr, nullptr, nullptr, "/h", "/h/.local/share/gearrunner"}),
    [](const auto& p) { return p.param.name; });

TEST(PathsTest, DataDirIsCreatedOnDemandAndOverrideCanBeDropped) {
    testutil::TempDir dir;
    EnvGuard env;
    env.Set("GR_DATA_DIR", (dir / "env").c_str());
    engine::Paths::SetDataDir(dir / "a" / "b");
    EXPECT_EQ(engine::Paths::DataDir(), dir / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    engine::Paths::SetDataDir({});
    EXPECT_EQ(engine::Paths::DataDir(), dir / "env");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "env"));
}

TEST(PlayerPrefsTest, KeysPersistAcrossReopenAndDeleteOneByOne) {
    testutil::TempDir dir;
    engine::PlayerPrefs::Open(dir / "prefs.db");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Capacity"), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetString("HalcyraUserId", "none"), "none");
    engine::PlayerPrefs::SetInt("Capacity", 3);
    engine::PlayerPrefs::SetFloat("Year", 7.25f);
    engine::PlayerPrefs::SetString("HalcyraUserId", "u-1");
    engine::PlayerPrefs::Close();

    engine::PlayerPrefs::Open(dir / "prefs.db");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Capacity"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("Year"), 7.25f);
    EXPECT_EQ(engine::PlayerPrefs::GetString("HalcyraUserId"), "u-1");
    engine::PlayerPrefs::DeleteKey("Capacity");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Capacity"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("Year"));
    engine::PlayerPrefs::Close();
}

TEST(PlayerPrefsTest, OpensLazilyInTheDataFolderApartFromTheSaveFile) {
    testutil::TempDir dir;
    EnvGuard env;
    engine::Paths::SetDataDir(dir.Path());
    // Closes any store an earlier test left open, so that SetInt below has to open one in the new
    // folder.
    engine::PlayerPrefs::Close();
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));
    engine::PlayerPrefs::SetInt("HighScore", 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    EXPECT_EQ(engine::SaveFile(dir / "prefs.db").GetInt("HighScore"), 2);
    engine::PlayerPrefs::Close();
}

} // namespace
