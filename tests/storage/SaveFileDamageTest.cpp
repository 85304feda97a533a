/*
 * Feeds SaveFile and SaveManager files they cannot use and checks that the caller still gets
 * defaults, a usable store and a single log line per incident. Helpers write each kind of bad
 * file, and one parameterized test takes them all through the same path of open, read, save and
 * reopen. The remaining tests cover cases that must not be mistaken for damage, such as a folder
 * in the file's place or a disk that refuses writes. A LogCapture counts the lines, so it has to
 * exist before the store call under test.
 */
#include "engine/storage/SaveFile.h"

#include "engine/core/Log.h"
#include "kit/shell/SaveManager.h"
#include "tests/storage/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

namespace {

using engine::SaveFile;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A real save file with enough rows to span several pages, then one inner page
// overwritten: the header still says SQLite.
void WriteDamagedPages(const std::filesystem::path& p) {
    {
        // The inner block destroys the SaveFile first, so the bytes are read and overwritten with
        // no open store behind them.
        SaveFile file(p);
        for (int i = 0; i < 300; ++i) file.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    std::string bytes = ReadAll(p);
    ASSERT_GT(bytes.size(), 4u * 4096);
    // Counting in pages of 4096 bytes, this overwrites bytes 8192 to 12287, the third page, and
    // leaves the header in the first one alone. The size check above keeps the index in range.
    for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = char(0xA5);
    WriteAll(p, bytes);
}

// Builds a sound SQLite database whose kv table has columns a and b, so opening it succeeds and
// only its table layout shows that it is not a save file.
void WriteForeignDatabase(const std::filesystem::path& p) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// The right columns, but no key: every save would append a row.
void WriteTableWithoutKey(const std::filesystem::path& p) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE kv(key TEXT NOT NULL, kind INTEGER NOT NULL, value);"
                           "INSERT INTO kv VALUES('Level', 1, 3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Skips names ending in -wal, the suffix of SQLite's write-ahead log, so that a database moved
// together with its log counts as one file.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with("save.db.corrupt-") &&
            !e.path().filename().string().ends_with("-wal"))
            found.push_back(e.path());
    return found;
}

struct Damage {
    const char* name;
    void (*make)(const std::filesystem::path&);
};

class SaveFileDamageTest : public ::testing::TestWithParam<Damage> {};

// A damaged file must not take the game down: one error line, the file kept aside
// for a look later, defaults served, and new saves land in a fresh file that lasts.
TEST_P(SaveFileDamageTest, IsMovedAsideOnceAndTheStoreStartsEmpty) {
    testutil::TempDir dir;
    const auto path = dir / "save.db";
    GetParam().make(path);
    const std::string original = ReadAll(path);

    // Starts after the bad file is made, so that only lines from opening and using it are counted.
    engine::LogCapture log(engine::LogLevel::Warning);
    {
        Trellan::SaveManager save(path);
        EXPECT_EQ(save.Load(Trellan::SaveKeys::EndlessLevel, 1), 1);
        // In the DamagedPages file key1 was written as 200 times the letter b. Getting the default
        // shows that the old rows are not carried into the fresh store.
        EXPECT_EQ(save.Load("key1", std::string("default")), "default");
        EXPECT_TRUE(save.Save(Trellan::SaveKeys::Level, 6));
    }
    // A second manager opened after the first is gone can find 6 only in the file. The log check
    // below covers this reopening too, so the fresh file must load without a warning.
    EXPECT_EQ(Trellan::SaveManager(path).Load(Trellan::SaveKeys::Level, 1), 6);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains("damaged")) << log.Lines()[0].text;
    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.Contains(aside[0].string())) << log.Lines()[0].text;
    EXPECT_TRUE(ReadAll(aside[0]) == original) << "the file moved aside was changed";
}

