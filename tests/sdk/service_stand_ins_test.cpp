/*
 * Checks the service modules that take the place of the real analytics and attribution SDKs. Calls
 * go through the SDK-like functions or the module itself, and accepted events end up in the
 * engine's event journal, which the tests read back by destination. Settings decide which calls
 * fail and which limits hold; they come from setSettings or from JSON files in the writable
 * folder. The last test needs no engine: it covers parsing remote values and reading them as typed
 * values.
 */
#include "sdk/analytics_service/analytics_service.h"
#include "sdk/attribution/attribution.h"
#include "sdk/engine_analytics/engine_analytics.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class ServiceStandInsTest : public sctest::EngineTest {
protected:
    // Returns the names sent to one destination, in journal order, so comparing with a list checks
    // order and absence as well as presence.
    std::vector<std::string> journalled(std::string_view destination) {
        std::vector<std::string> out;
        for (const auto& e : sdk::EventJournalModule::on(engine())->entries()) {
            if (e.destination == destination) out.push_back(e.name);
        }
        return out;
    }
};

TEST_F(ServiceStandInsTest, EngineAnalyticsResults) {
    auto& module = sdk::EngineAnalyticsModule::on(engine());
    engine::ParameterMap many;
    // Eleven parameters, p0 to p10, go over the limit that holds before any settings are changed.
    for (int i = 0; i < 11; ++i) many.set("p" + std::to_string(i), i);
    EXPECT_EQ(sdk::EngineAnalytics::CustomEvent("plain"), sdk::AnalyticsResult::Ok);
    EXPECT_EQ(sdk::EngineAnalytics::CustomEvent("many", &many), sdk::AnalyticsResult::TooManyItems);
    EXPECT_EQ(sdk::EngineAnalytics::CustomEvent(""), sdk::AnalyticsResult::InvalidData);
    module.setSettings({false, 10});
    EXPECT_EQ(sdk::EngineAnalytics::CustomEvent("off"), sdk::AnalyticsResult::AnalyticsDisabled);
    EXPECT_EQ(journalled(sdk::journal_destination::engineAnalytics), (std::vector<std::string>{"plain"}));
    // Only "plain" counts: an event refused for its size, its empty name or the switched-off
    // analytics raises neither the journal nor the counter.
    EXPECT_EQ(module.eventCount(), 1u);
}

TEST_F(ServiceStandInsTest, SettingsFilesScriptTheStandIns) {
    // Each stream is a temporary that is destroyed at the end of its statement, so the file is
    // flushed and closed before the engine restarts.
    std::ofstream(writableFolder() / "attribution.json") << R"({"failingCalls": ["trackAppLaunch"], "failureMessage": "no bridge"})";
    std::ofstream(writableFolder() / "engine_analytics.json") << R"({"maxParameters": 1})";
    std::ofstream(writableFolder() / "analytics_service.json")
        << R"({"dependencyStatus": "UnavailableMissing", "fetch": {"outcome": "cancelled", "delaySeconds": 2}})";
    // The files are picked up by the restarted engine. The modules are looked up again afterwards,
    // because references from before the restart belong to the old engine.
    restartEngine();
    const auto attribution = sdk::AttributionModule::on(engine()).settings();
    EXPECT_EQ(attribution.failingCalls, (std::vector<std::string>{"trackAppLaunch"}));
    EXPECT_EQ(attribution.failureMessage, "no bridge");
    EXPECT_EQ(sdk::EngineAnalyticsModule::on(engine()).settings().maxParameters, 1);
    const auto analytics = sdk::AnalyticsServiceModule::on(engine()).settings();
    EXPECT_EQ(analytics.dependencyStatus, "UnavailableMissing");
    EXPECT_EQ(analytics.fetch.outcome, "cancelled");
    EXPECT_EQ(analytics.fetch.delaySeconds, 2.0);
    EXPECT_EQ(analytics.fetch.status, "success") << "what the file leaves out keeps its initial value";
}

