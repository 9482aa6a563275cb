/*
 * Forwards each static settings call to the store of whichever engine is current at that moment.
 * The module opens that store in the engine's writable folder when it is attached, which must
 * happen before the first read or write.
 */
#include "engine/io/stored_settings.h"

namespace engine {

void StoredSettingsModule::attach(Engine& engine) {
    store_ = std::make_unique<SettingsStore>(engine.config().writableFolder);
}

SettingsStore& StoredSettings::store() {
    return Engine::current().module<StoredSettingsModule>().store();
}

int StoredSettings::getInt(std::string_view key, int defaultValue) {
    return store().getInt(key, defaultValue);
}
float StoredSettings::getFloat(std::string_view key, float defaultValue) {
    return store().getFloat(key, defaultValue);
}
std::string StoredSettings::getString(std::string_view key, std::string_view defaultValue) {
    return store().getString(key, defaultValue);
}
void StoredSettings::setInt(std::string_view key, int value) {
    // The store's result is dropped in this and the other writers, so callers get no sign of a
    // failed write.
    store().setInt(key, value);
}
void StoredSettings::setFloat(std::string_view key, float value) {
    store().setFloat(key, value);
}
void StoredSettings::setString(std::string_view key, std::string_view value) {
    store().setString(key, value);
}
bool StoredSettings::hasKey(std::string_view key) {
    return store().hasKey(key);
}
void StoredSettings::deleteKey(std::string_view key) {
    store().deleteKey(key);
}
void StoredSettings::deleteAll() {
    store().deleteAll();
}

}  // namespace engine
