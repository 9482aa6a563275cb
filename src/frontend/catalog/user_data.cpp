/*
 * Decides whether an advertisement may be shown by comparing the current time with the one
 * remembered last. Both methods that set that time read it through now(), so a replaced clock
 * governs them alike.
 */
#include "frontend/catalog/user_data.h"

#include "engine/core/log.h"

#include <utility>

namespace {
constexpr double kAdSpacingSeconds = 30.0;
}  // namespace

UserData::TimePoint UserData::now() {
    return clock ? clock() : Clock::now();
}

void UserData::setAdPlayed() {
    lastAdPlayed = now();
}

bool UserData::shouldPlayAd() {
    const TimePoint current = now();
    // Subtracting the "never" value would overflow the clock's count, so it is answered first.
    const bool spaced = lastAdPlayed == TimePoint::min() ||
                        std::chrono::duration<double>(current - lastAdPlayed).count() >= kAdSpacingSeconds;
    // Only a granted check moves the remembered time, so refusals don't extend the wait: after a
    // grant at 0 s, a check at 29 s fails and one at 30 s passes.
    if (spaced) {
        lastAdPlayed = current;
        return true;
    }
    engine::Log::info("Not showing Advertisement, another ad has been shown in the last 30 seconds.");
    return false;
}

void UserData::setClock(std::function<TimePoint()> source) {
    clock = std::move(source);
}

void UserData::resetForTests() {
    lastAdPlayed = TimePoint::min();
    clock = nullptr;
}
