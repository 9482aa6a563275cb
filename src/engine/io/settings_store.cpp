#include "engine/io/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

using settings_detail::Kind;
using settings_detail::OpenStatus;

constexpr int storeVersion = 1;
// How long SQLite waits for another connection's lock before it gives SQLITE_BUSY. That code does
// not count as damage, so a busy file is left in place.
constexpr int busyTimeoutMs = 5000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement after use so it holds no lock and no pointer to the caller's text.
class Use final {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    // Resetting ends the statement's read or write but keeps its bindings, so these are cleared
    // separately. Failures must be logged before this runs, while sqlite3_errmsg still describes
    // the step.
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
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive
    // until the enclosing Use has cleared the binding. The explicit length means the view needs no
    // terminating zero.
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Extended result codes carry the primary code in their low byte, so the mask lets every variant
// match: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Uses += because / would add a separator: "a.db" with "-wal" becomes "a.db-wal", the name SQLite
// itself gives the log.
std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path p = path;
    p += std::string(suffix);
    return p;
}

bool syncFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A handle that only reads `path`, for a store that cannot be written or a backup to restore:
// read-only first, then as an unchanging file (needed when not even the WAL index can be made).
// Only a sound store with its table is worth reading.
bool soundStore(sqlite3* db) {
    std::string first;
    auto keepFirst = [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        if (text.empty() && columns > 0 && values[0]) text = values[0];
        return 0;
    };
    return sqlite3_exec(db, "PRAGMA quick_check", keepFirst, &first, nullptr) == SQLITE_OK && first == "ok" &&
           sqlite3_exec(db, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* openForReading(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        // A URI path: '%', '?' and '#' would be read as escapes or parameters.
        std::string uri = "file:";
        for (char c : path.string()) {
            if (c == '%' || c == '?' || c == '#') {
                static const char hex[] = "0123456789ABCDEF";
                uri += '%';
                uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
                uri += hex[static_cast<unsigned char>(c) & 0xf];
            } else {
                uri += c;
            }
        }
        uri += mode;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            soundStore(db)) {
            return db;
        }
        sqlite3_close(db);
    }
    return nullptr;
}

struct ReadHandle {
    sqlite3* db;
    explicit ReadHandle(const std::filesystem::path& path) : db(openForReading(path)) {}
    ~ReadHandle() { sqlite3_close(db); }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
};

}  // namespace

class SettingsStore::Database final {
public:
    ~Database() {
        // Statements go first because sqlite3_close refuses to close a connection that still has
        // unfinalized ones, and the members' own destructors would run only after this body. This
        // path also cleans up after a failed init, when some slots may still be empty.
        for (Statement* s : {&get_, &put_, &has_, &delete_, &deleteAll_, &keys_}) s->reset();
        if (db_) sqlite3_close(db_);
    }

    // Opens `target` (a file path, or ":memory:") and checks that it is a sound settings store.
    // With `seed`, its contents are copied into the database first (a restore, or the values of a
    // store that can only be read, kept in memory).
    static std::unique_ptr<Database> open(const std::string& target, OpenStatus& status, std::string& why,
                                          sqlite3* seed = nullptr) {
        auto db = std::unique_ptr<Database>(new Database);
        status = db->init(target, why, seed);
        if (status != OpenStatus::Ok) return nullptr;
        db->persistent_ = target != ":memory:";
        return db;
    }

    bool persistent() const { return persistent_; }

