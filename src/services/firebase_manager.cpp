/*
 * Brings up the analytics, messaging and remote-config parts of one service and reports back on
 * the main thread. Init asks for a dependency check, whose callback runs StartModules to turn on
 * the chosen parts and perhaps begin a fetch. Worker callbacks hold the Shared block instead of
 * the manager, and queue to the main thread whatever touches the manager or raises an event.
 * OnFetchEnded activates fetched values for the getters to read. Event logging cleans names,
 * converts parameters and turns exceptions into log lines.
 */
#include "services/firebase_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "services/analytic_service.h"
#include "utils/development.h"
#include "utils/do_on_main_thread.h"

#include <chrono>
#include <ctime>
#include <exception>

// What the service's worker threads touch: the service (which outlives every job of its worker)
// and the two values they write. The manager itself is reached only on the main thread, through
// `owner`, which reads as none once the manager has gone.
struct FirebaseManager::Shared {
    sdk::AnalyticsServiceModule* service = nullptr;
    engine::Ref<FirebaseManager> owner;
    // Atomic because a worker writes these two while the main thread may be reading them. Until
    // the check answers, the status reads as unavailable.
    std::atomic<bool> analyticInitSuccess{false};
    std::atomic<sdk::DependencyStatus> status{sdk::DependencyStatus::UnavailableOther};
};

engine::Event<bool> FirebaseManager::onCheckFirebaseDependencyFinish;
engine::Event<bool> FirebaseManager::onRemoteConfigFetchComplete;

