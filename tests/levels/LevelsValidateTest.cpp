// The program's level validator, run as the player's build runs it: over every
// shipped level file, and over broken files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/world/levelfile/LevelTypes.h"
#include "game/world/levelfile/RoadKinds.h"
#include "tests/storage/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the program could not be started or did not exit normally. That differs
// from the 0, 1 and 2 the tests expect, so a crash cannot pass for a reported failure.
struct ProgramRun {
    int code = -1;
    std::string out;
};

// Standard output only: the JSON lines must stand on their own.
ProgramRun Validate(const std::string& args) {
    // The line is read by a shell, so every path in `args` has to go through Quote first.
    const std::string cmd = std::string(GR_GAME_BINARY) + " levels validate " + args + " 2>/dev/null";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // Output is drained to its end before pclose waits. Waiting first could hang, with the program
    // blocked on a full pipe.
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    // A program ended by a signal has no exit status, so it maps to -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// parse throws on anything that is not JSON, a blank line included, so stray text on standard
// output fails the calling test.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Single quotes keep a path with spaces together as one shell argument.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Directory order is unspecified. Sorting makes runs repeatable and fixes which file front()
// returns.
std::vector<fs::path> ShippedFiles() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(GR_SOURCE_RESOURCES) / "levels"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A valid transform with scale 1, shared by the records built here, so that the outcome depends on
// the fields a test adds and no scale warning comes from it.
const std::string kEnvelope =
    R"("TransformVariables":{"Position":{"X":0,"Y":0,"Z":10},"Rotation":{"X":0,"Y":0,"Z":0},"Scale":{"X":1,"Y":1,"Z":1}})";
// Wraps one record in a complete level. The comma is added here, so `rest` must hold at least one
// field and must not start with a comma.
std::string OneRecord(const std::string& rest) {
    return R"({"LevelID":1,"SaveableObjectList":[{)" + kEnvelope + "," + rest + "}]}";
}

} // namespace

TEST(LevelsValidate, EveryShippedFileBuildsAndTheSetUsesEveryKindInTwoLevels) {
    const std::vector<fs::path> files = ShippedFiles();
    // Stops the test if the folder is empty or short of files; with no files the loops below would
    // prove nothing.
    ASSERT_GE(files.size(), 61u);
    std::string args = "--json";
    // All files go into one run, so the output lines can be matched to the files by index.
    for (const fs::path& f : files) args += " " + Quote(f);
    const ProgramRun run = Validate(args);
    EXPECT_EQ(run.code, 0) << run.out;

    const std::vector<nlohmann::json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), files.size()) << "one line per file";
    std::map<int, int> levelsUsing;
    for (size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json& l = lines[i];
        EXPECT_EQ(l.at("file"), files[i].string());
        EXPECT_TRUE(l.at("ok").get<bool>()) << l.dump();
        EXPECT_TRUE(l.at("error").is_null()) << l.dump();
        EXPECT_GT(l.at("top_level").get<int>(), 0);
        int records = 0;
        for (const auto& [kind, count] : l.at("kinds").items()) {
            // JSON object keys are strings, hence stoi. A kind appears once per file, so this
            // counts levels that use it, not records; the records are summed on the next line.
            ++levelsUsing[std::stoi(kind)];
            records += count.get<int>();
        }
        // A kind 42 record that holds two of kind 15 gives a top level of 1 but a sum of 3, so the
        // sum may exceed the top level and never fall below it.
        EXPECT_GE(records, l.at("top_level").get<int>()) << "kinds count nested records too";
    }
    for (const Game::RoadKind& row : Game::RoadKinds()) {
        if (!row.record) continue; // never a record of its own
        // Indexing the map creates a 0 for a kind that no level used, so an unused kind fails here
        // with its name instead of being passed over.
        EXPECT_GE(levelsUsing[int(row.kind)], 2) << "kind " << int(row.kind) << " " << row.name;
    }
}

