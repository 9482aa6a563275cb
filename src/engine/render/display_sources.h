// The source colours of a span of 8-bit drawing: what each pixel brings before tests and
// blending. Textured spans read linearly (see display_filter.h); perspective rows and spans are
// read linearly when their exact texture coordinates, colours and mipmap levels say they may
// be, otherwise in shorter pieces, and only what cannot be made linear is computed pixel by
// pixel in floats. Internal to the render layer.
#pragma once

#include <cstdint>

#include "engine/render/display_filter.h"
#include "engine/render/display_shading.h"

namespace engine::raster {

// Where a row of a triangle starts and its attribute values at that first pixel.
struct Row {
    std::uint32_t* colors = nullptr;
    float* depths = nullptr;
    std::uint8_t* stencils = nullptr;
    float* nearestDepth = nullptr;  // the row's tiles of PackedBuffers::nearestDepths, if any
    int x0 = 0;                     // target column of the row's first pixel
    float z0 = 0.0f;
    float q0 = 1.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    sampler::Float4 c0{};
    int count = 0;        // pixels in the row
    bool linear = false;  // `read` (or the colours, for gradients) serves the whole row
    LinearRead read;
    sampler::Float4 colour{};  // Gradient: the exact colours at the row's first and last pixel
    sampler::Float4 colourEnd{};
};

// Picks how `triangle` brings its colours under `call` (kind, levels, flat colour factors).
void prepareSource(const DrawCall& call, PackedTriangle& triangle);

// Decides, once per row, whether its texture read is linear along the whole row (always for
// triangles without perspective; for perspective ones when the exact coordinates and levels at
// its ends and middle say so). Needs the row's attributes and count.
void prepareRow(const DrawCall& call, const PackedTriangle& triangle, Row& row);

// How a span of a textured triangle reads its texture: linearly over the whole span (the read
// then starts at the span's first pixel), or not (perspective that needs shorter pieces).
struct SpanRead {
    bool linear = false;
    LinearRead read;
};
SpanRead spanRead(const DrawCall& call, const PackedTriangle& triangle, const Row& row, int i0, int n);

// What every texel a span reads has in common (Mixed whenever the read is not linear).
Cover spanCover(const SpanRead& read, int n);

// The source colours of pixels [i0 + from, i0 + from + count) of `row` (counted from the row's
// first pixel), out of the span [i0, i0 + n) whose read `read` is, for textured triangles.
// Every pixel comes out as sampling the whole span gives it, so a span may be drawn in parts.
void sampleSpan(const DrawCall& call, const PackedTriangle& triangle, const Row& row, const SpanRead& read,
                int i0, int n, int from, int count, std::uint32_t* out);
inline void sampleSpan(const DrawCall& call, const PackedTriangle& triangle, const Row& row,
                       const SpanRead& read, int i0, int n, std::uint32_t* out) {
    sampleSpan(call, triangle, row, read, i0, n, 0, n, out);
}

}  // namespace engine::raster
