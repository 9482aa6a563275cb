/*
 * Turns the calls of an analytics, remote-configuration and messaging service into journal
 * entries, in-memory state and delayed jobs, with the outcomes scripted by settings_. The attach
 * call must come first, since it supplies the engine, the journal and the writable folder. A fetch
 * is planned in fetchAsync, goes either straight to worker_ or through downloads_, which
 * beginFrame polls, and ends in completeFetch; its values wait in fetched_ until activateFetched
 * makes them readable. mutex_ guards settings and state, handlersMutex_ guards the handler maps,
 * and callbacks run on the worker thread without mutex_ held.
 */
#include "sdk/analytics_service/analytics_service.h"

#include "engine/core/log.h"
#include "sdk/settings_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sdk {
namespace {

constexpr std::size_t maxNameLength = 40;
// The warning in acceptEvent spells this number out in its text, so the two have to change
// together.
constexpr std::size_t maxParameters = 25;

struct StatusName {
    DependencyStatus status;
    const char* name;
};
// Read in both directions, by toText and by dependencyStatusFromText, so a status added to the
// enum needs a row here; without one it would be written as "UnavailableOther" and its own name
// would not be recognised.
constexpr StatusName statusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

// The service's naming rule for events and parameters: a letter, then letters, digits or "_",
// at most 40 in all, and none of the prefixes it keeps for itself.
bool validName(const std::string& name) {
    // The limit is inclusive: a name of 40 characters passes and one of 41 does not.
    if (name.empty() || name.size() > maxNameLength) return false;
    // The cast matters because the character functions of the C library are undefined for negative
    // values, which a plain char can hold for bytes above 127.
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    for (const char* reserved : {"firebase_", "google_", "ga_"}) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "ga_score" is refused while "game_score" and "my_ga_score" pass. Case
        // counts.
        if (name.rfind(reserved, 0) == 0) return false;
    }
    return true;
}

bool isUrl(const std::string& location) {
    return location.rfind("file://", 0) == 0 || location.rfind("http://", 0) == 0 ||
           location.rfind("https://", 0) == 0;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Matches the lower-case spellings of the settings file exactly, unlike toText, which writes them
// capitalised. "Completed" therefore gives nothing here, and fetchAsync then falls back to
// Faulted.
std::optional<TaskOutcome> outcomeFromText(const std::string& text) {
    if (text == "completed") return TaskOutcome::Completed;
    if (text == "faulted") return TaskOutcome::Faulted;
    if (text == "cancelled") return TaskOutcome::Cancelled;
    return std::nullopt;
}

std::optional<LastFetchStatus> fetchStatusFromText(const std::string& text) {
    if (text == "success") return LastFetchStatus::Success;
    if (text == "failure") return LastFetchStatus::Failure;
    if (text == "pending") return LastFetchStatus::Pending;
    return std::nullopt;
}

std::optional<FetchFailureReason> failureReasonFromText(const std::string& text) {
    if (text == "invalid") return FetchFailureReason::Invalid;
    if (text == "throttled") return FetchFailureReason::Throttled;
    if (text == "error") return FetchFailureReason::Error;
    return std::nullopt;
}

// Flattens a typed parameter into the journal's name, type and text form. The type label keeps
// apart values whose text could be the same, such as the integer 5 and the text "5".
JournalParameter journalled(const AnalyticsParameter& p) {
    if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
        // std::int64_t is long on some platforms and long long on others; the cast hands toText
        // the same type on both.
        return {p.name, "long", engine::toText(static_cast<long long>(*i))};
    }
    if (const auto* d = std::get_if<double>(&p.value)) return {p.name, "double", engine::toText(*d)};
    return {p.name, "text", std::get<std::string>(p.value)};
}

}  // namespace

std::string toText(DependencyStatus status) {
    for (const auto& s : statusNames) {
        if (s.status == status) return s.name;
    }
    return "UnavailableOther";
}

std::optional<DependencyStatus> dependencyStatusFromText(const std::string& text) {
    for (const auto& s : statusNames) {
        if (text == s.name) return s.status;
    }
    return std::nullopt;
}