// The first two kinds do not begin with SQLite's header. The other three do, and have to be
// recognised by their pages or their table.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveFileDamageTest,
                         ::testing::Values(
                             Damage{"Text", [](const std::filesystem::path& p) {
                                        WriteAll(p, "{\"Level\": 3}\nthis was never a database\n");
                                    }},
                             Damage{"RandomHeader",
                                    [](const std::filesystem::path& p) { WriteAll(p, std::string(8192, '\x7f')); }},
                             Damage{"DamagedPages", WriteDamagedPages},
                             Damage{"ForeignTable", WriteForeignDatabase},
                             Damage{"TableWithoutKey", WriteTableWithoutKey}),
                         [](const auto& p) { return p.param.name; });

TEST(SaveFileDamage, SecondDamageInTheSameSecondGetsItsOwnName) {
    testutil::TempDir dir;
    const auto path = dir / "save.db";
    engine::LogCapture log(engine::LogLevel::Error);
    // The two passes run back to back, so their times usually fall in the same second. If both
    // moved files got one name, the second would replace the first and the count below would be 1.
    for (int i = 0; i < 2; ++i) {
        WriteAll(path, "garbage " + std::to_string(i));
        SaveFile file(path);
        EXPECT_FALSE(file.Has("x"));
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(AsideFiles(dir.Path()).size(), 2u);
}

TEST(SaveFileDamage, AnEmptyFileIsAFreshStoreNotDamage) {
    testutil::TempDir dir;
    WriteAll(dir / "save.db", "");
    engine::LogCapture log(engine::LogLevel::Warning);
    SaveFile file(dir / "save.db");
    EXPECT_TRUE(file.SetInt("Level", 2));
    EXPECT_EQ(file.GetInt("Level"), 2);
    // The capture takes warnings as well as errors, so even a mild complaint about the file fails
    // the test.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
}

TEST(SaveFileDamage, UnusablePathServesDefaultsForTheSession) {
    testutil::TempDir dir;
    // A folder where the file should be: nothing to move aside, nothing to open.
    std::filesystem::create_directories(dir / "save.db");
    engine::LogCapture log(engine::LogLevel::Warning);
    SaveFile file(dir / "save.db");
    EXPECT_EQ(file.Get("Level", 1), 1);
    EXPECT_FALSE(file.SetInt("Level", 4)) << "kept for the session only, so not reported as saved";
    // The refused save is still readable: the value 4 lives in memory, and false from SetInt tells
    // the caller it will not outlast the session.
    EXPECT_EQ(file.Get("Level", 1), 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save.db"));
}

// A full disk fails every write until space is freed: one line for the whole run of
// failures, however many reads succeed in between, and one again after a write got through.
TEST(SaveFileDamage, AFullDiskIsReportedOnceUntilAWriteSucceeds) {
    testutil::TempDir dir;
    SaveFile file(dir / "save.db");
    // Creates the file and stores a value while writing still works, which gives the reads in the
    // loop something to find.
    ASSERT_TRUE(file.SetInt("Level", 1));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the store can handle.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    auto fill = [&] {
        // No file of this process may grow: every commit of a new value fails.
        rlimit tight = saved;
        // Only the soft limit drops. The hard limit stays as it was, so an ordinary process may
        // raise the soft one again in free.
        tight.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    };
    auto free = [&] { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0); };

    engine::LogCapture log(engine::LogLevel::Warning);
    fill();
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(file.SetString("big" + std::to_string(i), std::string(64 * 1024, 'x')));
        EXPECT_EQ(file.GetInt("Level"), 1) << "reads still work";
    }
    free();
    // Taken before the next write succeeds, so it counts the twelve failures alone. The later
    // total of 2 is this one line plus one for big2.
    const int whileFull = log.Count(engine::LogLevel::Error);
    EXPECT_TRUE(file.SetString("big", std::string(64 * 1024, 'y')));
    fill();
    EXPECT_FALSE(file.SetString("big2", std::string(64 * 1024, 'z')));
    free();
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(whileFull, 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "reported again after a write got through";
    EXPECT_TRUE(AsideFiles(dir.Path()).empty()) << "a full disk is not damage";
    EXPECT_EQ(file.GetInt("Level"), 1);
}

} // namespace
