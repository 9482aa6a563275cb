/*
 * Checks destinationsOf, which turns an ANALYTIC_MODULE value into three flags saying whether an
 * event goes to the engine's analytics, the analytics service and attribution.
 */
#include "services/analytic_module.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalyticModuleTest, RoutingTable) {
    struct Case {
        ANALYTIC_MODULE module;
        AnalyticDestinations expected;  // engine, analytics service, attribution
    };
    // FACEBOOK has no flag of its own: alone it reaches nothing, and in a combination it adds
    // nothing, so ENGINE_FACEBOOK equals ENGINE. The cast values 12 and -1 route like ALL, so an
    // unexpected number sends an event everywhere instead of losing it.
    const Case cases[] = {
        {ANALYTIC_MODULE::ALL, {true, true, true}},
        {ANALYTIC_MODULE::ENGINE, {true, false, false}},
        {ANALYTIC_MODULE::FIREBASE, {false, true, false}},
        {ANALYTIC_MODULE::APPSFLYER, {false, false, true}},
        {ANALYTIC_MODULE::FACEBOOK, {false, false, false}},
        {ANALYTIC_MODULE::ENGINE_FIREBASE, {true, true, false}},
        {ANALYTIC_MODULE::ENGINE_APPFLYER, {true, false, true}},
        {ANALYTIC_MODULE::ENGINE_FACEBOOK, {true, false, false}},
        {ANALYTIC_MODULE::ENGINE_FIREBASE_APPSFLYER, {true, true, true}},
        {ANALYTIC_MODULE::ENGINE_APPFLYER_FACEBOOK, {true, false, true}},
        {ANALYTIC_MODULE::ENGINE_FACEBOOK_FIREBASE, {true, true, false}},
        {ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER, {true, true, false}},
        {static_cast<ANALYTIC_MODULE>(12), {true, true, true}},
        {static_cast<ANALYTIC_MODULE>(-1), {true, true, true}},
    };
    for (const auto& c : cases) {
        const AnalyticDestinations d = destinationsOf(c.module);
        // The number in the message identifies the failing row.
        EXPECT_EQ(d, c.expected) << "module " << static_cast<int>(c.module) << ": got engine " << d.engine
                                 << ", service " << d.analyticsService << ", attribution " << d.attribution;
    }
}

}  // namespace
