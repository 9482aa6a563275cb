// How a text label lays out and styles its run: the anchor of the text block inside the
// label's rectangle, the font style, and the measuring function that stands in for a font.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };

// Width and height in pixels of `text` set at `fontSize` pixels. Backends install one that
// asks their font; without one, an estimate is used so layout works headless.
using TextMeasure = std::function<Vec2(std::string_view text, float fontSize, FontStyle style)>;

}  // namespace engine
