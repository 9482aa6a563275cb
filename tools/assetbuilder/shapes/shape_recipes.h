// The parameters of the game scene's shapes, read from content/shapes/shapes.json: the paint
// splats stamped into the coverage mask and onto clouds, and the mask that is revealed from the
// start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets::shapes {

struct SplashRecipe {
    std::string name;  // output file stem, "splash_0"
    std::uint64_t seed = 1;
    double bodyRadius = 76;   // of the central blob, in units of a 256-unit box
    double stretch = 1.0;     // the blob's length over its width
    double roughness = 0.08;  // how far the blob's rim strays from a circle, as a share of its radius
    int fingers = 7;          // tongues of paint thrown outwards, each ending in a round bulb
    int droplets = 8;         // loose drops around the blob
    int streaks = 3;          // thin short trails ending in a drop
};

struct SplashSet {
    int size = 256;             // pixels of each square image
    double margin = 6;          // units kept empty at every side, so stamps never cut a shape
    double edgeSoftness = 0.8;  // standard deviation, in pixels, of the edge's blur
    std::vector<SplashRecipe> recipes;
};

struct InitialMaskRecipe {
    int size = 512;
    double border = 4;  // mean width, in pixels, of the opaque frame
    double deckle = 2;  // how far the frame's inner edge wanders (pixels)
    std::uint64_t seed = 1;
};

struct ShapesContent {
    SplashSet splashes;
    InitialMaskRecipe initialMask;
};

// Throws std::runtime_error with the reason when the file is missing or malformed.
ShapesContent loadShapesContent(const std::filesystem::path& file);
ShapesContent parseShapesContent(const std::string& jsonText);

}  // namespace assets::shapes
