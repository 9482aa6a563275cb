// Turns a recipe into its painting: the style lays out the scene, the painter covers it with
// strokes, the finish adds relief and canvas; then the three sizes the game loads.
#pragma once

#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/recipe.h"

#include "engine/render/png_codec.h"

#include <cstdint>
#include <vector>

namespace paintings {

inline constexpr int kFullSize = 1024;
inline constexpr int kSmallSize = 64;
inline constexpr int kMenuSize = 256;
// Levels per channel of the full painting: 64 keeps 51 paintings near 30 MB.
inline constexpr int kColourLevels = 64;

// The finished painting at `size` pixels square. Shapes and strokes are laid out in units of
// the picture's side, so a smaller size gives nearly the same picture.
Image renderPainting(const Recipe& recipe, int size = kFullSize);

struct PaintingImages {
    engine::png::Image8 full;   // posterized to kColourLevels
    engine::png::Image8 small;  // box-filtered from `full`, exactly (the level samples it)
    engine::png::Image8 menu;   // box-filtered from `full`, then posterized like it
};

// All three sizes; `size` must be a multiple of 256.
PaintingImages makePaintingImages(const Recipe& recipe, int size = kFullSize);

}  // namespace paintings
