// ANALYTIC_MODULE selects the destinations of one analytics event; destinationsOf gives them.
#pragma once

#include <cstdint>

enum class ANALYTIC_MODULE : std::int32_t {
    ALL = 0,
    ENGINE = 1,
    FIREBASE = 2,
    APPSFLYER = 3,
    FACEBOOK = 4,
    ENGINE_FIREBASE = 5,
    ENGINE_APPFLYER = 6,
    ENGINE_FACEBOOK = 7,
    ENGINE_FIREBASE_APPSFLYER = 8,
    ENGINE_APPFLYER_FACEBOOK = 9,
    ENGINE_FACEBOOK_FIREBASE = 10,
    ALL_EXCLUDE_APPSFLYER = 11,
};

// Where one event goes: the engine's analytics, the analytics service, the attribution service.
// The social network named by some members records nothing, so it is no destination here.
struct AnalyticDestinations {
    bool engine = false;
    bool analyticsService = false;
    bool attribution = false;
    friend bool operator==(const AnalyticDestinations&, const AnalyticDestinations&) = default;
};

// The routing table; a value outside the enumeration routes as ALL.
AnalyticDestinations destinationsOf(ANALYTIC_MODULE module);
