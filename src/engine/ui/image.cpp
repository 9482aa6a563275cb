/*
 * Turns an image component into one quad entry of the draw list. The entry starts as a flat
 * rectangle over the whole screen area; a sprite adds its texture and uv part, and may shrink the
 * rectangle to its own proportions.
 */
#include "engine/ui/image.h"

#include "engine/core/game_object.h"

namespace engine {
namespace {

// The largest rectangle of the sprite's proportions that fits in `area`, centred.
Rect fitAspect(const Rect& area, const Rect& spriteRect) {
    // Handing back the area unchanged keeps the divisions below away from zero.
    if (spriteRect.width <= 0 || spriteRect.height <= 0 || area.width <= 0 || area.height <= 0) return area;
    const float spriteAspect = spriteRect.width / spriteRect.height;
    const float areaAspect = area.width / area.height;
    // A 200 x 100 sprite in a 100 x 100 area has aspect 2 against 1: full width, h = 50, y moved
    // by 25.
    if (spriteAspect > areaAspect) {
        const float h = area.width / spriteAspect;
        return {area.x, area.y + (area.height - h) * 0.5f, area.width, h};
    }
    const float w = area.height * spriteAspect;
    return {area.x + (area.width - w) * 0.5f, area.y, w, area.height};
}

}  // namespace

void Image::collectDraws(std::vector<UiDrawItem>& out, const Rect& screenRect,
                         const std::optional<Rect>& clip) const {
    UiDrawItem item;
    item.kind = UiDrawKind::Quad;
    item.color = drawColor();
    item.clip = clip;
    item.objectId = gameObject().instanceId();
    item.rect = screenRect;
    if (sprite) {
        item.texture = sprite->texture();
        item.uv = sprite->uvRect();
        if (preserveAspect) item.rect = fitAspect(screenRect, sprite->rect());
    }
    out.push_back(std::move(item));
}

}  // namespace engine
