// A painting style: from a recipe, a palette and a size it draws a reference picture (the scene
// as a painter would lay it out), the stroke directions and the brush and finish settings that
// the shared painter then uses to paint it.
#pragma once

#include "assetbuilder/paintings/finish.h"
#include "assetbuilder/paintings/flow_field.h"
#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/painter.h"
#include "assetbuilder/paintings/palette.h"
#include "assetbuilder/paintings/recipe.h"
#include "assetbuilder/paintings/rng.h"

#include <string>
#include <string_view>
#include <vector>

namespace paintings {

struct StyleContext {
    const Recipe& recipe;
    const Params& params;
    const Palette& palette;
    int size;  // side of the reference picture in pixels (half the painting's)
    Rng rng;   // seeded from the recipe
    std::uint32_t seed() { return static_cast<std::uint32_t>(rng.next()); }
};

struct Scene {
    Image reference;
    FlowField flow{64};
    float edgeAlign = 0.6f;  // how much strokes turn along the reference's edges
    PaintStyle paint = impressionistStyle();
    FinishStyle finish;
};

using StyleFunction = Scene (*)(StyleContext&);

struct StyleInfo {
    std::string_view name;
    StyleFunction build;
};

// The style of that name, or nullptr.
const StyleInfo* findStyle(std::string_view name);
std::vector<std::string> styleNames();

}  // namespace paintings