namespace {
// The two events are static and so outlive an engine. This initialiser registers a hook that
// clears them on a fresh start, so listeners from a former engine are not called in the next. The
// bool merely gives the initialiser something to run for.
const bool resetWithEachEngine = [] {
    engine::Engine::addFreshStartHook([] {
        FirebaseManager::onCheckFirebaseDependencyFinish.clear();
        FirebaseManager::onRemoteConfigFetchComplete.clear();
    });
    return true;
}();

// "2027-01-02 22:13:04" in UTC.
std::string dateTimeText(sdk::SystemTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    // gmtime_r fills the local struct instead of a buffer shared between threads.
    gmtime_r(&t, &parts);
    // A date with a four-digit year takes 19 characters and the terminator, so 32 leaves room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Exceptions derived from std::exception end here as a log line, so a caller that logs an event
// needs no handler for them. Other thrown types pass through.
template <typename Send>
void sendCatching(Send send) {
    try {
        send();
    } catch (const std::exception& e) {
        engine::Log::error(engine::concat("Firebase LogEvent Exception:", e.what()));
    }
}
}  // namespace

FirebaseManager::FirebaseManager() : shared_(std::make_shared<Shared>()) {
    // Binds the manager to the engine that is current now, so one must be running before a manager
    // is made.
    shared_->service = &sdk::AnalyticsServiceModule::on(engine::Engine::current());
    shared_->owner = this;
}

FirebaseManager::~FirebaseManager() {
    // The handlers capture a raw `this` and must be gone before the object is. If onDisable has
    // already removed them, this call does nothing.
    DetachHandlers();
}

sdk::AnalyticsServiceModule& FirebaseManager::service() const {
    return *shared_->service;
}

bool FirebaseManager::IsFirebaseAnalyticInitSuccess() const {
    return shared_->analyticInitSuccess;
}

sdk::DependencyStatus FirebaseManager::dependencyStatus() const {
    return shared_->status;
}

void FirebaseManager::Init() {
    // A snapshot taken before the asynchronous check. Changing a switch or the topic after Init
    // does not affect the start under way.
    const ModuleSwitches switches{enableFirebaseAnalytic, enableFirebaseCloudMessage, enableFirebaseRemoteConfig,
                                  static_cast<double>(remoteConfigFetchTimeExpire), topic};
    // The lambda captures this copy and not `this`, so the block stays alive even if the manager
    // is destroyed before the check answers.
    std::shared_ptr<Shared> shared = shared_;
    service().checkAndFixDependenciesAsync([shared, switches](sdk::DependencyStatus status) {
        shared->status = status;
        if (status == sdk::DependencyStatus::Available) {
            StartModules(shared, switches);
        } else {
            // This path raises no event. A caller learns of the failure from dependencyStatus(),
            // which was stored above.
            engine::Log::error(engine::concat("Could not resolve all Firebase dependencies: ", sdk::toText(status)));
        }
    });
}

// On the service's worker thread.
void FirebaseManager::StartModules(const std::shared_ptr<Shared>& shared, const ModuleSwitches& switches) {
    engine::Log::info("Vekora InitializeFirebase");
    if (switches.analytics) {
        shared->service->setAnalyticsCollectionEnabled(true);
        // Set after collection is enabled, because AnalyticService starts passing events on as
        // soon as it reads true.
        shared->analyticInitSuccess = true;
    }
    if (switches.messaging) {
        shared->service->subscribe(switches.topic);
        Development::Log("Firebase Messaging Initialized");
    }
    if (switches.remoteConfig) {
        // Read, change one field and write back, so the other settings keep their values.
        sdk::ConfigSettings settings = shared->service->configSettings();
        settings.isDeveloperMode = true;
        shared->service->setConfigSettings(settings);
        StartFetch(shared, switches.expiryHours);
        Development::Log("RemoteConfig configured and ready!");
    }
    utils::DoOnMainThread::QueueOnMainThread([shared] {
        // Tested when the queued job runs, since the manager may have gone after the job was
        // queued.
        if (!shared->owner) return;
        onCheckFirebaseDependencyFinish.raise(true);
    });
}

void FirebaseManager::FetchRemoteDataData(bool /*isTest*/) {
    // Takes the expiry as it stands now, whereas the fetch begun by Init uses the value from its
    // snapshot.
    StartFetch(shared_, static_cast<double>(remoteConfigFetchTimeExpire));
}

void FirebaseManager::StartFetch(const std::shared_ptr<Shared>& shared, double expiryHours) {
    Development::Log("RemoteConfig Fetching data...");
    // The setting is in hours and the duration in seconds: 12 hours give 12 * 3600 = 43200.
    const std::chrono::duration<double> expiry(expiryHours * 3600.0);
    shared->service->fetchAsync(expiry, [shared](sdk::TaskOutcome outcome) {
        bool error = true;
        if (outcome == sdk::TaskOutcome::Cancelled) {
            engine::Log::info("RemoteConfig Fetch canceled.");
        } else if (outcome == sdk::TaskOutcome::Faulted) {
            engine::Log::info("RemoteConfig Fetch encountered an error.");
        } else {
            // This says that the task ended, not that new values arrived. OnFetchEnded still has
            // to look at the fetch information.
            error = false;
        }
        utils::DoOnMainThread::QueueOnMainThread([shared, error] {
            if (FirebaseManager* manager = shared->owner.get()) manager->OnFetchEnded(error);
        });
    });
}

// Main thread. Only a fetch whose information says it succeeded is reported as completed: a
// throttled, failed or still pending one leaves the values as they were and reports false.
void FirebaseManager::OnFetchEnded(bool error) {
    if (error) {
        // With no canShowLog_ set the line is written, otherwise its answer decides. The event
        // below is raised either way.
        if (!canShowLog_ || canShowLog_()) Development::Log("Firebase RemoteConfig Fetch Error");
        onRemoteConfigFetchComplete.raise(false);
        return;
    }
    Development::Log(
        "Firebase RemoteConfig Fetch completed successfully!, Developer to do with Firebase Remote Config Here");
    const sdk::FetchInfo info = service().fetchInfo();
    bool loaded = false;
    switch (info.lastFetchStatus) {
        case sdk::LastFetchStatus::Success:
            // Activated before the event at the end is raised, so a listener that calls the
            // getters reads the new values.
            service().activateFetched();
            Development::Log(engine::concat("RemoteConfig Remote data loaded and ready (last fetch time ",
                                            dateTimeText(info.fetchTime), ")."));
            loaded = true;
            break;
        case sdk::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled) {
                Development::Log(engine::concat("RemoteConfig Fetch throttled until ", dateTimeText(info.throttledEndTime)));
            } else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error) {
                Development::Log("RemoteConfig Fetch failed for unknown reason");
            }
            break;
        case sdk::LastFetchStatus::Pending:
            Development::Log("RemoteConfig Latest Fetch call still pending.");
            break;
    }
    onRemoteConfigFetchComplete.raise(loaded);
}

int FirebaseManager::GetIntValueRemoteConfig(const std::string& name) const {
    return static_cast<int>(service().getValue(name).longValue());
}

float FirebaseManager::GetFloatValueRemoteConfig(const std::string& name) const {
    return static_cast<float>(service().getValue(name).doubleValue());
}

std::string FirebaseManager::GetStringValueRemoteConfig(const std::string& name) const {
    return service().getValue(name).stringValue();
}