    // Copies the values of `seed`'s settings table row by row. A page copy would also take the
    // file's header, and a header that marks the file read-only would make this copy read-only too.
    bool copyRowsFrom(sqlite3* seed) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(seed, "SELECT key, kind, value FROM settings", -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return false;
        }
        Statement rows(raw);
        bool copied = true;
        int rc;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            Use use(put_.get());
            sqlite3_bind_value(use.get(), 1, sqlite3_column_value(rows.get(), 0));
            sqlite3_bind_value(use.get(), 2, sqlite3_column_value(rows.get(), 1));
            sqlite3_bind_value(use.get(), 3, sqlite3_column_value(rows.get(), 2));
            copied = sqlite3_step(use.get()) == SQLITE_DONE && copied;
        }
        return copied && rc == SQLITE_DONE;
    }

    // Writes a compact, consistent copy of the whole store to `target`, replacing it only once
    // the copy is complete and on disk.
    bool copyTo(const std::filesystem::path& target, std::string& why) {
        // Named after this process and store, so games and stores sharing the folder never meet.
        static std::atomic<unsigned> copies{0};
        const std::filesystem::path temp =
            withSuffix(target, concat(".tmp-", static_cast<long>(::getpid()), "-", copies++));
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &raw, nullptr);
        Statement vacuum(raw);
        if (rc == SQLITE_OK) {
            const std::string name = temp.string();
            bindText(vacuum.get(), 1, name);
            rc = sqlite3_step(vacuum.get());
        }
        if (rc != SQLITE_DONE && rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            std::filesystem::remove(temp, ec);
            return false;
        }
        if (!syncFile(temp) || (std::filesystem::rename(temp, target, ec), ec)) {
            why = ec ? ec.message() : "cannot flush " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
        return true;
    }

    // Runs `writes` in one transaction; false (rolled back) when any of them fails.
    template <typename Writes>
    bool inTransaction(Writes&& writes) {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            logFailure("begin a write of", "the kept values");
            return false;
        }
        if (writes() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    // The stored kind and a statement positioned on the value, or nothing when the key is absent.
    template <typename Read>
    void read(std::string_view key, Read&& onRow) {
        Use use(get_.get());
        bindText(use.get(), 1, key);
        int rc = sqlite3_step(use.get());
        if (rc == SQLITE_ROW) {
            // Column 0 is the kind and column 1 the value. The callback must copy what it needs,
            // as column pointers die when the statement is reset on return. With no row or an
            // error it is not called, which is how a getter's default survives.
            onRow(static_cast<Kind>(sqlite3_column_int(use.get(), 0)), use.get());
        } else if (rc != SQLITE_DONE) {
            logFailure("read", key);
        }
    }

    // Replaces the whole row for the key, kind included, so setting a text over an integer changes
    // the key's type. The callback receives the index of the value parameter, and text it binds
    // must outlive this call.
    template <typename Bind>
    bool write(std::string_view key, Kind kind, Bind&& bindValue) {
        Use use(put_.get());
        bindText(use.get(), 1, key);
        sqlite3_bind_int(use.get(), 2, static_cast<int>(kind));
        bindValue(use.get(), 3);
        return finish(use.get(), "write", key);
    }

    // Looks at the key alone, so it can be true for a key whose kind makes a getter return its
    // default. An error is logged and reads as absent.
    bool has(std::string_view key) {
        Use use(has_.get());
        bindText(use.get(), 1, key);
        int rc = sqlite3_step(use.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure("read", key);
        return rc == SQLITE_ROW;
    }

    // Deleting a key that is not there still finishes with SQLITE_DONE, so the result is true;
    // false means the statement failed.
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
        // The loop ends on any code other than a row, so rc tells a complete list from an
        // interrupted one. After an error the keys gathered so far are still returned.
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            // The text is fetched before its byte count because fetching may convert the value and
            // change its length.
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
            out.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0)));
        }
        if (rc != SQLITE_DONE) logFailure("list", "the keys");
        return out;
    }

private:
    Database() = default;

    OpenStatus init(const std::string& target, std::string& why, sqlite3* seed) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) return failed(rc, why);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        if (seed && (rc = copyFrom(seed)) != SQLITE_OK) return failed(rc, why);

        // Checked before anything is written, so a damaged file is moved aside exactly as found.
        if (OpenStatus s = checkIntegrity(why); s != OpenStatus::Ok) return s;

        // WAL with a full sync on every commit: a returned write survives a crash or power cut.
        // Where WAL is unavailable SQLite keeps its rollback journal, which is durable as well. The
        // mode is set only when it differs: setting it takes a lock that other games may hold.
        if (!inWalMode() &&
            (rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return failed(rc, why);
        if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return failed(rc, why);

        rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings ("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc, why);
        std::string version = "PRAGMA user_version=" + std::to_string(storeVersion);
        if (userVersion() != storeVersion &&
            (rc = sqlite3_exec(db_, version.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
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

    int copyFrom(sqlite3* seed) {
        sqlite3_backup* copy = sqlite3_backup_init(db_, "main", seed, "main");
        if (!copy) return sqlite3_errcode(db_);
        sqlite3_backup_step(copy, -1);
        return sqlite3_backup_finish(copy);
    }

    // The first column of a one-row pragma, as text.
    std::string pragma(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) == SQLITE_OK && sqlite3_step(raw) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            out = text ? text : "";
        }
        sqlite3_finalize(raw);
        return out;
    }
    bool inWalMode() { return pragma("PRAGMA journal_mode") == "wal"; }
    int userVersion() { return std::atoi(pragma("PRAGMA user_version").c_str()); }

    // Opening a file does not yet read its contents, so one that is not a database is first
    // noticed here, through SQLITE_NOTADB. A newly created, empty file passes.
    OpenStatus checkIntegrity(std::string& why) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return failed(rc, why);
        // One row "ok", or rows describing the damage; the first few are enough for the log.
        std::string found;
        int rows = 0;
        // Runs through all rows even though only three are kept, because only SQLITE_DONE shows
        // that the check itself completed. Rows "a" and "b" are joined as "a; b", which cannot
        // equal "ok".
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
        if (isDamage(rc)) return OpenStatus::Damaged;
        const int primary = rc & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? OpenStatus::Busy : OpenStatus::Unusable;
    }

    // These statements return no rows, so a single step runs them to the end. No transaction is
    // opened around them, so SQLITE_DONE also means the change is committed.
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
        // A name that is taken, or whose existence cannot be determined, is skipped, so earlier
        // damaged copies are kept.
        if (std::filesystem::exists(aside, ec) || ec) continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
        // SQLite looks for the log under the database's name plus "-wal", so it has to follow the
        // rename: "x.corrupt-1" goes with "x.corrupt-1-wal".
        std::filesystem::path wal = withSuffix(path, "-wal");
        if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, withSuffix(aside, "-wal"), ec);
        std::filesystem::remove(withSuffix(path, "-shm"), ec);
        return aside;
    }
    why = "no free name to move it to";
    return std::nullopt;
}

}  // namespace

