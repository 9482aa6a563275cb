/*
 * Checks file access below the engine's writable folder and the encoding of stored text, using
 * real files in the fixture's folder. Names are relative to that folder unless a call is told that
 * the path is absolute; the file operations answer an empty or refused name with none or false,
 * while file system errors come out as exceptions. Encoding uses the game password and can be
 * switched off, and decoding returns text that it cannot decrypt unchanged. The password and the
 * switch are shared by the whole program, so the fixture resets them on both sides of each test.
 */
#include "utils/file_utilities.h"

#include "support/engine_fixture.h"
#include "utils/encryption.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using utils::Encryption;
using utils::FileUtilities;

FileUtilities::Bytes bytesOf(std::string_view text) {
    return FileUtilities::Bytes(text.begin(), text.end());
}

class FileUtilitiesTest : public sctest::EngineTest {
protected:
    void SetUp() override {
        // Drops a configured password, but an override in the environment would still apply; the
        // tests that name the shipped password need that variable unset or empty.
        Encryption::ResetGameKey();
        FileUtilities::IS_ENCYPT_GAME = true;
    }
    void TearDown() override {
        Encryption::ResetGameKey();
        FileUtilities::IS_ENCYPT_GAME = true;
    }
    // Joins with a plain "/" because the results are compared as strings, not as paths.
    std::string writable(const std::string& name) const { return writableFolder().string() + "/" + name; }
    void writeRaw(const fs::path& path, std::string_view text) const {
        // Makes the parent folders and writes directly, so a test can prepare files without
        // relying on the code it checks.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool logged(const sctest::LogCapture& log, engine::LogLevel level, std::string_view start) {
        for (const auto& e : log.entries()) {
            // Matches only the start, so the reason or path that follows may vary.
            if (e.level == level && e.message.starts_with(start)) return true;
        }
        return false;
    }
};

TEST_F(FileUtilitiesTest, PathsAreUnderTheEnginesWritableFolder) {
    EXPECT_EQ(FileUtilities::GetWritableFolder(), writableFolder().string());
    EXPECT_EQ(FileUtilities::GetWritablePath("images/a.png"), writable("images/a.png"));
    EXPECT_EQ(FileUtilities::GetWritablePath(""), writable(""))
        << "folder + \"/\" + the name, even when empty";
}

TEST_F(FileUtilitiesTest, CreateDirectoryMakesNestedFoldersAndAcceptsExistingOnes) {
    EXPECT_TRUE(FileUtilities::CreateDirectory("a/b/c"));
    EXPECT_TRUE(fs::is_directory(writableFolder() / "a/b/c"));
    EXPECT_TRUE(FileUtilities::CreateDirectory("a/b")) << "an existing folder is fine";
}

TEST_F(FileUtilitiesTest, IsFileExistCreatesTheMissingFolderAndAnswersFalse) {
    // Makes sure that the folder found afterwards was made by the call itself.
    ASSERT_FALSE(fs::exists(writableFolder() / "cache"));
    EXPECT_FALSE(FileUtilities::IsFileExist("cache/deep/picture.png"));
    EXPECT_TRUE(fs::is_directory(writableFolder() / "cache/deep")) << "the parent folder is created";
    EXPECT_FALSE(fs::exists(writableFolder() / "cache/deep/picture.png")) << "but not the file";

    writeRaw(writableFolder() / "cache/deep/picture.png", "png");
    EXPECT_TRUE(FileUtilities::IsFileExist("cache/deep/picture.png"));
    EXPECT_TRUE(FileUtilities::IsFileExist(writable("cache/deep/picture.png"), true));
    EXPECT_FALSE(FileUtilities::IsFileExist("cache/deep")) << "a folder is not a file";
}

