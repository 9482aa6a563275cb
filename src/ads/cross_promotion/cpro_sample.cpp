#include "ads/cross_promotion/cpro_sample.h"

#include "ads/cross_promotion/in_house_cross_promotion_helper.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"

using Vekora::CrossPromotion::InHouseCrossPromotionHelper;

void CProSample::start() {
    auto& helper = InHouseCrossPromotionHelper::Instance();
    helper.isShowLog = crossPromotion.isShowLog;
    helper.iosSecretKey = crossPromotion.iosSecretKey;
    helper.androidSecretKey = crossPromotion.androidSecretKey;
    helper.Initialize();
    startRoutine(Loading());
}

engine::Routine CProSample::Loading() {
    rubyCount = engine::StoredSettings::getInt(kRubyKey, 0);
    ShowRuby();
    if (engine::GameObject* screen = loadingScreen.get()) screen->setActive(true);
    if (engine::Text* t = loadingText.get()) t->text = "Loading";
    for (int countdown = kLoadingSeconds; countdown > 0; --countdown) {
        co_await engine::WaitForSeconds{1.0f};
        if (engine::Text* t = loadingText.get()) t->text += ".";
    }
    if (engine::GameObject* screen = loadingScreen.get()) screen->setActive(false);
}

void CProSample::ShowRuby() {
    if (engine::Text* t = rubyText.get()) t->text = "Ruby:" + std::to_string(rubyCount);
}

void CProSample::onEnable() {
    auto& helper = InHouseCrossPromotionHelper::Instance();
    interstitialInit_ = helper.OnIntertitialInitEvent.subscribe([] { engine::Log::info("On Intertitial Init"); });
    rewardVideoInit_ = helper.OnRewardVideoInitEvent.subscribe([] { engine::Log::info("On RewardVideo Init"); });
}

void CProSample::onDisable() {
    if (!InHouseCrossPromotionHelper::IsInstanceValid()) return;
    auto& helper = InHouseCrossPromotionHelper::Instance();
    if (interstitialInit_) helper.OnIntertitialInitEvent.unsubscribe(*interstitialInit_);
    if (rewardVideoInit_) helper.OnRewardVideoInitEvent.unsubscribe(*rewardVideoInit_);
    interstitialInit_.reset();
    rewardVideoInit_.reset();
}

void CProSample::ShowRewardVideo() {
    const engine::Ref<CProSample> self(this);
    InHouseCrossPromotionHelper::Instance().ShowRewardVideoAds([self](bool success) {
        if (!success) return;
        // The helper outlives the screen: a reward that arrives after it has gone is still kept.
        CProSample* sample = self.get();
        const int count = (sample ? sample->rubyCount : engine::StoredSettings::getInt(kRubyKey, 0)) + kRubiesPerReward;
        engine::StoredSettings::setInt(kRubyKey, count);
        if (!sample) return;
        sample->rubyCount = count;
        sample->ShowRuby();
    });
}

void CProSample::ShowInterstitial() {
    InHouseCrossPromotionHelper::Instance().ShowIntertitialAds([](bool) {});
}

void CProSample::ShowBanner() {
    InHouseCrossPromotionHelper::Instance().ShowRewardBannerAds([](bool) {});
}
