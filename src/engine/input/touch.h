// One finger on the screen as a frame sees it: position in pixels from the bottom-left corner,
// movement since the previous frame, its phase and how many quick taps led up to it.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace engine {

// Began only in the frame the finger came down; Ended or Canceled only in the frame it left.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f, 0.0f};
    Vec2 deltaPosition{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace engine
