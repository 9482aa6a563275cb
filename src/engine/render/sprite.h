// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale, which gives it a
// size and a local quad in scene units for a sprite renderer (or a sprite mask) to draw.
#pragma once

#include <array>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

namespace engine {

class Sprite final {
public:
    // `rect` in texture pixels from the bottom-left, `pivot` as fractions of the rectangle
    // ((0.5, 0.5) is its centre). Absent, with an error logged, for a missing texture, a
    // rectangle outside the texture or of no area, or pixelsPerUnit <= 0.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }
    // The pivot in pixels from the rectangle's bottom-left corner.
    glm::vec2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    // Width and height in scene units.
    glm::vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Local-space corners relative to the pivot: bottom-left, bottom-right, top-right, top-left.
    std::array<glm::vec2, 4> localCorners() const;
    // The rectangle in texture coordinates (0..1), for the quad's UVs.
    Rect uvRect() const;

private:
    Sprite(std::shared_ptr<Texture2D> texture, const Rect& rect, glm::vec2 pivot, float pixelsPerUnit)
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    glm::vec2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
