// The stand-ins' journal: every event that reaches a desktop stand-in of an outside service
// (the engine's analytics, the analytics service, the attribution service, the mediation
// network) is recorded durably in "events.db" (SQLite) in the writable folder, with its
// destination, name, parameters in the order they were given, and time, so that a tester can
// read what the game sent with `splashcanvas-tool events`. Keys and tokens are never recorded.
// Any thread may record; each record is its own transaction.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/parameter_map.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// Destination names the stand-ins record under.
namespace journal_destination {
inline constexpr std::string_view engineAnalytics = "engine_analytics";
inline constexpr std::string_view analyticsService = "analytics_service";
inline constexpr std::string_view attribution = "attribution";
inline constexpr std::string_view mediation = "mediation";
}  // namespace journal_destination

// Kinds of record: an event, or a user property set on the destination.
namespace journal_kind {
inline constexpr std::string_view event = "event";
inline constexpr std::string_view userProperty = "user_property";
}  // namespace journal_kind

// One parameter as recorded: its name, the kind of its value ("text", "long", "double", ...) and
// the value's text form.
struct JournalParameter {
    std::string name;
    std::string type;
    std::string value;
    friend bool operator==(const JournalParameter&, const JournalParameter&) = default;
};

struct JournalEntry {
    std::int64_t id = 0;
    std::int64_t unixMillis = 0;
    std::string destination;
    std::string kind;
    std::string name;
    std::vector<JournalParameter> parameters;
};

std::vector<JournalParameter> journalParameters(const engine::ParameterMap& parameters);

class EventJournal final {
public:
    static constexpr std::string_view fileName = "events.db";

    // Opens (or creates) the journal in `folder`. A file that is not a journal is moved aside as
    // "events.db.corrupt" and replaced; when no file can be used the journal keeps its entries in
    // memory for this run, and says so in the log once.
    explicit EventJournal(const std::filesystem::path& folder);
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    bool record(std::string_view destination, std::string_view kind, std::string_view name,
                const std::vector<JournalParameter>& parameters);
    bool record(std::string_view destination, std::string_view name, const engine::ParameterMap& parameters) {
        return record(destination, journal_kind::event, name, journalParameters(parameters));
    }

    // Every entry, oldest first.
    std::vector<JournalEntry> entries() const;
    std::size_t size() const;
    bool clear();
    bool isPersistent() const;
    const std::filesystem::path& filePath() const { return path_; }

private:
    class Database;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Database> db_;
    bool failureLogged_ = false;
};

// The journal of one engine's writable folder, shared by every stand-in of that engine.
class EventJournalModule final : public engine::EngineModule {
public:
    void attach(engine::Engine& engine) override;
    EventJournal& journal() { return *journal_; }

    // The journal of `engine`, adding the module when it has none yet. Main thread. Shared, so
    // that a stand-in may keep it for as long as its own worker threads run.
    static std::shared_ptr<EventJournal> on(engine::Engine& engine);

private:
    std::shared_ptr<EventJournal> journal_;
};

}  // namespace sdk
