// Stand-in for the game engine's own analytics service: custom events with a name and an optional
// map of parameters, answered at once with a result code that callers may ignore.
//
// Implements: custom events (recorded in the stand-ins' journal as "engine_analytics"), the result
// codes for a disabled service and for too many parameters. Its settings come from
// "engine_analytics.json" in the writable folder when it exists; tests set them directly.
// Not implemented: sending anywhere, standard events, funnels, dashboards.
// A real engine service would replace EngineAnalyticsModule's internals; callers keep using
// EngineAnalytics.
#pragma once

#include "engine/core/engine.h"
#include "sdk/event_journal/event_journal.h"
#include "engine/core/parameter_map.h"

#include <memory>
#include <mutex>
#include <string>

namespace sdk {

enum class AnalyticsResult {
    Ok,
    NotInitialized,
    AnalyticsDisabled,
    TooManyItems,
    SizeLimitReached,
    TooManyRequests,
    InvalidData,
    UnsupportedPlatform
};

std::string toText(AnalyticsResult result);

struct EngineAnalyticsSettings {
    bool enabled = true;   // false: every event answers AnalyticsDisabled and is not recorded
    int maxParameters = 10;  // more parameters answer TooManyItems and are not recorded

    template <class V>
    void visitMembers(V& v) {
        v("enabled", enabled);
        v("maxParameters", maxParameters);
    }
};

class EngineAnalyticsModule final : public engine::EngineModule {
public:
    static constexpr const char* settingsFileName = "engine_analytics.json";

    void attach(engine::Engine& engine) override;

    EngineAnalyticsSettings settings() const;
    void setSettings(EngineAnalyticsSettings settings);

    AnalyticsResult customEvent(const std::string& name, const engine::ParameterMap* parameters);
    std::size_t eventCount() const;

    // The module of `engine`, adding it when it has none yet. Main thread.
    static EngineAnalyticsModule& on(engine::Engine& engine);

private:
    engine::Engine* engine_ = nullptr;
    mutable std::mutex mutex_;
    EngineAnalyticsSettings settings_;
    std::size_t events_ = 0;
    std::shared_ptr<EventJournal> journal_;
};

// The service as callers see it, on the current engine.
class EngineAnalytics final {
public:
    static AnalyticsResult CustomEvent(const std::string& name, const engine::ParameterMap* parameters = nullptr);
};

}  // namespace sdk
