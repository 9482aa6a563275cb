#include "services/analytic_service.h"
#include "services/firebase_manager.h"
#include "services_fixture.h"
#include "support/http_test_server.h"
#include "utils/development.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

class FirebaseManagerThreadsTest : public sctest::ServicesTest {
protected:
    // The subscriptions capture this fixture and sit in static lists. A restart empties those
    // lists, so a test that restarts the engine and still wants to be told must subscribe again.
    FirebaseManagerThreadsTest() {
        FirebaseManager::onCheckFirebaseDependencyFinish.subscribe([this](bool ok) {
            order.push_back(ok ? "dependencies true" : "dependencies false");
        });
        FirebaseManager::onRemoteConfigFetchComplete.subscribe([this](bool ok) {
            order.push_back(ok ? "fetch true" : "fetch false");
            fetchResult = ok;
        });
    }
    // Sets all three switches on each call and leaves starting to the caller, so the switches are
    // in place before Init reads them.
    FirebaseManager& manager(bool analyticsOn, bool messagingOn, bool remoteOn) {
        auto& m = FirebaseManager::Instance();
        m.enableFirebaseAnalytic = analyticsOn;
        m.enableFirebaseCloudMessage = messagingOn;
        m.enableFirebaseRemoteConfig = remoteOn;
        return m;
    }
    // Changes a copy of the current settings and puts it back, which keeps the zero delays from
    // attachServices unless the change touches them.
    void script(const std::function<void(sdk::AnalyticsServiceSettings&)>& change) {
        sdk::AnalyticsServiceSettings s = analytics->settings();
        change(s);
        analytics->setSettings(s);
    }
    void writeDocument(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and a fetch started next sees the whole document.
        std::ofstream(writableFolder() / name) << text;
    }
    // An empty fetchResult means not told yet, which a plain bool could not tell from a failed
    // fetch. A test that fetches more than once must reset it first, or this returns at once with
    // the previous answer.
    bool toldFetch() { return waitFor([&] { return fetchResult.has_value(); }); }

    std::vector<std::string> order;
    std::optional<bool> fetchResult;
};

TEST_F(FirebaseManagerThreadsTest, AllModulesOffStillChecksAndTellsButNeverFetches) {
    manager(false, false, false).Init();
    ASSERT_TRUE(waitFor([&] { return !order.empty(); }));
    // The wait above ends with the first callback. Draining the worker and the dispatcher as well
    // is what gives the checks for a missing fetch their meaning.
    ASSERT_TRUE(settle());
    EXPECT_EQ(order, (std::vector<std::string>{"dependencies true"}));
    EXPECT_TRUE(logged("Vekora InitializeFirebase"));
    EXPECT_FALSE(FirebaseManager::Instance().IsFirebaseAnalyticInitSuccess());
    EXPECT_EQ(analytics->freshFetchCount(), 0);
    EXPECT_TRUE(analytics->subscribedTopics().empty());
}

TEST_F(FirebaseManagerThreadsTest, UnavailableDependenciesTellNobodyAndCloseTheAnalyticsDestination) {
    script([](auto& s) { s.dependencyStatus = "UnavailableUpdateRequired"; });
    manager(true, true, true).Init();
    ASSERT_TRUE(waitFor([&] { return anyLogContains("Could not resolve all Firebase dependencies: "); }));
    ASSERT_TRUE(settle());
    bool error = false;
    for (const auto& e : log.entries()) {
        if (e.message == "Could not resolve all Firebase dependencies: UnavailableUpdateRequired")
            error = e.level == engine::LogLevel::Error;
    }
    EXPECT_TRUE(error);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(logged("Vekora InitializeFirebase"));
    EXPECT_EQ(FirebaseManager::Instance().dependencyStatus(), sdk::DependencyStatus::UnavailableUpdateRequired);
    // One event normally has two destinations here. After the failed dependency check it must
    // still reach the engine's analytics while the analytics service gets nothing.
    AnalyticService::Instance().LogEvent("fullads_show");
    EXPECT_TRUE(names(sdk::journal_destination::analyticsService).empty());
    EXPECT_EQ(names(sdk::journal_destination::engineAnalytics), (std::vector<std::string>{"fullads_show"}));
}

