// The player's progress survives what happens to the store's file: damage and emptying are mended
// from the last good copy, a file that cannot be written is still read, a full disk loses no
// write once space is back, and games started together on one folder all keep their file.
#include "engine/io/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// Every warning and error the engine logs while a test runs.
class Complaints final {
public:
    // The listener holds this object's address, so the object cannot be copied and must unregister
    // before it goes. Everything above the plain Log level is joined into one text.
    Complaints() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& e) {
            if (e.level != engine::LogLevel::Log) text_ += e.message + "\n";
        });
    }
    ~Complaints() { engine::Log::removeListener(id_); }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;
    const std::string& text() const { return text_; }
    // Searches all that was collected since construction, not just the latest line.
    bool mention(const std::string& what) const { return text_.find(what) != std::string::npos; }

private:
    int id_ = 0;
    std::string text_;
};

class SettingsRecoveryTest : public ::testing::Test {
protected:
    fs::path file() const { return dir.path() / "settings.db"; }

    // Progress as a player makes it: a few songs completed and unlocked.
    void makeProgress() {
        // The store closes when this helper returns, so tests can alter its files with no
        // connection open. A failed ASSERT ends only the helper, not the calling test.
        SettingsStore s(dir.path());
        ASSERT_TRUE(s.setInt("FurElise_Beethoven_30s_COMPLETE", 1));
        ASSERT_TRUE(s.setInt("Spring_Vivaldi_30s_LOCKED", 0));
        ASSERT_TRUE(s.setString("SONG", "Spring_Vivaldi_30s"));
    }
    void expectProgress(const SettingsStore& s, const std::string& label) {
        // The default of -1 differs from both stored numbers, so a missing LOCKED key cannot pass
        // for its stored 0.
        EXPECT_EQ(s.getInt("FurElise_Beethoven_30s_COMPLETE", -1), 1) << label;
        EXPECT_EQ(s.getInt("Spring_Vivaldi_30s_LOCKED", -1), 0) << label;
        EXPECT_EQ(s.getString("SONG"), "Spring_Vivaldi_30s") << label;
    }

    sctest::TempDir dir{"sc-settings-recovery"};
    Complaints complaints;
};

TEST_F(SettingsRecoveryTest, ADamagedOrEmptiedStoreComesBackFromTheLastGoodCopy) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cut header is the 16-byte SQLite signature with its NUL, then two more bytes, far short
    // of the full 100-byte header. The explicit length of 18 keeps the NULs.
    const Case cases[] = {
        {"a 0-byte file", ""},
        {"a text file", "not a database at all\n"},
        {"a cut header", std::string("SQLite format 3\0\x10\0", 18)},
    };
    for (const Case& c : cases) {
        // From the second case on, this writes into the store that the case before has mended.
        makeProgress();
        ASSERT_TRUE(engine::FileAccess::replaceTextAtomically(file(), c.bytes)) << c.name;
        // Without this, values might come back from pages still in the log, and the test would not
        // show that the backup was used.
        fs::remove(dir.path() / "settings.db-wal");
        {
            SettingsStore s(dir.path());
            EXPECT_TRUE(s.isPersistent()) << c.name;
            expectProgress(s, c.name);
        }
        EXPECT_TRUE(complaints.mention("restored")) << c.name << ": the log must say so\n"
                                                    << complaints.text();
        SettingsStore reopened(dir.path());
        expectProgress(reopened, std::string(c.name) + ", reopened: the restored values are in the file");
    }
}

TEST_F(SettingsRecoveryTest, ADamagedBackupIsNotRestored) {
    makeProgress();
    // The backup is present but worthless, so its existence alone must not lead to a restore.
    ASSERT_TRUE(engine::FileAccess::replaceTextAtomically(dir.path() / "settings.db.backup", "garbage"));
    ASSERT_TRUE(engine::FileAccess::replaceTextAtomically(file(), "garbage too"));
    SettingsStore s(dir.path());
    EXPECT_TRUE(s.isPersistent());
    EXPECT_TRUE(s.keys().empty()) << "nothing sound to restore: an empty store";
    EXPECT_TRUE(complaints.mention("no good copy")) << complaints.text();
}

TEST_F(SettingsRecoveryTest, AStoreThatCannotBeWrittenIsStillRead) {
    makeProgress();
    // The write-ahead log cannot be made (its name is taken by a folder): the file opens for
    // reading only, whoever runs the test.
    fs::create_directory(dir.path() / "settings.db-wal");
    {
        SettingsStore s(dir.path());
        EXPECT_FALSE(s.isPersistent());
        expectProgress(s, "read from the file");
        // In this mode a write reports success once memory holds it. In the full-disk test below,
        // a write that cannot reach the file returns false.
        EXPECT_TRUE(s.setInt("NEW", 5)) << "the run goes on in memory";
        EXPECT_EQ(s.getInt("NEW"), 5);
    }
    EXPECT_TRUE(complaints.mention("will not be saved")) << complaints.text();
    // This removes only an empty folder and throws otherwise, so it also shows that nothing was
    // put inside.
    fs::remove(dir.path() / "settings.db-wal");
    SettingsStore after(dir.path());
    expectProgress(after, "the file is left as it was");
    EXPECT_FALSE(after.hasKey("NEW"));
}

