// Draws a sprite on its object's plane (x right, y up, facing the camera), tinted by its
// colour; it can be limited to the inside or the outside of the sprite masks.
#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

#include <memory>

namespace engine {

enum class SpriteMaskInteraction : std::uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    Bounds bounds() const override;
    void collectDraws(std::vector<DrawItem>& out) override;
};

// Bit of the stencil that sprite masks write and masked sprites read.
inline constexpr std::uint8_t kSpriteMaskStencilBit = 0x1;

// Marks where its sprite is more opaque than the cutoff; sprites with a mask interaction show
// only inside (or outside) those places. It draws nothing itself.
class SpriteMask final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    float alphaCutoff = 0.2f;

    Bounds bounds() const override;
    void collectDraws(std::vector<DrawItem>& out) override;
};

}  // namespace engine
