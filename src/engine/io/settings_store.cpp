#include "engine/io/settings_store.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

// How each value is stored, so that a key read as another type gives the default.
enum class Kind : int { Int = 1, Float = 2, Text = 3 };

constexpr int storeVersion = 1;
constexpr int busyTimeoutMs = 5000;

// Why a database could not be opened: damaged files are moved aside, anything else (permissions, a
// lock held too long, a full disk) leaves the file alone.
enum class OpenStatus { Ok, Damaged, Unusable };

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement after use so it holds no lock and no pointer to the caller's text.
class Use final {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

// SQLite takes a null pointer as SQL NULL, so an empty view must still point somewhere.
int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path p = path;
    p += std::string(suffix);
    return p;
}

}  // namespace

class SettingsStore::Database final {
public:
    ~Database() {
        for (Statement* s : {&get_, &put_, &has_, &delete_, &deleteAll_, &keys_}) s->reset();
        if (db_) sqlite3_close(db_);
    }

    // Opens `target` (a file path, or ":memory:") and checks that it is a sound settings store.
    static std::unique_ptr<Database> open(const std::string& target, OpenStatus& status, std::string& why) {
        auto db = std::unique_ptr<Database>(new Database);
        status = db->init(target, why);
        if (status != OpenStatus::Ok) return nullptr;
        db->persistent_ = target != ":memory:";
        return db;
    }

    bool persistent() const { return persistent_; }

    // The stored kind and a statement positioned on the value, or nothing when the key is absent.
    template <typename Read>
    void read(std::string_view key, Read&& onRow) {
        Use use(get_.get());
        bindText(use.get(), 1, key);
        int rc = sqlite3_step(use.get());
        if (rc == SQLITE_ROW) {
            onRow(static_cast<Kind>(sqlite3_column_int(use.get(), 0)), use.get());
        } else if (rc != SQLITE_DONE) {
            logFailure("read", key);
        }
    }

    template <typename Bind>
    bool write(std::string_view key, Kind kind, Bind&& bindValue) {
        Use use(put_.get());
        bindText(use.get(), 1, key);
        sqlite3_bind_int(use.get(), 2, static_cast<int>(kind));
        bindValue(use.get(), 3);
        return finish(use.get(), "write", key);
    }

    bool has(std::string_view key) {
        Use use(has_.get());
        bindText(use.get(), 1, key);
        int rc = sqlite3_step(use.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure("read", key);
        return rc == SQLITE_ROW;
    }

    bool remove(std::string_view key) {
        Use use(delete_.get());
        bindText(use.get(), 1, key);
        return finish(use.get(), "delete", key);
    }

    bool removeAll() {
        Use use(deleteAll_.get());
        return finish(use.get(), "delete", "every key");
    }

    std::vector<std::string> keys() {
        std::vector<std::string> out;
        Use use(keys_.get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
            out.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0)));
        }
        if (rc != SQLITE_DONE) logFailure("list", "the keys");
        return out;
    }

private:
    Database() = default;

    OpenStatus init(const std::string& target, std::string& why) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) return failed(rc, why);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busyTimeoutMs);

        // Checked before anything is written, so a damaged file is moved aside exactly as found.
        if (OpenStatus s = checkIntegrity(why); s != OpenStatus::Ok) return s;

        // WAL with a full sync on every commit: a returned write survives a crash or power cut.
        // Where WAL is unavailable SQLite keeps its rollback journal, which is durable as well.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if ((rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc, why);
        }

        rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings ("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc, why);
        std::string version = "PRAGMA user_version=" + std::to_string(storeVersion);
        if ((rc = sqlite3_exec(db_, version.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return failed(rc, why);
        }

        const std::pair<Statement*, const char*> statements[] = {
            {&get_, "SELECT kind, value FROM settings WHERE key = ?1"},
            {&put_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"},
            {&has_, "SELECT 1 FROM settings WHERE key = ?1"},
            {&delete_, "DELETE FROM settings WHERE key = ?1"},
            {&deleteAll_, "DELETE FROM settings"},
            {&keys_, "SELECT key FROM settings ORDER BY key"},
        };
        for (const auto& [slot, sql] : statements) {
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
            slot->reset(s);
            if (rc != SQLITE_OK) {
                // A table of that name with other columns: some other database, not ours.
                if ((rc & 0xff) == SQLITE_ERROR) {
                    why = std::string("not a settings store (") + sqlite3_errmsg(db_) + ")";
                    return OpenStatus::Damaged;
                }
                return failed(rc, why);
            }
        }
        return OpenStatus::Ok;
    }

    OpenStatus checkIntegrity(std::string& why) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return failed(rc, why);
        // One row "ok", or rows describing the damage; the first few are enough for the log.
        std::string found;
        int rows = 0;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            if (rows++ < 3) found += std::string(found.empty() ? "" : "; ") + (text ? text : "");
        }
        if (rc != SQLITE_DONE) return failed(rc, why);
        if (found != "ok") {
            for (char& c : found) c = c == '\n' ? ' ' : c;
            why = "integrity check failed: " + found;
            return OpenStatus::Damaged;
        }
        return OpenStatus::Ok;
    }

    OpenStatus failed(int rc, std::string& why) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return isDamage(rc) ? OpenStatus::Damaged : OpenStatus::Unusable;
    }

    bool finish(sqlite3_stmt* s, std::string_view action, std::string_view key) {
        if (sqlite3_step(s) == SQLITE_DONE) return true;
        logFailure(action, key);
        return false;
    }

    void logFailure(std::string_view action, std::string_view key) const {
        Log::error(concat("Stored settings: cannot ", action, " '", key, "': ", sqlite3_errmsg(db_)));
    }

    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    Statement get_, put_, has_, delete_, deleteAll_, keys_;
};

