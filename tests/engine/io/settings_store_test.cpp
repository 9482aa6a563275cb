/*
 * Checks that a settings store gives back what was put in, by type and across reopening, and how
 * it treats damaged, empty or unusable locations. Several tests close a store by ending its scope
 * and open another on the same folder, so the second can answer only from disk. The fixture gives
 * each test its own folder and collects error messages from before the first store opens. For the
 * round trip, one table of keys and variant values is fed to a writing helper and then to a
 * checking helper.
 */
#include "engine/io/settings_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <variant>

#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// Collects the error lines the engine logs while a test runs.
class ErrorCapture final {
public:
    // The listener holds this object's address, which is why copying is deleted and the destructor
    // unregisters it. Warnings are left out, so the tests can demand an exact number of errors.
    ErrorCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) lines_.push_back(e.message);
        });
    }
    ~ErrorCapture() { engine::Log::removeListener(id_); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir.path() / "settings.db"; }
    // Numbers start at 1: the first damaged file in a folder is expected as settings.db.corrupt-1,
    // the next as settings.db.corrupt-2.
    fs::path aside(int n) const { return dir.path() / ("settings.db.corrupt-" + std::to_string(n)); }

    sctest::TempDir dir{"sc-settings"};
    ErrorCapture errors;
};

using Value = std::variant<int, float, std::string>;

struct StoredCase {
    std::string key;
    Value value;
};

void store(SettingsStore& s, const StoredCase& c) {
    // The visitor is compiled once per alternative, and if constexpr drops the calls that do not
    // fit the type, so exactly one return remains in each. An alternative added to Value needs a
    // branch here and in expectStored.
    bool ok = std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) return s.setInt(c.key, v);
            if constexpr (std::is_same_v<T, float>) return s.setFloat(c.key, v);
            if constexpr (std::is_same_v<T, std::string>) return s.setString(c.key, v);
        },
        c.value);
    EXPECT_TRUE(ok) << "write of '" << c.key << "' failed";
}

// The fallback values -7 and "<default>" do not occur in the table, so a missing key or a wrong
// type cannot look like a match.
void expectStored(const SettingsStore& s, const StoredCase& c) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                EXPECT_EQ(s.getInt(c.key, -7), v) << "key '" << c.key << "'";
            } else if constexpr (std::is_same_v<T, float>) {
                float got = s.getFloat(c.key, -7.0f);
                // NaN is unequal even to itself, so it needs a test of its own.
                if (std::isnan(v)) {
                    EXPECT_TRUE(std::isnan(got)) << "key '" << c.key << "': expected NaN, got " << got;
                } else {
                    EXPECT_EQ(got, v) << "key '" << c.key << "'";
                    // -0.0f compares equal to 0.0f, so only the sign bit shows whether the sign
                    // was kept.
                    EXPECT_EQ(std::signbit(got), std::signbit(v)) << "key '" << c.key << "': sign lost";
                }
            } else {
                EXPECT_EQ(s.getString(c.key, "<default>"), v) << "key '" << c.key << "'";
            }
        },
        c.value);
}

// Edge values for each type. 0.1f has no exact binary form, so a detour through short decimal text
// could change it, and SQLite turns a NaN bound as a real number into NULL. Strings with a NUL
// carry their length, 3 for the text and 7 for the key, or they would be cut. The quoted SQL has
// to stay plain data, both as a key and as a value. The long text of 102,400 bytes is larger than
// a 4096-byte page.
std::vector<StoredCase> storedCases() {
    return {
        {"SONG", std::string("song_04")},
        {"OVERRIDE_IMAGE_INDEX", -1},
        {"int max", std::numeric_limits<int>::max()},
        {"int min", std::numeric_limits<int>::min()},
        {"zero", 0},
        {"total_time", 12.75f},
        {"a tenth", 0.1f},
        {"negative zero", -0.0f},
        {"float max", std::numeric_limits<float>::max()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"empty text", std::string()},
        {"unicode text", std::string("Ünïcødé ✓ 音楽")},
        {"text with nul", std::string("a\0b", 3)},
        {"quote's \"and\" ; DROP TABLE settings; --", std::string("'); DELETE FROM settings; --")},
        {"long text", std::string(std::size_t{100} * 1024, 'x')},
        {"", std::string("empty key")},
        {std::string("key\0nul", 7), 42},
    };
}