std::string toText(TaskOutcome outcome) {
    switch (outcome) {
        case TaskOutcome::Completed:
            return "Completed";
        case TaskOutcome::Faulted:
            return "Faulted";
        case TaskOutcome::Cancelled:
            return "Cancelled";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Faulted";
}

std::string toText(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Pending";
}

std::string toText(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "Error";
}

// The whole text has to be one number: "42" gives 42, while "42px" and "3.5" stop before the end
// and give 0. Empty text, a leading space or plus sign, and numbers beyond 64 bits give 0 too, so
// the caller cannot tell a failed read from a real zero.
std::int64_t ConfigValue::longValue() const {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    return ec == std::errc() && ptr == end ? v : 0;
}

// Follows the same whole-text rule as longValue, but accepts fractions and exponents, so "1e3"
// gives 1000. from_chars ignores the locale, so the decimal separator is a point on every machine.
double ConfigValue::doubleValue() const {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    return ec == std::errc() && ptr == end ? v : 0.0;
}

// Text that is not in the list reads as false, and nothing is trimmed: "YES" is true, " yes" is
// false.
bool ConfigValue::booleanValue() const {
    const std::string t = lower(text);
    return t == "true" || t == "1" || t == "yes" || t == "on" || t == "t" || t == "y";
}

std::optional<std::map<std::string, std::string>> parseRemoteValues(const std::string& text, std::string& error) {
    // With exceptions turned off, the parser reports malformed text, empty text included, through
    // a discarded value, which must be tested before anything else is asked of the document.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "not a JSON document";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "not a JSON object of keys and values";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    // Each value becomes text that the ConfigValue readers can take back: true becomes "true", 12
    // becomes "12", and a nested array such as [1,2] becomes the text "[1,2]".
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            values[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number_integer()) {
            values[key] = value.dump();
        } else if (value.is_number_float()) {
            values[key] = engine::toText(value.get<double>());
        } else {
            // Null, arrays and objects arrive here. The replace handler substitutes invalid UTF-8
            // inside them, where the default handler would throw.
            values[key] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    return values;
}

// What one fetch will do, fixed when it starts.
struct AnalyticsServiceModule::FetchPlan {
    TaskOutcome outcome = TaskOutcome::Completed;
    LastFetchStatus status = LastFetchStatus::Success;
    FetchFailureReason reason = FetchFailureReason::Error;
    double delaySeconds = 0;
    double throttleSeconds = 0;
    std::string document;
    // Set when the cache is still young enough; completeFetch then takes these values and needs no
    // document.
    std::optional<std::map<std::string, std::string>> cached;
    std::function<void(TaskOutcome)> done;
};

// A fetch whose document comes from a URL, kept together with its plan until beginFrame sees the
// request finish.
struct AnalyticsServiceModule::PendingDownload {
    std::shared_ptr<engine::WebRequest> request;
    FetchPlan plan;
};

AnalyticsServiceModule::AnalyticsServiceModule() = default;

AnalyticsServiceModule::~AnalyticsServiceModule() {
    // Queued jobs capture this and use the other members, so the worker has to stop before any of
    // them is destroyed.
    worker_.stop();
}

void AnalyticsServiceModule::attach(engine::Engine& engine) {
    // The calls that record events or start downloads dereference engine_ and journal_ without a
    // check, so none of them may come before this method.
    engine_ = &engine;
    writableFolder_ = engine.config().writableFolder;
    journal_ = EventJournalModule::on(engine);
    readSettingsFile(engine, settingsFileName, settings_);
}

AnalyticsServiceModule& AnalyticsServiceModule::on(engine::Engine& engine) {
    return engine.findOrAddModule<AnalyticsServiceModule>();
}

AnalyticsServiceSettings AnalyticsServiceModule::settings() const {
    std::lock_guard guard(mutex_);
    return settings_;
}

void AnalyticsServiceModule::setSettings(AnalyticsServiceSettings settings) {
    std::lock_guard guard(mutex_);
    settings_ = std::move(settings);
}

std::size_t AnalyticsServiceModule::pendingWork() const {
    // A fetch from a URL is counted in turn as a download still to start, a running request and a
    // worker job.
    return worker_.pending() + downloads_.size() + static_cast<std::size_t>(downloadsToStart_.load());
}

// --- App ---

void AnalyticsServiceModule::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    const AnalyticsServiceSettings s = settings();
    const auto status = dependencyStatusFromText(s.dependencyStatus);
    if (!status) {
        engine::Log::warning(engine::concat(settingsFileName, ": unknown dependency status \"", s.dependencyStatus,
                                            "\", answering UnavailableOther"));
    }
    const DependencyStatus answer = status.value_or(DependencyStatus::UnavailableOther);
    // The answer is settled now and only its delivery is delayed, so settings changed in the
    // meantime do not affect it. The callback is invoked unchecked and must hold a function,
    // whereas fetchAsync also accepts an empty one.
    worker_.after(s.dependencyDelaySeconds, [done = std::move(done), answer] { done(answer); });
}

// --- Analytics ---

void AnalyticsServiceModule::setAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard guard(mutex_);
    collection_ = enabled;
}

