// The ad provider over the mediation network: starts the network's SDK with the application key
// and the two switches of the build settings, loads and shows interstitials (reloading a failed
// load up to MAX_INTERSTITIAL_ATTEMPTS times, preloading the next one after every close or show
// failure), shows rewarded videos and banners, and turns every SDK notification into the
// matching provider event. No SDK error crosses the contract: each becomes a failure event or a
// log line. The application key is kept for the SDK only and never written anywhere.
#pragma once

#include "ads/ads_provider.h"
#include "sdk/mediation/mediation_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct InitialSettingData;

class AdsIronSource final : public AdsProvider {
public:
    static constexpr const char* NAME = "IronSource";
    static constexpr std::int32_t MAX_INTERSTITIAL_ATTEMPTS = 3;

    AdsIronSource() = default;
    ~AdsIronSource() override;

    std::string Name() const override { return NAME; }
    engine::Routine Initialize(std::string keyIronsource, UserPropertiesTracker* userPropertiesTracker) override;
    void OnApplicationPaused(bool isPaused) override;
    void OnEnabled() override {}
    void ShowInterstitial() override;
    void ShowRewardVideo() override;
    void ShowbannerAds(const AdsBannerSize& size, AdsBannerPosition position) override;
    void ShowBannerAdsPlacement(const AdsBannerSize& size, AdsBannerPosition position,
                                const std::string& placementName) override;
    void HideBannerAds() override;
    void DestroyBannerAds() override;
    bool IsInterstitialReady() const override { return initialized; }
    bool IsRewardVideoReady() const override { return initialized; }
    bool IsBannerReady() const override;
    bool IsRewardVideoAvailable() const override;

    // The provider's state, for tests and the demo screen.
    bool Initialized() const { return initialized; }
    std::int32_t InterstitialAttempts() const { return nInterstitialAttempts; }
    bool ShowingInterstitial() const { return showingInterstitial; }
    bool RequestingInterstitial() const { return requestingInterstitial; }
    bool BannerUnitStarted() const { return isIniBannerAds; }
    bool InterstitialUnitStarted() const { return isInitInterstitialAds; }
    bool RewardVideoUnitStarted() const { return isInitRewardVideoAds; }

private:
    void StartSdk(const InitialSettingData& settings, UserPropertiesTracker* userPropertiesTracker);
    void StartInterstitialUnit();
    void StartBannerUnit(const InitialSettingData& settings);
    void StartRewardVideoUnit();
    void ShowReadyInterstitial();
    void RequestInterstial(bool thenShow);
    void LoadBanner(const AdsBannerSize& size, AdsBannerPosition position, const std::string& placementName);

    void SubscribeInterstitialEvents();
    void SubscribeBannerEvents();
    void SubscribeRewardVideoEvents();
    template <typename Event, typename Handler>
    void Listen(Event& event, Handler handler);

    void InterstitialReady();
    void InterstitialLoadFailed(const sdk::MediationError& error);
    void InterstitialShowFailed(const sdk::MediationError& error);
    void InterstitialClosed();

    std::string APP_KEY;
    bool initialized = false;
    std::int32_t nInterstitialAttempts = 0;
    bool showingInterstitial = false;
    bool requestingInterstitial = false;
    bool isIniBannerAds = false;
    bool isInitInterstitialAds = false;
    bool isInitRewardVideoAds = false;

    // Subscriptions to the SDK's notifications, dropped with the provider while the SDK lives.
    std::weak_ptr<void> sdkLifetime_;
    std::vector<std::function<void()>> unsubscribers_;
};
