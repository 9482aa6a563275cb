// The cross promotion's sample screen: starts the helper, shows a loading screen with a five
// second countdown, keeps a ruby count under the stored-settings key "RUBY", and offers three
// buttons that request a rewarded promotion (10 rubies on success), an interstitial and a banner.
#pragma once

#include "ads/cross_promotion/cross_promotion_settings.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

#include <optional>
#include <string>

class CProSample final : public engine::Behaviour {
public:
    static constexpr const char* kRubyKey = "RUBY";
    static constexpr int kRubiesPerReward = 10;
    static constexpr int kLoadingSeconds = 5;

    // Set in the scene editor.
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> rubyText;
    int rubyCount = 0;
    // The build's cross-promotion configuration, handed to the helper before it starts.
    Vekora::CrossPromotion::CrossPromotionSettings crossPromotion;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    // The three buttons.
    void ShowRewardVideo();
    void ShowInterstitial();
    void ShowBanner();

private:
    engine::Routine Loading();
    void ShowRuby();

    std::optional<engine::SubscriptionId> interstitialInit_;
    std::optional<engine::SubscriptionId> rewardVideoInit_;
};