namespace {

// Moves a damaged store (and its write-ahead log, which belongs to it) out of the way under the
// first free name "settings.db.corrupt-<n>". The shared-memory index is rebuilt, so it is removed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& why) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = withSuffix(path, ".corrupt-" + std::to_string(n));
        if (std::filesystem::exists(aside, ec) || ec) continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
        std::filesystem::path wal = withSuffix(path, "-wal");
        if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, withSuffix(aside, "-wal"), ec);
        std::filesystem::remove(withSuffix(path, "-shm"), ec);
        return aside;
    }
    why = "no free name to move it to";
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& folder) : path_(folder / fileName) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    OpenStatus status = OpenStatus::Ok;
    std::string why;
    db_ = Database::open(path_.string(), status, why);
    if (status == OpenStatus::Damaged) {
        std::string moveWhy;
        if (auto aside = moveAside(path_, moveWhy)) {
            Log::error(concat("Stored settings: ", path_.string(), " is damaged (", why, "); moved it to ",
                              aside->string(), " and started with empty settings"));
            db_ = Database::open(path_.string(), status, why);
        } else {
            why += "; cannot move it aside: " + moveWhy;
            status = OpenStatus::Unusable;
        }
    }
    if (!db_) {
        Log::error(concat("Stored settings: cannot use ", path_.string(), " (", why,
                          "); settings are kept in memory for this run only"));
        db_ = Database::open(":memory:", status, why);
    }
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::isPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ && db_->persistent();
}

std::optional<SettingKind> SettingsStore::kindOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    std::optional<SettingKind> result;
    if (!db_) return result;
    db_->read(key, [&](Kind kind, sqlite3_stmt* /*s*/) {
        switch (kind) {
            case Kind::Int:
                result = SettingKind::Int;
                break;
            case Kind::Float:
                result = SettingKind::Float;
                break;
            case Kind::Text:
                result = SettingKind::Text;
                break;
        }
    });
    return result;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    int result = defaultValue;
    if (!db_) return result;
    db_->read(key, [&](Kind kind, sqlite3_stmt* s) {
        if (kind != Kind::Int || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return;
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(v);
        }
    });
    return result;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    float result = defaultValue;
    if (!db_) return result;
    db_->read(key, [&](Kind kind, sqlite3_stmt* s) {
        if (kind != Kind::Float) return;
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_FLOAT:
                result = static_cast<float>(sqlite3_column_double(s, 1));
                break;
            // SQLite stores a NaN as NULL.
            case SQLITE_NULL:
                result = std::numeric_limits<float>::quiet_NaN();
                break;
            default:
                break;
        }
    });
    return result;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    std::string result(defaultValue);
    if (!db_) return result;
    db_->read(key, [&](Kind kind, sqlite3_stmt* s) {
        if (kind != Kind::Text || sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    });
    return result;
}

bool SettingsStore::setInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    return db_ && db_->write(key, Kind::Int, [&](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value); });
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    return db_ && db_->write(key, Kind::Float, [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_double(s, i, static_cast<double>(value));
    });
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    return db_ && db_->write(key, Kind::Text, [&](sqlite3_stmt* s, int i) { bindText(s, i, value); });
}

bool SettingsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return db_ && db_->has(key);
}

bool SettingsStore::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    return db_ && db_->remove(key);
}

bool SettingsStore::deleteAll() {
    std::lock_guard lock(mutex_);
    return db_ && db_->removeAll();
}

std::vector<std::string> SettingsStore::keys() const {
    std::lock_guard lock(mutex_);
    return db_ ? db_->keys() : std::vector<std::string>{};
}

}  // namespace engine
