/*
 * Runs the built game as a separate process and checks what a user at a shell would see: its exit
 * code and its printed text. One helper builds the command line, gives the run its own data folder
 * and gathers both output streams into one string. The tests then compare the code and look for
 * phrases in that string, so nothing of the game is linked or called directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/storage/TempDir.h"

namespace {
struct RunResult {
    int code;
    std::string out;
};
// `env`: variables set or unset (env's own syntax) for the program alone.
RunResult RunGame(const std::string& args, const std::string& env = "") {
    testutil::TempDir dir;
    // The arguments go into a shell line unquoted, so a pair of single quotes in a test row
    // reaches the program as an empty argument. Options from a row come after the helper's own
    // --data-dir.
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + std::string(GR_GAME_BINARY) + " --data-dir " +
                      dir.Path().string() + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // The output is read to its end before pclose, which waits for the program and returns its
    // wait status. A program ended by a signal has no exit code and yields -1, which matches no
    // expected code.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
} // namespace

TEST(Program, OptionsAndExitCodes) {
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    // The seed rows sit on the edges of 32 unsigned bits: 4294967295 is accepted, one more is
    // refused, and 2147483648 shows that values beyond a signed int work. An empty phrase is found
    // in any output, so those rows check the exit code alone.
    const Case cases[] = {
        {"--headless --frames 30", 0, "ran 30 frames headless; level 1, start, money 0"},
        {"--help", 0, "--headless"},
        {"--frobnicate", 2, "unknown option '--frobnicate'"},
        {"--headless --frames many", 2, "--frames needs a whole number"},
        {"--frames", 2, "--frames needs a value"},
        {"--data-dir ''", 2, "--data-dir needs a folder, not an empty text"},
        {"--screenshot ''", 2, "--screenshot needs a file name"},
        {"--headless --frames 1 --seed 4294967295", 0, ""},
        {"--headless --frames 1 --seed 2147483648", 0, ""},
        {"--seed 4294967296", 2, "--seed needs a whole number from 0 to 4294967295"},
        {"--seed -1", 2, "--seed needs a whole number"},
        {"--seed ''", 2, "--seed needs a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunGame(c.args);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// No display and no runtime folder (a server, CI): the offscreen capture works and the
// output holds the program's own lines, not the Wayland library's complaint.
TEST(Program, WithoutADisplayTheCaptureSaysNothingOfWayland) {
    testutil::TempDir dir;
    const std::string png = (dir / "shot.png").string();
    const RunResult r = RunGame("--screenshot " + png + " --frames 2", "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR");
    // Only a failure to start video skips the test; any other non-zero exit goes on to fail the
    // check below.
    if (r.code != 0 && r.out.find("cannot start video") != std::string::npos) GTEST_SKIP() << r.out;
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("XDG_RUNTIME_DIR"), std::string::npos) << r.out;
}
