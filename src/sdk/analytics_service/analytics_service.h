// Stand-in for a mobile analytics, remote-configuration and push-messaging SDK, as the service
// wrapper of the publisher layer uses it.
//
// Implements: the asynchronous dependency check (available, or a named reason for being
// unavailable); analytics collection, events with typed parameters (which may raise an error) and
// user properties, all recorded in the stand-ins' journal as "analytics_service"; remote
// configuration (registered defaults, a fetch that completes, faults or is cancelled after a set
// delay, the fetch information, activation, typed reads, the key list, the configuration settings);
// messaging (token registration, a registration token and scripted messages delivered to handlers,
// topic subscriptions). Asynchronous work completes on a real worker thread, as the real SDK's
// does; the thread is joined when the engine shuts down and work not yet done is dropped.
// Behaviour comes from "analytics_service.json" in the writable folder when it exists; tests set
// it directly. Remote values come from the JSON document it names: a path in the writable folder,
// or a file:// or http(s):// URL read through the engine's web requests.
// Not implemented: servers, real tokens, notification display, audiences, A/B tests.
// A real SDK would replace AnalyticsServiceModule's internals; callers keep its interface.
#pragma once

#include "engine/core/engine.h"
#include "engine/io/web_request.h"
#include "sdk/analytics_service/delayed_worker.h"
#include "sdk/event_journal/event_journal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther
};
std::string toText(DependencyStatus status);
std::optional<DependencyStatus> dependencyStatusFromText(const std::string& text);

// How an asynchronous operation ended.
enum class TaskOutcome { Completed, Faulted, Cancelled };
std::string toText(TaskOutcome outcome);

// An error raised by the service's calls.
class AnalyticsServiceError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One typed event parameter: a name with a 64-bit integer, a double or a text.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
std::string toText(LastFetchStatus status);
std::string toText(FetchFailureReason reason);

using SystemTime = std::chrono::system_clock::time_point;

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    SystemTime throttledEndTime{};
    SystemTime fetchTime{};  // of the last successful fetch; the epoch when there was none
};

enum class ValueSource { Static, Default, Remote };

// A remote-configuration value: its text and where it came from, read as a type on demand.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
    std::string stringValue() const { return text; }
    std::int64_t longValue() const;  // 0 unless the text is a whole number in range
    double doubleValue() const;      // 0 unless the text is a number
    bool booleanValue() const;       // "true", "1", "yes", "on", "t", "y" in any case
};

struct ConfigSettings {
    bool isDeveloperMode = false;
};

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::string from;
    std::optional<PushNotification> notification;
    std::string link;  // empty when the message has none
    std::vector<std::pair<std::string, std::string>> data;
};

struct MessageReceivedEventArgs {
    PushMessage message;
};
struct TokenReceivedEventArgs {
    std::string token;
};

using MessageHandler = std::function<void(const std::string& sender, const MessageReceivedEventArgs&)>;
using TokenHandler = std::function<void(const std::string& sender, const TokenReceivedEventArgs&)>;

// --- Settings (analytics_service.json) ---

struct FetchSettings {
    double delaySeconds = 0.5;
    std::string outcome = "completed";   // "completed", "faulted" or "cancelled"
    std::string status = "success";      // fetch information after it: "success", "failure", "pending"
    std::string failureReason = "error";  // with "failure": "invalid", "throttled" or "error"
    double throttleSeconds = 3600;        // with "throttled": how long from the fetch

    template <class V>
    void visitMembers(V& v) {
        v("delaySeconds", delaySeconds);
        v("outcome", outcome);
        v("status", status);
        v("failureReason", failureReason);
        v("throttleSeconds", throttleSeconds);
    }
};

struct ScriptedDataEntry {
    std::string key;
    std::string value;
    template <class V>
    void visitMembers(V& v) {
        v("key", key);
        v("value", value);
    }
};

struct ScriptedMessage {
    double delaySeconds = 1.0;  // after the first message handler is attached
    std::string from;
    bool hasNotification = false;
    std::string title;
    std::string body;
    std::string link;
    std::vector<ScriptedDataEntry> data;

    template <class V>
    void visitMembers(V& v) {
        v("delaySeconds", delaySeconds);
        v("from", from);
        v("hasNotification", hasNotification);
        v("title", title);
        v("body", body);
        v("link", link);
        v("data", data);
    }
};

struct MessagingSettings {
    std::string token = "desktop-registration-token";  // never logged or recorded
    double tokenDelaySeconds = 0.1;  // after a token handler is attached with registration on
    std::vector<ScriptedMessage> messages;

    template <class V>
    void visitMembers(V& v) {
        v("token", token);
        v("tokenDelaySeconds", tokenDelaySeconds);
        v("messages", messages);
    }
};

