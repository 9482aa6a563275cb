// The last pass over a painted surface: light raking across the paint's relief (impasto), the
// canvas weave where paint is thin, and a soft vignette.
#pragma once

#include "assetbuilder/paintings/brush.h"
#include "assetbuilder/paintings/image.h"

#include <cstdint>

namespace paintings {

struct FinishStyle {
    float impasto = 0.55f;    // strength of the relief lighting
    float weave = 0.045f;     // canvas texture where paint is thin
    float vignette = 0.12f;   // darkening toward the corners
    float saturation = 0.2f;  // extra colour: mixing strokes greys the paint a little
};

Image finishSurface(const PaintSurface& surface, const FinishStyle& style, std::uint32_t seed);

}  // namespace paintings
