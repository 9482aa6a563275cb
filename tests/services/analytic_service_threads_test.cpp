/*
 * Sends events through AnalyticService with all three destinations open and compares what each one
 * received. The fixture's constructor does the start-up: it waits for the dependency check, starts
 * attribution and empties the journal. Each test first asserts ready, because with a closed
 * analytics service the later checks would fail for the wrong reason.
 */
#include "services/analytic_service.h"
#include "services/apps_flyer_service.h"
#include "services/firebase_manager.h"
#include "services_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace dest = sdk::journal_destination;

// The analytics module of the service is switched on through the real dependency check, so the
// routing reaches all three destinations.
class AnalyticRoutingThreadsTest : public sctest::ServicesTest {
protected:
    AnalyticRoutingThreadsTest() {
        bool told = false;
        // Subscribed before Init so that the result cannot be missed. The callback refers to a
        // local variable, so the subscribers have to be cleared before the constructor returns.
        FirebaseManager::onCheckFirebaseDependencyFinish.subscribe([&told](bool) { told = true; });
        FirebaseManager::Instance().enableFirebaseAnalytic = true;
        FirebaseManager::Instance().Init();
        // A fatal assertion cannot be used in a constructor, so the outcome is stored for the
        // tests to assert.
        ready = waitFor([&] { return told; });
        FirebaseManager::onCheckFirebaseDependencyFinish.clear();
        auto& flyer = engine::GameObject::create("AppsFlyer").addComponent<AppsFlyerService>();
        flyer.Init();
        // Removes the session event that the attribution start has just journalled.
        journal->clear();
    }
    bool ready = false;
};

TEST_F(AnalyticRoutingThreadsTest, EveryModuleReachesExactlyItsDestinations) {
    ASSERT_TRUE(ready);
    // The range takes in -1 and 12, the two values that the routing table sends everywhere.
    for (int value = -1; value <= 12; ++value) {
        const auto module = static_cast<ANALYTIC_MODULE>(value);
        const AnalyticDestinations expected = destinationsOf(module);
        // Adding 1 keeps a minus sign out of the name: -1 gives routed_0 and 12 gives routed_13.
        // As each name is unique, the journal need not be cleared between rounds.
        const std::string name = "routed_" + std::to_string(value + 1);
        AnalyticService::Instance().LogEvent(name, nullptr, module);
        auto reached = [&](std::string_view destination) {
            const auto list = names(destination);
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        EXPECT_EQ(reached(dest::engineAnalytics), expected.engine) << value;
        EXPECT_EQ(reached(dest::analyticsService), expected.analyticsService) << value;
        EXPECT_EQ(reached(dest::attribution), expected.attribution) << value;
    }
}

TEST_F(AnalyticRoutingThreadsTest, DefaultModuleSkipsAttributionAndTheServiceGetsAValidName) {
    ASSERT_TRUE(ready);
    AnalyticService::Instance().LogEvent("fullads_enter");
    // The space and the hyphen become underscores for the analytics service only; the engine's
    // analytics gets the name as written.
    AnalyticService::Instance().LogEvent("ad shown-late");
    EXPECT_EQ(names(dest::engineAnalytics), (std::vector<std::string>{"fullads_enter", "ad shown-late"}));
    EXPECT_EQ(names(dest::analyticsService), (std::vector<std::string>{"fullads_enter", "ad_shown_late"}));
    EXPECT_TRUE(names(dest::attribution).empty());
}

TEST_F(AnalyticRoutingThreadsTest, KeptAnalyticsEventsAreSentAgainOldestFirst) {
    ASSERT_TRUE(ready);
    auto& service = AnalyticService::Instance();
    // One event is kept without parameters and one with them; both must go out, in the order they
    // were stored.
    service.StoreFailedEvent({"first", std::nullopt, ANALYTIC_MODULE::FIREBASE});
    service.StoreFailedEvent({"second", engine::ParameterMap{{"n", std::int64_t{2}}}, ANALYTIC_MODULE::FIREBASE});
    service.ReSendEventFailedFirebaseEventQueue();
    EXPECT_TRUE(service.firebaseEventQueue().empty());
    EXPECT_EQ(names(dest::analyticsService), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
