// Values that pass between the mediation network stand-in and its callers: ad units, errors,
// placements, banner docks and the notifications of each unit.
#pragma once

#include "engine/core/event.h"

#include <stdexcept>
#include <string>

namespace sdk {

enum class MediationAdUnit { Interstitial, RewardedVideo, Banner };

std::string toText(MediationAdUnit unit);

// What a failure notification carries.
struct MediationError {
    int code = 0;
    std::string description;
};

// What a failing call raises.
class MediationCallError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A rewarded-video placement with its reward.
struct MediationPlacement {
    std::string name;
    int rewardAmount = 0;
    std::string rewardName;
};

enum class MediationBannerDock { Top, Bottom };

struct MediationInterstitialEvents {
    engine::Event<> onAdReady;
    engine::Event<MediationError> onAdLoadFailed;
    engine::Event<> onAdShowSucceeded;
    engine::Event<MediationError> onAdShowFailed;
    engine::Event<> onAdClicked;
    engine::Event<> onAdOpened;
    engine::Event<> onAdClosed;
    engine::Event<> onAdRewarded;
};

struct MediationRewardedVideoEvents {
    engine::Event<> onAdOpened;
    engine::Event<> onAdClosed;
    engine::Event<bool> onAvailabilityChanged;
    engine::Event<> onAdStarted;
    engine::Event<> onAdEnded;
    engine::Event<MediationPlacement> onAdRewarded;
    engine::Event<MediationError> onAdShowFailed;
    engine::Event<MediationPlacement> onAdClicked;
};

struct MediationBannerEvents {
    engine::Event<> onAdLoaded;
    engine::Event<MediationError> onAdLoadFailed;
    engine::Event<> onAdClicked;
    engine::Event<> onAdLeftApplication;
    engine::Event<> onAdScreenDismissed;
    engine::Event<> onAdScreenPresented;
};

}  // namespace sdk