TEST_F(SettingsRecoveryTest, AFileWhoseHeaderForbidsWritingIsReadAndTheRunKeepsItsWrites) {
    makeProgress();
    {
        SettingsStore checkpoint(dir.path());  // folds the write-ahead log into the file
    }
    std::error_code ec;
    // With a log present SQLite could take the first page from there, and the header bytes changed
    // below would have no effect.
    fs::remove(dir.path() / "settings.db-wal", ec);
    fs::remove(dir.path() / "settings.db-shm", ec);
    // A write version above 2 in the file's header (byte 18, with a rollback-journal read
    // version) tells the database library to open the file for reading only; a copy of its pages
    // would be read-only as well.
    {
        // Opening for both input and output keeps the existing contents; output alone would
        // truncate the file.
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(18);
        f.put(static_cast<char>(0x7a));
        f.put(static_cast<char>(0x01));
    }
    SettingsStore s(dir.path());
    EXPECT_FALSE(s.isPersistent());
    expectProgress(s, "read from the file");
    EXPECT_TRUE(s.setInt("NEW", 5)) << "the run goes on in memory";
    EXPECT_EQ(s.getInt("NEW"), 5);
    // Replacing a value that came from the file is checked as well as adding a new key.
    EXPECT_TRUE(s.setString("SONG", "OdeToJoy_Beethoven_30s"));
    EXPECT_EQ(s.getString("SONG"), "OdeToJoy_Beethoven_30s");
}

TEST_F(SettingsRecoveryTest, AReadOnlyFolderIsStillRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    makeProgress();
    // Execute permission still lets files in the folder be opened by name, but without write
    // permission none can be created beside them.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        SettingsStore s(dir.path());
        expectProgress(s, "a read-only folder");
    }
    // Write permission has to return before the folder's contents can be removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(complaints.mention("will not be saved")) << complaints.text();
}

// Files of this process may grow no larger than a limit while it lives (a full disk, as the
// store's writes meet it).
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default this signal ends the process. When it is ignored, a write past the limit
        // fails with an error that the store can handle.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is lifted before the old signal handling returns, so no write between the two
    // steps can end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SettingsRecoveryTest, WritesThatMeetAFullDiskAreSavedOnceThereIsSpace) {
    // This store stays open throughout, since the writes that fail to reach the file live on in
    // its memory.
    SettingsStore s(dir.path());
    ASSERT_TRUE(s.setInt("before", 1));
    const std::string large(std::size_t{2} << 20, 'x');
    {
        // 262,144 bytes, against a value of 2,097,152 bytes that cannot fit.
        FileSizeLimit full(256 * 1024);
        EXPECT_FALSE(s.setString("large", large)) << "the write cannot reach the file";
        EXPECT_FALSE(s.setInt("during", 2)) << "it waits behind the one before";
        EXPECT_EQ(s.getString("large"), large) << "the player's value holds for this run";
        EXPECT_EQ(s.getInt("during"), 2);
    }
    EXPECT_TRUE(complaints.mention("kept in memory")) << complaints.text();
    EXPECT_TRUE(s.setInt("after", 3)) << "space is back";
    // The first store is still open, so what is read here was saved by the write above and not by
    // closing.
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("before"), 1);
    EXPECT_EQ(reopened.getString("large"), large) << "no write is lost once space is back";
    EXPECT_EQ(reopened.getInt("during"), 2);
    EXPECT_EQ(reopened.getInt("after"), 3);
}

TEST_F(SettingsRecoveryTest, CopiesLeftUnfinishedByAKilledGameAreRemoved) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Until it is reaped, a finished child still holds its process id and could pass for a running
    // game.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const fs::path abandoned = dir.path() / ("settings.db.backup.tmp-" + std::to_string(gone) + "-0");
    // The parent of the test process stands for another live game. With id 4321 the name ends in
    // "tmp-4321-0".
    const fs::path running = dir.path() / ("settings.db.backup.tmp-" + std::to_string(::getppid()) + "-0");
    ASSERT_TRUE(engine::FileAccess::replaceTextAtomically(abandoned, "half a copy"));
    ASSERT_TRUE(engine::FileAccess::replaceTextAtomically(running, "a copy being written"));
    SettingsStore s(dir.path());
    EXPECT_FALSE(fs::exists(abandoned)) << "its writer is gone";
    EXPECT_TRUE(fs::exists(running)) << "a live game's copy is left to it";
}

TEST_F(SettingsRecoveryTest, GamesStartedTogetherOnOneFolderAllKeepTheFile) {
    constexpr int games = 6;
    std::vector<pid_t> children;
    for (int i = 0; i < games; ++i) {
        // No store is open in the parent at this point; a SQLite connection must not be carried
        // across a fork.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::Log::setStderr(false);
            SettingsStore s(dir.path());
            bool ok = s.isPersistent();
            // The loop stops at the first failed write. The _exit after it skips the store's
            // destructor, so the writes must already be saved when setInt returns.
            for (int k = 0; ok && k < 20; ++k)
                ok = s.setInt("game" + std::to_string(i) + "-" + std::to_string(k), k);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Waiting starts only after all children are launched, so that they can overlap.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game lost its file or a write";
    }
    SettingsStore s(dir.path());
    // 6 games with 20 distinct keys each give 120. A lower count means that a write was lost or
    // the file was replaced under a game.
    EXPECT_EQ(s.keys().size(), static_cast<std::size_t>(games * 20));
}

}  // namespace
