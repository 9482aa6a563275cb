// The mediation network's SDK as the mediation provider calls it: class-wide calls on the current
// engine's MediationModule. Every call raises MediationCallError when the SDK is not there (no
// module on the running engine) or when the call fails.
#pragma once

#include "sdk/mediation/mediation_module.h"

#include <string>
#include <vector>

namespace sdk {

class MediationSdk final {
public:
    // The running SDK; raises MediationCallError when there is none.
    static MediationModule& module();

    static void setClientSideCallbacks(bool enabled) { module().setClientSideCallbacks(enabled); }
    static std::string advertiserId() { return module().advertiserId(); }
    static void validateIntegration() { module().validateIntegration(); }
    static std::string pluginVersion() { return module().pluginVersion(); }
    static void setUserId(const std::string& userId) { module().setUserId(userId); }
    static void init(const std::string& appKey, const std::vector<MediationAdUnit>& units) {
        module().init(appKey, units);
    }
    static bool isInterstitialReady() { return module().isInterstitialReady(); }
    static void loadInterstitial() { module().loadInterstitial(); }
    static void showInterstitial() { module().showInterstitial(); }
    static bool isRewardedVideoAvailable() { return module().isRewardedVideoAvailable(); }
    static void showRewardedVideo() { module().showRewardedVideo(); }
    static void loadBanner(int width, int height, MediationBannerDock dock, const std::string& placement = {}) {
        module().loadBanner(width, height, dock, placement);
    }
    static void hideBanner() { module().hideBanner(); }
    static void destroyBanner() { module().destroyBanner(); }
    static void onApplicationPause(bool paused) { module().onApplicationPause(paused); }
};

}  // namespace sdk
