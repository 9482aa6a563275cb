// The style functions, one file each under styles/; style.cpp lists them by name.
#pragma once

#include "assetbuilder/paintings/style.h"

namespace paintings {

Scene paintLandscape(StyleContext& ctx);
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

}  // namespace paintings
