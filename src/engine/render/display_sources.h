// The source colours of a span of 8-bit drawing: what each pixel brings before tests and
// blending. Textured spans are sampled through 16.16 fixed-point coordinates and 8-bit
// weights; perspective spans are cut into pieces short enough to be sampled the same way
// (their texture coordinates, colours and mipmap levels checked against the exact values), and
// only what cannot be made linear is computed pixel by pixel in floats. Internal to the render
// layer.
#pragma once

#include <cstdint>

#include "engine/render/display_shading.h"

namespace engine::raster {

// Where a row of a triangle starts and its attribute values at that first pixel.
struct Row {
    std::uint32_t* colors = nullptr;
    float* depths = nullptr;
    std::uint8_t* stencils = nullptr;
    float z0 = 0.0f;
    float q0 = 1.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    sampler::Float4 c0{};
};

// Picks how `triangle` brings its colours under `call` (kind, levels, flat colour factors).
void prepareSource(const DrawCall& call, PackedTriangle& triangle);

// The source colours of pixels [i0, i0 + n) of `row`, counted from the row's first pixel.
void sampleSpan(const DrawCall& call, const PackedTriangle& triangle, const Row& row, int i0, int n,
                std::uint32_t* out);

}  // namespace engine::raster
