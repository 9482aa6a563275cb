// The menu's and the logo scene's access to the video advertisement service: the game
// identifiers this game is registered with (one for iOS, one for every other platform) and the
// start-up that initialises the service once.
#pragma once

#include "sdk/video_ads/video_ad_service.h"

inline constexpr const char* kVideoAdGameIdIos = "5318402";
inline constexpr const char* kVideoAdGameIdOther = "5318403";
inline constexpr const char* kRewardedVideoPlacement = "rewardedVideo";

// iOS builds define SC_PLATFORM_IOS.
inline const char* videoAdGameIdForPlatform() {
#ifdef SC_PLATFORM_IOS
    return kVideoAdGameIdIos;
#else
    return kVideoAdGameIdOther;
#endif
}

// Initialises the service with the platform's game identifier unless it is initialised already.
inline void ensureVideoAdsInitialized() {
    if (!sdk::VideoAdService::isInitialized()) sdk::VideoAdService::initialize(videoAdGameIdForPlatform());
}
