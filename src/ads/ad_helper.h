// The single entry point for interstitials, rewarded videos and banners: owns the ad providers
// (in order of preference), asks the first suitable one, falls back to the next on failure, runs
// the time-outs and retries, turns a failed rewarded video into an interstitial, and logs an
// analytics event with a user-property counter at every step.
//
// Each request's caller hears exactly one outcome, once: the success callback or the failure
// callback, never both, and a later, unrelated close never runs an earlier request's callback.
// A request that cannot be served (no provider, everything failed, nobody answered in time)
// reports its failure. Main thread; waits count the scaled game clock.
#pragma once

#include "ads/ad_helper_types.h"
#include "ads/ads_banner_position.h"
#include "ads/ads_provider.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/parameter_map.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UserPropertiesTracker;

namespace Vekora::Utils {

class AdHelper final : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    using ProviderFactory = std::function<std::unique_ptr<AdsProvider>(const std::string& name)>;

    static constexpr std::int32_t NumberRetryIntertitial = 3;
    static constexpr float kRewardTimeOutSeconds = 3.0f;
    static constexpr float kInterstitialRetrySeconds = 3.0f;
    static constexpr float kRewardLoadingWaitSeconds = 10.0f;

    AdHelper();
    ~AdHelper() override;

    // The registered orchestrator, or none (after an error line in the engine's log).
    static AdHelper* Instance();

    // Scene-editor values.
    std::vector<std::string> adsProviders{"IronSource"};
    // Makes the provider of a name; "IronSource" makes the mediation provider, other names none.
    ProviderFactory createProvider;

    // The current request's callbacks; each new request replaces them.
    Callback onRewardVideoFailed;
    Callback onRewardVideoWatched;
    Callback onIntertitialFailed;
    Callback onIntertitialWatched;
    Callback onBannerFailed;
    Callback onBannerWatched;

    void Initialize(const std::string& keyIronsource, UserPropertiesTracker* userPropertiesTracker);

    void ShowRewardVideo(RewardType type, Callback onWatched, Callback onFailed);
    void ShowInterstitial(Callback successCallback, Callback failCallback,
                          ClickShowAdsType clickShowAdsType = ClickShowAdsType::IntertitialAds);
    void ShowBannerAds(RewardType type, AdsBannerPosition position, Callback onWatched, Callback onFailed);
    void ShowBannerAdsPlacement(RewardType type, AdsBannerPosition position, const std::string& placement,
                                Callback onWatched, Callback onFailed);
    void HideBannerAds();
    void DestroyBannerAds() {}
    void TestInterstitial();

    bool RewardVideoAvailable() const;
    bool LoadingRewardVideo() const { return openingRewardVideo; }
    int RewardVideoProviderCount() const { return static_cast<int>(rewardVideoProviders.size()); }
    int InterstitialProviderCount() const { return static_cast<int>(interstitialProviders.size()); }
    AdsProvider* GetAdsProvider(const std::string& name) const;
    bool IsAdsProviderInitialized(const std::string& adsProviderName) const;
    bool IsBannerReady() const { return true; }
    bool isAdsEnabled() const { return adsEnabled; }
    void setAdsEnabled(bool enabled) { adsEnabled = enabled; }
    void SetNoAds(bool isNoAds) { adsEnabled = !isNoAds; }
    static bool CanShowInterstitial() { return true; }
    bool IsAbleToShowInterstitial() const { return true; }
    bool IsInGamePlayScene() const { return false; }
    void SkipNextInterstitialTrigger() { skipNextInterstitial = true; }
    bool Initialized() const { return initialized; }
    bool SkipNextInterstitial() const { return skipNextInterstitial; }
    float InterstitialShownTime() const { return interstitialShownTime; }
    // Whether an interstitial request is waiting for its outcome.
    bool InterstitialRequestOpen() const { return interstitialRequestOpen_; }

