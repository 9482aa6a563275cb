/*
 * Runs the command-line tool as a separate process against a temporary data folder and checks its
 * exit status and output. The folder is the only link between the two sides: a test writes a
 * journal, script or document there for the tool to read, or opens the stores afterwards to see
 * what the tool left behind. JSON output is parsed and compared by member, while the plain listing
 * is searched as text.
 */
#include "engine/io/settings_store.h"
#include "sdk/event_journal/event_journal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>

namespace {

// A status of -1 means that the pipe could not be opened or that the process did not exit
// normally; any other value is the exit code. Tests check it before they parse the output, which
// may be empty after a failure.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs splashcanvas-tool with `arguments` (quoted by the caller), stdout captured, stderr dropped.
ToolRun tool(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string("'") + SC_TOOL_PATH + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    // Reads until fread returns 0 and appends only the n bytes received, so output longer than the
    // buffer is joined and a short last block brings no stale bytes with it.
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    // pclose returns an encoded wait status, not the exit code. WEXITSTATUS has a meaning only
    // when WIFEXITED holds, so a process ended by a signal is kept apart as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class ToolCommandsTest : public ::testing::Test {
protected:
    std::string dirArg() const { return "--data-dir '" + dir.path().string() + "'"; }
    sctest::TempDir dir;
};

TEST_F(ToolCommandsTest, EventsListsTheJournalOldestFirstWithParametersInOrder) {
    {
        // The block closes this journal before the tool opens the same folder, so the two
        // processes never work on it at the same time.
        sdk::EventJournal journal(dir.path());
        journal.record(sdk::journal_destination::engineAnalytics, "fullads_show",
                       engine::ParameterMap{{"reward", "Ruby"}, {"ClickType", "IntertitialAds"}});
        journal.record(sdk::journal_destination::attribution, "af_open_session", engine::ParameterMap{{"af_count", "1"}});
    }
    const ToolRun listed = tool("events --json " + dirArg());
    ASSERT_EQ(listed.status, 0);
    const auto doc = nlohmann::json::parse(listed.out);
    ASSERT_EQ(doc["events"].size(), 2u);
    EXPECT_EQ(doc["events"][0]["destination"], "engine_analytics");
    EXPECT_EQ(doc["events"][0]["name"], "fullads_show");
    EXPECT_EQ(doc["events"][0]["parameters"][0]["name"], "reward");
    EXPECT_EQ(doc["events"][0]["parameters"][1]["value"], "IntertitialAds");
    EXPECT_EQ(doc["events"][1]["name"], "af_open_session");
    const ToolRun text = tool("events " + dirArg());
    EXPECT_NE(text.out.find("engine_analytics  fullads_show  reward=Ruby  ClickType=IntertitialAds"), std::string::npos)
        << text.out;
    EXPECT_EQ(tool("events --clear " + dirArg()).status, 0);
    EXPECT_EQ(nlohmann::json::parse(tool("events --json " + dirArg()).out)["events"].size(), 0u);
}

TEST_F(ToolCommandsTest, SettingsSetGetAndListKeepTheKinds) {
    struct Case {
        std::string arguments;
        int status;
        std::string type;   // of the stored key afterwards ("" when the command fails)
        std::string value;
    };
    // The rows share one folder and build on each other: the second row makes session an integer,
    // which is why 5.5 is refused in the third. The label row shows that --type overrides the
    // guess, since a bare 7 would be stored as an integer. The last two rows lack a value to set
    // and a key to read.
    const Case cases[] = {
        {"set SONG OdeToJoy_Beethoven_30s", 0, "text", "OdeToJoy_Beethoven_30s"},
        {"set session 4", 0, "int", "4"},
        {"set session 5.5", 1, "", ""},  // an integer key stays an integer
        {"set total_time 2.5", 0, "float", "2.5"},
        {"set label 7 --type text", 0, "text", "7"},
        {"set session", 1, "", ""},
        {"get missing", 1, "", ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = tool("settings " + c.arguments + " --json " + dirArg());
        EXPECT_EQ(run.status, c.status) << c.arguments;
        if (c.status != 0) continue;
        const auto doc = nlohmann::json::parse(run.out);
        EXPECT_EQ(doc["type"], c.type) << c.arguments;
        EXPECT_EQ(doc["value"], c.value) << c.arguments;
    }
    // Reads the files through the library instead of the tool; session must still be 4 after the
    // refused 5.5.
    engine::SettingsStore store(dir.path());
    EXPECT_EQ(store.getInt("session"), 4);
    EXPECT_EQ(store.getFloat("total_time"), 2.5f);
    const auto listed = nlohmann::json::parse(tool("settings list --json " + dirArg()).out);
    // Four keys were stored: SONG, session, total_time and label. The failed commands must not
    // have added any.
    EXPECT_EQ(listed["settings"].size(), 4u);
}

TEST_F(ToolCommandsTest, ServicesFollowTheStandInsScripts) {
    struct Case {
        std::string script;
        std::string status;
        std::string fetchTold;
        std::string value;  // of "k" afterwards
    };
    // In the third row the dependency check fails, so no fetch takes place and its result is
    // "never" instead of "False". The second row expects no value although the first one fetched
    // "remote" into the same folder, so fetched values must not pass from one run to the next.
    const Case cases[] = {
        {R"({"dependencyDelaySeconds": 0, "fetch": {"delaySeconds": 0}})", "Available", "True", "remote"},
        {R"({"dependencyDelaySeconds": 0, "fetch": {"delaySeconds": 0, "status": "failure", "failureReason": "throttled"}})",
         "Available", "False", ""},
        {R"({"dependencyDelaySeconds": 0, "dependencyStatus": "UnavailableDisabled"})", "UnavailableDisabled", "never", ""},
    };
    for (const auto& c : cases) {
        // Opening the file again truncates the script of the previous row, and the temporary
        // stream closes it before the tool starts.
        std::ofstream(dir.path() / "analytics_service.json") << c.script;
        std::ofstream(dir.path() / "remote_config.json") << R"({"k": "remote"})";
        const ToolRun run = tool("services --json --seconds 20 --event song_start " + dirArg());
        ASSERT_EQ(run.status, 0) << c.script;
        const auto doc = nlohmann::json::parse(run.out);
        EXPECT_EQ(doc["dependencyStatus"], c.status) << c.script;
        EXPECT_EQ(doc["fetchTold"], c.fetchTold) << c.script;
        EXPECT_EQ(doc["remoteValues"].value("k", ""), c.value) << c.script;
    }
    sdk::EventJournal journal(dir.path());
    int engineEvents = 0;
    for (const auto& e : journal.entries()) engineEvents += e.destination == "engine_analytics" && e.name == "song_start";
    // The journal adds up over the three runs in the shared folder. The third event counts too,
    // because the engine's analytics does not depend on the analytics service being available.
    EXPECT_EQ(engineEvents, 3) << "each run sent its event to the engine's analytics";
}

}  // namespace
