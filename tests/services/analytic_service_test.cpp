/*
 * Follows events from AnalyticService to the log and to the journal of each destination. LogEvent
 * echoes the event, then passes it to the destinations its module selects, provided they are open:
 * attribution opens when AppsFlyerService starts, the analytics service only through a
 * FirebaseManager. The tests read what arrived from the journal and what was echoed or reported
 * from the log. Further tests cover the queues of failed events, failures during the attribution
 * start and the lifetime of the service objects.
 */
#include "engine/core/application.h"
#include "services/analytic_service.h"
#include "services/analytics_event_const.h"
#include "services/apps_flyer_service.h"
#include "services/firebase_manager.h"
#include "services/user_properties_tracker.h"
#include "services_fixture.h"
#include "utils/development.h"

#include <gtest/gtest.h>

namespace {

using engine::ParameterMap;
namespace dest = sdk::journal_destination;

class AnalyticServiceTest : public sctest::ServicesTest {
protected:
    AnalyticService& service() { return AnalyticService::Instance(); }
    // The key has to be set before Init, which hands it on to the attribution service. A
    // successful start also journals an af_open_session event, so tests that call this either
    // clear the journal or expect that event first.
    AppsFlyerService& startAttribution(const std::string& key = "dev-key") {
        auto& flyer = engine::GameObject::create("AppsFlyer").addComponent<AppsFlyerService>();
        flyer.SetDeveloperKey(key);
        flyer.Init();
        return flyer;
    }
    // Returns the parameters of the first matching event. An empty result can mean an event
    // without parameters or no such event, so it proves an arrival only when compared with a
    // non-empty list.
    std::vector<sdk::JournalParameter> parametersOf(std::string_view destination, const std::string& name) const {
        for (const auto& e : journal->entries()) {
            if (e.destination == destination && e.name == name) return e.parameters;
        }
        return {};
    }
};

TEST_F(AnalyticServiceTest, EchoesTheEventAndItsParametersInOrder) {
    service().LogEvent(AnalyticsEventConst::fullads_enter);
    // Without parameters the echo is this single line; the rows of stars appear only around a
    // parameter list.
    EXPECT_EQ(messages(), (std::vector<std::string>{"==========EVENT NAME: fullads_enter========="}));
    log.clear();
    // The keys are not in alphabetical order, so the expected lines show that the map keeps the
    // order of insertion. The number 3 is echoed as plain text.
    const ParameterMap map{{"reward", "Ruby"}, {"ClickType", "IntertitialAds"}, {"count", 3}};
    service().LogEvent("videoads_show", map);
    const std::string stars(72, '*');
    EXPECT_EQ(messages(), (std::vector<std::string>{"==========EVENT NAME: videoads_show=========", stars,
                                                    "PARA NAME: reward - PARA VALUE: Ruby",
                                                    "PARA NAME: ClickType - PARA VALUE: IntertitialAds",
                                                    "PARA NAME: count - PARA VALUE: 3", stars}));
}

TEST_F(AnalyticServiceTest, EchoIgnoresTheDevelopmentSwitchAndCanBeTurnedOff) {
    Development::isActiveLog = false;
    service().LogEvent("song_start");
    EXPECT_TRUE(logged("==========EVENT NAME: song_start=========")) << "the echo goes to the engine's log";
    log.clear();
    service().isShowDebugLog = false;
    service().LogEvent("song_end");
    EXPECT_TRUE(messages().empty());
    // The echo switch affects only the log: both events still reach the engine's analytics.
    EXPECT_EQ(names(dest::engineAnalytics), (std::vector<std::string>{"song_start", "song_end"}));
}

TEST_F(AnalyticServiceTest, DisabledAnalyticsDropsEverythingEvenTheEcho) {
    startAttribution();
    // The start itself writes to the journal and the log, so both are cleared to leave only what
    // LogEvent does.
    journal->clear();
    log.clear();
    service().isEnableAnalytics = false;
    // ALL with attribution already started means that open destinations exist, so the silence
    // comes from isEnableAnalytics alone.
    service().LogEvent("fullads_show", nullptr, ANALYTIC_MODULE::ALL);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(journal->size(), 0u);
}

TEST_F(AnalyticServiceTest, EngineAnalyticsGetsTheNameUnchanged) {
    service().LogEvent("my event-name");
    EXPECT_EQ(names(dest::engineAnalytics), (std::vector<std::string>{"my event-name"}));
}

TEST_F(AnalyticServiceTest, AnalyticsServiceDestinationIsClosedWithoutAnEnabledModule) {
    service().LogEvent("fullads_enter", nullptr, ANALYTIC_MODULE::FIREBASE);
    // Collection is on in the service module now, but the router asks FirebaseManager and not the
    // module, so the second event is dropped as well.
    analytics->setAnalyticsCollectionEnabled(true);
    service().LogEvent("fullads_enter", nullptr, ANALYTIC_MODULE::FIREBASE);
    EXPECT_TRUE(names(dest::analyticsService).empty()) << "no FirebaseManager has switched its analytics on";
    EXPECT_EQ(engine::GameObject::find(FirebaseManager::objectName()), nullptr) << "asking makes no FirebaseManager";
}

TEST_F(AnalyticServiceTest, AttributionEventsBeforeTheServiceStartAreDropped) {
    // Both ways in are tried before the start, the routed one and the direct one. After the start
    // only the newly logged event follows af_open_session, so neither early event comes back.
    service().LogEvent("fullads_show", nullptr, ANALYTIC_MODULE::APPSFLYER);
    service().AppsFlyerLogEvent("fullads_show");
    EXPECT_TRUE(names(dest::attribution).empty());
    startAttribution();
    service().LogEvent("fullads_show", nullptr, ANALYTIC_MODULE::APPSFLYER);
    EXPECT_EQ(names(dest::attribution), (std::vector<std::string>{"af_open_session", "fullads_show"}));
    EXPECT_TRUE(service().appFlyerEventQueue().empty()) << "dropped, not queued";
}

TEST_F(AnalyticServiceTest, AttributionParametersAreTextFormsInOrder) {
    startAttribution();
    // Covers the text form of each kind of value: 0.5 stays "0.5", true becomes "True" with a
    // capital, and an empty Value becomes an empty text while its key is still sent.
    const ParameterMap map{{"b", 2}, {"a", 0.5}, {"flag", true}, {"none", engine::Value()}};
    service().AppsFlyerLogEvent("with_map", &map);
    service().AppsFlyerLogEvent("without_map");
    EXPECT_EQ(parametersOf(dest::attribution, "with_map"),
              (std::vector<sdk::JournalParameter>{
                  {"b", "text", "2"}, {"a", "text", "0.5"}, {"flag", "text", "True"}, {"none", "text", ""}}));
    // Without a map the event is not sent bare; it carries the single pair test=test.
    EXPECT_EQ(parametersOf(dest::attribution, "without_map"),
              (std::vector<sdk::JournalParameter>{{"test", "text", "test"}}));
    EXPECT_EQ(parametersOf(dest::attribution, "af_open_session"),
              (std::vector<sdk::JournalParameter>{{"af_count", "text", "1"}}));
}

TEST_F(AnalyticServiceTest, AttributionErrorsAreLoggedAndTheCallerGoesOn) {
    startAttribution();
    sdk::AttributionSettings failing;
    // failingEvents picks out events by name, unlike failingCalls, which breaks a whole call.
    // Other events therefore still get through, as "after" does below.
    failing.failingEvents = {"broken"};
    failing.failureMessage = "bridge gone";
    attribution->setSettings(failing);
    const ParameterMap map{{"k", "v"}};
    // Sending with and without parameters are both tried, as each must catch the error. The cast
    // gives both list elements the same pointer type, without which the braced list could not be
    // deduced.
    for (const ParameterMap* para : {static_cast<const ParameterMap*>(nullptr), &map}) {
        log.clear();
        EXPECT_NO_THROW(service().LogEvent("broken", para, ANALYTIC_MODULE::ALL)) << (para ? "with" : "without");
        bool found = false;
        for (const auto& e : log.entries()) {
            // The text alone is not enough: the message must also have been logged as an error.
            if (e.message == "AF TrackRichEvent messageError: bridge gone") found = e.level == engine::LogLevel::Error;
        }
        EXPECT_TRUE(found) << (para ? "with parameters" : "without parameters");
    }
    service().LogEvent("after", nullptr, ANALYTIC_MODULE::APPSFLYER);
    EXPECT_EQ(names(dest::attribution), (std::vector<std::string>{"af_open_session", "after"}));
}

TEST_F(AnalyticServiceTest, FailedEventQueuesByType) {
    startAttribution();
    struct Case {
        ANALYTIC_MODULE type;
        std::size_t firebase, appsFlyer, facebook;
    };
    // The queues are not emptied between rows, so the numbers are running totals. After the
    // FACEBOOK row each queue holds one event, and the two ALL rows leave 1, 1, 1 unchanged: an
    // event of such a type is kept in no queue.
    const Case cases[] = {{ANALYTIC_MODULE::FIREBASE, 1, 0, 0},
                          {ANALYTIC_MODULE::APPSFLYER, 1, 1, 0},
                          {ANALYTIC_MODULE::FACEBOOK, 1, 1, 1},
                          {ANALYTIC_MODULE::ALL, 1, 1, 1},
                          {ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER, 1, 1, 1}};
    for (const auto& c : cases) {
        service().StoreFailedEvent({"kept", ParameterMap{{"n", 1}}, c.type});
        EXPECT_EQ(service().firebaseEventQueue().size(), c.firebase) << static_cast<int>(c.type);
        EXPECT_EQ(service().appFlyerEventQueue().size(), c.appsFlyer) << static_cast<int>(c.type);
        EXPECT_EQ(service().facebookEventQueue().size(), c.facebook) << static_cast<int>(c.type);
    }
    // Attribution is started, so the kept event goes out with its own parameter, n as "1".
    service().ReSendEventFailedAppflyerEventQueue();
    EXPECT_TRUE(service().appFlyerEventQueue().empty());
    EXPECT_EQ(parametersOf(dest::attribution, "kept"), (std::vector<sdk::JournalParameter>{{"n", "text", "1"}}));
    service().ReSendEventFailedFirebaseEventQueue();
    EXPECT_TRUE(service().firebaseEventQueue().empty()) << "emptied even while the destination is closed";
}

TEST_F(AnalyticServiceTest, AttributionStartTellsTheServiceEverythingButLogsNoKey) {
    const std::string key = "K3Y-never-to-be-seen";
    startAttribution(key);
    EXPECT_TRUE(logged("Appsflyer Init:"));
    EXPECT_TRUE(service().IsInitAppFlyerSuccess());
    EXPECT_TRUE(attribution->started());
    EXPECT_TRUE(attribution->hasDeveloperKey());
    // The app id is not configured separately; the application's identifier is used.
    EXPECT_EQ(attribution->appId(), engine::Application::identifier());
    EXPECT_EQ(attribution->conversionReceiver(), "StartUp");
    EXPECT_EQ(attribution->launchReports(), 1);
    // The key may reach the attribution service but must appear in no log message and in no
    // journalled parameter value.
    EXPECT_FALSE(anyLogContains(key));
    for (const auto& e : journal->entries()) {
        for (const auto& p : e.parameters) EXPECT_EQ(p.value.find(key), std::string::npos);
    }
}

TEST_F(AnalyticServiceTest, AttributionStartFailures) {
    struct Case {
        const char* call;
        bool open;  // whether the attribution destination opens all the same
    };
    // The destination opens once the start call succeeds. A failure in the key, the app id or the
    // start keeps it closed, whereas the later calls fail after it has opened. The sendEvent row
    // fails on the session event that the start sends.
    const Case cases[] = {{"setDeveloperKey", false}, {"setAppId", false},      {"start", false},
                          {"getConversionData", true}, {"trackAppLaunch", true}, {"sendEvent", true}};
    for (const auto& c : cases) {
        // Each row gets a fresh engine, so a destination opened by one row cannot make the next
        // one pass. attachServices comes after the restart and before the modules are used.
        restartEngine();
        attachServices();
        sdk::AttributionSettings s;
        s.failingCalls = {c.call};
        attribution->setSettings(s);
        // Whichever call fails, Init must not let the error out; it shows up only in the log.
        EXPECT_NO_THROW(startAttribution()) << c.call;
        EXPECT_EQ(AnalyticService::Instance().IsInitAppFlyerSuccess(), c.open) << c.call;
        EXPECT_TRUE(anyLogContains("attribution service error")) << c.call;
    }
}

TEST_F(AnalyticServiceTest, OnlyTheFirstAttributionServiceIsTheInstance) {
    // Asking before any component exists creates none: the result is null and a message is logged.
    EXPECT_EQ(AppsFlyerService::Instance(), nullptr);
    EXPECT_TRUE(logged("InterstitialManager instance is null, is this an error?"));
    auto& first = engine::GameObject::create("first").addComponent<AppsFlyerService>();
    auto& second = engine::GameObject::create("second").addComponent<AppsFlyerService>();
    // One frame lets the second component take itself away. Its object stays, which is why find
    // can be dereferenced below, but the reference to the component must not be used any more.
    frames(1);
    EXPECT_EQ(AppsFlyerService::Instance(), &first);
    EXPECT_EQ(engine::GameObject::find("second")->getComponent<AppsFlyerService>(), nullptr)
        << "the later one removed itself";
    (void)second;
}

}  // namespace

namespace {

class ServiceObjectsTest : public sctest::ServicesTest {};

TEST_F(ServiceObjectsTest, TheServicesOutliveASceneChange) {
    engine().scenes().add("Next", [](engine::Engine&) { engine::GameObject::create("Next thing"); });
    // The addresses are taken before the scene change, so the comparisons at the end detect a
    // service that was destroyed and made anew.
    AnalyticService* router = &AnalyticService::Instance();
    FirebaseManager* firebase = &FirebaseManager::Instance();
    auto& tracker = engine::GameObject::create("Tracker").addComponent<UserPropertiesTracker>();
    auto& flyer = engine::GameObject::create("AppsFlyer").addComponent<AppsFlyerService>();
    frames(1);
    engine().loadScene("Next");
    frames(2);
    // Shows that the new scene really was loaded; without it the checks below would also pass if
    // nothing had changed.
    ASSERT_NE(engine::GameObject::find("Next thing"), nullptr);
    EXPECT_EQ(&AnalyticService::Instance(), router);
    EXPECT_EQ(&FirebaseManager::Instance(), firebase);
    EXPECT_EQ(UserPropertiesTracker::Instance(), &tracker);
    EXPECT_EQ(AppsFlyerService::Instance(), &flyer);
}

}  // namespace