// Another game opening or writing the same store holds its lock for a moment; opening waits for
// it (SQLite waits within each attempt too, but gives up at once on some locks) instead of
// giving up on the file. A lock held for longer than the wait is a store that cannot be used.
std::unique_ptr<SettingsStore::Database> SettingsStore::openWaiting(OpenStatus& status, std::string& why,
                                                                    const std::filesystem::path& seedFile) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        ReadHandle seed(seedFile);
        if (!seedFile.empty() && !seed.db) return nullptr;
        auto db = Database::open(path_.string(), status, why, seed.db);
        if (status != OpenStatus::Busy) return db;
        if (std::chrono::steady_clock::now() >= deadline) {
            status = OpenStatus::Unusable;
            return db;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The store restored from its last good copy, or nothing when there is no sound copy.
std::unique_ptr<SettingsStore::Database> SettingsStore::openRestored(OpenStatus& status, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(backupPath(), ec)) return nullptr;
    auto db = openWaiting(status, why, backupPath());
    if (db) {
        Log::warning(concat("Stored settings: restored ", path_.string(), " from the last good copy ",
                            backupPath().string()));
    }
    return db;
}

// A game killed while it copied the store leaves its unfinished copy; the process id in its name
// tells whether its writer is gone.
void SettingsStore::removeAbandonedCopies() const {
    const std::string prefix = backupPath().filename().string() + ".tmp-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::atol(name.c_str() + prefix.size());
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

SettingsStore::SettingsStore(const std::filesystem::path& folder) : path_(folder / fileName) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    removeAbandonedCopies();
    // SQLite reads a 0-byte file as an empty store; for a player it is a store that lost everything.
    const bool emptyFile =
        std::filesystem::is_regular_file(path_, ec) && std::filesystem::file_size(path_, ec) == 0;

    OpenStatus status = OpenStatus::Ok;
    std::string why;
    if (emptyFile) {
        db_ = openRestored(status, why);
        if (!db_) Log::warning(concat("Stored settings: ", path_.string(), " is empty, with no good copy to restore"));
    }
    if (!db_) db_ = openWaiting(status, why, {});
    if (status == OpenStatus::Damaged) {
        std::string moveWhy;
        if (auto aside = moveAside(path_, moveWhy)) {
            Log::error(concat("Stored settings: ", path_.string(), " is damaged (", why, "); moved it to ",
                              aside->string()));
            db_ = openRestored(status, why);
            if (!db_) {
                Log::warning("Stored settings: no good copy to restore; starting with empty settings");
                db_ = openWaiting(status, why, {});
            }
        } else {
            why += "; cannot move it aside: " + moveWhy;
            status = OpenStatus::Unusable;
        }
    }
    if (!db_) openInMemory(why);
}

// A store that cannot be written still has the player's values: they are read into memory, and
// this run goes on without saving.
void SettingsStore::openInMemory(const std::string& why) {
    OpenStatus status = OpenStatus::Ok;
    std::string memoryWhy;
    ReadHandle readable(path_);
    db_ = Database::open(":memory:", status, memoryWhy);
    if (readable.db && db_ && db_->copyRowsFrom(readable.db)) {
        Log::error(concat("Stored settings: cannot write ", path_.string(), " (", why,
                          "); its values are read into memory, and progress will not be saved this run"));
        return;
    }
    Log::error(concat("Stored settings: cannot use ", path_.string(), " (", why,
                      "); settings are kept in memory for this run only"));
    if (!db_) db_ = Database::open(":memory:", status, memoryWhy);
}

// Defined here because Database is a complete type only in this file, and destroying it needs the
// full definition.
SettingsStore::~SettingsStore() = default;

