// A paint ball shown in the ball tank, coloured like one of the painting's dominant colours.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"

class PaintBall final : public engine::Behaviour {
public:
    // Tints the ball's renderer: "_Color" and "_EmissiveColor", the tank material's names.
    void setColor(const engine::Color& color);
};
