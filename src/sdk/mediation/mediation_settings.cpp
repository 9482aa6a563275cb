/*
 * Checks the settings and returns one readable line for each value it objects to, without changing
 * a value or raising an error. Names are compared, case included, with constant tables; times are
 * tested only for being finite. The helpers append to one shared list, so the lines keep the order
 * of the checks.
 */
#include "sdk/mediation/mediation_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace sdk {
namespace {

// The size is deduced from the table, so tables of different lengths share this search. The
// comparison is by content, not by address.
template <std::size_t N>
bool oneOf(const std::string& value, const std::array<std::string_view, N>& known) {
    return std::find(known.begin(), known.end(), value) != known.end();
}

// The written size must match the list: with a larger one the leftover entries would be empty
// views, and an empty event name would pass as known.
constexpr std::array<std::string_view, 6> kInterstitialEvents{"showSucceeded", "showFailed", "opened",
                                                              "clicked", "rewarded", "closed"};
constexpr std::array<std::string_view, 7> kRewardedEvents{"opened",  "started", "ended",     "rewarded",
                                                          "clicked", "closed",  "showFailed"};
constexpr std::array<std::string_view, 9> kStartSteps{"",
                                                      "callbacks",
                                                      "advertiserId",
                                                      "validateIntegration",
                                                      "pluginVersion",
                                                      "userId",
                                                      "interstitialUnit",
                                                      "bannerUnit",
                                                      "rewardedVideoUnit"};
constexpr std::array<std::string_view, 4> kBannerOutcomes{"loaded", "failed", "error", "silent"};

template <std::size_t N>
void checkSteps(const char* where, const std::vector<MediationShowStep>& steps,
                const std::array<std::string_view, N>& known, std::vector<std::string>& out) {
    // The index counts from zero, as in the settings' list: a third interstitial step named
    // "close" is reported as interstitial.steps[2]: unknown event "close" (ignored).
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!oneOf(steps[i].event, known)) {
            out.push_back(std::string(where) + ".steps[" + std::to_string(i) + "]: unknown event \"" +
                          steps[i].event + "\" (ignored)");
        }
    }
}

void checkTime(const char* where, float seconds, std::vector<std::string>& out) {
    // Catches NaN and both infinities. A negative time such as -1 is finite and passes without a
    // line.
    if (!std::isfinite(seconds)) out.push_back(std::string(where) + ": not a finite number of seconds (taken as 0)");
}

}  // namespace

std::vector<std::string> MediationSettings::problems() const {
    std::vector<std::string> out;
    if (!oneOf(start.failAt, kStartSteps)) {
        out.push_back("start.failAt: unknown step \"" + start.failAt + "\" (nothing fails)");
    }
    checkSteps("interstitial", interstitial.steps, kInterstitialEvents, out);
    checkSteps("rewardedVideo", rewardedVideo.steps, kRewardedEvents, out);
    if (!oneOf(banner.outcome, kBannerOutcomes)) {
        out.push_back("banner.outcome: unknown outcome \"" + banner.outcome + "\" (banners load)");
    }
    checkTime("interstitial.loadSeconds", interstitial.loadSeconds, out);
    checkTime("interstitial.durationSeconds", interstitial.durationSeconds, out);
    checkTime("rewardedVideo.durationSeconds", rewardedVideo.durationSeconds, out);
    checkTime("banner.loadSeconds", banner.loadSeconds, out);
    return out;
}

}  // namespace sdk
