// The engine's stored settings: a persistent key-value store of 32-bit integers, floats and texts,
// kept in SQLite in the writable folder. Every write is on disk when the call returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class SettingKind { Int, Float, Text };

namespace settings_detail {
// How each value is stored (so that a key read as another type gives the default), and a change
// that is waiting to reach the file.
enum class Kind : int { Deleted = 0, Int = 1, Float = 2, Text = 3 };
struct Pending {
    Kind kind = Kind::Deleted;
    std::variant<int, float, std::string> value;
};
// Why a database could not be opened: damaged files are moved aside, a lock held by another game
// is waited for, anything else (permissions, a full disk) leaves the file alone.
enum class OpenStatus { Ok, Damaged, Busy, Unusable };
}  // namespace settings_detail

class SettingsStore final {
public:
    // Opens (or creates) "settings.db" in `folder`, creating the folder if needed, waiting a few
    // seconds for another game that holds its lock. A file that is damaged or not a settings store
    // is logged and moved aside as "settings.db.corrupt-<n>"; it, and a 0-byte file, are replaced
    // by the last good copy "settings.db.backup" (kept after every change) when there is one, or
    // by an empty store. When the file cannot be written (a read-only file or folder), its values
    // are read into memory, and the store says once that progress will not be saved this run.
    explicit SettingsStore(const std::filesystem::path& folder);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static constexpr std::string_view fileName = "settings.db";

    // A key holds one value of one type; reading it as another type gives the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each write replaces the key's value and type in its own transaction. Returns false (and logs
    // why) when the value could not reach the file (a full disk): reads then give the new value,
    // and it is written, before anything newer, with the first later write that succeeds.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    // The type of the value a key holds, or none when it holds none.
    std::optional<SettingKind> kindOf(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Every key, in byte order.
    std::vector<std::string> keys() const;

    // The database file, and whether values reach it (false when running from memory).
    const std::filesystem::path& filePath() const { return path_; }
    bool isPersistent() const;
    // The last good copy of the store.
    std::filesystem::path backupPath() const;

private:
    class Database;
    using Kind = settings_detail::Kind;
    using Pending = settings_detail::Pending;
    using OpenStatus = settings_detail::OpenStatus;

    std::unique_ptr<Database> openWaiting(OpenStatus& status, std::string& why,
                                          const std::filesystem::path& seedFile);
    std::unique_ptr<Database> openRestored(OpenStatus& status, std::string& why);
    void openInMemory(const std::string& why);
    const Pending* pendingFor(std::string_view key) const;
    bool writeOne(std::string_view key, const Pending& change);
    bool flushPending();
    bool change(std::string_view key, Pending change);
    void keepBackup();
    void removeAbandonedCopies() const;

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Database> db_;
    std::map<std::string, Pending, std::less<>> pending_;
};

}  // namespace engine