TEST_F(FileUtilitiesTest, SaveLoadDeleteRoundTripByNameAndByAbsolutePath) {
    // Zero bytes at the start and end, and 0xFF, could be lost or changed if the data passed
    // through text handling.
    const FileUtilities::Bytes data{0x00, 0xFF, 0x10, 'x', 0x00};
    // The test makes no saves folder, so SaveFile has to create the missing parent.
    const std::optional<std::string> saved = FileUtilities::SaveFile(data, "saves/slot1.bin");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, writable("saves/slot1.bin")) << "the full path comes back";
    EXPECT_EQ(FileUtilities::LoadFile("saves/slot1.bin"), data) << "bytes, including zeros, read back";
    EXPECT_EQ(FileUtilities::LoadFile(*saved, true), data);

    EXPECT_TRUE(FileUtilities::DeleteFile("saves/slot1.bin"));
    EXPECT_FALSE(fs::exists(*saved));
    EXPECT_FALSE(FileUtilities::DeleteFile("saves/slot1.bin")) << "nothing left to delete";
    EXPECT_EQ(FileUtilities::LoadFile("saves/slot1.bin"), std::nullopt);

    const std::string absolute = writable("elsewhere/abs.bin");
    EXPECT_EQ(FileUtilities::SaveFile(data, absolute, true, true), absolute)
        << "isSaveResource has no effect";
    EXPECT_EQ(FileUtilities::LoadFile(absolute, true), data);
    EXPECT_TRUE(FileUtilities::DeleteFile(absolute, true));
}

TEST_F(FileUtilitiesTest, SavingReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    ASSERT_TRUE(FileUtilities::SaveFile(bytesOf("a much longer first version"), "docs/doc.txt"));
    ASSERT_TRUE(FileUtilities::SaveFile(bytesOf("short"), "docs/doc.txt"));
    EXPECT_EQ(FileUtilities::LoadFile("docs/doc.txt"), bytesOf("short"))
        << "no tail of the old content remains";
    // An empty file must load as present but empty, which differs from the none given for a
    // missing file.
    ASSERT_TRUE(FileUtilities::SaveFile(FileUtilities::Bytes{}, "docs/doc.txt"));
    EXPECT_EQ(FileUtilities::LoadFile("docs/doc.txt"), FileUtilities::Bytes{}) << "an empty file is a file";

    // Lists the folder directly, since a leftover under a temporary name would not show up through
    // the checks on doc.txt.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(writableFolder() / "docs"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"doc.txt"}) << "the temporary file was renamed over the target";
}

TEST_F(FileUtilitiesTest, GetFilesListsTheFilesOfOneFolderAsFullPaths) {
    // Written as b before a, so the expected order comes from sorting and not from creation.
    writeRaw(writableFolder() / "list/b.txt", "b");
    writeRaw(writableFolder() / "list/a.txt", "a");
    writeRaw(writableFolder() / "list/sub/deeper.txt", "c");

    const auto files = FileUtilities::GetFiles("list");
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, (std::vector<std::string>{writable("list/a.txt"), writable("list/b.txt")}))
        << "files only, not recursive, sorted";
    EXPECT_EQ(FileUtilities::GetFiles(writable("list"), true), files);
    EXPECT_EQ(FileUtilities::GetFiles("list/sub/deeper.txt"), std::nullopt) << "a file is not a folder";
    EXPECT_EQ(FileUtilities::GetFiles("missing"), std::nullopt);
    EXPECT_EQ(FileUtilities::GetFiles("list/sub")->size(), 1u);
}

TEST_F(FileUtilitiesTest, LoadFileOfAMissingFileOrAFolderIsNone) {
    fs::create_directories(writableFolder() / "folder");
    EXPECT_EQ(FileUtilities::LoadFile("nothing.bin"), std::nullopt);
    // Something does exist at this path, so a bare existence test would not be enough to answer
    // none.
    EXPECT_EQ(FileUtilities::LoadFile("folder"), std::nullopt);
    EXPECT_FALSE(FileUtilities::DeleteFile("folder")) << "folders are not deleted";
    EXPECT_TRUE(fs::is_directory(writableFolder() / "folder"));
}

