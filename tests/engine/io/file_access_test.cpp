/*
 * Checks the FileAccess readers and replacers against real files in a temporary folder that is new
 * for each test. Files written through a plain stream test the readers, and the readers in turn
 * test what the replacers wrote. Failure is judged by the empty or false result and, where an
 * error string is passed in, by the text left in it. The last test forks a writer process and uses
 * a pipe to learn that replacing has begun before it starts to read.
 */
#include "engine/io/file_access.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FileAccess;

// Goes through a plain stream so that the read tests do not depend on the replace code. Binary
// mode keeps the bytes untranslated, and the stream closes on return, so the data is in the file
// before the caller opens it.
void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Copies by iterator, so embedded NULs are kept. The char '\xff' becomes 255 whether or not char
// is signed.
std::vector<std::uint8_t> asBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Names in the folder other than `except`, to find temporary files left behind.
std::vector<std::string> otherEntries(const fs::path& folder, const std::string& except) {
    std::vector<std::string> out;
    // Looks at this folder only, not at folders inside it. The order of entries is unspecified, so
    // callers compare the result with an empty list.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != except) out.push_back(entry.path().filename().string());
    }
    return out;
}

class FileAccessTest : public ::testing::Test {
protected:
    sctest::TempDir dir{"sc-file-access"};
};

TEST_F(FileAccessTest, ReadsEveryByteOfFilesOfAnySize) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 307,207 bytes: an odd size, so a reader with an even-sized buffer must also handle a short
    // last piece.
    std::string large(300 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, a prime, so a block of 4096 bytes that is dropped or
    // read twice shifts the pattern and fails the comparison.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
    // The string with a NUL needs its length of 6 given; without it the text would end after "a".
    const Case cases[] = {
        {"empty", ""},
        {"text", "hello\n"},
        {"nul and high bytes", std::string("a\0b\xff\x80z", 6)},
        {"larger than one read", large},
    };
    for (const auto& c : cases) {
        fs::path path = dir.path() / "file.bin";
        writeRaw(path, c.bytes);
        // If a read fails without giving a reason, the message below shows this marker.
        std::string error = "untouched";
        auto bytes = FileAccess::readBytes(path, &error);
        ASSERT_TRUE(bytes.has_value()) << c.name << ": " << error;
        EXPECT_EQ(*bytes, asBytes(c.bytes)) << c.name << ": expected the file's exact bytes";
        auto text = FileAccess::readText(path);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, c.bytes) << c.name;
    }
}

TEST_F(FileAccessTest, ReadsFilesThatReportNoSize) {
    // Files under /proc report size 0 but have content; a reader that trusts the size reads nothing.
    auto text = FileAccess::readText("/proc/self/status");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("Name:"), std::string::npos) << "expected the whole status text, got: " << *text;
}

TEST_F(FileAccessTest, ReadFailuresNameThePathAndTheReason) {
    // The second path is the folder itself. On Linux it can be opened for reading and only the
    // read fails, so its error arises at a later step than that of the missing file.
    const fs::path cases[] = {dir.path() / "missing.txt", dir.path()};
    for (const auto& path : cases) {
        std::string error;
        EXPECT_FALSE(FileAccess::readBytes(path, &error).has_value()) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << "error should name the path: " << error;
        EXPECT_FALSE(FileAccess::readText(path).has_value()) << path << " (without an error text)";
    }
}

TEST_F(FileAccessTest, ReadsStopAtTheirLimit) {
    writeRaw(dir.path() / "large.bin", std::string(5000, 'x'));
    struct Case {
        fs::path path;
        std::uint64_t limit;
    };
    // A file that states its size, and a device that never ends.
    const Case cases[] = {{dir.path() / "large.bin", 4096}, {"/dev/zero", 1u << 20}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(FileAccess::readBytes(c.path, &error, c.limit).has_value()) << c.path;
        EXPECT_NE(error.find("larger than"), std::string::npos) << c.path << ": " << error;
    }
    // The limit is inclusive: 5000 bytes pass at 5000 and fail at 4096 above.
    EXPECT_TRUE(FileAccess::readBytes(dir.path() / "large.bin", nullptr, 5000).has_value())
        << "exactly the limit";
}