bool AnalyticsServiceModule::analyticsCollectionEnabled() const {
    std::lock_guard guard(mutex_);
    return collection_;
}

// Raises the scripted error; drops (with a warning, as the real service logs it) what breaks the
// naming rules; answers whether the event is to be recorded.
bool AnalyticsServiceModule::acceptEvent(const std::string& name, std::size_t parameterCount,
                                         const std::vector<AnalyticsParameter>* parameters) const {
    // Held to the end because settings_ and collection_ are both read; a throw releases it as
    // well.
    std::lock_guard guard(mutex_);
    const auto& failing = settings_.failingEvents;
    // The scripted failure is tested first, so a listed event, or any event when the list holds
    // "*", throws even if its name is invalid or collection is off.
    if (std::find(failing.begin(), failing.end(), name) != failing.end() ||
        std::find(failing.begin(), failing.end(), "*") != failing.end()) {
        throw AnalyticsServiceError(settings_.eventFailureMessage);
    }
    if (!validName(name)) {
        engine::Log::warning(engine::concat("Analytics service stand-in: event name \"", name, "\" is invalid; dropped"));
        return false;
    }
    // Exactly 25 parameters are still accepted; the 26th causes the whole event to be dropped.
    if (parameterCount > maxParameters) {
        engine::Log::warning(engine::concat("Analytics service stand-in: event ", name, " has more than 25 parameters; dropped"));
        return false;
    }
    // Null when the event was logged without parameters. One invalid name drops the complete
    // event, not just that parameter.
    if (parameters) {
        for (const auto& p : *parameters) {
            if (validName(p.name)) continue;
            engine::Log::warning(engine::concat("Analytics service stand-in: parameter name \"", p.name, "\" of ", name,
                                                " is invalid; dropped"));
            return false;
        }
    }
    // Tested last, so naming mistakes are still reported in the log while collection is off.
    return collection_;
}

void AnalyticsServiceModule::logEvent(const std::string& name) {
    if (!acceptEvent(name, 0, nullptr)) return;
    journal_->record(journal_destination::analyticsService, journal_kind::event, name, {});
}

void AnalyticsServiceModule::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!acceptEvent(name, parameters.size(), &parameters)) return;
    std::vector<JournalParameter> journal;
    journal.reserve(parameters.size());
    for (const auto& p : parameters) journal.push_back(journalled(p));
    journal_->record(journal_destination::analyticsService, journal_kind::event, name, journal);
}

// Kept locally in any case, as the SDK does; sent (recorded) only while collection is on.
void AnalyticsServiceModule::setUserProperty(const std::string& name, const std::string& value) {
    bool send = false;
    {
        std::lock_guard guard(mutex_);
        userProperties_[name] = value;
        // Copied under the lock so that the journal can be written after the lock is released.
        send = collection_;
    }
    if (send) journal_->record(journal_destination::analyticsService, journal_kind::userProperty, name, {{"value", "text", value}});
}

std::optional<std::string> AnalyticsServiceModule::userProperty(const std::string& name) const {
    std::lock_guard guard(mutex_);
    auto it = userProperties_.find(name);
    if (it == userProperties_.end()) return std::nullopt;
    return it->second;
}

// --- Remote configuration ---

ConfigSettings AnalyticsServiceModule::configSettings() const {
    std::lock_guard guard(mutex_);
    return configSettings_;
}

void AnalyticsServiceModule::setConfigSettings(ConfigSettings settings) {
    std::lock_guard guard(mutex_);
    configSettings_ = settings;
}

void AnalyticsServiceModule::setDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) {
    std::lock_guard guard(mutex_);
    // The new list replaces the earlier defaults rather than adding to them; when a key occurs
    // twice, the last entry wins.
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = value;
}

