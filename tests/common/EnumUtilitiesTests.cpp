/*
 * Edits the member list of a C# enum in a temporary source file and compares the whole rewritten
 * text. Entries are added at the end or removed by name, and rewriting also normalises the file,
 * so even untouched lines can change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "kit/common/EnumUtilities.h"

namespace {
namespace fs = std::filesystem;
using Trellan::EnumUtilities;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(EnumUtilities, CreateAndRemoveRewriteTheTypeList) {
    // The process id keeps test processes running at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("gr_uitype_" + std::to_string(::getpid()) + ".cs");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is edited.
    std::ofstream(file, std::ios::binary) << "public enum UIType\r\n{\r\n    StartPanel = 0, // first\r\n"
                                             "    HeaderPanel = 1,\r\n    GamePanel\r\n}\r\n";
    ASSERT_TRUE(EnumUtilities::CreateEnum(file, "ShopPanel"));
    // The rewrite turns CRLF into LF, drops the trailing comment and gives GamePanel the comma it
    // lacked.
    EXPECT_EQ(Slurp(file), "public enum UIType\n{\n    StartPanel = 0,\n    HeaderPanel = 1,\n    GamePanel,\n"
                           "ShopPanel,\n}\n");
    // An entry with an explicit value is named together with that value.
    ASSERT_TRUE(EnumUtilities::RemoveEnum(file, "HeaderPanel = 1"));
    ASSERT_TRUE(EnumUtilities::RemoveEnum(file, "ShopPanel"));
    EXPECT_EQ(Slurp(file), "public enum UIType\n{\n    StartPanel = 0,\n    GamePanel,\n}\n");
    fs::remove(file);

    engine::LogCapture log(engine::LogLevel::Error);
    // With the file gone, both calls fail with one logged error each and do not create it.
    EXPECT_FALSE(EnumUtilities::CreateEnum(file, "X"));
    EXPECT_FALSE(EnumUtilities::RemoveEnum(file, "X"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