TEST_F(FileAccessTest, ReplaceCreatesOrOverwritesAndLeavesNoTemporaryFile) {
    fs::path path = dir.path() / "doc.json";
    ASSERT_TRUE(FileAccess::replaceTextAtomically(path, "first"));
    // The fallback text turns a failed read into an ordinary mismatch.
    EXPECT_EQ(FileAccess::readText(path).value_or("<unreadable>"), "first");

    std::string error;
    ASSERT_TRUE(FileAccess::replaceAtomically(path, asBytes(std::string("se\0cond", 7)), &error)) << error;
    EXPECT_EQ(FileAccess::readText(path).value_or("<unreadable>"), std::string("se\0cond", 7));

    ASSERT_TRUE(FileAccess::replaceTextAtomically(path, ""));
    EXPECT_EQ(fs::file_size(path), 0u) << "an empty replacement must give an empty file";
    EXPECT_TRUE(otherEntries(dir.path(), "doc.json").empty()) << "a temporary file was left behind";
}

TEST_F(FileAccessTest, ReplaceKeepsThePermissionsOfTheFileItReplaces) {
    fs::path path = dir.path() / "private.txt";
    writeRaw(path, "old");
    // 0640 differs from the 0600 of a typical private temporary file and from the 0644 a usual
    // umask gives, so a replacement that keeps its own mode is noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(FileAccess::replaceTextAtomically(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "expected the old file's mode 0640";
}

TEST_F(FileAccessTest, FailedReplaceLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        fs::path path;
    };
    fs::create_directory(dir.path() / "a-folder");
    // Appending "" leaves a path that ends in a separator, so its file name part is empty.
    const Case cases[] = {
        {"folder does not exist", dir.path() / "missing" / "file.txt"},
        {"target is a folder", dir.path() / "a-folder"},
        {"no file name", dir.path() / ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(FileAccess::replaceTextAtomically(c.path, "data", &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name << ": expected a reason";
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "a-folder"));
    // A temporary file placed inside the target folder would show up here.
    EXPECT_TRUE(fs::is_empty(dir.path() / "a-folder"));
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_EQ(otherEntries(dir.path(), "a-folder"), std::vector<std::string>{}) << "nothing else may appear";
}

// A second process keeps replacing the file with one of two full contents; every read made meanwhile
// must see one of them whole, and the file must be whole after that process is killed.
TEST_F(FileAccessTest, ReadersAndKillsNeverSeeAHalfReplacedFile) {
    const std::size_t size = std::size_t{256} * 1024;
    // Both contents have the same length, so a mix of the two can be told only by comparing bytes.
    const std::string contentA(size, 'a');
    const std::string contentB(size, 'b');
    fs::path path = dir.path() / "shared.bin";
    // Written before the fork, so that a file exists from the first read on.
    ASSERT_TRUE(FileAccess::replaceTextAtomically(path, contentA));

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves this block only through _exit or a kill, so it never runs the rest of the
    // test or the fixture's destructors.
    if (child == 0) {
        ::close(ready[0]);
        for (int i = 0;; ++i) {
            // Round 0 writes contentB, because the file already holds contentA; after that the two
            // alternate.
            if (!FileAccess::replaceTextAtomically(path, i % 2 ? contentA : contentB)) ::_exit(2);
            if (i == 0 && ::write(ready[1], "r", 1) != 1) ::_exit(3);
        }
    }
    ::close(ready[1]);
    char signal = 0;
    // With the parent's write end closed, the death of the child ends this read with 0 instead of
    // blocking it forever.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the writer process failed before its first replacement";
    ::close(ready[0]);

    int seenA = 0;
    int seenB = 0;
    for (int i = 0; i < 300; ++i) {
        auto text = FileAccess::readText(path);
        ASSERT_TRUE(text.has_value()) << "read " << i << ": the file must always exist";
        if (*text == contentA) {
            ++seenA;
        } else if (*text == contentB) {
            ++seenB;
        } else {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // FAIL leaves the test at once, so the endless writer has to be killed and reaped
            // before it.
            FAIL() << "read " << i << " saw a mixed or partial file of " << text->size() << " bytes";
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can change nothing more, so the read below sees the final state.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A writer that had exited through _exit would have left the later reads with nothing to race
    // against.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";
    EXPECT_EQ(seenA + seenB, 300);

    auto last = FileAccess::readText(path);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(*last == contentA || *last == contentB) << "after the kill the file is partial";
}

}  // namespace