TEST_F(SettingsStoreTest, ValuesSurviveClosingAndReopening) {
    const auto cases = storedCases();
    {
        SettingsStore s(dir.path());
        EXPECT_TRUE(s.isPersistent());
        // All values are written before any is checked, so a key that overwrites another is found
        // out.
        for (const auto& c : cases) store(s, c);
        for (const auto& c : cases) expectStored(s, c);
    }
    SettingsStore reopened(dir.path());
    for (const auto& c : cases) expectStored(reopened, c);
    // The keys in the table are all different, so equal counts mean that none were merged, dropped
    // or added.
    EXPECT_EQ(reopened.keys().size(), cases.size());
    EXPECT_TRUE(errors.lines().empty()) << joined(errors.lines());
}

TEST_F(SettingsStoreTest, CreatesItsFolder) {
    // Neither "a" nor "b" exists yet, so the parent has to be created too.
    fs::path nested = dir.path() / "a" / "b";
    SettingsStore s(nested);
    EXPECT_TRUE(s.setInt("session", 1));
    EXPECT_TRUE(fs::exists(nested / "settings.db"));
    EXPECT_EQ(s.filePath(), nested / "settings.db");
}

TEST_F(SettingsStoreTest, AbsentKeysAndOtherTypesGiveTheDefault) {
    SettingsStore s(dir.path());
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getInt("missing", 7), 7);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.hasKey("missing"));

    // Each key is now read as the types it does not hold. The fallbacks differ from the stored
    // values, so a silent conversion would show.
    ASSERT_TRUE(s.setInt("an int", 5));
    ASSERT_TRUE(s.setFloat("a float", 1.5f));
    ASSERT_TRUE(s.setString("a text", "5"));
    // SQLite itself would convert 5 to 5.0 when asked for a real number, so the store has to look
    // at the type before it reads the value.
    EXPECT_EQ(s.getFloat("an int", -1.0f), -1.0f) << "an integer read as a float must give the default";
    EXPECT_EQ(s.getString("an int", "d"), "d");
    EXPECT_EQ(s.getInt("a float", -1), -1);
    EXPECT_EQ(s.getString("a float", "d"), "d");
    EXPECT_EQ(s.getInt("a text", -1), -1) << "a text holding digits is still a text";
    EXPECT_EQ(s.getFloat("a text", -1.0f), -1.0f);
    // Presence does not depend on the type, even though the reads above gave defaults.
    for (const char* key : {"an int", "a float", "a text"}) EXPECT_TRUE(s.hasKey(key)) << key;
}

TEST_F(SettingsStoreTest, KindOfTellsWhatAKeyHolds) {
    {
        SettingsStore s(dir.path());
        ASSERT_TRUE(s.setInt("an int", 5));
        ASSERT_TRUE(s.setFloat("a float", 1.5f));
        ASSERT_TRUE(s.setString("a text", "5"));
        ASSERT_TRUE(s.setInt("changed", 1));
        ASSERT_TRUE(s.setString("changed", "now a text"));
    }
    // A new store makes the kinds come from the file, not from anything the writing store
    // remembered.
    SettingsStore s(dir.path());
    EXPECT_EQ(s.kindOf("an int"), engine::SettingKind::Int);
    EXPECT_EQ(s.kindOf("a float"), engine::SettingKind::Float);
    EXPECT_EQ(s.kindOf("a text"), engine::SettingKind::Text);
    EXPECT_EQ(s.kindOf("changed"), engine::SettingKind::Text) << "the last write decides";
    EXPECT_FALSE(s.kindOf("missing").has_value());
    ASSERT_TRUE(s.deleteKey("an int"));
    EXPECT_FALSE(s.kindOf("an int").has_value());
}

