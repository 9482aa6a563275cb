// Where a banner is docked on the screen.
#pragma once

#include <cstdint>

enum class AdsBannerPosition : std::int32_t { TOP = 1, BOTTOM = 2 };
