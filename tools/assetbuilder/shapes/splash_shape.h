// Paint splats: a solid irregular blob with tongues of paint ending in bulbs, loose drops and
// short trails. White images whose alpha is the paint coverage, with edges just soft enough to
// resample cleanly and solid enough that the 0.2 coverage threshold gives a clean outline.
#pragma once

#include "assetbuilder/drawing/canvas.h"
#include "assetbuilder/shapes/shape_recipes.h"

namespace assets::shapes {

// The splat's outline in a box of `box` units, centred, kept `margin` units (of a 256-unit box)
// clear of each side; all contours turn the same way, so a non-zero fill is their union.
draw::Path splashOutline(const SplashRecipe& recipe, double box = 256, double margin = 6);

// Coverage of a `set.size` square image.
draw::Coverage splashCoverage(const SplashRecipe& recipe, const SplashSet& set);

// White everywhere, alpha = coverage: transparent pixels are white too, so the shape resamples
// and tints without a dark rim.
engine::png::Image8 splashImage(const SplashRecipe& recipe, const SplashSet& set);
engine::png::Image8 whiteWithAlpha(const draw::Coverage& coverage);

}  // namespace assets::shapes