TEST(LevelsValidate, CountsNestedRecordsByKind) {
    testutil::TempDir dir;
    const std::string gate = R"({)" + kEnvelope + R"(,"Type":15,"PowerValue":2})";
    // Two identical records of kind 15 inside one of kind 42. The stream is a temporary and closes
    // with the statement, so the file is complete before the program opens it.
    std::ofstream(dir / "nested.json") << OneRecord(R"("Type":42,"SaveableLevelObjects":[)" + gate + "," + gate + "]");
    const ProgramRun run = Validate("--json " + Quote(dir / "nested.json"));
    ASSERT_EQ(run.code, 0) << run.out;
    const nlohmann::json l = nlohmann::json::parse(run.out);
    EXPECT_EQ(l.at("top_level"), 1);
    // The holder is counted along with its contents, under keys that are the kind numbers written
    // as strings.
    EXPECT_EQ(l.at("kinds"), (nlohmann::json{{"15", 2}, {"42", 1}}));
}

TEST(LevelsValidate, BadFilesGiveOneErrorEachAndAFailingExitCode) {
    testutil::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        const char* says;
        // The expected top-level count tells how far a file got: 0 when no records came out of
        // reading, 1 when the record was read and then rejected. The value 1e12 gives 0, so a
        // number that does not fit already fails the reading.
        int topLevel;
    };
    const Case cases[] = {
        {"empty.json", "", "the file is empty", 0},
        {"truncated.json", R"({"LevelID":1,"SaveableObjectList":[)", "truncated JSON at byte", 0},
        {"no_records.json", R"({"LevelID":1,"SaveableObjectList":[]})", "no records", 0},
        {"kind99.json", OneRecord(R"("Type":99)"), "no template for kind 99", 1},
        {"riser.json", OneRecord(R"("Type":38,"PlatformType":15,"SaveableLevelObject":null)"), "no SaveableLevelObject", 1},
        {"minigame.json", OneRecord(R"("Type":16,"Count":3,"MGTransformVariables":[])"), "Count 3 does not match", 1},
        {"huge.json", OneRecord(R"("Type":9,"TotalHit":1e12,"ShowHealtAsText":true)"), "does not fit", 0},
    };
    std::string args = "--json";
    for (const Case& c : cases) {
        std::ofstream(dir / c.name) << c.text;
        args += " " + Quote(dir / c.name);
    }
    // A shipped file follows all the bad ones, to show that their errors do not carry over. The
    // path that does not exist comes last, so its line can be taken with back().
    const fs::path good = ShippedFiles().front();
    args += " " + Quote(good) + " " + Quote(dir / "missing.json");

    const ProgramRun run = Validate(args);
    // One bad file is enough for exit code 1, even with a good one in the same run.
    EXPECT_EQ(run.code, 1);
    const std::vector<nlohmann::json> lines = JsonLines(run.out);
    // Seven broken files, one good and one missing make nine lines, so a file that was skipped or
    // reported twice shows here.
    ASSERT_EQ(lines.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const nlohmann::json& l = lines[i];
        EXPECT_FALSE(l.at("ok").get<bool>());
        const std::string error = l.at("error").get<std::string>();
        // The message must start with the full path, so that an error can be traced to its file
        // when many are given.
        EXPECT_EQ(error.rfind((dir / cases[i].name).string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(cases[i].says), std::string::npos) << error;
        EXPECT_EQ(l.at("top_level"), cases[i].topLevel);
    }
    EXPECT_TRUE(lines[std::size(cases)].at("ok").get<bool>()) << "a bad file does not spoil the next one";
    EXPECT_NE(lines.back().at("error").get<std::string>().find("cannot be opened"), std::string::npos);
}

