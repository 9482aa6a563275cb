/*
 * Checks that journal entries outlive the object that wrote them, that a file which is no journal
 * does not stop recording, and that an engine shares a single journal. The first two tests work in
 * a temporary folder, the last in the engine's writable folder.
 */
#include "sdk/event_journal/event_journal.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using sdk::EventJournal;
using sdk::JournalParameter;

TEST(EventJournalTest, EntriesSurviveReopeningInOrderWithTheirParameters) {
    sctest::TempDir dir;
    {
        EventJournal journal(dir.path());
        EXPECT_TRUE(journal.isPersistent());
        // The quote and SQL text in the last value must come back letter for letter, and z must
        // stay ahead of a, since the order given is kept.
        journal.record("engine_analytics", "first", engine::ParameterMap{{"z", 1}, {"a", 0.5}, {"t", "x'); DROP"}});
        journal.record("attribution", sdk::journal_kind::userProperty, "second", {{"value", "text", "7"}});
    }
    EventJournal reopened(dir.path());
    const auto entries = reopened.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "first");
    EXPECT_EQ(entries[0].destination, "engine_analytics");
    EXPECT_EQ(entries[0].kind, "event");
    EXPECT_EQ(entries[0].parameters, (std::vector<JournalParameter>{
                                         {"z", "int", "1"}, {"a", "double", "0.5"}, {"t", "text", "x'); DROP"}}));
    EXPECT_EQ(entries[1].kind, "user_property");
    // Both entries may fall in the same millisecond, so equal times pass.
    EXPECT_LE(entries[0].unixMillis, entries[1].unixMillis);
    EXPECT_GT(entries[0].unixMillis, 1600000000000) << "wall-clock time";
    EXPECT_TRUE(reopened.clear());
    EXPECT_EQ(reopened.size(), 0u);
}

TEST(EventJournalTest, AFileThatIsNoJournalIsMovedAsideAndReplaced) {
    sctest::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // journal opens the file.
    std::ofstream(dir.path() / "events.db") << "this is not a database at all, only some words";
    EventJournal journal(dir.path());
    EXPECT_TRUE(journal.isPersistent());
    EXPECT_TRUE(journal.record("engine_analytics", "after", engine::ParameterMap{}));
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "events.db.corrupt"));
}

class EventJournalModuleTest : public sctest::EngineTest {};

TEST_F(EventJournalModuleTest, OneJournalPerEngineInItsWritableFolder) {
    auto a = sdk::EventJournalModule::on(engine());
    auto b = sdk::EventJournalModule::on(engine());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->filePath(), writableFolder() / "events.db");
}

}  // namespace