    // One analytics event each, with its counter.
    void EventFullAds_Enter();
    void EventFullAds_Click();
    void EventFullAds_Request();
    void EventFullAds_Request_Finish();
    void EventFullAds_Request_Fail(const std::string& error);
    void EventFullAds_User_All_Show();
    void EventFullAds_Show(ClickShowAdsType type);
    void EventFullAds_Finish(ClickShowAdsType type);
    void EventFullAds_Fail_Load();
    void EventVideoAds_Enter();
    void EventVideoAds_Click(RewardType type);
    void EventVideoAds_Show(RewardType type, ClickShowAdsType clickType);
    void EventVideoAds_End();
    void EventVideoAds_Finish(RewardType type, ClickShowAdsType clickType);
    void EventVideoAds_Fail_Load();
    void EventBannerAds_Show();
    void EventBannerAds_Click();
    static std::string ConvertTypeReward(RewardType rewardType);
    static std::string ConvertTypeClick(ClickShowAdsType clickShowAdsType);

    void awake() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    void Subscribe(AdsProvider& provider);
    void OnAdsProviderInitialized();

    // Rewarded videos.
    void ShowVideoRewardAdsProgress();
    void RestartRewardTimeOut();
    engine::Routine TimeOutVideoReward(std::int32_t countIndex);
    void CheckShowIntertitial();
    engine::Routine TimeLoadingRewardAds();
    void HandRewardRequestToInterstitial();
    void FailRewardRequest();
    void OnRewardVideoOpened();
    void OnRewardedVideoAdStarted();
    void OnRewardedVideoAdEnded();
    void OnRewardVideoWatched();
    void OnRewardVideoClosed();
    void OnRewardedVideoAdShowFailed();
    void OnRewardVideoClicked();

    // Interstitials.
    engine::Routine TimeOutIntertitial();
    void StopInterstitialTimeOut();
    void AskFirstInterstitialProvider();
    void FinishInterstitialRequest(bool watched);
    void OnInterstitialRequest();
    void OnInterstitialFailed();
    void OnInterstitialRequestSuccess();
    void OnInterstitialShowSuccess();
    void OnInterstitialShowFailed();
    void OnInterstitialClosed();
    void OnInterstitialRewareded();

    // Banners.
    void OnBannerAdLoaded();
    void OnBannerAdClicked();
    void OnBannerWatched();
    void OnBannerAdLoadFailed();

    void Send(const std::string& name, const engine::ParameterMap* parameters = nullptr);
    void SendClickType(const std::string& name, ClickShowAdsType type);
    // "reward" and "ClickType" in the map kept for these events.
    void SendWithOwnMap(const std::string& name, RewardType type, ClickShowAdsType clickType);
    // Calls the provider, keeping anything it raises from crossing into the orchestrator.
    void Guard(AdsProvider& provider, const char* operation, const std::function<void()>& call) const;
    bool AskGuarded(const AdsProvider& provider, const char* operation, const std::function<bool()>& ask) const;
    static std::string NameAt(const std::vector<AdsProvider*>& list, std::int32_t index);

    bool adsEnabled = false;
    std::map<std::string, std::unique_ptr<AdsProvider>> adsProvidersMap;
    std::vector<AdsProvider*> providerOrder_;  // the map's providers in creation order
    std::int32_t nInitializedAdsProviders = 0;
    std::vector<AdsProvider*> interstitialProviders;
    std::int32_t iInterstitalProvider = 0;
    float interstitialShownTime = 0.0f;
    std::vector<AdsProvider*> rewardVideoProviders;
    std::int32_t iRewardVideoProvider = 0;
    RewardType typeReward = RewardType::Ruby;
    bool openingRewardVideo = false;
    std::int32_t indexTimeout = 0;
    ClickShowAdsType clickShowAdsType = ClickShowAdsType::RewardVideoAds;
    bool IsOpeningIntertitial = false;
    bool skipNextInterstitial = false;
    engine::RoutineHandle TimeOutIntertitialRoutine;
    engine::RoutineHandle TimeOutRewardAdsRoutine;
    engine::RoutineHandle loadingRewardAdsRoutine_;
    bool initialized = false;
    std::int32_t indexIntertitialAdsRetry = 0;
    bool interstitialRequestOpen_ = false;
    bool rewardRetried_ = false;  // the loading wait has tried the rewarded video once more
    engine::ParameterMap allParamsDics;

    static inline engine::Ref<AdHelper> instance{};
};

}  // namespace Vekora::Utils
