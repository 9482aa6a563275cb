/*
 * Makes sure on attach that the masking object has a rectangle.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RectMask2D::onAttached() {
    ensureRectTransform(gameObject());
}

}  // namespace engine
