// The style functions, one file each under styles/; style.cpp lists them by name.
#pragma once

#include "assetbuilder/paintings/style.h"

namespace paintings {

// Declares the painters under one common signature: a mutable StyleContext goes in and a finished
// Scene comes back by value. The context is not const because painters draw from its random
// generator and ask it for seeds while they work. Painters such as paintSeascape read the palette
// and parameters, fill the scene's reference image, and then set its flow field for the strokes. A
// new style needs the same signature to fit in beside the others.
Scene paintLandscape(StyleContext& ctx);
// Cliff side and focal object are chosen by the text parameters "cliff" and "feature".
Scene paintSeascape(StyleContext& ctx);
Scene paintNightSky(StyleContext& ctx);
Scene paintFlowers(StyleContext& ctx);
Scene paintStillLife(StyleContext& ctx);
Scene paintCity(StyleContext& ctx);
Scene paintGeometric(StyleContext& ctx);
Scene paintColorField(StyleContext& ctx);
Scene paintMountains(StyleContext& ctx);
Scene paintForest(StyleContext& ctx);
Scene paintDesert(StyleContext& ctx);
Scene paintAutumn(StyleContext& ctx);
Scene paintHarbour(StyleContext& ctx);
Scene paintSunset(StyleContext& ctx);
Scene paintWindmill(StyleContext& ctx);
Scene paintBalloons(StyleContext& ctx);
Scene paintUnderwater(StyleContext& ctx);
Scene paintAurora(StyleContext& ctx);
Scene paintVolcano(StyleContext& ctx);
Scene paintWaterfall(StyleContext& ctx);
Scene paintKoiPond(StyleContext& ctx);
Scene paintArchBridge(StyleContext& ctx);
Scene paintLanterns(StyleContext& ctx);
Scene paintMosaic(StyleContext& ctx);
Scene paintOpWaves(StyleContext& ctx);
Scene paintGalaxy(StyleContext& ctx);
Scene paintRingedPlanet(StyleContext& ctx);
Scene paintSunflowers(StyleContext& ctx);
Scene paintBamboo(StyleContext& ctx);
Scene paintIceberg(StyleContext& ctx);
Scene paintRainbow(StyleContext& ctx);
Scene paintKites(StyleContext& ctx);
Scene paintButterfly(StyleContext& ctx);
Scene paintVineyard(StyleContext& ctx);
Scene paintCanyon(StyleContext& ctx);
Scene paintCastle(StyleContext& ctx);
Scene paintBirds(StyleContext& ctx);
Scene paintPier(StyleContext& ctx);
Scene paintJellyfish(StyleContext& ctx);
Scene paintPyramids(StyleContext& ctx);
// The "petals" parameter is cut to a whole number, so 12.9 gives 12 sectors.
Scene paintRoseWindow(StyleContext& ctx);
Scene paintHedgeMaze(StyleContext& ctx);
Scene paintCheckerDream(StyleContext& ctx);
Scene paintUmbrellas(StyleContext& ctx);
Scene paintSnowVillage(StyleContext& ctx);
Scene paintBarn(StyleContext& ctx);
Scene paintPottedPlants(StyleContext& ctx);
Scene paintFireworks(StyleContext& ctx);
Scene paintTreeOfLife(StyleContext& ctx);
Scene paintToadstools(StyleContext& ctx);
Scene paintFerrisWheel(StyleContext& ctx);

}  // namespace paintings