bool FirebaseManager::GetBoolValueRemoteConfig(const std::string& name) const {
    return service().getValue(name).booleanValue();
}

void FirebaseManager::DisplayAllKeys() const {
    Development::Log("RemoteConfig Current Keys:");
    for (const std::string& key : service().keys()) Development::Log("Firebase Remotes Key:" + key);
}

void FirebaseManager::LogEvent(const std::string& eventName) {
    // Capturing by reference holds because sendCatching runs the lambda before it returns.
    sendCatching([&] { service().logEvent(eventName); });
}

void FirebaseManager::LogEvent(const std::string& eventName, const std::vector<sdk::AnalyticsParameter>& para) {
    sendCatching([&] { service().logEvent(eventName, para); });
}

// 64-bit integers stay integers, floats and doubles become doubles, anything else (32-bit
// integers, booleans, none) becomes its text form.
void FirebaseManager::LogEvent(const std::string& eventName, const engine::ParameterMap* para) {
    const std::string name = validAnalyticsName(eventName);
    // A null map and an empty one both go out as an event without parameters.
    if (!para || para->empty()) {
        LogEvent(name);
        return;
    }
    std::vector<sdk::AnalyticsParameter> parameters;
    parameters.reserve(para->size());
    for (const auto& [key, value] : *para) {
        sdk::AnalyticsParameter parameter{validAnalyticsName(key), std::string()};
        // An accessor gives null when the value holds another type, so the first match decides. A
        // 64-bit 1200 under "best-score" is sent as the integer 1200 named "best_score", a 32-bit
        // 1200 as text.
        if (const std::int64_t* i = value.int64()) {
            parameter.value = *i;
        } else if (const float* f = value.float32()) {
            parameter.value = static_cast<double>(*f);
        } else if (const double* d = value.float64()) {
            parameter.value = *d;
        } else {
            parameter.value = engine::toText(value);
        }
        parameters.push_back(std::move(parameter));
    }
    LogEvent(name, parameters);
}

void FirebaseManager::OnMessageReceived(const std::string& sender, const sdk::MessageReceivedEventArgs& e) {
    const sdk::PushMessage& message = e.message;
    // A message can come without a notification, so its title and body are read only after this
    // test.
    if (message.notification) {
        engine::Log::info("title: " + message.notification->title);
        engine::Log::info("body: " + message.notification->body);
    }
    if (!sender.empty()) engine::Log::info("from: " + sender);
    if (!message.link.empty()) engine::Log::info("link: " + message.link);
    if (!message.data.empty()) {
        engine::Log::info("data:");
        for (const auto& [key, value] : message.data) engine::Log::info(engine::concat("  ", key, ": ", value));
    }
}

// The token itself is a secret: only the fact that one arrived is logged.
void FirebaseManager::OnTokenReceived(const std::string& /*sender*/, const sdk::TokenReceivedEventArgs& /*token*/) {
    engine::Log::info("Firebase Received Registration Token: ");
}

void FirebaseManager::awake() {
    shared_->owner = this;
}

void FirebaseManager::start() {
    gameObject().dontDestroyOnLoad();
}

void FirebaseManager::onEnable() {
    service().setTokenRegistrationOnInitEnabled(true);
    AttachHandlers();
}

void FirebaseManager::onDisable() {
    DetachHandlers();
}

void FirebaseManager::onDestroy() {
    // With messaging switched off, removal is left to onDisable and the destructor.
    if (enableFirebaseCloudMessage) DetachHandlers();
}

void FirebaseManager::AttachHandlers() {
    // A negative id means not attached. Without the test, a second onEnable would add another
    // handler and log each message twice.
    if (messageHandler_ < 0) {
        messageHandler_ = service().addMessageHandler(
            [this](const std::string& sender, const sdk::MessageReceivedEventArgs& e) { OnMessageReceived(sender, e); });
    }
    if (tokenHandler_ < 0) {
        tokenHandler_ = service().addTokenHandler(
            [this](const std::string& sender, const sdk::TokenReceivedEventArgs& t) { OnTokenReceived(sender, t); });
    }
}

void FirebaseManager::DetachHandlers() {
    if (messageHandler_ >= 0) service().removeMessageHandler(messageHandler_);
    if (tokenHandler_ >= 0) service().removeTokenHandler(tokenHandler_);
    // Resetting the ids makes a repeated call do nothing and lets a later onEnable attach again.
    messageHandler_ = -1;
    tokenHandler_ = -1;
}
