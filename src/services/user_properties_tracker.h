// UserPropertiesTracker keeps the ad, session and song counters and the play-time totals in the
// stored settings, and pushes each new value to the analytics service as a user property. The
// first tracker created registers itself as the shared instance; a later one removes itself.
// Main thread.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>

class UserPropertiesTracker final : public engine::Behaviour {
public:
    using DateTime = std::chrono::system_clock::time_point;

    UserPropertiesTracker() = default;

    // The registered tracker; none (after an error line in the engine's log) when there is none.
    static UserPropertiesTracker* Instance();

    void AddInterstitialClickCount() { Count("fullads_click"); }
    void AddInterstitialShowCount() { Count("fullads_show"); }
    void AddInterstitialFinishCount() { Count("fullads_finish"); }
    void AddRewardVideoClickCount() { Count("videoads_click"); }
    void AddRewardVideoShowCount() { Count("videoads_show"); }
    void AddRewardVideoFinishCount() { Count("videoads_finish"); }
    void AddBannerAdsClickCount() { Count("bannerads_click"); }
    void AddBannerAdsShowCount() { Count("bannerads_show"); }
    void AddSessionCount() { Count("session"); }
    void AddSongBuy() { Count("song_buy"); }
    // Counts "song_start" and restarts the song clock.
    void AddSongStart();
    // Counts "song_end" and adds the song's play time to "play_time".
    void AddSongEnd();

    void SetLevel(int level);
    void AddScreen(const std::string& screen);
    void AddSessionDuration(int timeDuration);
    // The user id (the mediation provider passes the advertiser id); masked in the log.
    void SetUID(const std::string& value);
    void AddTotalPlayTime(float value) { AddFloat("total_time", value); }
    void AddTimeSP(float value) { AddFloat("play_time", value); }
    void AddPlayTimePass(float time) { playTimePassed += time; }
    void UpdateTotalTimeSP() { AddTimeSP(playTimePassed); }
    void UpdateTotalPlayTime();

    // The property keys that may be set, each to the property name sent.
    const std::map<std::string, std::string>& KeyMap() const { return keyMap; }
    float PlayTimePassed() const { return playTimePassed; }

    // Where "now" comes from; the system clock unless a test sets another.
    void SetClock(std::function<DateTime()> clock) { clock_ = std::move(clock); }

    void awake() override;
    // The registered one outlives scene changes: later scenes still report to it.
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    void Count(const std::string& key);
    void AddFloat(const std::string& key, float value);
    // Sets the user property `key` to `text`; false (and an error line) for a key not in keyMap.
    bool SetProperty(const std::string& key, const std::string& text, const std::string& logged);
    bool SetProperty(const std::string& key, const std::string& text) { return SetProperty(key, text, text); }
    // Seconds since the last mark of the total-time clock (0 on its first reading); moves the mark.
    double TakeTotalTimeSeconds();
    DateTime Now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }

    std::map<std::string, std::string> keyMap;
    DateTime curTotalTime{};
    DateTime curPlayTime{};
    float playTimePassed = 0.0f;
    std::function<DateTime()> clock_;

    static inline engine::Ref<UserPropertiesTracker> instance{};
};