void AnalyticsServiceModule::fetchAsync(std::chrono::duration<double> cacheExpiry,
                                        std::function<void(TaskOutcome)> done) {
    FetchPlan plan;
    {
        std::lock_guard guard(mutex_);
        const FetchSettings& f = settings_.fetch;
        // A misspelt setting counts as a failure rather than a success: an unknown outcome becomes
        // Faulted, an unknown status Failure and an unknown reason Error.
        plan.outcome = outcomeFromText(f.outcome).value_or(TaskOutcome::Faulted);
        plan.status = fetchStatusFromText(f.status).value_or(LastFetchStatus::Failure);
        plan.reason = failureReasonFromText(f.failureReason).value_or(FetchFailureReason::Error);
        plan.delaySeconds = f.delaySeconds;
        plan.throttleSeconds = f.throttleSeconds;
        plan.document = settings_.remoteValuesDocument;
        // Values younger than the expiry are served from the cache; an expiry of zero always
        // asks for fresh ones.
        const bool fresh = cacheExpiry.count() <= 0 || !cache_ ||
                           std::chrono::steady_clock::now() - cacheTime_ >= cacheExpiry;
        if (fresh) {
            // Counted when the fetch is planned, so fetches scripted to fail or be cancelled are
            // included.
            ++freshFetches_;
        } else {
            plan.cached = cache_;
        }
    }
    plan.done = std::move(done);
    // Only a fetch that is scripted to succeed and is not served from the cache reads the
    // document; the others just wait out their delay.
    const bool needsDocument =
        plan.outcome == TaskOutcome::Completed && plan.status == LastFetchStatus::Success && !plan.cached;
    if (needsDocument && isUrl(plan.document)) {
        // The engine's web requests are started and polled on the main thread.
        ++downloadsToStart_;
        engine_->post([this, plan = std::move(plan)]() mutable {
            --downloadsToStart_;
            // The request has to be made before the next line moves the plan away, since it reads
            // the address from it.
            auto request = engine::WebRequest::get(plan.document);
            downloads_.push_back({std::move(request), std::move(plan)});
        });
        return;
    }
    const double delay = plan.delaySeconds;
    // A document in the writable folder is read when the job runs, after the delay, so a file
    // written during the delay is still picked up.
    worker_.after(delay, [this, plan = std::move(plan), needsDocument] {
        std::string error;
        std::optional<std::string> document;
        if (needsDocument) document = readWritableFile(plan.document, error);
        completeFetch(plan, document, error);
    });
}

void AnalyticsServiceModule::beginFrame() {
    for (auto it = downloads_.begin(); it != downloads_.end();) {
        if (!it->request->isDone()) {
            ++it;
            continue;
        }
        // Stays empty when the request failed; completeFetch then turns the fetch into Faulted and
        // logs the request's error.
        std::optional<std::string> document;
        std::string error = it->request->error();
        if (error.empty()) document = it->request->text();
        const double delay = it->plan.delaySeconds;
        // The scripted delay starts only now, so it comes on top of the time the download took.
        worker_.after(delay, [this, plan = std::move(it->plan), document = std::move(document), error] {
            completeFetch(plan, document, error);
        });
        // erase returns the next element, which is why the loop header does not advance the
        // iterator.
        it = downloads_.erase(it);
    }
}

