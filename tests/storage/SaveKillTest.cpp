#include "kit/shell/SaveManager.h"

#include "engine/core/Log.h"
#include "tests/storage/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads whole ints from the pipe until `want` arrived or the writer is gone.
int ReadReports(int fd, int want, int32_t& last) {
    int got = 0;
    int32_t value;
    size_t have = 0;
    char* bytes = reinterpret_cast<char*>(&value);
    while (want < 0 || got < want) {
        const ssize_t n = ::read(fd, bytes + have, sizeof value - have);
        if (n <= 0) break;
        have += size_t(n);
        if (have == sizeof value) {
            last = value;
            ++got;
            have = 0;
        }
    }
    return got;
}

// The child reports each value only after Save returned; whatever instant the kill
// lands on, the file must hold the last reported value or the one being written.
TEST(SaveKillTest, EveryReturnedSaveSurvivesSigkill) {
    testutil::TempDir dir;
    const auto path = dir / "save.db";
    int32_t last = -1;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int32_t start = last + 1;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Trellan::SaveManager save(path);
            for (int32_t i = start; i < start + 1000000; ++i) {
                if (!save.Save("Counter", i)) ::_exit(3);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // Let the child get going, vary where the kill lands, then kill it.
        ASSERT_EQ(ReadReports(fds[0], 40 + 37 * round, last), 40 + 37 * round);
        ::usleep(useconds_t(150 * round));
        ::kill(pid, SIGKILL);
        ReadReports(fds[0], -1, last);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own: " << status;

        engine::LogCapture log(engine::LogLevel::Warning);
        const int32_t stored = Trellan::SaveManager(path).Load("Counter", int32_t(-1));
        EXPECT_GE(stored, last) << "round " << round;
        EXPECT_LE(stored, last + 1) << "round " << round;
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        last = stored;
    }
}

} // namespace