// Neither a FIFO (which would block for ever) nor a device that never ends, nor a
// file past the cap, is read; each gets one error and the run goes on.
TEST(LevelsValidate, OnlyRegularFilesUnderTheCapAreRead) {
    testutil::TempDir dir;
    // Nothing ever writes to this pipe, so a plain open for reading would wait without end and
    // hang the test with it.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    {
        // The inner scope closes the stream, which flushes it, before the program looks at the
        // file size.
        std::ofstream big(dir / "big.json");
        // 1 << 20 is 1,048,576 blanks on top of the record. JSON allows trailing blanks, so it is
        // the length that brings the refusal and not the syntax.
        big << OneRecord(R"("Type":9)") << std::string(size_t(1) << 20, ' ');
    }
    // The fourth argument is the temp folder itself. The order here has to match the expected
    // messages below, which are compared by index.
    const ProgramRun run = Validate("--json " + Quote(dir / "pipe.json") + " /dev/zero " + Quote(dir / "big.json") +
                                    " " + Quote(dir.Path()));
    EXPECT_EQ(run.code, 1);
    const std::vector<nlohmann::json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const char* says[] = {"is not a regular file", "is not a regular file", "a level may have", "is a directory"};
    for (size_t i = 0; i < 4; ++i) {
        const std::string error = lines[i].at("error").get<std::string>();
        EXPECT_NE(error.find(says[i]), std::string::npos) << error;
    }
}

// A zero scale hides the object and collapses everything under it: the file is
// still valid, with a warning naming the record.
TEST(LevelsValidate, ZeroScalesAreWarnedAbout) {
    testutil::TempDir dir;
    // Only Y is 0, so the warning has to name that axis alone. Position and rotation are left out,
    // and the file still passes.
    const std::string flat = R"({"TransformVariables":{"Scale":{"X":1,"Y":0,"Z":1}},"Type":15,"PowerValue":2})";
    std::ofstream(dir / "flat.json") << OneRecord(R"("Type":42,"SaveableLevelObjects":[)" + flat + "]");
    std::ofstream(dir / "unscaled.json") << R"({"LevelID":1,"SaveableObjectList":[{"Type":15,"PowerValue":2}]})";
    const ProgramRun run = Validate("--json " + Quote(dir / "flat.json") + " " + Quote(dir / "unscaled.json"));
    // Warnings do not change the exit code; only errors do.
    ASSERT_EQ(run.code, 0) << run.out;
    const std::vector<nlohmann::json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].at("warnings").size(), 1u) << lines[0];
    const std::string w = lines[0].at("warnings")[0].get<std::string>();
    // The record is named by its index path: 0.0 is the first record nested in the first top-level
    // one. Kind 15 confirms that the nested record is meant and not its holder of kind 42.
    EXPECT_NE(w.find("flat.json: record 0.0 (kind 15"), std::string::npos) << w;
    EXPECT_NE(w.find("has scale 0 in Y"), std::string::npos) << w;
    EXPECT_TRUE(lines[1].at("warnings").empty()) << "a missing scale reads as 1: " << lines[1];

    // The same warning must also reach the text report, where a "warning: " prefix stands in for
    // the JSON field.
    const ProgramRun text = Validate(Quote(dir / "flat.json"));
    EXPECT_NE(text.out.find("warning: " + (dir / "flat.json").string() + ": record 0.0"), std::string::npos) << text.out;
}

TEST(LevelsValidate, TextReportAndUsage) {
    testutil::TempDir dir;
    std::ofstream(dir / "bad.json") << "{";
    const ProgramRun bad = Validate(Quote(dir / "bad.json"));
    EXPECT_EQ(bad.code, 1);
    // The match is at position 0, so the error has to be the first thing printed, with nothing
    // before it.
    EXPECT_EQ(bad.out.rfind("error: " + (dir / "bad.json").string() + ": truncated JSON", 0), 0u) << bad.out;

    const ProgramRun good = Validate(Quote(fs::path(GR_SOURCE_RESOURCES) / "levels" / "Level_1.json"));
    EXPECT_EQ(good.code, 0);
    EXPECT_NE(good.out.find("Level_1.json: ok, "), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("Gates"), std::string::npos) << "kinds are listed by name";

    // Exit code 2 is for a command line that cannot be used, such as one without files or with an
    // unknown option; code 1 means that a file failed. Since x.json does not exist either, getting
    // 2 shows that the bad option takes precedence over the missing file.
    EXPECT_EQ(Validate("").code, 2);
    EXPECT_EQ(Validate("--frobnicate x.json").code, 2);
}
