// Pieces that several landscape-like styles share: skies with a light source and clouds, ridges
// of land, water that mirrors what stands above it, trees and houses.
#pragma once

#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/palette.h"

#include <cstdint>

namespace paintings {

struct SkySpec {
    float horizon = 0.6f;  // v of the horizon
    float sunU = 0.7f;     // the light source, which also warms the sky around it
    float sunV = 0.3f;
    float glow = 0.5f;        // how far the light spreads
    float clouds = 0.4f;      // 0: clear, 1: overcast
    float cloudScale = 1.0f;  // larger: bigger clouds
    std::uint32_t seed = 1;
};
void paintSky(Image& image, const Palette& palette, const SkySpec& sky);

// A sun or moon: a disc with a halo.
void paintSun(Image& image, float u, float v, float radius, Rgb colour, float halo);

// Height of a ridge line at u (v coordinates, smaller is higher).
float ridgeAt(float u, float base, float amplitude, float frequency, std::uint32_t seed, bool jagged);

struct RidgeSpec {
    float base = 0.6f;
    float amplitude = 0.08f;
    float frequency = 3.0f;
    bool jagged = false;    // mountain peaks instead of rolling hills
    Rgb top;                // colour at the ridge line
    Rgb bottom;             // colour further down
    float depth = 0.3f;     // distance over which top turns into bottom
    float texture = 0.08f;  // mottling of the land
    std::uint32_t seed = 1;
};
void paintRidge(Image& image, const RidgeSpec& ridge);

// Water below `horizon`: the picture above mirrored with ripples, tinted with `water`, and a
// glitter path under (sunU).
void paintWater(Image& image, float horizon, Rgb water, float sunU, Rgb glitter, float calm,
                std::uint32_t seed);

// A rounded deciduous tree standing at (u, v) with a crown of the given radius.
void paintRoundTree(Image& image, float u, float v, float crown, Rgb foliage, Rgb light, Rgb trunk,
                    std::uint32_t seed);
// A conifer: stacked tiers narrowing upwards.
void paintPine(Image& image, float u, float v, float height, Rgb colour, Rgb light, std::uint32_t seed);
// A slim cypress flame.
void paintCypress(Image& image, float u, float v, float height, Rgb colour, Rgb light, std::uint32_t seed);
// A small house with a pitched roof, its front lit from the left.
void paintHouse(Image& image, float u, float v, float width, float height, Rgb wall, Rgb roof, Rgb window);

// A palm leaning by `lean` (unit coordinates at the top), with a crown of drooping fronds.
void paintPalm(Image& image, float u, float v, float height, float lean, Rgb trunk, Rgb frond,
               std::uint32_t seed);
// A boat seen side on, floating at (u, v): hull, cabin or sail, mast.
void paintBoat(Image& image, float u, float v, float length, Rgb hull, Rgb sail, Rgb mast, bool sailing);
// A shaded ball lit from the upper left, with a highlight: fruit, flower hearts, lamps.
void paintSphere(Image& image, float u, float v, float radius, Rgb colour, Rgb light, Rgb shade);
// Stars: small bright dots with halos, scattered above `horizon`.
void paintStars(Image& image, float horizon, int count, Rgb colour, Rgb tint, std::uint32_t seed);

}  // namespace paintings
