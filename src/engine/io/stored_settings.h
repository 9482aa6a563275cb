// Class-wide stored settings of the current engine (integers, floats and texts by key), kept
// in the settings store of its writable folder; every write is durable at once.
#pragma once

#include "engine/core/engine.h"
#include "engine/io/settings_store.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class StoredSettingsModule final : public EngineModule {
public:
    void attach(Engine& engine) override;
    SettingsStore& store() { return *store_; }

private:
    std::unique_ptr<SettingsStore> store_;
};

class StoredSettings final {
public:
    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    // Writes are durable already; kept for callers that save explicitly.
    static void save() {}

private:
    static SettingsStore& store();
};

}  // namespace engine
