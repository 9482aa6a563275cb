// The coverage mask's starting state: opaque where the painting shows from the start (a thin
// frame with a deckled inner edge, like the untouched margin of a stretched canvas) and
// transparent where paint has to go.
#pragma once

#include "assetbuilder/shapes/shape_recipes.h"
#include "engine/render/png_codec.h"

namespace assets::shapes {

// White, alpha 0 or 1 only: the mask's 0.2 threshold reads it without doubt.
engine::png::Image8 initialMaskImage(const InitialMaskRecipe& recipe);

}  // namespace assets::shapes
