#include "services/firebase_manager.h"
#include "services_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using engine::ParameterMap;

class FirebaseManagerTest : public sctest::ServicesTest {
protected:
    FirebaseManagerTest() {
        analytics->setAnalyticsCollectionEnabled(true);
        // Nothing arrives from the worker thread while these tests look at the log.
        sdk::AnalyticsServiceSettings s = analytics->settings();
        // The base constructor has already run attachServices, which set this delay to 0, so it
        // has to be raised here, after the base part is built.
        s.messaging.tokenDelaySeconds = 3600;
        analytics->setSettings(s);
    }
    FirebaseManager& manager() { return FirebaseManager::Instance(); }
    // Copies the journal into the entries member before searching it, because the returned pointer
    // points into that vector. The next call replaces the contents, so a pointer from an earlier
    // call must not be used afterwards. The search runs from the newest entry back, and the result
    // is null when no entry went to the analytics service.
    const sdk::JournalEntry* last() {
        entries = journal->entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->destination == sdk::journal_destination::analyticsService) return &*it;
        }
        return nullptr;
    }
    std::vector<sdk::JournalEntry> entries;
};

TEST_F(FirebaseManagerTest, MapValuesBecomeTypedParametersInOrder) {
    // Only the 64-bit integer arrives as "long"; the plain int 3 is sent as text. The float 0.5
    // and the double 0.25 are both exact in binary, so widening the float adds no stray digits to
    // the expected strings.
    const ParameterMap map{{"big", std::int64_t{10}}, {"half", 0.5f}, {"small", 3},
                           {"exact", 0.25},           {"flag", false}, {"none", engine::Value()}};
    manager().LogEvent("typed", map);
    const sdk::JournalEntry* e = last();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parameters, (std::vector<sdk::JournalParameter>{{"big", "long", "10"},
                                                                 {"half", "double", "0.5"},
                                                                 {"small", "text", "3"},
                                                                 {"exact", "double", "0.25"},
                                                                 {"flag", "text", "False"},
                                                                 {"none", "text", ""}}));
}

TEST_F(FirebaseManagerTest, NamesAndKeysAreMadeValidAndAnEmptyMapSendsNoParameters) {
    manager().LogEvent("ad show-start", ParameterMap{{"click type", "x"}, {"re-ward", "y"}});
    const sdk::JournalEntry* e = last();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "ad_show_start");
    ASSERT_EQ(e->parameters.size(), 2u);
    EXPECT_EQ(e->parameters[0].name, "click_type");
    EXPECT_EQ(e->parameters[1].name, "re_ward");
    manager().LogEvent("empty map", ParameterMap{});
    e = last();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "empty_map");
    EXPECT_TRUE(e->parameters.empty());
    // A null map is accepted like an empty one, and the event name still has its space replaced.
    manager().LogEvent("no map", nullptr);
    EXPECT_EQ(last()->name, "no_map");
}

TEST_F(FirebaseManagerTest, ServiceErrorsAreCaughtAndLogged) {
    sdk::AnalyticsServiceSettings s = analytics->settings();
    // The "*" makes all three event names below fail, so each LogEvent overload goes through its
    // own error path.
    s.failingEvents = {"*"};
    s.eventFailureMessage = "quota exceeded";
    analytics->setSettings(s);
    EXPECT_NO_THROW(manager().LogEvent("a"));
    EXPECT_NO_THROW(manager().LogEvent("b", ParameterMap{{"k", 1}}));
    EXPECT_NO_THROW(manager().LogEvent("c", std::vector<sdk::AnalyticsParameter>{{"k", std::int64_t{1}}}));
    int errors = 0;
    for (const auto& e : log.entries()) {
        if (e.message == "Firebase LogEvent Exception:quota exceeded" && e.level == engine::LogLevel::Error) ++errors;
    }
    EXPECT_EQ(errors, 3);
    // A failed event leaves no journal entry for the analytics service, only the error line.
    EXPECT_EQ(last(), nullptr);
}

TEST_F(FirebaseManagerTest, RemoteGettersReadDefaultsAsTheirType) {
    // Defaults are registered as text and converted by the getter that reads them, which is why
    // "2" can be read as a float below.
    analytics->setDefaults({{"text", "default value"},
                            {"games", "1"},
                            {"delay", "2"},
                            {"wide", "4294967297"},
                            {"flag", "True"},
                            {"ratio", "0.5"}});
    EXPECT_EQ(manager().GetStringValueRemoteConfig("text"), "default value");
    EXPECT_EQ(manager().GetIntValueRemoteConfig("games"), 1);
    EXPECT_EQ(manager().GetFloatValueRemoteConfig("delay"), 2.0f);
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
    EXPECT_EQ(manager().GetIntValueRemoteConfig("wide"), 1) << "a 64-bit value narrowed to 32 bits";
    EXPECT_TRUE(manager().GetBoolValueRemoteConfig("flag"));
    EXPECT_EQ(manager().GetFloatValueRemoteConfig("ratio"), 0.5f);
    EXPECT_EQ(manager().GetIntValueRemoteConfig("ratio"), 0) << "not a whole number";
    EXPECT_EQ(manager().GetStringValueRemoteConfig("missing"), "");
    EXPECT_FALSE(manager().GetBoolValueRemoteConfig("missing"));
    log.clear();
    manager().DisplayAllKeys();
    // The keys come out sorted by name: "text" was registered first but is listed after "ratio".
    EXPECT_EQ(messages(), (std::vector<std::string>{"RemoteConfig Current Keys:", "Firebase Remotes Key:delay",
                                                    "Firebase Remotes Key:flag", "Firebase Remotes Key:games",
                                                    "Firebase Remotes Key:ratio", "Firebase Remotes Key:text",
                                                    "Firebase Remotes Key:wide"}));
}

TEST_F(FirebaseManagerTest, MessageHandlerWritesWhatTheMessageHas) {
    sdk::PushMessage full;
    full.from = "sender-1";
    full.notification = sdk::PushNotification{"Hello", "World"};
    full.link = "https://example.invalid/x";
    // The keys are deliberately out of alphabetical order; the log must keep the order of the
    // message, z before a.
    full.data = {{"z", "1"}, {"a", "2"}};
    manager().OnMessageReceived(full.from, {full});
    EXPECT_EQ(messages(), (std::vector<std::string>{"title: Hello", "body: World", "from: sender-1",
                                                    "link: https://example.invalid/x", "data:", "  z: 1", "  a: 2"}));
    log.clear();
    manager().OnMessageReceived("", {sdk::PushMessage{}});
    EXPECT_TRUE(messages().empty()) << "an empty message writes nothing";
}

TEST_F(FirebaseManagerTest, TokenHandlerNeverWritesTheToken) {
    manager().OnTokenReceived("", {"tok-secret-123"});
    // Comparing the whole log, not searching it, also rules out a second line that carries the
    // token.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Firebase Received Registration Token: "}));
}

TEST_F(FirebaseManagerTest, CallbackListsStartEmptyWithEachEngine) {
    // The lists belong to the class and not to an instance, so without clearing at restart a
    // callback could outlive what it captured.
    FirebaseManager::onCheckFirebaseDependencyFinish.subscribe([](bool) {});
    FirebaseManager::onRemoteConfigFetchComplete.subscribe([](bool) {});
    restartEngine();
    EXPECT_TRUE(FirebaseManager::onCheckFirebaseDependencyFinish.empty());
    EXPECT_TRUE(FirebaseManager::onRemoteConfigFetchComplete.empty());
}

}  // namespace