TEST_F(FileUtilitiesTest, AnEmptyPathIsNoneOrFalseForEveryOperation) {
    const FileUtilities::Bytes data = bytesOf("x");
    // An empty name joined to the writable folder would point at the folder itself, so each
    // operation has to turn it away instead of acting on that path.
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute" : "relative");
        EXPECT_EQ(FileUtilities::LoadFile("", absolute), std::nullopt);
        EXPECT_EQ(FileUtilities::GetFiles("", absolute), std::nullopt);
        EXPECT_FALSE(FileUtilities::IsFileExist("", absolute));
        EXPECT_EQ(FileUtilities::SaveFile(data, "", absolute), std::nullopt);
        EXPECT_FALSE(FileUtilities::DeleteFile("", absolute));
    }
    // This call has no flag for absolute paths, so it is checked once outside the loop.
    EXPECT_EQ(FileUtilities::SaveFileOtherThread(data, ""), std::nullopt);
}

// Names from callers stay inside the writable folder; a name that would leave it is refused.
TEST_F(FileUtilitiesTest, NamesThatWouldLeaveTheWritableFolderAreRefusedAndLogged) {
    // Lies inside the writable folder, so the first case shows that an absolute name is refused
    // for its form, wherever it points.
    const fs::path outside = writableFolder() / "outside.txt";
    // The folder has to exist, or the paths through it could fail for that reason instead of being
    // refused.
    fs::create_directories(writableFolder() / "inner");
    const std::string escapes[] = {
        outside.string(),           // absolute
        "../outside.txt",           // up and out
        "inner/../../outside.txt",  // out through a folder
        "inner/..",                 // any ".." is refused, even one that comes back
    };
    const FileUtilities::Bytes data = bytesOf("should not be written");
    for (const std::string& name : escapes) {
        SCOPED_TRACE(name);
        // A new capture for each name, so an earlier refusal cannot satisfy the check below.
        sctest::LogCapture log;
        EXPECT_EQ(FileUtilities::SaveFile(data, name), std::nullopt);
        EXPECT_EQ(FileUtilities::LoadFile(name), std::nullopt);
        EXPECT_EQ(FileUtilities::GetFiles(name), std::nullopt);
        EXPECT_FALSE(FileUtilities::IsFileExist(name));
        EXPECT_FALSE(FileUtilities::DeleteFile(name));
        EXPECT_FALSE(FileUtilities::CreateDirectory(name));
        // A refused name gives an empty string, whereas an empty name gives the folder and a
        // slash.
        EXPECT_EQ(FileUtilities::GetWritablePath(name), "");
        EXPECT_TRUE(
            logged(log, engine::LogLevel::Error, "FileUtilities - Path outside the writable folder: "))
            << "a refusal is written to the log";
    }
    EXPECT_FALSE(fs::exists(outside)) << "nothing was written outside";
    // Both names that climb out would land here, one level above the writable folder.
    EXPECT_FALSE(fs::exists(writableFolder().parent_path() / "outside.txt"));
}

TEST_F(FileUtilitiesTest, FileSystemErrorsReachTheCaller) {
    writeRaw(writableFolder() / "plain", "a file, not a folder");
    // The name itself is allowed, so this is no refusal: the failure is thrown instead of being
    // returned as none.
    EXPECT_ANY_THROW(FileUtilities::SaveFile(bytesOf("x"), "plain/child.txt"))
        << "a parent that is a file cannot hold the new file";
    EXPECT_ANY_THROW(FileUtilities::SaveFile(bytesOf("x"), "plain/deeper/child.txt"));
}

TEST_F(FileUtilitiesTest, EncodeDecodeRoundTripsWithTheGamePassword) {
    const std::string texts[] = {"", "plain words", "Grüße, 日本語, emoji \xF0\x9F\x8E\xA8",
                                 "{\"SONG\":\"a_b_30s\"}"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string encoded = FileUtilities::EncodeData(text);
        EXPECT_EQ(encoded, Encryption::Encrypt(text, "58KTne")) << "encrypted with the shipped password";
        // Holds for the empty text too, which encrypts to a full padded block.
        EXPECT_NE(encoded, text);
        EXPECT_EQ(FileUtilities::DecodeData(encoded), text);
    }
}