struct AnalyticsServiceSettings {
    double dependencyDelaySeconds = 0.2;
    std::string dependencyStatus = "Available";  // or a reason: "UnavailableMissing", ...
    // Events whose logging raises an error, by name; "*" for every event.
    std::vector<std::string> failingEvents;
    std::string eventFailureMessage = "analytics event rejected";
    // The remote values: a path in the writable folder, or a file:// or http(s):// URL.
    std::string remoteValuesDocument = "remote_config.json";
    FetchSettings fetch;
    MessagingSettings messaging;

    template <class V>
    void visitMembers(V& v) {
        v("dependencyDelaySeconds", dependencyDelaySeconds);
        v("dependencyStatus", dependencyStatus);
        v("failingEvents", failingEvents);
        v("eventFailureMessage", eventFailureMessage);
        v("remoteValuesDocument", remoteValuesDocument);
        v("fetch", fetch);
        v("messaging", messaging);
    }
};

// Reads a remote values document: a JSON object of key to value (texts, numbers, booleans; other
// values keep their JSON text). Nothing on a malformed document, with the reason in `error`.
std::optional<std::map<std::string, std::string>> parseRemoteValues(const std::string& text, std::string& error);

// --- The service ---

class AnalyticsServiceModule final : public engine::EngineModule {
public:
    static constexpr const char* settingsFileName = "analytics_service.json";

    AnalyticsServiceModule();
    ~AnalyticsServiceModule() override;

    void attach(engine::Engine& engine) override;
    void beginFrame() override;

    AnalyticsServiceSettings settings() const;
    void setSettings(AnalyticsServiceSettings settings);

    // The module of `engine`, adding it when it has none yet. Main thread.
    static AnalyticsServiceModule& on(engine::Engine& engine);

    // The calls below may come from any thread unless they say otherwise.

    // App: the dependency check; `done` runs on the worker thread.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Analytics.
    void setAnalyticsCollectionEnabled(bool enabled);
    bool analyticsCollectionEnabled() const;
    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    void setUserProperty(const std::string& name, const std::string& value);
    std::optional<std::string> userProperty(const std::string& name) const;

    // Remote configuration.
    ConfigSettings configSettings() const;
    void setConfigSettings(ConfigSettings settings);
    void setDefaults(const std::vector<std::pair<std::string, std::string>>& defaults);
    // `done` runs on the worker thread once the fetch has ended.
    void fetchAsync(std::chrono::duration<double> cacheExpiry, std::function<void(TaskOutcome)> done);
    FetchInfo fetchInfo() const;
    bool activateFetched();
    ConfigValue getValue(const std::string& key) const;
    std::vector<std::string> keys() const;
    // How many fetches asked for fresh values (not served from the cache), for tests.
    int freshFetchCount() const;

    // Messaging. Handlers are called on the worker thread; removing one waits for a call of it
    // that is under way, so once removed it is never called again.
    void setTokenRegistrationOnInitEnabled(bool enabled);
    int addMessageHandler(MessageHandler handler);
    int addTokenHandler(TokenHandler handler);
    void removeMessageHandler(int id);
    void removeTokenHandler(int id);
    void subscribe(const std::string& topic);
    std::set<std::string> subscribedTopics() const;

    // Jobs waiting on the worker thread or on a web request (for tests that wait for quiet).
    std::size_t pendingWork() const;

private:
    struct FetchPlan;
    struct PendingDownload;
    void completeFetch(const FetchPlan& plan, const std::optional<std::string>& document,
                       const std::string& documentError);
    bool acceptEvent(const std::string& name, std::size_t parameterCount,
                     const std::vector<AnalyticsParameter>* parameters) const;
    std::optional<std::string> readWritableFile(const std::string& relative, std::string& error) const;
    void deliverMessage(const PushMessage& message);
    void deliverToken(const std::string& token);
    void scheduleToken();
    void scheduleMessages();

    engine::Engine* engine_ = nullptr;
    std::filesystem::path writableFolder_;
    mutable std::mutex mutex_;
    AnalyticsServiceSettings settings_;
    bool collection_ = false;
    std::map<std::string, std::string> userProperties_;
    ConfigSettings configSettings_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::optional<std::map<std::string, std::string>> cache_;
    std::chrono::steady_clock::time_point cacheTime_{};
    FetchInfo fetchInfo_;
    int freshFetches_ = 0;
    std::set<std::string> topics_;
    bool tokenRegistration_ = false;
    bool tokenScheduled_ = false;
    bool messagesScheduled_ = false;

    mutable std::recursive_mutex handlersMutex_;
    std::map<int, MessageHandler> messageHandlers_;
    std::map<int, TokenHandler> tokenHandlers_;
    int nextHandlerId_ = 0;

    std::vector<PendingDownload> downloads_;  // main thread only
    std::atomic<int> downloadsToStart_{0};
    std::shared_ptr<EventJournal> journal_;

    DelayedWorker worker_;  // last, so it stops first
};

}  // namespace sdk
