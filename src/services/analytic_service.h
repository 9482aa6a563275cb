// AnalyticService routes one analytics event (a name and an optional, insertion-ordered map of
// parameters) to the destinations an ANALYTIC_MODULE value selects: the engine's analytics, the
// analytics service (through FirebaseManager) and the attribution service (open once
// AppsFlyerService has started it). It can echo every event to the engine's log. Main thread.
#pragma once

#include "engine/core/parameter_map.h"
#include "services/analytic_module.h"
#include "engine/core/game_object.h"
#include "utils/singleton_mono.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AnalyticService final : public utils::SingletonMono<AnalyticService> {
public:
    // One event kept for a later re-send.
    struct AnalycticEventData {
        std::string eventName;
        std::optional<engine::ParameterMap> eventData;
        ANALYTIC_MODULE type = ANALYTIC_MODULE::ALL;
    };

    AnalyticService() = default;

    // Scene-editor values.
    bool isShowDebugLog = true;     // echo each event to the engine's log
    bool isEnableAnalytics = true;  // false: events are dropped before anything else

    // Routes one event; `eventData` may be none.
    void LogEvent(const std::string& customEventName, const engine::ParameterMap* eventData = nullptr,
                  ANALYTIC_MODULE type = ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
    void LogEvent(const std::string& customEventName, const engine::ParameterMap& eventData,
                  ANALYTIC_MODULE type = ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER) {
        LogEvent(customEventName, &eventData, type);
    }

    // The attribution destination alone; dropped while the attribution service is not started.
    void AppsFlyerLogEvent(const std::string& eventName, const engine::ParameterMap* para = nullptr);

    bool IsInitAppFlyerSuccess() const { return isInitAppFlyerSuccess; }
    void SetIsInitAppFlyerSuccess(bool value) { isInitAppFlyerSuccess = value; }

    // Sends the oldest kept analytics-service event and removes it, until none is left.
    void ReSendEventFailedFirebaseEventQueue();
    // Sends each kept attribution event through the attribution destination and empties the queue.
    void ReSendEventFailedAppflyerEventQueue();

    // Keeps `data` for a later re-send by its type (FIREBASE, APPSFLYER or FACEBOOK; other types
    // are dropped). Nothing in the system keeps failed events; it is public for tools and tests.
    void StoreFailedEvent(AnalycticEventData data);

    const std::deque<AnalycticEventData>& firebaseEventQueue() const { return firebaseEventQueue_; }
    const std::deque<AnalycticEventData>& facebookEventQueue() const { return facebookEventQueue_; }
    const std::deque<AnalycticEventData>& appFlyerEventQueue() const { return appFlyerEventQueue_; }

    // The service outlives scene changes.
    void start() override { gameObject().dontDestroyOnLoad(); }

private:
    void echo(const std::string& name, const engine::ParameterMap* eventData) const;
    void sendToEngineAnalytics(const std::string& name, const engine::ParameterMap* eventData);
    void sendToAnalyticsService(const std::string& name, const engine::ParameterMap* eventData);

    bool isInitAppFlyerSuccess = false;
    std::vector<std::pair<std::string, std::string>> paraConvert;  // reused for attribution events
    std::deque<AnalycticEventData> firebaseEventQueue_;
    std::deque<AnalycticEventData> facebookEventQueue_;
    std::deque<AnalycticEventData> appFlyerEventQueue_;
};

// Replaces every space and every "-" by "_", as the analytics service wants its names.
std::string validAnalyticsName(std::string name);
