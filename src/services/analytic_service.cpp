/*
 * Fans one event out to as many as three destinations. LogEvent checks the master switch, echoes
 * the event if asked, then calls one sender for each flag that destinationsOf sets. The
 * analytics-service and attribution senders have gates of their own and drop the event while
 * theirs is closed. Events given to StoreFailedEvent wait in a queue chosen by type, and the
 * re-send methods pass them straight to those two senders, so LogEvent's switch and echo do not
 * apply to them.
 */
#include "services/analytic_service.h"

#include "engine/core/log.h"
#include "sdk/attribution/attribution.h"
#include "sdk/engine_analytics/engine_analytics.h"
#include "services/firebase_manager.h"

#include <exception>
#include <string_view>

namespace {
constexpr std::string_view asterisks = "************************************************************************";
static_assert(asterisks.size() == 72);
}  // namespace

std::string validAnalyticsName(std::string name) {
    for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
    }
    return name;
}

void AnalyticService::LogEvent(const std::string& customEventName, const engine::ParameterMap* eventData,
                               ANALYTIC_MODULE type) {
    if (!isEnableAnalytics) return;
    // The echo comes before the routing, so an event that a closed gate drops further down still
    // shows in the log.
    if (isShowDebugLog) echo(customEventName, eventData);
    const AnalyticDestinations destinations = destinationsOf(type);
    if (destinations.engine) sendToEngineAnalytics(customEventName, eventData);
    if (destinations.analyticsService) sendToAnalyticsService(customEventName, eventData);
    if (destinations.attribution) AppsFlyerLogEvent(customEventName, eventData);
}

// Straight to the engine's log, whatever the development-log switch says.
void AnalyticService::echo(const std::string& name, const engine::ParameterMap* eventData) const {
    engine::Log::info(engine::concat("==========EVENT NAME: ", name, "========="));
    if (!eventData) return;
    engine::Log::info(asterisks);
    for (const auto& [key, value] : *eventData) {
        engine::Log::info(engine::concat("PARA NAME: ", key, " - PARA VALUE: ", engine::toText(value)));
    }
    engine::Log::info(asterisks);
}

void AnalyticService::sendToEngineAnalytics(const std::string& name, const engine::ParameterMap* eventData) {
    (void)sdk::EngineAnalytics::CustomEvent(name, eventData);
}

// A scene without a FirebaseManager has no analytics module switched on: the event is dropped
// without making a manager just to ask it.
void AnalyticService::sendToAnalyticsService(const std::string& name, const engine::ParameterMap* eventData) {
    FirebaseManager* firebase = FirebaseManager::Existing();
    if (!firebase || !firebase->IsFirebaseAnalyticInitSuccess()) return;
    // "level up-1" becomes "level_up_1". The manager's overload with parameters cleans the name
    // once more, which changes nothing the second time, and cleans the keys too.
    const std::string valid = validAnalyticsName(name);
    if (eventData) {
        firebase->LogEvent(valid, eventData);
    } else {
        firebase->LogEvent(valid);
    }
}

// An error of the attribution service is logged and the caller goes on, with or without parameters.
void AnalyticService::AppsFlyerLogEvent(const std::string& eventName, const engine::ParameterMap* para) {
    if (!isInitAppFlyerSuccess) return;
    // The buffer still holds the previous event's pairs. Clearing it drops them but keeps the
    // capacity for reuse.
    paraConvert.clear();
    if (para) {
        for (const auto& [key, value] : *para) paraConvert.emplace_back(key, engine::toText(value));
    } else {
        // A null map sends this one pair, while an empty map that is not null sends no pairs.
        paraConvert.emplace_back("test", "test");
    }
    try {
        sdk::Attribution::sendEvent(eventName, paraConvert);
    } catch (const std::exception& e) {
        engine::Log::error(engine::concat("AF TrackRichEvent messageError: ", e.what()));
    }
}

void AnalyticService::ReSendEventFailedFirebaseEventQueue() {
    while (!firebaseEventQueue_.empty()) {
        const AnalycticEventData data = firebaseEventQueue_.front();
        // The sender returns no result, so the entry is removed whether its gate was open or
        // closed. Call this once the analytics service is ready.
        sendToAnalyticsService(data.eventName, data.eventData ? &*data.eventData : nullptr);
        firebaseEventQueue_.pop_front();
    }
}

void AnalyticService::ReSendEventFailedAppflyerEventQueue() {
    while (!appFlyerEventQueue_.empty()) {
        const AnalycticEventData data = appFlyerEventQueue_.front();
        // The same rule holds here: set the attribution flag first, or the kept events are dropped
        // at the gate.
        AppsFlyerLogEvent(data.eventName, data.eventData ? &*data.eventData : nullptr);
        appFlyerEventQueue_.pop_front();
    }
}

void AnalyticService::StoreFailedEvent(AnalycticEventData data) {
    switch (data.type) {
        case ANALYTIC_MODULE::FIREBASE:
            firebaseEventQueue_.push_back(std::move(data));
            break;
        case ANALYTIC_MODULE::APPSFLYER:
            appFlyerEventQueue_.push_back(std::move(data));
            break;
        case ANALYTIC_MODULE::FACEBOOK:
            facebookEventQueue_.push_back(std::move(data));
            break;
        default:
            break;
    }
}
