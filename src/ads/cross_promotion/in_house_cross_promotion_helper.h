// The entry point of the in-house cross promotion: a scene-object singleton that collects the
// advertising identifier and a description of the application and device, activates the plugin
// with them, starts the provider, and completes the callers' promotion requests from the codes the
// plugin reports through LogEvent (a named message to this object).
#pragma once

#include "ads/cross_promotion/in_house_cross_promotion_provider.h"
#include "ads/cross_promotion/ip_manager.h"
#include "ads/cross_promotion/plugin_parameters.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "utils/singleton_mono.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vekora::CrossPromotion {

class InHouseCrossPromotionHelper final : public utils::SingletonMono<InHouseCrossPromotionHelper> {
public:
    using Completion = std::function<void(bool)>;

    // Set in the scene editor (the sample screen fills them from the build's configuration).
    bool isShowLog = true;
    std::string iosSecretKey;
    std::string androidSecretKey;
    bool initialized = false;
    std::string advertisingId;
    std::vector<std::string> adsProviders{"Crosspromotion"};
    std::map<std::string, std::shared_ptr<InHouseCrossPromotionProvider>> adsProvidersMap;
    std::vector<std::shared_ptr<InHouseCrossPromotionProvider>> interstitialProviders;

    engine::Event<> OnIntertitialInitEvent;
    engine::Event<> OnIntertitialEndEvent;
    Completion OnIntertitialClosedEvent;
    engine::Event<> OnRewardVideoInitEvent;
    engine::Event<> OnRewardVideoEndedEvent;
    Completion OnRewardVideoClosedEvent;
    engine::Event<> OnBannerEndedEvent;
    Completion OnBannerClosedEvent;

    // How the local address is found: the host's own, looked up off the main thread, unless a
    // test gives another lookup.
    std::function<std::shared_ptr<IPManager::Lookup>()> addressLookup = [] { return IPManager::LookUpAsync(); };

    void Initialize();
    void ShowIntertitialAds(Completion onComplete);
    void ShowRewardVideoAds(Completion onComplete);
    void ShowRewardBannerAds(Completion onComplete);
    void LogEvent(const std::string& eventData);

    std::string GetSecretKey() const;
    const std::string& GetAdsId() const { return advertisingId; }
    std::shared_ptr<InHouseCrossPromotionProvider> GetAdsProvider(const std::string& name) const;
    bool IsAdsProviderInitialized(const std::string& adsProviderName) const;

    // The parameter string's fields for this device, with the given local address.
    PluginParameters BuildParameters(const std::string& localAddress) const;
    // Hands `eventData` to the helper's LogEvent in a later frame (as the plugin would send it).
    static void ReportLater(const std::string& eventData);

    void start() override;
    void onApplicationPause(bool paused) override;
    bool onMessage(const std::string& method, const std::string& argument) override;

    // Plugin event handlers, one per provider event.
    void OnInitIntertitialAds();
    void OnInterstitialRequest() {}
    void OnInterstitialRequestFailed() {}
    void OnInterstitialRequestSuccess() {}
    void OnInterstitialShowSuccess() {}
    void OnInterstitialClosed();
    void OnInterstitialEnd();
    void OnInterstitialClicked() {}
    void OnInitRewardAds();
    void OnRewardVideoRequest() {}
    void OnRewardVideoShowSuccess() {}
    void OnRewardVideoClosed();
    void OnRewardedVideoAdsRequestSuccess() {}
    void OnRewardedVideoAdEnded();
    void OnRewardedVideoAdRequestFailed() {}
    void OnRewardedVideoAdClicked() {}

private:
    void ActiveCPro();
    void OnAdvertisingId(const std::string& id);
    engine::Routine ActivateWhenAddressKnown(std::shared_ptr<IPManager::Lookup> lookup);
    void Activate(const std::string& localAddress);
    void SubscribeHandlers(InHouseCrossPromotionProvider& provider);
    // The first provider, or none (with a warning) before Initialize has built the list.
    InHouseCrossPromotionProvider* FirstProvider(const char* request);
    static void Complete(Completion& slot, bool success);
};

}  // namespace Vekora::CrossPromotion
