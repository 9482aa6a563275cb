// Paints a reference picture with brush strokes, coarse to fine: the first layer covers the
// ground with big strokes, each finer layer repaints only where the canvas still differs from
// the reference, so flat areas keep their broad strokes and edges and details get small ones.
#pragma once

#include "assetbuilder/paintings/brush.h"
#include "assetbuilder/paintings/flow_field.h"
#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/rng.h"

#include <vector>

namespace paintings {

struct PaintLayer {
    float radius;     // brush radius as a share of the picture's width
    float minLength;  // stroke length range, in path steps
    float maxLength;
    float spacing;    // grid spacing of stroke starts, in radii
    float threshold;  // mean colour error a cell needs to get a stroke; 0 paints every cell
    float opacity;
    float jitter;  // per-stroke colour variation
};

struct PaintStyle {
    std::vector<PaintLayer> layers;
    float bristles = 0.45f;
    float dryness = 0.3f;
    float thickness = 1.0f;
    float edgeStop = 0.1f;    // colour change along the path that ends a stroke
    float curvature = 0.55f;  // 0: strokes turn at once with the field, 1: they keep straight
    float step = 1.6f;        // path step in radii
};

// Broad impressionist layers: four brush sizes from 3.5 % down to 0.45 % of the width.
PaintStyle impressionistStyle();

// The reference may be smaller than the surface by a whole factor.
void paintLayers(const Image& reference, const FlowField& flow, const PaintStyle& style, Rng& rng,
                 PaintSurface& surface);

}  // namespace paintings