TEST_F(FirebaseManagerThreadsTest, InstantFetchIsToldAfterTheDependencyCallbackWithTheDocumentsValues) {
    writeDocument("remote_config.json", R"({"vek_test_value": "from the server", "delay": 4.5, "on": true})");
    // Only vek_test_value is in both places, so it shows that the document wins; games is in the
    // defaults alone and shows that a fetch does not remove them.
    analytics->setDefaults({{"vek_test_value", "default value"}, {"games", "1"}});
    auto& m = manager(true, true, true);
    m.Init();
    ASSERT_TRUE(toldFetch());
    EXPECT_EQ(order, (std::vector<std::string>{"dependencies true", "fetch true"}));
    EXPECT_TRUE(m.IsFirebaseAnalyticInitSuccess());
    EXPECT_TRUE(analytics->configSettings().isDeveloperMode);
    EXPECT_EQ(analytics->subscribedTopics(), (std::set<std::string>{"TestTopic"}));
    EXPECT_EQ(m.GetStringValueRemoteConfig("vek_test_value"), "from the server");
    EXPECT_EQ(m.GetFloatValueRemoteConfig("delay"), 4.5f);
    EXPECT_TRUE(m.GetBoolValueRemoteConfig("on"));
    EXPECT_EQ(m.GetIntValueRemoteConfig("games"), 1) << "a key the server does not set keeps its default";
    // The line ends with a time that differs on each run, so only its fixed beginning is matched.
    EXPECT_TRUE(anyLogContains("RemoteConfig Remote data loaded and ready (last fetch time "));
    for (const char* line : {"Firebase Messaging Initialized", "RemoteConfig configured and ready!",
                             "RemoteConfig Fetching data..."}) {
        EXPECT_TRUE(logged(line)) << line;
    }
}

TEST_F(FirebaseManagerThreadsTest, FetchEndings) {
    struct Case {
        const char* outcome;
        const char* status;
        const char* reason;
        std::string line;  // a line the ending writes ("" for none in particular)
        bool told;         // what onRemoteConfigFetchComplete is told
    };
    // The status counts only when the outcome is "completed": the first two rows have the status
    // "success" and are still told false. In the same way the failure reason matters only for the
    // status "failure".
    const Case cases[] = {
        {"cancelled", "success", "error", "RemoteConfig Fetch canceled.", false},
        {"faulted", "success", "error", "RemoteConfig Fetch encountered an error.", false},
        {"completed", "success", "error", "Firebase RemoteConfig Fetch completed successfully!, Developer to do with "
                                          "Firebase Remote Config Here", true},
        {"completed", "failure", "throttled", "RemoteConfig Fetch throttled until ", false},
        {"completed", "failure", "error", "RemoteConfig Fetch failed for unknown reason", false},
        {"completed", "failure", "invalid", "", false},
        {"completed", "pending", "error", "RemoteConfig Latest Fetch call still pending.", false},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.outcome) + "/" + c.status + "/" + c.reason;
        fetchResult.reset();
        log.clear();
        script([&](auto& s) {
            s.fetch.outcome = c.outcome;
            s.fetch.status = c.status;
            s.fetch.failureReason = c.reason;
        });
        // The default and the document give the same key different values, so reading it
        // afterwards shows whether the fetched values were activated.
        analytics->setDefaults({{"key", "default"}});
        writeDocument("remote_config.json", R"({"key": "fetched"})");
        FirebaseManager::Instance().FetchRemoteDataData();
        ASSERT_TRUE(toldFetch()) << label;
        EXPECT_EQ(*fetchResult, c.told) << label;
        if (!c.line.empty()) {
            EXPECT_TRUE(anyLogContains(c.line)) << label << " wants " << c.line;
        }
        if (!c.told) {
            EXPECT_EQ(FirebaseManager::Instance().GetStringValueRemoteConfig("key"), "default")
                << label << ": nothing fetched is activated";
        }
        if (std::string(c.outcome) != "completed") {
            EXPECT_TRUE(logged("Firebase RemoteConfig Fetch Error")) << label;
        }
        restartEngine();
        attachServices();
        FirebaseManager::onRemoteConfigFetchComplete.subscribe([this](bool ok) { fetchResult = ok; });
    }
}

