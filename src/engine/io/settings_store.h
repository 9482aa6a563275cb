// The engine's stored settings: a persistent key-value store of 32-bit integers, floats and texts,
// kept in SQLite in the writable folder. Every write is on disk when the call returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SettingKind { Int, Float, Text };

class SettingsStore final {
public:
    // Opens (or creates) "settings.db" in `folder`, creating the folder if needed. A file that is
    // damaged or not a settings store is logged, moved aside as "settings.db.corrupt-<n>" and
    // replaced by an empty store. When no file can be used at all (for instance a read-only
    // folder), the error is logged and the store keeps values in memory for this run only.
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
    // why) when the value could not be stored; the previous value is then kept.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    // The kind of value `key` holds; none when the key is absent (for tools that list the store).
    std::optional<SettingKind> kindOf(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Every key, in byte order.
    std::vector<std::string> keys() const;

    // The database file, and whether values reach it (false when running from memory).
    const std::filesystem::path& filePath() const { return path_; }
    bool isPersistent() const;

private:
    class Database;

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::unique_ptr<Database> db_;
};

}  // namespace engine