TEST_F(ServiceStandInsTest, AttributionCallsFailAsScriptedAndEventsWaitForTheStart) {
    auto& module = sdk::AttributionModule::on(engine());
    // Sending before the start is no error for the caller; the event just does not reach the
    // journal.
    sdk::Attribution::sendEvent("early", {{"k", "v"}});
    EXPECT_TRUE(journalled(sdk::journal_destination::attribution).empty()) << "not started yet";
    for (const char* call : {"setDeveloperKey", "setAppId", "start", "getConversionData", "trackAppLaunch", "sendEvent"}) {
        sdk::AttributionSettings s;
        // Fresh settings in each round replace the earlier ones, so exactly one call is scripted
        // to fail at a time.
        s.failingCalls = {call};
        module.setSettings(s);
        // Runs only the call under test. The one start in this loop is scripted to fail, so
        // sendEvent is tried while the service is still not started, and its scripted failure has
        // to come out all the same.
        auto invoke = [&] {
            const std::string c = call;
            if (c == "setDeveloperKey") sdk::Attribution::setDeveloperKey("key");
            if (c == "setAppId") sdk::Attribution::setAppId("id");
            if (c == "start") sdk::Attribution::startSdk("key");
            if (c == "getConversionData") sdk::Attribution::getConversionData("StartUp");
            if (c == "trackAppLaunch") sdk::Attribution::trackAppLaunch();
            if (c == "sendEvent") sdk::Attribution::sendEvent("e", {});
        };
        EXPECT_THROW(invoke(), sdk::AttributionError) << call;
    }
    // Default settings clear the scripted failures, so the start works now. The journal then holds
    // "late" alone: "early" was dropped for good and is not sent later.
    module.setSettings({});
    sdk::Attribution::startSdk("key");
    sdk::Attribution::sendEvent("late", {{"k", "v"}});
    EXPECT_EQ(journalled(sdk::journal_destination::attribution), (std::vector<std::string>{"late"}));
}

TEST_F(ServiceStandInsTest, AnalyticsEventsFollowTheServicesNamingRules) {
    auto& module = sdk::AnalyticsServiceModule::on(engine());
    // Logged while collection is still off, so it must be missing from the expected list below.
    module.logEvent("before_collection");
    module.setAnalyticsCollectionEnabled(true);
    struct Case {
        std::string name;
        bool kept;
    };
    // The length limit lies between the last two long names: 40 characters pass, 41 do not. A
    // leading digit, a space, the prefixes firebase_ and ga_ and an empty name are refused too.
    const Case cases[] = {{"fullads_show", true},      {"a", true},          {"9lives", false},
                          {"has space", false},        {"firebase_x", false}, {"ga_session", false},
                          {std::string(40, 'x'), true}, {std::string(41, 'x'), false}, {"", false}};
    for (const auto& c : cases) module.logEvent(c.name);
    // One bad parameter name, here with a space, drops the whole event and not just that
    // parameter.
    module.logEvent("bad_parameter", {{"ok", std::int64_t{1}}, {"not ok", 2.0}});
    std::vector<sdk::AnalyticsParameter> tooMany;
    // 26 parameters are too many; again the event is dropped rather than cut short.
    for (int i = 0; i < 26; ++i) tooMany.push_back({"p" + std::to_string(i), std::int64_t{i}});
    module.logEvent("too_many", tooMany);
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.kept) expected.push_back(c.name);
    }
    EXPECT_EQ(journalled(sdk::journal_destination::analyticsService), expected);
}

TEST(RemoteValuesTest, DocumentsAndTypedReads) {
    std::string error;
    // Each value is kept as text whatever its JSON type: 2.5 becomes "2.5", true becomes "true",
    // and the list is written back without the space, as "[1,2]".
    const auto values = sdk::parseRemoteValues(
        R"({"text": "hi", "int": 42, "neg": -7, "real": 2.5, "on": true, "off": false, "list": [1, 2]})", error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->at("text"), "hi");
    EXPECT_EQ(values->at("real"), "2.5");
    EXPECT_EQ(values->at("on"), "true");
    EXPECT_EQ(values->at("list"), "[1,2]");
    struct Case {
        const char* text;
        std::int64_t asLong;
        double asDouble;
        bool asBool;
    };
    // A number is read only if the whole text is one, so "12abc" gives 0 and "2.5" gives 0 as a
    // long but 2.5 as a double. Twenty nines do not fit in 64 bits: the long is 0, while the
    // double is 1e20. For booleans "1", "yes" and either spelling of true count, but "42" does
    // not.
    const Case cases[] = {{"42", 42, 42.0, false},   {"-7", -7, -7.0, false}, {"2.5", 0, 2.5, false},
                          {"true", 0, 0.0, true},    {"True", 0, 0.0, true},  {"1", 1, 1.0, true},
                          {"yes", 0, 0.0, true},     {"", 0, 0.0, false},     {"12abc", 0, 0.0, false},
                          {"99999999999999999999", 0, 1e20, false}};
    for (const auto& c : cases) {
        const sdk::ConfigValue v{c.text, sdk::ValueSource::Remote};
        EXPECT_EQ(v.longValue(), c.asLong) << c.text;
        EXPECT_EQ(v.doubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(v.booleanValue(), c.asBool) << c.text;
    }
    // "[1]" and "\"text\"" are valid JSON and still refused, since the top level has to be an
    // object. A refusal has to leave a text in error.
    for (const char* bad : {"[1]", "not json", "\"text\"", ""}) {
        EXPECT_FALSE(sdk::parseRemoteValues(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
