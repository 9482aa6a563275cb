#include "ads/cross_promotion/in_house_cross_promotion_android.h"

#include "ads/cross_promotion/in_house_cross_promotion_helper.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Vekora::CrossPromotion {

using engine::Log;

void InHouseCrossPromotionAndroid::ActivatePlugin(const PluginParameters& parmas) {
    Log::info("[CrossPromotion: ] ActivatePlugin " + parmas.loggedText());
    try {
        javaClass.emplace(PackageClassName);
        javaClass->callStaticInt(ActivationMethod, parmas.text());
    } catch (const sdk::NativeBridgeError& e) {
        Log::error(std::string("[CrossPromotion: ] ActivatePlugin failed: ") + e.what());
    }
}

engine::Routine InHouseCrossPromotionAndroid::Initialize() {
    Log::info("[CrossPromotion: ] Init 0 ");
    initialized = false;
    try {
        Log::info("[CrossPromotion: ] Init ");
        javaClass.emplace(PackageClassName);
        auto& helper = InHouseCrossPromotionHelper::Instance();
        javaClass->callStatic("SetAdsId", helper.GetAdsId());
        javaClass->callStatic("InitialAds", helper.GetSecretKey());
    } catch (const std::exception& e) {
        // A plugin that cannot start still leaves the provider counted as started.
        Log::info(std::string("[CrossPromotion: ] Init failed: ") + e.what());
    }
    OnEnabled();
    initialized = true;
    co_await engine::WaitForSeconds{1.0f};
}

void InHouseCrossPromotionAndroid::callShow(const char* method, const std::string& errorCode) {
    try {
        javaClass.emplace(PackageClassName);
        javaClass->callStatic(method);
    } catch (const sdk::NativeBridgeError& e) {
        Log::error(engine::concat("[CrossPromotion: ] ", method, " failed: ", e.what()));
        if (!errorCode.empty()) InHouseCrossPromotionHelper::ReportLater(errorCode + ": " + e.what());
    }
}

void InHouseCrossPromotionAndroid::ShowInterstitial() {
    Log::info("[CrossPromotion: ] show intertitial ads ");
    callShow("ShowIntertitialAds", "fullads_error");
}

void InHouseCrossPromotionAndroid::ShowRewardVideo() {
    Log::info("[CrossPromotion: ] show reward video ads ");
    callShow("ShowRewardAds", "videoads_error");
}

void InHouseCrossPromotionAndroid::ShowBanner() {
    Log::info("[CrossPromotion: ] show banner ads ");
    callShow("ShowBannerAds", "");
}

void InHouseCrossPromotionAndroid::callSetter(const char* method, const std::string& value) {
    try {
        javaClass.emplace(PackageClassName);
        javaClass->callStatic(method, value);
    } catch (const sdk::NativeBridgeError& e) {
        Log::error(engine::concat("[CrossPromotion: ] ", method, " failed: ", e.what()));
    }
}

void InHouseCrossPromotionAndroid::SetCurrentBundleId() {
    callSetter("SetCurrentBundleId", engine::Application::identifier() + ";");
}

void InHouseCrossPromotionAndroid::SetCurrentAppName() {
    callSetter("SetCurrentAppName", engine::Application::productName());
}

void InHouseCrossPromotionAndroid::SetCurrentVersion() {
    callSetter("SetCurrentVersion", engine::Application::version());
}

void InHouseCrossPromotionAndroid::LogEvent(const std::string& eventData) {
    Log::info("[CrossPromotion: ] callback from Android " + eventData);
    if (eventData == "videoads_end") OnRewardVideoEndedJni();
    if (eventData == "videoads_close") OnRewardVideoClosedJni();
    if (eventData == "fullads_end") OnIntertitialEndJni();
    if (eventData == "fullads_close") OnIntertitialClosedJni();
}

void InHouseCrossPromotionAndroid::OnRewardVideoEndedJni() {
    Log::info("[CrossPromotion: ] OnRewardVideoEndedJni");
    OnRewardedVideoAdEnded.raise();
}

void InHouseCrossPromotionAndroid::OnRewardVideoClosedJni() {
    Log::info("[CrossPromotion: ] OnRewardVideoClosedJni");
    OnRewardVideoClosed.raise();
}

void InHouseCrossPromotionAndroid::OnIntertitialEndJni() {
    Log::info("[CrossPromotion: ] OnIntertitialEndJni");
    OnInterstitialEnd.raise();
}

void InHouseCrossPromotionAndroid::OnIntertitialClosedJni() {
    Log::info("[CrossPromotion: ] OnIntertitialClosedJni");
    OnInterstitialClosed.raise();
}

}  // namespace Vekora::CrossPromotion