std::filesystem::path SettingsStore::backupPath() const {
    return withSuffix(path_, ".backup");
}

bool SettingsStore::isPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ && db_->persistent();
}

const SettingsStore::Pending* SettingsStore::pendingFor(std::string_view key) const {
    auto it = pending_.find(key);
    return it == pending_.end() ? nullptr : &it->second;
}

std::optional<SettingKind> SettingsStore::kindOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto asSetting = [](Kind kind) -> std::optional<SettingKind> {
        switch (kind) {
            case Kind::Int:
                return SettingKind::Int;
            case Kind::Float:
                return SettingKind::Float;
            case Kind::Text:
                return SettingKind::Text;
            case Kind::Deleted:
                break;
        }
        return std::nullopt;
    };
    if (const Pending* p = pendingFor(key)) return asSetting(p->kind);
    std::optional<SettingKind> result;
    if (!db_) return result;
    db_->read(key, [&](Kind kind, sqlite3_stmt* /*s*/) { result = asSetting(kind); });
    return result;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    if (const Pending* p = pendingFor(key))
        return p->kind == Kind::Int ? std::get<int>(p->value) : defaultValue;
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
    if (const Pending* p = pendingFor(key))
        return p->kind == Kind::Float ? std::get<float>(p->value) : defaultValue;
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
    if (const Pending* p = pendingFor(key))
        return p->kind == Kind::Text ? std::get<std::string>(p->value) : std::string(defaultValue);
    std::string result(defaultValue);
    if (!db_) return result;
    db_->read(key, [&](Kind kind, sqlite3_stmt* s) {
        if (kind != Kind::Text || sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    });
    return result;
}

bool SettingsStore::writeOne(std::string_view key, const Pending& change) {
    if (change.kind == Kind::Deleted) return db_->remove(key);
    return db_->write(key, change.kind, [&](sqlite3_stmt* s, int i) {
        switch (change.kind) {
            case Kind::Int:
                sqlite3_bind_int(s, i, std::get<int>(change.value));
                break;
            case Kind::Float:
                sqlite3_bind_double(s, i, static_cast<double>(std::get<float>(change.value)));
                break;
            default:
                bindText(s, i, std::get<std::string>(change.value));
                break;
        }
    });
}

// The changes kept from failed writes, written together before anything newer.
bool SettingsStore::flushPending() {
    if (pending_.empty()) return true;
    const bool saved = db_->inTransaction([&] {
        for (const auto& [key, change] : pending_) {
            if (!writeOne(key, change)) return false;
        }
        return true;
    });
    if (!saved) return false;
    Log::warning(concat("Stored settings: the ", static_cast<unsigned long long>(pending_.size()),
                        " change(s) kept in memory are saved now"));
    pending_.clear();
    return true;
}

bool SettingsStore::change(std::string_view key, Pending change) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (flushPending() && writeOne(key, change)) {
        keepBackup();
        return true;
    }
    if (!db_->persistent()) return false;
    // The player keeps playing with the value (a full disk, a lock held too long); it reaches the
    // file with the first later write that succeeds.
    if (pending_.empty()) {
        Log::warning(concat("Stored settings: ", path_.string(),
                            " cannot be written now; changes are kept in memory until it can"));
    }
    pending_.insert_or_assign(std::string(key), std::move(change));
    return false;
}

void SettingsStore::keepBackup() {
    if (!db_->persistent()) return;
    std::string why;
    if (!db_->copyTo(backupPath(), why)) {
        Log::warning(concat("Stored settings: cannot keep a copy in ", backupPath().string(), ": ", why));
    }
}

bool SettingsStore::setInt(std::string_view key, int value) {
    return change(key, {Kind::Int, value});
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    return change(key, {Kind::Float, value});
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    return change(key, {Kind::Text, std::string(value)});
}

bool SettingsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const Pending* p = pendingFor(key)) return p->kind != Kind::Deleted;
    return db_ && db_->has(key);
}

bool SettingsStore::deleteKey(std::string_view key) {
    return change(key, {Kind::Deleted, 0});
}

bool SettingsStore::deleteAll() {
    std::lock_guard lock(mutex_);
    if (!db_ || !db_->removeAll()) return false;
    pending_.clear();
    keepBackup();
    return true;
}

std::vector<std::string> SettingsStore::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out = db_ ? db_->keys() : std::vector<std::string>{};
    for (const auto& [key, change] : pending_) {
        const auto at = std::lower_bound(out.begin(), out.end(), key);
        const bool present = at != out.end() && *at == key;
        if (change.kind == Kind::Deleted && present) out.erase(at);
        if (change.kind != Kind::Deleted && !present) out.insert(at, key);
    }
    return out;
}

}  // namespace engine