TEST_F(FirebaseManagerThreadsTest, FetchErrorLineFollowsTheStartUpsLogSetting) {
    script([](auto& s) { s.fetch.outcome = "faulted"; });
    auto& m = FirebaseManager::Instance();
    // The predicate silences the error line only; the callback must still be told false.
    m.SetCanShowLog([] { return false; });
    m.FetchRemoteDataData();
    ASSERT_TRUE(toldFetch());
    EXPECT_FALSE(*fetchResult);
    EXPECT_FALSE(logged("Firebase RemoteConfig Fetch Error"));
}

TEST_F(FirebaseManagerThreadsTest, ExpiryZeroAsksForFreshValuesEveryTime) {
    struct Case {
        float expiryHours;
        int freshFetches;
        const char* second;  // the value after the second fetch
    };
    // With an expiry of 0 hours both calls go to the server, giving two fresh fetches and "v2".
    // With 1 hour the second call comes within the hour, so the count stays at 1 and the value at
    // "v1" although the document has changed.
    const Case cases[] = {{0.0f, 2, "v2"}, {1.0f, 1, "v1"}};
    for (const auto& c : cases) {
        auto& m = FirebaseManager::Instance();
        m.remoteConfigFetchTimeExpire = c.expiryHours;
        for (const char* value : {"v1", "v2"}) {
            writeDocument("remote_config.json", std::string(R"({"k": ")") + value + "\"}");
            fetchResult.reset();
            m.FetchRemoteDataData();
            ASSERT_TRUE(toldFetch());
        }
        EXPECT_EQ(analytics->freshFetchCount(), c.freshFetches) << c.expiryHours;
        EXPECT_EQ(m.GetStringValueRemoteConfig("k"), c.second) << c.expiryHours;
        // Without a new engine, the values and the fetch count of the first row would carry over
        // into the second.
        restartEngine();
        attachServices();
        FirebaseManager::onRemoteConfigFetchComplete.subscribe([this](bool ok) { fetchResult = ok; });
    }
}

TEST_F(FirebaseManagerThreadsTest, RemoteValuesDocumentLocations) {
    writeDocument("values.json", R"({"k": "from a file URL"})");
    struct Case {
        std::string location;
        bool told;
    };
    const Case cases[] = {
        {"file://" + (writableFolder() / "values.json").string(), true},
        {"values.json", true},
        {"missing.json", true},  // no values set on the server yet
        {"../values.json", false},
        {(writableFolder() / "values.json").string(), false},
        {"http://127.0.0.1:" + std::to_string(sctest::HttpTestServer::closedPort()) + "/values.json", false},
    };
    for (const auto& c : cases) {
        script([&](auto& s) { s.remoteValuesDocument = c.location; });
        fetchResult.reset();
        FirebaseManager::Instance().FetchRemoteDataData();
        ASSERT_TRUE(toldFetch()) << c.location;
        EXPECT_EQ(*fetchResult, c.told) << c.location;
    }
    EXPECT_TRUE(anyLogContains("/values.json could not be read"));
}

