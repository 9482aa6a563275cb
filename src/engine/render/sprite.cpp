/*
 * Checks the inputs of a sprite once, in create(), so that the geometry methods can divide by the
 * scale and the texture size without testing them again.
 */
#include "engine/render/sprite.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, const Rect& rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::error("Sprite.create: no texture");
        return nullptr;
    }
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    // Written so that NaN fails every test.
    const bool inside = rect.x >= 0.0f && rect.y >= 0.0f && rect.width > 0.0f && rect.height > 0.0f &&
                        rect.xMax() <= w && rect.yMax() <= h;
    if (!inside) {
        Log::error(concat("Sprite.create: rectangle (", rect.x, ", ", rect.y, ", ", rect.width, ", ",
                          rect.height, ") is not inside the ", texture->width(), "x", texture->height(),
                          " texture"));
        return nullptr;
    }
    // The negated comparison also rejects NaN. Infinity needs its own test, as it would shrink the
    // sprite to size 0.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        Log::error(concat("Sprite.create: pixels per unit must be positive, got ", pixelsPerUnit));
        return nullptr;
    }
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
        Log::error("Sprite.create: the pivot must be finite");
        return nullptr;
    }
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit));
}

std::array<glm::vec2, 4> Sprite::localCorners() const {
    // The pivot becomes the local origin: a 200 x 100 rectangle at 100 pixels per unit with pivot
    // (0.5, 0) spans (-1, 0) to (1, 1).
    const glm::vec2 s = size();
    const glm::vec2 lo = -pivot_ * s;
    const glm::vec2 hi = lo + s;
    return {glm::vec2{lo.x, lo.y}, glm::vec2{hi.x, lo.y}, glm::vec2{hi.x, hi.y}, glm::vec2{lo.x, hi.y}};
}

Rect Sprite::uvRect() const {
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // The last two values are extents, not the far corner: {32, 0, 64, 64} in a 128 x 128 texture
    // gives {0.25, 0, 0.5, 0.5}.
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