// A document outside the writable folder is refused; a missing one means no remote values yet.
std::optional<std::string> AnalyticsServiceModule::readWritableFile(const std::string& relative,
                                                                    std::string& error) const {
    const std::filesystem::path path(relative);
    // Any ".." part is refused, even where the path would end inside the folder:
    // "config/remote.json" passes, "config/../remote.json" does not.
    const bool escapes = path.is_absolute() || relative.empty() ||
                         std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    if (escapes) {
        error = "not a path inside the writable folder (nor a file:// or http(s):// URL)";
        return std::nullopt;
    }
    const std::filesystem::path file = writableFolder_ / path;
    std::error_code ec;
    // The error_code form does not throw, and a check that fails counts as a missing file. The
    // text "{}" parses to an empty set of values, so the fetch succeeds with nothing in it.
    if (!std::filesystem::exists(file, ec)) return std::string("{}");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A stream that could not be opened has its fail bit set without end of file, which is the
    // case caught here.
    if (!in && !in.eof()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text.str();
}

// On the worker thread.
void AnalyticsServiceModule::completeFetch(const FetchPlan& plan, const std::optional<std::string>& document,
                                           const std::string& documentError) {
    TaskOutcome outcome = plan.outcome;
    std::optional<std::map<std::string, std::string>> values = plan.cached;
    // A cached plan already has its values and skips this block. Otherwise a document that is
    // absent or does not parse turns the scripted success into Faulted.
    if (outcome == TaskOutcome::Completed && plan.status == LastFetchStatus::Success && !values) {
        std::string error = documentError;
        if (document) values = parseRemoteValues(*document, error);
        if (!values) {
            engine::Log::warning(engine::concat("Analytics service stand-in: remote values document ", plan.document,
                                                " could not be read: ", error));
            outcome = TaskOutcome::Faulted;
        }
    }
    {
        std::lock_guard guard(mutex_);
        const auto now = std::chrono::system_clock::now();
        // The outcome tells how the operation ended and the status what the fetch achieved, so a
        // Completed fetch can still record Failure. A cancelled one leaves the fetch information
        // as it was.
        if (outcome == TaskOutcome::Faulted) {
            fetchInfo_.lastFetchStatus = LastFetchStatus::Failure;
            fetchInfo_.lastFetchFailureReason = FetchFailureReason::Error;
        } else if (outcome == TaskOutcome::Completed) {
            fetchInfo_.lastFetchStatus = plan.status;
            if (plan.status == LastFetchStatus::Success) {
                // Replaces values fetched earlier but not yet activated. Fetches that do not
                // succeed leave those in place.
                fetched_ = values;
                fetchInfo_.fetchTime = now;
                // Serving from the cache must not renew its age, or repeated fetches within the
                // expiry would keep old values alive indefinitely.
                if (!plan.cached) {
                    cache_ = values;
                    cacheTime_ = std::chrono::steady_clock::now();
                }
            } else if (plan.status == LastFetchStatus::Failure) {
                fetchInfo_.lastFetchFailureReason = plan.reason;
                if (plan.reason == FetchFailureReason::Throttled) {
                    fetchInfo_.throttledEndTime =
                        now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(plan.throttleSeconds));
                }
            }
        }
    }
    // Called after mutex_ is released, because the callback may well call activateFetched or
    // getValue, and locking a std::mutex again on the same thread is undefined.
    if (plan.done) plan.done(outcome);
}

FetchInfo AnalyticsServiceModule::fetchInfo() const {
    std::lock_guard guard(mutex_);
    return fetchInfo_;
}

// Answers true once per successful fetch; until another one succeeds, further calls return false
// and change nothing.
bool AnalyticsServiceModule::activateFetched() {
    std::lock_guard guard(mutex_);
    if (!fetched_) return false;
    // The active set is replaced as a whole, so a key missing from the new document falls back to
    // its default in getValue.
    active_ = std::move(*fetched_);
    // Moving the map out leaves the optional engaged, so without the reset the next call would
    // activate a moved-from map.
    fetched_.reset();
    return true;
}