TEST_F(FileUtilitiesTest, EncodeDataFollowsTheConfiguredGameKey) {
    Encryption::SetGameKey("OtherKey");
    EXPECT_EQ(FileUtilities::ENCYPT_GAME_KEY(), "OtherKey");
    EXPECT_EQ(FileUtilities::EncodeData("x"), Encryption::Encrypt("x", "OtherKey"));
}

TEST_F(FileUtilitiesTest, DecodeDataOfTextNeverEncodedReturnsItUnchangedWithTheWarning) {
    struct Case {
        const char* why;
        std::string text;
    };
    // The four characters of the second text decode to 3 bytes, which is no whole block. The third
    // is well formed and fails only when decrypted.
    const Case cases[] = {
        {"not Base64", "{\"level\": 3}"},
        {"Base64 of a bad length", "QUJD"},
        {"a cipher text under another password", Encryption::Encrypt("secret", "OtherKey")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        sctest::LogCapture log;
        EXPECT_EQ(FileUtilities::DecodeData(c.text), c.text);
        EXPECT_TRUE(logged(log, engine::LogLevel::Warning, "Decode Exception: "));
    }
}

TEST_F(FileUtilitiesTest, WithEncryptionOffTextPassesThrough) {
    FileUtilities::IS_ENCYPT_GAME = false;
    const std::string encrypted = Encryption::Encrypt("stored", "58KTne");
    sctest::LogCapture log;
    EXPECT_EQ(FileUtilities::EncodeData("as is"), "as is");
    // A decryption would succeed with this password, so getting the cipher text back shows that
    // the switch is obeyed.
    EXPECT_EQ(FileUtilities::DecodeData(encrypted), encrypted) << "no decryption is attempted";
    EXPECT_TRUE(log.entries().empty()) << "and nothing is logged";
}

TEST_F(FileUtilitiesTest, StoredDataRoundTripsThroughAFileWithAndWithoutEncryption) {
    const std::string progress = "Song_Artist_30s_COMPLETE=1, ünïcode";
    // The plain pass has to come last, because the check after the loop reads the file it leaves
    // behind.
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encrypted" : "plain");
        FileUtilities::IS_ENCYPT_GAME = encrypt;
        const std::string stored = FileUtilities::EncodeData(progress);
        ASSERT_TRUE(FileUtilities::SaveFile(bytesOf(stored), "progress.dat"));
        const auto loaded = FileUtilities::LoadFile("progress.dat");
        ASSERT_TRUE(loaded.has_value());
        // One check covers both passes: the file equals the text exactly when encryption is off.
        EXPECT_EQ(std::string(loaded->begin(), loaded->end()) == progress, !encrypt)
            << "the file holds cipher text only when encrypting";
        EXPECT_EQ(FileUtilities::DecodeData(std::string(loaded->begin(), loaded->end())), progress);
    }
    // Data stored before encryption was switched on still reads back.
    FileUtilities::IS_ENCYPT_GAME = true;
    const auto plainFile = FileUtilities::LoadFile("progress.dat");
    EXPECT_EQ(FileUtilities::DecodeData(std::string(plainFile->begin(), plainFile->end())), progress);
}

TEST_F(FileUtilitiesTest, SaveFileOtherThreadWritesAnAbsolutePath) {
    // The call is made on the test's own thread here; what counts is that it takes the full path
    // and returns it.
    const std::string path = writable("worker/out.bin");
    EXPECT_EQ(FileUtilities::SaveFileOtherThread(bytesOf("from a worker"), path), path);
    EXPECT_EQ(FileUtilities::LoadFile(path, true), bytesOf("from a worker"));
}

}  // namespace
