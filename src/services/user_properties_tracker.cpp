/*
 * Turns game events into running totals and user properties. Counters go through Count and times
 * through AddFloat: each reads the stored total, adds to it, sends it with SetProperty and stores
 * it again. SetProperty accepts only keys in keyMap, which awake fills for the registered tracker.
 * Song time gathers in playTimePassed, while total time is measured between marks of curTotalTime.
 */
#include "services/user_properties_tracker.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "sdk/analytics_service/analytics_service.h"
#include "services/registered_instance.h"
#include "utils/development.h"
#include "utils/personal_data.h"

namespace {
// A key used by a method here must also be in this list, or SetProperty refuses it.
constexpr const char* propertyKeys[] = {
    "uid",        "bannerads_click", "bannerads_show", "fullads_click", "fullads_finish",   "fullads_show",
    "videoads_click", "videoads_finish", "videoads_show", "lvl",        "screen",           "session",
    "session_duration", "song_buy",  "song_end",       "song_start",    "total_time",       "play_time"};
}  // namespace

UserPropertiesTracker* UserPropertiesTracker::Instance() {
    return services::registeredOrNone(instance);
}

void UserPropertiesTracker::start() {
    services::keepIfRegistered(instance, *this);
}

void UserPropertiesTracker::awake() {
    // A duplicate leaves with keyMap empty, so it can set no property.
    if (!services::registerOrRemove(instance, *this)) return;
    for (const char* key : propertyKeys) keyMap[key] = key;
}

void UserPropertiesTracker::AddSongStart() {
    Count("song_start");
    curPlayTime = Now();
    // Cleared so that AddSongEnd adds this song's time alone. With 10 stored under "play_time",
    // passes of 1.5 and 2 make it 13.5.
    playTimePassed = 0.0f;
}

void UserPropertiesTracker::AddSongEnd() {
    Count("song_end");
    AddTimeSP(playTimePassed);
}

void UserPropertiesTracker::SetLevel(int level) {
    SetProperty("lvl", engine::toText(level));
}

void UserPropertiesTracker::AddScreen(const std::string& screen) {
    SetProperty("screen", screen);
}

void UserPropertiesTracker::AddSessionDuration(int timeDuration) {
    SetProperty("session_duration", engine::toText(timeDuration));
}

void UserPropertiesTracker::SetUID(const std::string& value) {
    // The service gets the full value; only the log text is masked.
    SetProperty("uid", value, utils::maskPersonal(value));
}

void UserPropertiesTracker::UpdateTotalPlayTime() {
    AddTotalPlayTime(static_cast<float>(TakeTotalTimeSeconds()));
}

void UserPropertiesTracker::Count(const std::string& key) {
    // An absent key counts from 0, so the first call sends "1"; a stored 4 sends "5" and stores 5.
    const int value = engine::StoredSettings::getInt(key, 0) + 1;
    SetProperty(key, engine::toText(value));
    engine::StoredSettings::setInt(key, value);
}

void UserPropertiesTracker::AddFloat(const std::string& key, float value) {
    const float sum = engine::StoredSettings::getFloat(key, 0.0f) + value;
    SetProperty(key, engine::toText(sum));
    engine::StoredSettings::setFloat(key, sum);
}

// The analytics module's switch is not consulted: properties go to the service directly.
bool UserPropertiesTracker::SetProperty(const std::string& key, const std::string& text, const std::string& logged) {
    auto it = keyMap.find(key);
    if (it == keyMap.end()) {
        engine::Log::error(engine::concat(gameObject().name(), " you are not init for this key, and it not be tracked!"));
        return false;
    }
    Development::Log(engine::concat("UserPropertiesTracker [", key, "] : ", logged));
    sdk::AnalyticsServiceModule::on(gameObject().engine()).setUserProperty(it->second, text);
    return true;
}

double UserPropertiesTracker::TakeTotalTimeSeconds() {
    const DateTime now = Now();
    // A default time point means no mark has been set yet, so there is no span to measure.
    if (curTotalTime == DateTime{}) {
        curTotalTime = now;
        return 0.0;
    }
    const double seconds = std::chrono::duration<double>(now - curTotalTime).count();
    curTotalTime = now;
    return seconds;
}

void UserPropertiesTracker::onApplicationPause(bool paused) {
    // A duplicate awaiting removal must not add the same time again.
    if (instance.get() != this) return;
    if (paused) {
        UpdateTotalPlayTime();
    } else {
        // Moves the mark past the pause. A pause 30 seconds after the mark adds 30; after a
        // resume, a quit 10 seconds later adds 10, however long the pause was.
        curTotalTime = Now();
    }
}

void UserPropertiesTracker::onApplicationQuit() {
    if (instance.get() != this) return;
    UpdateTotalPlayTime();
}
