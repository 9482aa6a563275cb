// The game identifiers this game is registered with at the video advertisement service: one for
// iOS, one for every other platform. The logo scene, the menu and the level all initialise the
// service through these, so the identifier does not depend on the way into the game.
#pragma once

#include "engine/core/application.h"

inline constexpr const char* kVideoAdGameIdIos = "5318402";
inline constexpr const char* kVideoAdGameIdOther = "5318403";

inline const char* videoAdGameIdFor(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::IPhonePlayer ? kVideoAdGameIdIos : kVideoAdGameIdOther;
}
