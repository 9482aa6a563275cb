// The contract of an ad provider: one advertisement network wrapped so that the orchestrator
// (AdHelper) can use any of them alike. Requests go in through the 14 operations; the network's
// answers come out as the 25 events, raised on the main thread, possibly inside the operation
// that caused them. Implementations report failures through events and never throw.
#pragma once

#include "ads/ads_banner_position.h"
#include "ads/ads_banner_size.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

#include <string>

class UserPropertiesTracker;

class AdsProvider {
public:
    using Signal = engine::Event<>;

    virtual ~AdsProvider() = default;
    AdsProvider(const AdsProvider&) = delete;
    AdsProvider& operator=(const AdsProvider&) = delete;

    // 1. The start-up routine has finished its first step, successfully or not.
    Signal OnInitialized;
    Signal OnInterstitialRequest;
    Signal OnInterstitialRequestFailed;
    Signal OnInterstitialRequestSuccess;
    Signal OnInterstitialShowSuccess;
    Signal OnInterstitialShowFailed;
    Signal OnInterstitialClosed;
    Signal OnInterstitialRewareded;
    Signal OnInterstitialClicked;
    // 10.
    Signal OnRewardVideoOpened;
    Signal OnRewardVideoClosed;
    Signal OnRewardedVideoAvailabilityChanged;
    Signal OnRewardedVideoAdStarted;
    Signal OnRewardedVideoAdEnded;
    Signal OnRewardedVideoAdRewarded;
    Signal OnRewardedVideoAdShowFailed;
    Signal OnRewardedVideoAdClicked;
    // 18.
    Signal OnBannerOpen;
    Signal OnBannerWatched;
    Signal OnBannerAdLoaded;
    Signal OnBannerAdClicked;
    Signal OnBannerAdLoadFailed;
    Signal OnBannerAdLeftApplication;
    Signal OnBannerAdScreenDismissed;
    Signal OnBannerAdScreenPresented;

    // The registration name, used in log lines.
    virtual std::string Name() const = 0;
    // Starts the provider; the orchestrator runs the routine on its own scene object. The
    // routine raises OnInitialized exactly once, when the provider knows whether it is usable.
    virtual engine::Routine Initialize(std::string keyIronsource, UserPropertiesTracker* userPropertiesTracker) = 0;
    virtual void OnApplicationPaused(bool isPaused) = 0;
    // Called at the end of a successful start.
    virtual void OnEnabled() = 0;
    // Shows an interstitial now, or loads one and shows it once loaded.
    virtual void ShowInterstitial() = 0;
    // Shows a rewarded video; raises OnRewardedVideoAdShowFailed when none can be shown.
    virtual void ShowRewardVideo() = 0;
    virtual void ShowbannerAds(const AdsBannerSize& size, AdsBannerPosition position) = 0;
    virtual void ShowBannerAdsPlacement(const AdsBannerSize& size, AdsBannerPosition position,
                                        const std::string& placementName) = 0;
    virtual void HideBannerAds() = 0;
    virtual void DestroyBannerAds() = 0;
    // Whether the provider serves interstitials (membership of the orchestrator's list).
    virtual bool IsInterstitialReady() const = 0;
    // Whether the provider serves rewarded videos (membership of the orchestrator's list).
    virtual bool IsRewardVideoReady() const = 0;
    virtual bool IsBannerReady() const = 0;
    // Whether a rewarded video is loaded and can be shown right now.
    virtual bool IsRewardVideoAvailable() const = 0;

protected:
    AdsProvider() = default;
};
