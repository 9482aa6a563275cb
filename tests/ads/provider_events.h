// The 25 events of an ad provider with their names, so tests can listen to all of them at once.
#pragma once

#include "ads/ads_provider.h"

#include <string>
#include <utility>
#include <vector>

namespace adstest {

// The table holds pointers to members, not signals, so it fits any provider: a caller binds an
// entry with provider.*member, to subscribe as EventRecorder does or to raise as
// ScriptedProvider::raise does. The names are plain strings compared exactly, so tests must spell
// them as they stand here, "OnInterstitialRewareded" included.
inline std::vector<std::pair<std::string, AdsProvider::Signal AdsProvider::*>> providerEvents() {
    return {
        {"OnInitialized", &AdsProvider::OnInitialized},
        {"OnInterstitialRequest", &AdsProvider::OnInterstitialRequest},
        {"OnInterstitialRequestFailed", &AdsProvider::OnInterstitialRequestFailed},
        {"OnInterstitialRequestSuccess", &AdsProvider::OnInterstitialRequestSuccess},
        {"OnInterstitialShowSuccess", &AdsProvider::OnInterstitialShowSuccess},
        {"OnInterstitialShowFailed", &AdsProvider::OnInterstitialShowFailed},
        {"OnInterstitialClosed", &AdsProvider::OnInterstitialClosed},
        {"OnInterstitialRewareded", &AdsProvider::OnInterstitialRewareded},
        {"OnInterstitialClicked", &AdsProvider::OnInterstitialClicked},
        {"OnRewardVideoOpened", &AdsProvider::OnRewardVideoOpened},
        {"OnRewardVideoClosed", &AdsProvider::OnRewardVideoClosed},
        {"OnRewardedVideoAvailabilityChanged", &AdsProvider::OnRewardedVideoAvailabilityChanged},
        {"OnRewardedVideoAdStarted", &AdsProvider::OnRewardedVideoAdStarted},
        {"OnRewardedVideoAdEnded", &AdsProvider::OnRewardedVideoAdEnded},
        {"OnRewardedVideoAdRewarded", &AdsProvider::OnRewardedVideoAdRewarded},
        {"OnRewardedVideoAdShowFailed", &AdsProvider::OnRewardedVideoAdShowFailed},
        {"OnRewardedVideoAdClicked", &AdsProvider::OnRewardedVideoAdClicked},
        {"OnBannerOpen", &AdsProvider::OnBannerOpen},
        {"OnBannerWatched", &AdsProvider::OnBannerWatched},
        {"OnBannerAdLoaded", &AdsProvider::OnBannerAdLoaded},
        {"OnBannerAdClicked", &AdsProvider::OnBannerAdClicked},
        {"OnBannerAdLoadFailed", &AdsProvider::OnBannerAdLoadFailed},
        {"OnBannerAdLeftApplication", &AdsProvider::OnBannerAdLeftApplication},
        {"OnBannerAdScreenDismissed", &AdsProvider::OnBannerAdScreenDismissed},
        {"OnBannerAdScreenPresented", &AdsProvider::OnBannerAdScreenPresented},
    };
}

// Records the name of every event the provider raises, in order.
struct EventRecorder {
    std::vector<std::string> names;

    // Each handler keeps this and its own copy of the name, since the table it came from is gone
    // once the loop ends. The recorder must therefore stay at the same address and outlive the
    // provider's last raise. Listening to two providers puts both into one list, with nothing to
    // tell them apart.
    void listen(AdsProvider& provider) {
        for (const auto& [name, member] : providerEvents()) {
            (provider.*member).subscribe([this, name = name] { names.push_back(name); });
        }
    }
    // Hands over what was recorded and leaves the list empty, so the next take(), and any count()
    // after this one, covers just the events raised since.
    std::vector<std::string> take() { return std::exchange(names, {}); }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : names) n += s == name ? 1 : 0;
        return n;
    }
};

}  // namespace adstest
