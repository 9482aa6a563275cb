// The root object of a screen-space interface layer and its scaler: interface sizes are in
// reference units, and the root's local scale is the factor that turns them into screen pixels
// (its position is the screen centre), so world positions below it are screen pixels.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

#include <cstdint>

namespace engine {

class RectTransform;

enum class CanvasScaleMode : std::uint8_t {
    ConstantPixelSize,    // scale = constantScaleFactor
    ScaleWithScreenSize,  // scale from the screen against referenceResolution
};

class CanvasRoot final : public Behaviour {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{720.0f, 1280.0f};
    // 0 matches the screen width to the reference width, 1 the heights; between them the
    // scale is interpolated on a log scale, so 0.5 is the geometric mean of the two.
    float matchWidthOrHeight = 0.0f;
    float constantScaleFactor = 1.0f;
    // Layers draw (and take touches) in this order, lower first; ties keep creation order.
    int sortingOrder = 0;

    float computeScaleFactor(int screenWidth, int screenHeight) const;
    // The factor set by the last fit (1 until then).
    float scaleFactor() const { return scaleFactor_; }
    RectTransform& rectTransform() const;

    // Puts the root at the screen centre with the scale factor and makes its rectangle cover
    // the screen. The layout pass calls it every frame.
    void fitToScreen(int screenWidth, int screenHeight);

protected:
    void onAttached() override;

private:
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
