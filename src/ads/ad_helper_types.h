// What the player earns for a rewarded video, why an ad is shown, and a screen edge; stored and
// compared as 32-bit integers, and sent to analytics in their text forms.
#pragma once

#include <cstdint>

namespace Vekora::Utils {

enum class RewardType : std::int32_t { Ruby = 0, Energy = 1, Continue = 2, MultiplyRewards = 3, Custom = 4 };

enum class ClickShowAdsType : std::int32_t { IntertitialAds = 0, RewardVideoAds = 1, NoRewardCallIntertitial = 2 };

enum class PositionType : std::int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

}  // namespace Vekora::Utils
