/*
 * Scales an interface root to the screen. fitToScreen first stores the factor from
 * computeScaleFactor, then uses it for both the root's scale and its size, so the two cancel out
 * to the full screen.
 */
#include "engine/ui/canvas_root.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasRoot::onAttached() {
    ensureRectTransform(gameObject());
}

RectTransform& CanvasRoot::rectTransform() const {
    return ensureRectTransform(gameObject());
}

float CanvasRoot::computeScaleFactor(int screenWidth, int screenHeight) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    // Keeps zero or negative sizes away from the divisions and logarithms below.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1.0f;
    }
    const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Example: 1440 x 1280 against 720 x 1280 gives logs 1 and 0, so match 0 yields 2, match 1
    // yields 1 and match 0.5 about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasRoot::fitToScreen(int screenWidth, int screenHeight) {
    scaleFactor_ = computeScaleFactor(screenWidth, screenHeight);
    Transform& t = transform();
    t.setPosition({static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) * 0.5f, 0.0f});
    t.setRotation(Quat(1, 0, 0, 0));
    t.setLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
    RectTransform& r = rectTransform();
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setPivot({0.5f, 0.5f});
    // At factor 2 a 1440-pixel width becomes 720 units.
    r.setSizeDelta(
        {static_cast<float>(screenWidth) / scaleFactor_, static_cast<float>(screenHeight) / scaleFactor_});
    r.applyLayout();
}

}  // namespace engine
