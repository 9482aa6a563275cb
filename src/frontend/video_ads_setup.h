// The menu's and the logo scene's access to the video advertisement service: the start-up that
// initialises it once with the platform's game identifier (the same the level uses).
#pragma once

#include "engine/core/application.h"
#include "frontend/catalog/video_ad_game_ids.h"
#include "sdk/video_ads/video_ad_service.h"

inline constexpr const char* kRewardedVideoPlacement = "rewardedVideo";

inline const char* videoAdGameIdForPlatform() {
    return videoAdGameIdFor(engine::Application::platform());
}

// Initialises the service with the platform's game identifier unless it is initialised already.
inline void ensureVideoAdsInitialized() {
    if (!sdk::VideoAdService::isInitialized()) sdk::VideoAdService::initialize(videoAdGameIdForPlatform());
}
