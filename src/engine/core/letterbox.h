// The play area inside a window of any shape: the largest rectangle of the game's portrait
// aspect, centred, with bars on the sides (a wide window) or above and below (a tall one). The
// engine's screen is this box, so the game's layout, its drawing and its input all see the same
// portrait screen whatever the window does.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Letterbox {
    // In window pixels from the top-left corner of the window.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // A window point (pixels from its top-left corner) as a screen point of the box (pixels
    // from the box's bottom-left corner); points in the bars lie outside 0..width, 0..height.
    Vec2 windowToScreen(Vec2 windowPoint) const {
        return {windowPoint.x - static_cast<float>(x), static_cast<float>(y + height) - windowPoint.y};
    }
    // The other way: a screen point of the box as a window point.
    Vec2 screenToWindow(Vec2 screenPoint) const {
        return {screenPoint.x + static_cast<float>(x), static_cast<float>(y + height) - screenPoint.y};
    }
};

// Width over height of the portrait play area (a 720 x 1280 phone).
inline constexpr float kPortraitAspect = 9.0f / 16.0f;

// The box for a window of `width` x `height` pixels.
Letterbox fitPortrait(int width, int height, float aspect = kPortraitAspect);

}  // namespace engine
