// Palette families: hand-picked colour sets with fixed roles (sky, light, land planes from far to
// near, shadow, water, three accents), so any scene painted with any family stays harmonious.
#pragma once

#include "assetbuilder/paintings/rgb.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace paintings {

struct Palette {
    std::string_view name;
    Rgb skyTop;  // zenith, or the darker side of a background
    Rgb skyLow;  // horizon, or the lighter side of a background
    Rgb glow;    // sun, moon, lamp light
    Rgb cloud;
    Rgb far;     // distant land, back wall
    Rgb mid;     // middle ground
    Rgb near;    // foreground
    Rgb shadow;  // deepest dark, silhouettes
    Rgb water;
    std::array<Rgb, 3> accents;  // flowers, roofs, boats, fruit: the focal colours
    Rgb light;                   // highlights, cream, snow
};

// The palette's most leaf-like colour (among the accents and the land colours), for plants that
// must read as green whatever the family.
Rgb greenestOf(const Palette& palette);

// The family of that name, or nullptr.
const Palette* findPalette(std::string_view name);
std::vector<std::string> paletteNames();

}  // namespace paintings