TEST_F(SettingsStoreTest, AWriteReplacesTheValueAndItsType) {
    {
        SettingsStore s(dir.path());
        ASSERT_TRUE(s.setInt("key", 1));
        ASSERT_TRUE(s.setInt("key", 2));
        EXPECT_EQ(s.getInt("key"), 2);
        ASSERT_TRUE(s.setString("key", "now a text"));
    }
    SettingsStore s(dir.path());
    EXPECT_EQ(s.getInt("key", -1), -1) << "the old integer must be gone";
    EXPECT_EQ(s.getString("key"), "now a text");
    // One entry remains after an integer and a text were written: a key has a single value, not
    // one per type.
    EXPECT_EQ(s.keys(), std::vector<std::string>{"key"});
}

TEST_F(SettingsStoreTest, DeletingKeysLastsAcrossReopening) {
    {
        SettingsStore s(dir.path());
        for (const char* key : {"b", "a", "c", "B"}) ASSERT_TRUE(s.setInt(key, 1));
        // Capital B is byte 66 and small a is 97, so B sorts first whatever the order of
        // insertion. The extra parentheses keep the commas of the list from splitting the macro's
        // arguments.
        EXPECT_EQ(s.keys(), (std::vector<std::string>{"B", "a", "b", "c"})) << "expected byte order";
        EXPECT_TRUE(s.deleteKey("b"));
        EXPECT_TRUE(s.deleteKey("never there")) << "deleting an absent key is not an error";
        EXPECT_FALSE(s.hasKey("b"));
    }
    {
        SettingsStore s(dir.path());
        EXPECT_EQ(s.keys(), (std::vector<std::string>{"B", "a", "c"}));
        EXPECT_EQ(s.getInt("b", -1), -1);
        EXPECT_TRUE(s.deleteAll());
        EXPECT_TRUE(s.keys().empty());
        ASSERT_TRUE(s.setInt("after", 3)) << "the store must stay usable after deleteAll";
    }
    // Opened after deleteAll and one more write, so the file must hold the clearing as well as the
    // new key.
    SettingsStore s(dir.path());
    EXPECT_EQ(s.keys(), std::vector<std::string>{"after"});
}

// Both stores stay open while each writes, so a store that answered from values loaded at opening
// would give stale results.
TEST_F(SettingsStoreTest, TwoStoresOnOneFolderSeeEachOthersWrites) {
    SettingsStore first(dir.path());
    SettingsStore second(dir.path());
    ASSERT_TRUE(first.setInt("song_start", 4));
    EXPECT_EQ(second.getInt("song_start"), 4);
    ASSERT_TRUE(second.setString("SONG", "song_02"));
    EXPECT_EQ(first.getString("SONG"), "song_02");
}

// Writes a valid store with enough rows to span several pages, then returns its bytes.
std::string validStoreBytes(const fs::path& folder) {
    {
        // The scope closes the store before its file is read. While it is open, recent rows may
        // still be only in the write-ahead log, and the returned bytes would lack them.
        SettingsStore s(folder);
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(s.setString("key" + std::to_string(i), std::string(100, 'v')));
    }
    return engine::FileAccess::readText(folder / "settings.db").value_or("");
}