ConfigValue AnalyticsServiceModule::getValue(const std::string& key) const {
    std::lock_guard guard(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
    // An unknown key gives empty text with the source Static, which reads as 0 or false through
    // the typed readers.
    return {};
}

std::vector<std::string> AnalyticsServiceModule::keys() const {
    std::lock_guard guard(mutex_);
    // The set merges keys present in both maps and leaves the result sorted.
    std::set<std::string> all;
    for (const auto& [key, value] : defaults_) all.insert(key);
    for (const auto& [key, value] : active_) all.insert(key);
    return {all.begin(), all.end()};
}

int AnalyticsServiceModule::freshFetchCount() const {
    std::lock_guard guard(mutex_);
    return freshFetches_;
}

// --- Messaging ---

void AnalyticsServiceModule::setTokenRegistrationOnInitEnabled(bool enabled) {
    {
        std::lock_guard guard(mutex_);
        tokenRegistration_ = enabled;
    }
    // Called with the lock released, since scheduleToken takes mutex_ itself.
    scheduleToken();
}

int AnalyticsServiceModule::addMessageHandler(MessageHandler handler) {
    int id = 0;
    {
        std::lock_guard guard(handlersMutex_);
        // Message and token handlers share this counter, so no id is used in both maps. Ids start
        // at 1, which leaves 0 free to mean no handler.
        id = ++nextHandlerId_;
        messageHandlers_.emplace(id, std::move(handler));
    }
    scheduleMessages();
    return id;
}

int AnalyticsServiceModule::addTokenHandler(TokenHandler handler) {
    int id = 0;
    {
        std::lock_guard guard(handlersMutex_);
        id = ++nextHandlerId_;
        tokenHandlers_.emplace(id, std::move(handler));
    }
    scheduleToken();
    return id;
}

void AnalyticsServiceModule::removeMessageHandler(int id) {
    std::lock_guard guard(handlersMutex_);
    messageHandlers_.erase(id);
}

void AnalyticsServiceModule::removeTokenHandler(int id) {
    std::lock_guard guard(handlersMutex_);
    tokenHandlers_.erase(id);
}

// The token is delivered once, when registration is on and a token handler is attached.
void AnalyticsServiceModule::scheduleToken() {
    bool hasHandler = false;
    {
        std::lock_guard guard(handlersMutex_);
        // The two locks are taken one after the other, never nested. Deliveries hold
        // handlersMutex_ while handlers may call in and take mutex_, so nesting them the other way
        // round here could deadlock.
        hasHandler = !tokenHandlers_.empty();
    }
    std::string token;
    double delay = 0;
    {
        std::lock_guard guard(mutex_);
        if (!hasHandler || !tokenRegistration_ || tokenScheduled_) return;
        // Set under the same lock as the test above, so two threads arriving together cannot both
        // schedule the token.
        tokenScheduled_ = true;
        token = settings_.messaging.token;
        delay = settings_.messaging.tokenDelaySeconds;
    }
    worker_.after(delay, [this, token] { deliverToken(token); });
}

// The scripted messages arrive once each, timed from the first message handler.
void AnalyticsServiceModule::scheduleMessages() {
    std::vector<ScriptedMessage> scripted;
    {
        std::lock_guard guard(mutex_);
        if (messagesScheduled_) return;
        messagesScheduled_ = true;
        // Copied, so the messages are queued without the lock and later settings do not change
        // them. Handlers added afterwards receive only the messages not yet delivered.
        scripted = settings_.messaging.messages;
    }
    for (const ScriptedMessage& s : scripted) {
        PushMessage message;
        message.from = s.from;
        if (s.hasNotification) message.notification = PushNotification{s.title, s.body};
        message.link = s.link;
        for (const auto& entry : s.data) message.data.emplace_back(entry.key, entry.value);
        // Each delay counts from this call and not from the previous message: delays of 1 and 3
        // seconds deliver two seconds apart.
        worker_.after(s.delaySeconds, [this, message = std::move(message)] { deliverMessage(message); });
    }
}

namespace {
// Calls every handler attached now, skipping one removed by an earlier handler of this round.
// The caller holds the handlers' lock for the whole round, so removal on another thread waits.
template <typename Handler, typename Call>
void callEach(const std::map<int, Handler>& handlers, Call call) {
    // The ids are collected first because a handler may add or remove handlers while the round
    // runs, which could invalidate an iterator into the map. A handler added during the round has
    // to wait for the next delivery.
    std::vector<int> ids;
    for (const auto& entry : handlers) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = handlers.find(id);
        if (it == handlers.end()) continue;
        // The copy keeps the function alive if the handler removes itself, which erases the map
        // entry in the middle of its own call.
        const Handler handler = it->second;
        try {
            call(handler);
        } catch (const std::exception& e) {
            engine::Log::exception(engine::concat("Messaging handler: ", e.what()));
        }
    }
}
}  // namespace

void AnalyticsServiceModule::deliverMessage(const PushMessage& message) {
    // The mutex is recursive, so a handler running in this round can add or remove handlers on the
    // same thread without blocking itself.
    std::lock_guard guard(handlersMutex_);
    const MessageReceivedEventArgs args{message};
    callEach(messageHandlers_, [&](const MessageHandler& handler) { handler(message.from, args); });
}

void AnalyticsServiceModule::deliverToken(const std::string& token) {
    std::lock_guard guard(handlersMutex_);
    const TokenReceivedEventArgs args{token};
    // A token has no sender, so handlers receive an empty text in that place.
    callEach(tokenHandlers_, [&](const TokenHandler& handler) { handler(std::string(), args); });
}

void AnalyticsServiceModule::subscribe(const std::string& topic) {
    std::lock_guard guard(mutex_);
    // Subscribing to the same topic again changes nothing, since the topics form a set.
    topics_.insert(topic);
}

std::set<std::string> AnalyticsServiceModule::subscribedTopics() const {
    std::lock_guard guard(mutex_);
    return topics_;
}

}  // namespace sdk
