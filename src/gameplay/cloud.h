// A flying cloud that takes paint: a ball that lands on it stamps a random splash shape in the
// ball's colour into the cloud's texture. It removes itself when its flight animation ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/texture_2d.h"

class Cloud final : public engine::Behaviour {
public:
    // Pixels of the cloud texture per scene unit, as its sprite is imported.
    static constexpr float kPixelsPerUnit = 100.0f;
    // Paint takes only where both the cloud and the splash shape are at least this opaque.
    static constexpr float kSolidAlpha = 0.2f;

    // Shows the cloud sprite through its SpriteRenderer.
    engine::Ref<engine::GameObject> spriteObject;
    // Set by the scene; used at their own size.
    std::vector<std::shared_ptr<engine::Texture2D>> splashes;
    // One entry per entry of `splashes`; empty for a missing or unreadable shape.
    std::vector<std::vector<engine::Color>> splashes_pixels;
    int width = 0;
    int height = 0;
    // The sprite's own texture, painted in place: clouds made from one template share it.
    std::shared_ptr<engine::Texture2D> mainTexture;
    // The working copy, element row * width + column, row 0 at the bottom.
    std::vector<engine::Color> mainTexturePixels;

    // Takes the sprite's texture and caches its pixels and those of the splash shapes.
    void awake() override;

    // Where a point in the cloud's local space lies on its texture, as fractions (z is 0).
    engine::Vec3 localPositionToZeroOne(const engine::Vec3& localPos) const;
    // Paints a random splash shape tinted by `color` (its alpha unused), centred at the first
    // two components of `collisionLocationZeroOne`, fractions of the texture.
    void addSplash(const engine::Color& color, const engine::Vec3& collisionLocationZeroOne);

    // End of the cloud's animation: the cloud goes away.
    void onAnimationComplete();
    void onAnimationEvent(const std::string& eventName) override;

private:
    bool hasWorkingCopy() const;
};
