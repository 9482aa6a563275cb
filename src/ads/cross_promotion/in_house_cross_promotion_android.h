// The cross-promotion provider over the in-house plugin class of the application's native part,
// reached through the native bridge by its static methods.
#pragma once

#include "ads/cross_promotion/in_house_cross_promotion_provider.h"
#include "sdk/native_bridge/native_bridge.h"

#include <optional>
#include <string>

namespace Vekora::CrossPromotion {

class InHouseCrossPromotionAndroid final : public InHouseCrossPromotionProvider {
public:
    static constexpr const char* NAME = "CrossPromotion";
    static constexpr const char* PackageClassName = "com.vekora.inhouseads2.InHouseAdsPlugin";
    // The plugin's activation method (its name is the plugin's own).
    static constexpr const char* ActivationMethod = "Activate";

    bool initialized = false;
    std::optional<sdk::NativeClass> javaClass;

    std::string Name() override { return NAME; }
    void ActivatePlugin(const PluginParameters& parmas) override;
    engine::Routine Initialize() override;
    void OnApplicationPaused(bool /*isPaused*/) override {}
    void OnEnabled() override {}
    void ShowInterstitial() override;
    void ShowRewardVideo() override;
    void ShowBanner() override;
    bool IsInterstitialReady() override { return initialized; }
    bool IsRewardVideoReady() override { return initialized; }

    // Setters of the plugin that nothing in the game calls.
    void SetCurrentBundleId();
    void SetCurrentAppName();
    void SetCurrentVersion();

    // The provider's own dispatcher of plugin codes; the plugin reaches the helper's instead.
    void LogEvent(const std::string& eventData);
    void OnRewardVideoEndedJni();
    void OnRewardVideoClosedJni();
    void OnIntertitialEndJni();
    void OnIntertitialClosedJni();

private:
    // Calls a show method on a fresh class handle. When the plugin cannot be reached, the helper
    // hears `errorCode` + the bridge's message in a later frame, so the request fails instead of
    // waiting for good; an empty code (banners) reports nothing.
    void callShow(const char* method, const std::string& errorCode);
    void callSetter(const char* method, const std::string& value);
};

}  // namespace Vekora::CrossPromotion
