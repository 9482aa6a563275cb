// Stand-in for a mobile install-attribution SDK: developer key, application id, start,
// conversion-data request for a named receiver object, launch report, and rich events (a name and
// a map of texts).
//
// Implements: every call above, each of which can be made to fail (it then raises
// AttributionError, as the real SDK's bridge can); rich events are recorded in the stand-ins'
// journal as "attribution" once the service has started. Its settings come from
// "attribution.json" in the writable folder when it exists; tests set them directly. The
// developer key is kept only to know that one was given: it is never logged or recorded.
// Not implemented: attribution itself, deep links, conversion-data delivery to the receiver.
// A real SDK would replace AttributionModule's internals; callers keep using Attribution.
#pragma once

#include "engine/core/engine.h"
#include "sdk/event_journal/event_journal.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// The values of a rich event, in the order they were given.
using AttributionValues = std::vector<std::pair<std::string, std::string>>;

class AttributionError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AttributionSettings {
    // Calls that raise an error: "setDeveloperKey", "setAppId", "start", "getConversionData",
    // "trackAppLaunch", "sendEvent".
    std::vector<std::string> failingCalls;
    // Rich events that raise an error, by name (all of them when "sendEvent" is failing).
    std::vector<std::string> failingEvents;
    std::string failureMessage = "attribution service error";

    template <class V>
    void visitMembers(V& v) {
        v("failingCalls", failingCalls);
        v("failingEvents", failingEvents);
        v("failureMessage", failureMessage);
    }
};

class AttributionModule final : public engine::EngineModule {
public:
    static constexpr const char* settingsFileName = "attribution.json";

    void attach(engine::Engine& engine) override;

    AttributionSettings settings() const;
    void setSettings(AttributionSettings settings);

    void setDeveloperKey(const std::string& key);
    void setAppId(const std::string& appId);
    void startSdk(const std::string& developerKey);
    void getConversionData(const std::string& receiverObjectName);
    void trackAppLaunch();
    void sendEvent(const std::string& name, const AttributionValues& values);

    // What the service has been told, for tests and the developer console.
    bool hasDeveloperKey() const;
    bool started() const;
    std::string appId() const;
    std::string conversionReceiver() const;
    int launchReports() const;

    // The module of `engine`, adding it when it has none yet. Main thread.
    static AttributionModule& on(engine::Engine& engine);

private:
    void failIfScripted(const std::string& call) const;

    engine::Engine* engine_ = nullptr;
    mutable std::mutex mutex_;
    AttributionSettings settings_;
    bool hasKey_ = false;
    bool started_ = false;
    std::string appId_;
    std::string receiver_;
    int launches_ = 0;
    std::shared_ptr<EventJournal> journal_;
};

// The service as callers see it, on the current engine.
class Attribution final {
public:
    static void setDeveloperKey(const std::string& key);
    static void setAppId(const std::string& appId);
    static void startSdk(const std::string& developerKey);
    static void getConversionData(const std::string& receiverObjectName);
    static void trackAppLaunch();
    static void sendEvent(const std::string& name, const AttributionValues& values);

private:
    static AttributionModule& module();
};

}  // namespace sdk
