#include "sdk/event_journal/event_journal.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace sdk {
namespace {

constexpr int busyTimeoutMs = 5000;

std::int64_t nowUnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

std::string parametersJson(const std::vector<JournalParameter>& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : parameters) list.push_back({{"name", p.name}, {"type", p.type}, {"value", p.value}});
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A stored list that cannot be read gives no parameters rather than failing the whole listing.
std::vector<JournalParameter> parametersFromJson(const std::string& text) {
    std::vector<JournalParameter> out;
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        JournalParameter p;
        if (auto it = item.find("name"); it != item.end() && it->is_string()) p.name = *it;
        if (auto it = item.find("type"); it != item.end() && it->is_string()) p.type = *it;
        if (auto it = item.find("value"); it != item.end() && it->is_string()) p.value = *it;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

std::vector<JournalParameter> journalParameters(const engine::ParameterMap& parameters) {
    std::vector<JournalParameter> out;
    out.reserve(parameters.size());
    for (const auto& [name, value] : parameters) {
        out.push_back({name, std::string(engine::kindName(value.kind())), engine::toText(value)});
    }
    return out;
}

class EventJournal::Database final {
public:
    ~Database() {
        if (db_) sqlite3_close(db_);
    }

    static std::unique_ptr<Database> open(const std::string& target, std::string& why) {
        auto db = std::unique_ptr<Database>(new Database);
        if (!db->init(target, why)) return nullptr;
        db->persistent_ = target != ":memory:";
        return db;
    }

    bool persistent() const { return persistent_; }

    bool insert(std::int64_t millis, std::string_view destination, std::string_view kind, std::string_view name,
                const std::string& parameters) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO events(unix_ms, destination, kind, name, parameters) "
                               "VALUES(?1, ?2, ?3, ?4, ?5)",
                               -1, &s, nullptr) != SQLITE_OK) {
            return false;
        }
        sqlite3_bind_int64(s, 1, millis);
        bindText(s, 2, destination);
        bindText(s, 3, kind);
        bindText(s, 4, name);
        bindText(s, 5, parameters);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        return rc == SQLITE_DONE;
    }

    std::vector<JournalEntry> all() {
        std::vector<JournalEntry> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT id, unix_ms, destination, kind, name, parameters FROM events ORDER BY id",
                               -1, &s, nullptr) != SQLITE_OK) {
            return out;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            JournalEntry e;
            e.id = sqlite3_column_int64(s, 0);
            e.unixMillis = sqlite3_column_int64(s, 1);
            e.destination = columnText(s, 2);
            e.kind = columnText(s, 3);
            e.name = columnText(s, 4);
            e.parameters = parametersFromJson(columnText(s, 5));
            out.push_back(std::move(e));
        }
        sqlite3_finalize(s);
        return out;
    }

    std::size_t count() {
        sqlite3_stmt* s = nullptr;
        std::size_t n = 0;
        if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            n = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
        }
        sqlite3_finalize(s);
        return n;
    }

    bool removeAll() { return exec("DELETE FROM events"); }

private:
    Database() = default;

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool init(const std::string& target, std::string& why) {
        if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        // Every record is on disk when it returns, and a crash leaves the journal whole.
        const bool ready = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") &&
                           exec("CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "unix_ms INTEGER NOT NULL, destination TEXT NOT NULL, kind TEXT NOT NULL, "
                                "name TEXT NOT NULL, parameters TEXT NOT NULL)");
        sqlite3_stmt* s = nullptr;
        const bool readable = ready && sqlite3_prepare_v2(db_, "SELECT id, unix_ms, destination, kind, name, "
                                                               "parameters FROM events LIMIT 0",
                                                          -1, &s, nullptr) == SQLITE_OK;
        sqlite3_finalize(s);
        if (!readable) why = sqlite3_errmsg(db_);
        return readable;
    }

    sqlite3* db_ = nullptr;
    bool persistent_ = false;
};

EventJournal::EventJournal(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    path_ = folder / std::string(fileName);
    std::string why;
    db_ = folder.empty() ? nullptr : Database::open(path_.string(), why);
    if (!db_ && !folder.empty() && std::filesystem::exists(path_, ec)) {
        // Not a journal (or damaged): keep it aside for a look and start a new one.
        std::filesystem::path aside = path_;
        aside += ".corrupt";
        std::filesystem::rename(path_, aside, ec);
        engine::Log::warning(engine::concat("Event journal ", path_.string(), " could not be used (", why,
                                            "); moved aside as ", aside.string()));
        db_ = Database::open(path_.string(), why);
    }
    if (!db_) {
        if (!folder.empty()) {
            engine::Log::warning(engine::concat("Event journal ", path_.string(), " could not be opened (", why,
                                                "); events are kept in memory for this run"));
        }
        db_ = Database::open(":memory:", why);
    }
}

EventJournal::~EventJournal() = default;

bool EventJournal::record(std::string_view destination, std::string_view kind, std::string_view name,
                          const std::vector<JournalParameter>& parameters) {
    const std::string json = parametersJson(parameters);
    std::lock_guard guard(mutex_);
    const bool stored = db_ && db_->insert(nowUnixMillis(), destination, kind, name, json);
    if (!stored && !failureLogged_) {
        // Once per journal: a full disk would otherwise write this line for every event.
        failureLogged_ = true;
        engine::Log::warning(engine::concat("Event journal ", path_.string(), ": an event could not be recorded"));
    }
    return stored;
}

std::vector<JournalEntry> EventJournal::entries() const {
    std::lock_guard guard(mutex_);
    return db_ ? db_->all() : std::vector<JournalEntry>{};
}

std::size_t EventJournal::size() const {
    std::lock_guard guard(mutex_);
    return db_ ? db_->count() : 0;
}

bool EventJournal::clear() {
    std::lock_guard guard(mutex_);
    return db_ && db_->removeAll();
}

bool EventJournal::isPersistent() const {
    std::lock_guard guard(mutex_);
    return db_ && db_->persistent();
}

void EventJournalModule::attach(engine::Engine& engine) {
    journal_ = std::make_shared<EventJournal>(engine.config().writableFolder);
}

std::shared_ptr<EventJournal> EventJournalModule::on(engine::Engine& engine) {
    return engine.findOrAddModule<EventJournalModule>().journal_;
}

}  // namespace sdk
