// Spaces interstitial video advertisements at least 30 seconds apart, on the local clock. The
// time of the last one lives in memory for one run; the clock can be replaced for tests.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

class UserData final {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;

    UserData() = delete;

    // Remembers now as the time of the last advertisement.
    static void setAdPlayed();
    // True, and remembers now, when 30 seconds or more have passed since the last one (always
    // for the first check of a run); otherwise false with a line in the log.
    static bool shouldPlayAd();

    // Replaces the clock (an empty function restores the system clock).
    static void setClock(std::function<TimePoint()> source);
    // Forgets the last advertisement and restores the system clock.
    static void resetForTests();

private:
    static TimePoint now();

    // The smallest time point stands for "never", so the first check of a run passes.
    static inline TimePoint lastAdPlayed = TimePoint::min();
    static inline std::function<TimePoint()> clock{};
};
