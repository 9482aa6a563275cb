/*
 * Maps the style names used in recipes to the functions that build their scenes, through one
 * constant table. The lookup hands renderPainting a pointer to a row, whose build function it then
 * calls with a StyleContext; the name listing walks the same rows, so both agree on which styles
 * exist.
 */
#include "assetbuilder/paintings/style.h"

#include "assetbuilder/paintings/styles/styles.h"

#include <algorithm>

namespace paintings {

namespace {

// Each function must match StyleFunction, taking a StyleContext& and returning a Scene. Names
// should be unique, because the search stops at the first match and a later duplicate could not be
// reached.
constexpr StyleInfo kStyles[] = {
    {"landscape", paintLandscape}, {"seascape", paintSeascape},      {"night-sky", paintNightSky},
    {"flowers", paintFlowers},     {"still-life", paintStillLife},   {"city", paintCity},
    {"geometric", paintGeometric}, {"color-field", paintColorField}, {"mountains", paintMountains},
    {"forest", paintForest},       {"desert", paintDesert},          {"autumn", paintAutumn},
    {"harbour", paintHarbour},     {"sunset", paintSunset},
    {"windmill", paintWindmill},
    {"balloons", paintBalloons},
    {"underwater", paintUnderwater},
    {"aurora", paintAurora},
    {"volcano", paintVolcano},
    {"waterfall", paintWaterfall},
    {"koi-pond", paintKoiPond},
    {"arch-bridge", paintArchBridge},
    {"lanterns", paintLanterns},
    {"mosaic", paintMosaic},
    {"op-waves", paintOpWaves},
    {"galaxy", paintGalaxy},
    {"ringed-planet", paintRingedPlanet},
    {"sunflowers", paintSunflowers},
    {"bamboo", paintBamboo},
    {"iceberg", paintIceberg},
    {"rainbow", paintRainbow},
    {"kites", paintKites},
    {"butterfly", paintButterfly},
    {"vineyard", paintVineyard},
    {"canyon", paintCanyon},
    {"castle", paintCastle},
    {"birds", paintBirds},
    {"pier", paintPier},
    {"jellyfish", paintJellyfish},
    {"pyramids", paintPyramids},
    {"rose-window", paintRoseWindow},
    {"hedge-maze", paintHedgeMaze},
    {"checker-dream", paintCheckerDream},
    {"umbrellas", paintUmbrellas},
    {"snow-village", paintSnowVillage},
    {"barn", paintBarn},
    {"potted-plants", paintPottedPlants},
    {"fireworks", paintFireworks},
    {"tree-of-life", paintTreeOfLife},
    {"toadstools", paintToadstools},
    {"ferris-wheel", paintFerrisWheel},
};

}  // namespace

// The result points into the static table, so callers neither free it nor need to copy it.
// Matching is exact and case-sensitive: "forest" finds its row, while "Forest" runs to the end and
// gives nullptr, which renderPainting turns into an exception.
const StyleInfo* findStyle(std::string_view name) {
    const auto it = std::find_if(std::begin(kStyles), std::end(kStyles),
                                 [&](const StyleInfo& s) { return s.name == name; });
    return it == std::end(kStyles) ? nullptr : &*it;
}

std::vector<std::string> styleNames() {
    std::vector<std::string> names;
    // emplace_back builds an owned string from each view; push_back would not compile, as that
    // conversion is explicit.
    for (const StyleInfo& s : kStyles) names.emplace_back(s.name);
    return names;
}

}  // namespace paintings
