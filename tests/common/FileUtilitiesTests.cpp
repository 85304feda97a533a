/*
 * Exercises reading, writing and deleting text files by a name relative to the data folder. The
 * fixture points the engine's global data folder at a fresh directory nested in a temporary root,
 * which lets a test put files just outside it. Failures are judged twice, by the returned value
 * and by the number of errors logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/Paths.h"
#include "kit/common/FileUtilities.h"

namespace {
namespace fs = std::filesystem;
using Trellan::FileUtilities;

class FileUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gr_fileutil_" + std::to_string(::getpid()));
        // Clears whatever an earlier process with the same id may have left, so no test starts
        // with old files.
        fs::remove_all(root_);
        dir_ = root_ / "data";
        fs::create_directories(dir_);
        engine::Paths::SetDataDir(dir_);
    }
    void TearDown() override {
        // The data folder is global state; it is reset before the directory it names is removed.
        engine::Paths::SetDataDir({});
        fs::remove_all(root_);
    }
    fs::path root_, dir_;
};

TEST_F(FileUtilitiesTest, WriteReadDeleteRoundTrip) {
    const std::string text = "line one\nline \xC3\xA9 two\n";
    ASSERT_TRUE(FileUtilities::Write("notes.txt", text));
    // A non-empty start value shows that Read replaces the string instead of appending to it.
    std::string read = "stale";
    ASSERT_TRUE(FileUtilities::Read("notes.txt", read));
    EXPECT_EQ(read, text);
    // Replacing leaves no helper file behind.
    ASSERT_TRUE(FileUtilities::Write("notes.txt", "short"));
    ASSERT_TRUE(FileUtilities::Read("notes.txt", read));
    EXPECT_EQ(read, "short");
    EXPECT_FALSE(fs::exists(dir_ / "notes.txt.tmp"));

    FileUtilities::Delete("notes.txt");
    EXPECT_FALSE(fs::exists(dir_ / "notes.txt"));
    engine::LogCapture log(engine::LogLevel::Error);
    FileUtilities::Delete("notes.txt"); // already gone: not an error
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(FileUtilitiesTest, FailuresAreLoggedAndAnswered) {
    engine::LogCapture log(engine::LogLevel::Error);
    std::string read = "stale";
    EXPECT_FALSE(FileUtilities::Read("missing.txt", read));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(FileUtilities::Write("no/such/folder.txt", "x"));
    fs::create_directories(dir_ / "folder");
    EXPECT_FALSE(FileUtilities::Read("folder", read));
    // The folder is empty, so a plain filesystem remove would succeed on it; Delete must refuse
    // anything that is a directory.
    FileUtilities::Delete("folder");
    EXPECT_TRUE(fs::exists(dir_ / "folder"));
    // One error each for the missing file, the write into a missing folder, the read of a folder
    // and the delete of a folder.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

TEST_F(FileUtilitiesTest, ByteOrderMarkIsNotText) {
    // EF BB BF is the UTF-8 byte order mark; Read strips it from the start of the text.
    std::ofstream(dir_ / "bom.txt", std::ios::binary) << "\xEF\xBB\xBFhello";
    std::string read;
    ASSERT_TRUE(FileUtilities::Read("bom.txt", read));
    EXPECT_EQ(read, "hello");
}

TEST_F(FileUtilitiesTest, NamesCannotLeaveTheDataFolder) {
    std::ofstream(root_ / "outside.txt") << "secret";
    const std::string absolute = (root_ / "outside.txt").string();
    // Covers climbing out directly, climbing out through a sub-folder, an absolute path, and names
    // that resolve to the data folder itself or its parent, such as "sub/..".
    const char* names[] = {"../outside.txt", "a/../../outside.txt", absolute.c_str(), "", "..", "sub/.."};
    for (const char* name : names) {
        engine::LogCapture log(engine::LogLevel::Error);
        std::string read = "stale";
        EXPECT_FALSE(FileUtilities::Read(name, read)) << name;
        EXPECT_EQ(read, "") << name;
        EXPECT_FALSE(FileUtilities::Write(name, "overwritten")) << name;
        FileUtilities::Delete(name);
        // Read, Write and Delete log one error each. Delete returns nothing here, so the log is
        // how its refusal shows.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 3) << name;
    }
    std::ifstream in(root_ / "outside.txt");
    std::string kept;
    in >> kept;
    // The unchanged content shows that neither the writes nor the deletes above reached the file.
    EXPECT_EQ(kept, "secret");
    // A sub-folder inside the data folder is fine.
    fs::create_directories(dir_ / "sub");
    EXPECT_TRUE(FileUtilities::Write("sub/inner.txt", "ok"));
}

} // namespace
