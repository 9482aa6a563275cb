/*
 * Maps an ANALYTIC_MODULE value to three flags, in the order engine, analytics service,
 * attribution, which AnalyticService::LogEvent tests to decide where an event goes.
 */
#include "services/analytic_module.h"

AnalyticDestinations destinationsOf(ANALYTIC_MODULE module) {
    constexpr AnalyticDestinations all{true, true, true};
    switch (module) {
        case ANALYTIC_MODULE::ALL:
        case ANALYTIC_MODULE::ENGINE_FIREBASE_APPSFLYER:
            return all;
        case ANALYTIC_MODULE::ENGINE:
        case ANALYTIC_MODULE::ENGINE_FACEBOOK:
            return {true, false, false};
        case ANALYTIC_MODULE::FIREBASE:
            return {false, true, false};
        case ANALYTIC_MODULE::APPSFLYER:
            return {false, false, true};
        case ANALYTIC_MODULE::FACEBOOK:
            return {false, false, false};
        case ANALYTIC_MODULE::ENGINE_FIREBASE:
        case ANALYTIC_MODULE::ENGINE_FACEBOOK_FIREBASE:
        case ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER:
            return {true, true, false};
        case ANALYTIC_MODULE::ENGINE_APPFLYER:
        case ANALYTIC_MODULE::ENGINE_APPFLYER_FACEBOOK:
            return {true, false, true};
    }
    // Reached by a number cast to the enumeration without a matching member, such as 12. The
    // switch has no default, so compilers can warn when a new member lacks a case.
    return all;
}
