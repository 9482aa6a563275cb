// Base of the cross-promotion providers: the events the helper subscribes to and the operations it
// calls. A plain object, owned by the helper's provider map.
#pragma once

#include "ads/cross_promotion/plugin_parameters.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

#include <string>

namespace Vekora::CrossPromotion {

class InHouseCrossPromotionProvider {
public:
    virtual ~InHouseCrossPromotionProvider() = default;

    engine::Event<> OnInitIntertitialAds;
    engine::Event<> OnInterstitialRequest;
    engine::Event<> OnInterstitialRequestFailed;
    engine::Event<> OnInterstitialRequestSuccess;
    engine::Event<> OnInterstitialShowSuccess;
    engine::Event<> OnInterstitialClosed;
    engine::Event<> OnInterstitialEnd;
    engine::Event<> OnInterstitialClicked;
    engine::Event<> OnInitRewardAds;
    engine::Event<> OnRewardVideoRequest;
    engine::Event<> OnRewardVideoShowSuccess;
    engine::Event<> OnRewardVideoClosed;
    engine::Event<> OnRewardedVideoAdsRequestSuccess;
    engine::Event<> OnRewardedVideoAdEnded;
    engine::Event<> OnRewardedVideoAdRequestFailed;
    engine::Event<> OnRewardedVideoAdClicked;

    virtual std::string Name() = 0;
    // Hands the parameter string to the plugin (the fields, so the log can leave the key out).
    virtual void ActivatePlugin(const PluginParameters& parmas) = 0;
    // The start-up routine; the helper runs it on its scene object.
    virtual engine::Routine Initialize() = 0;
    virtual void OnApplicationPaused(bool isPaused) = 0;
    virtual void OnEnabled() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardVideo() = 0;
    virtual void ShowBanner() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardVideoReady() = 0;

protected:
    InHouseCrossPromotionProvider() = default;
};

}  // namespace Vekora::CrossPromotion
