// A process killed in the middle of a burst of writes must lose no write that had returned, and
// leave a store that opens and reads cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/log.h"
#include "engine/io/settings_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string keyFor(int round, int i) {
    return "r" + std::to_string(round) + "-key" + std::to_string(i);
}

bool readWhole(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// In the child: writes until killed, reporting each write that has returned through `report`.
[[noreturn]] void writeUntilKilled(const fs::path& folder, int round, int report) {
    engine::SettingsStore store(folder);
    for (int i = 0; i < 1000000; ++i) {
        if (!store.setInt(keyFor(round, i), i)) ::_exit(2);
        if (!store.setString("latest", std::to_string(i))) ::_exit(2);
        if (!store.setFloat("progress", static_cast<float>(i) / 4.0f)) ::_exit(2);
        if (::write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
    ::_exit(0);
}

// Runs one child, kills it once it has reported `killAfter` writes, and returns the last write it
// reported as complete (-1 when it failed before any).
int burstAndKill(const fs::path& folder, int round, int killAfter) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        writeUntilKilled(folder, round, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int last = -1;
    int reports = 0;
    int value = 0;
    while (reports < killAfter && readWhole(pipeFds[0], &value, sizeof value)) {
        last = value;
        ++reports;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the writer ended by itself with status " << status;
    // Reports written just before the kill are still in the pipe.
    int more = 0;
    while (readWhole(pipeFds[0], &more, sizeof more)) last = more;
    ::close(pipeFds[0]);
    return last;
}

TEST(SettingsStoreKill, NoReturnedWriteIsLostWhenTheWriterIsKilled) {
    sctest::TempDir dir{"sc-settings-kill"};
    std::vector<std::string> errors;
    int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
    });

    // Several rounds on the same file, each killed at a different point.
    const int killAfter[] = {1, 25, 60};
    for (int round = 0; round < 3; ++round) {
        int last = burstAndKill(dir.path(), round, killAfter[round]);
        ASSERT_GE(last, killAfter[round] - 1) << "round " << round << ": the writer failed early";

        engine::SettingsStore store(dir.path());
        EXPECT_TRUE(store.isPersistent());
        for (int r = 0; r <= round; ++r) {
            // Earlier rounds were checked already; here they must simply still be there.
            if (r < round) {
                EXPECT_TRUE(store.hasKey(keyFor(r, 0))) << "round " << r << " lost its writes";
                continue;
            }
            for (int i = 0; i <= last; ++i) {
                ASSERT_EQ(store.getInt(keyFor(r, i), -1), i)
                    << "round " << r << ": write " << i << " returned before the kill (last " << last
                    << ") but is missing";
            }
        }
        int latest = std::stoi(store.getString("latest", "-1"));
        EXPECT_TRUE(latest == last || latest == last + 1)
            << "expected 'latest' to be " << last << " or the write in flight, got " << latest;
        float progress = store.getFloat("progress", -1.0f);
        EXPECT_TRUE(progress == last / 4.0f || progress == (last + 1) / 4.0f) << "got " << progress;
    }
    engine::Log::removeListener(listener);

    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
            << "the store was found damaged: " << entry.path();
    }
    EXPECT_TRUE(errors.empty()) << "unexpected error: " << (errors.empty() ? "" : errors.front());
}

}  // namespace