TEST_F(SettingsStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The model store is built in a folder of its own, so its backup cannot end up in the folder
    // under test.
    sctest::TempDir scratch{"sc-settings-src"};
    std::string damagedPages = validStoreBytes(scratch.path());
    // 200 texts of 100 bytes come to 20,000 bytes, well over the 12,288 required here. A failed
    // read returns an empty string and stops the test at this point.
    ASSERT_GT(damagedPages.size(), 3u * 4096u) << "expected a store of several pages";
    // Keep the header and schema page, scramble the table's pages.
    for (std::size_t i = 4096; i < damagedPages.size(); ++i) damagedPages[i] = static_cast<char>(i * 7 + 3);

    // The last case still has a valid header and first page, so the damage shows only when later
    // pages are examined. Its first altered byte, at 4096, becomes 28,675 mod 256 = 3.
    const Case cases[] = {
        {"a text file", "this is not a database, just some text that happens to be here\n"},
        {"a truncated header", std::string("SQLite format 3\0\x10\0", 18)},
        {"damaged pages", damagedPages},
    };
    // Counts the cases, and so gives the number of the file moved aside, the errors logged so far
    // and the value written to the fresh store.
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        // With no good copy to restore (the case with one is the recovery tests' own).
        fs::remove(dir.path() / "settings.db.backup");
        engine::FileAccess::replaceTextAtomically(file(), c.bytes);
        {
            // The scope ends before the file moved aside is read and the folder is opened again.
            SettingsStore s(dir.path());
            EXPECT_TRUE(s.isPersistent()) << c.name << ": expected a fresh file-backed store";
            EXPECT_TRUE(s.keys().empty()) << c.name << ": expected an empty store";
            EXPECT_TRUE(s.setInt("fresh", n)) << c.name;
        }
        EXPECT_EQ(engine::FileAccess::readText(aside(n)).value_or("<missing>"), c.bytes)
            << c.name << ": the damaged file must be kept unchanged as settings.db.corrupt-" << n;
        // Errors add up over the cases, so case 2 must end with exactly 2. This is an ASSERT
        // because back() below needs a list that is not empty.
        ASSERT_EQ(errors.lines().size(), static_cast<std::size_t>(n)) << c.name << ":\n"
                                                                      << joined(errors.lines());
        EXPECT_NE(errors.lines().back().find("damaged"), std::string::npos) << errors.lines().back();
        EXPECT_NE(errors.lines().back().find(aside(n).string()), std::string::npos) << errors.lines().back();

        // Opening the fresh store again must add no error, so the count stays at n.
        SettingsStore reopened(dir.path());
        EXPECT_EQ(reopened.getInt("fresh"), n) << c.name << ": the new store must keep its writes";
        EXPECT_EQ(errors.lines().size(), static_cast<std::size_t>(n)) << "the new store must open cleanly";
    }
}

TEST_F(SettingsStoreTest, AGarbageWriteAheadLogBesideADamagedFileIsNoObstacle) {
    engine::FileAccess::replaceTextAtomically(file(), "garbage, not a database");
    // SQLite pairs a log with its database by file name alone, so a log left in place would end up
    // beside the fresh file.
    engine::FileAccess::replaceTextAtomically(dir.path() / "settings.db-wal", std::string(5000, '\x5a'));
    {
        SettingsStore s(dir.path());
        EXPECT_TRUE(s.isPersistent());
        EXPECT_TRUE(s.keys().empty());
        EXPECT_TRUE(s.setInt("fresh", 1));
    }
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.keys(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(errors.lines().size(), 1u) << "expected one line for the damaged file:\n"
                                         << joined(errors.lines());
}

TEST_F(SettingsStoreTest, AnEmptyFileIsAnEmptyStoreNotADamagedOne) {
    // To SQLite a file of 0 bytes is a valid empty database. No backup exists here; in the
    // recovery tests, where one does, the same emptiness leads to a restore.
    engine::FileAccess::replaceTextAtomically(file(), "");
    SettingsStore s(dir.path());
    EXPECT_TRUE(s.setInt("k", 1));
    EXPECT_FALSE(fs::exists(aside(1))) << "an empty file must not be moved aside";
    EXPECT_TRUE(errors.lines().empty()) << joined(errors.lines());
}

TEST_F(SettingsStoreTest, AnUnusableFolderFallsBackToMemoryAndTouchesNothing) {
    // The folder path is taken by a plain file, so no database can be created there.
    fs::path blocked = dir.path() / "blocked";
    // A plain file in the way stops folder creation for the superuser too, which permissions would
    // not.
    engine::FileAccess::replaceTextAtomically(blocked, "a file, not a folder");
    SettingsStore s(blocked);
    EXPECT_FALSE(s.isPersistent());
    // Exactly one error is expected, and the ASSERT guards the access to the first line below.
    ASSERT_EQ(errors.lines().size(), 1u) << joined(errors.lines());
    EXPECT_NE(errors.lines()[0].find("in memory"), std::string::npos) << errors.lines()[0];
    EXPECT_TRUE(s.setInt("session", 3));
    EXPECT_EQ(s.getInt("session"), 3) << "the in-memory store must still hold values for this run";
    // The file in the way must keep its text: the fallback may not delete or overwrite it to make
    // room.
    EXPECT_EQ(engine::FileAccess::readText(blocked).value_or(""), "a file, not a folder");
}

}  // namespace