TEST_F(FirebaseManagerThreadsTest, RemoteValuesOverHttp) {
    sctest::HttpTestServer server;
    server.route("/values.json", sctest::HttpTestServer::Reply().withBody(R"({"k": "over http"})"));
    server.route("/gone.json", sctest::HttpTestServer::Reply().withStatus(404).withBody("not here"));
    struct Case {
        std::string path;
        bool told;
        std::string value;
    };
    // The order of the rows matters: the engine is not restarted between them, so after the 404
    // the getter must still return the value activated by the first row.
    const Case cases[] = {{"/values.json", true, "over http"}, {"/gone.json", false, "over http"}};
    for (const auto& c : cases) {
        script([&](auto& s) { s.remoteValuesDocument = server.url(c.path); });
        fetchResult.reset();
        FirebaseManager::Instance().FetchRemoteDataData();
        ASSERT_TRUE(toldFetch()) << c.path;
        EXPECT_EQ(*fetchResult, c.told) << c.path;
        EXPECT_EQ(FirebaseManager::Instance().GetStringValueRemoteConfig("k"), c.value) << c.path;
        // Exactly one request for each fetch: an answer taken from a cache would show as 0 hits, a
        // retry as 2.
        EXPECT_EQ(server.hits(c.path), 1) << c.path;
    }
}

TEST_F(FirebaseManagerThreadsTest, TokenAndScriptedMessagesArriveOnTheWorkerThread) {
    script([](auto& s) {
        s.messaging.token = "tok-never-logged";
        sdk::ScriptedMessage m;
        m.delaySeconds = 0;
        m.from = "console";
        m.hasNotification = true;
        m.title = "New songs";
        m.body = "Three more";
        m.data = {{"song", "OdeToJoy_Beethoven_30s"}};
        // The script has to be stored before the manager is first asked for, because that alone
        // starts the delivery; Init is not called in this test.
        s.messaging.messages = {m};
    });
    FirebaseManager::Instance();
    ASSERT_TRUE(waitFor([&] {
        // The data lines are the last ones the message handler writes, so once the song line is
        // there the title, body and sender lines checked below must be there too.
        return logged("Firebase Received Registration Token: ") && logged("  song: OdeToJoy_Beethoven_30s");
    }));
    for (const char* line : {"title: New songs", "body: Three more", "from: console", "data:"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    EXPECT_FALSE(anyLogContains("tok-never-logged"));
}

TEST_F(FirebaseManagerThreadsTest, AnswersAfterTheManagerHasGoneDoNothing) {
    script([](auto& s) {
        // A twentieth of a second keeps both answers outstanding while the manager is destroyed
        // below; with the fixture's zero delays they could arrive first.
        s.dependencyDelaySeconds = 0.05;
        s.fetch.delaySeconds = 0.05;
    });
    auto& m = manager(true, false, true);
    m.Init();
    m.FetchRemoteDataData();
    m.gameObject().destroy();
    frames(1);
    // Waits until the late answers have really come in and been dispatched. Without this the empty
    // order would only show that nothing had arrived yet.
    ASSERT_TRUE(settle());
    frames(2);
    EXPECT_TRUE(order.empty()) << "neither the dependency check nor the fetch tells anyone";
}

TEST_F(FirebaseManagerThreadsTest, ShuttingDownJoinsTheWorkerAndDropsWhatIsPending) {
    script([](auto& s) {
        s.dependencyDelaySeconds = 3600;
        s.messaging.tokenDelaySeconds = 3600;
    });
    manager(true, true, true).Init();
    // Makes sure there is something to drop; with no pending work the shutdown below would prove
    // nothing.
    EXPECT_GT(analytics->pendingWork(), 0u);
    engine_.reset();  // must return now, not in an hour
    EXPECT_TRUE(order.empty());
    restartEngine();
    attachServices();
    // Gives anything left in the dispatcher's queue a few frames in which to run and show up in
    // order.
    frames(3);
    EXPECT_TRUE(order.empty()) << "nothing of the old engine reaches the new one";
}

}  // namespace
