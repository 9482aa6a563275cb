/*
 * Gets the graphic's rectangle through ensureRectTransform, on attachment and at each request for
 * it.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::onAttached() {
    ensureRectTransform(gameObject());
}

RectTransform& Graphic::rectTransform() const {
    return ensureRectTransform(gameObject());
}

}  // namespace engine
