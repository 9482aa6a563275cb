// Screen-space set-up of one clipped triangle, shared by the float and the 8-bit drawing paths:
// exact fixed-point edges, the rows and columns it may cover, and its attribute planes.
// Internal to the render layer; Rasterizer is the interface.
#pragma once

#include <algorithm>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_sampler.h"

namespace engine::raster {

// A triangle corner in clip space (x, y in -w..w, z in 0..w, w > 0) with its attributes.
struct Corner {
    glm::vec4 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

// Screen positions are snapped to 1/256 pixel and edges are evaluated in exact integers, so
// triangles that share an edge cover each pixel on it exactly once (no seams, no double blends).
inline constexpr int kSubBits = 8;
inline constexpr std::int64_t kSub = std::int64_t{1} << kSubBits;
inline constexpr std::int64_t kHalf = kSub / 2;

// A value that varies linearly over the screen: f0 at the set-up's origin plus two gradients.
struct Plane {
    float f0 = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    // The value at pixel offset (rx, ry) from the origin.
    float at(float rx, float ry) const { return f0 + dx * rx + dy * ry; }
};

// Edge function E(p) = a (p.x - ox) + b (p.y - oy) + bias, >= 0 inside. `inverse` is
// 1 / |a kSub|, which turns the divisions of each row's span into multiplications.
struct Edge {
    std::int64_t a, b, ox, oy, bias;
    double inverse;
};

struct Setup {
    Edge edges[3];
    std::int64_t px0, px1, py0, py1;  // pixel bounds inside the clip, inclusive
    float ox, oy;                     // origin of the planes, in pixels
    Plane z, q, u, v;                 // u and v (and the colours) times q when perspective
    sampler::Float4 color0, colorDx, colorDy;
    bool flatColor;
    bool opaqueCorners;  // every corner's alpha is at least 1
    sampler::Float4 flat;
    bool perspective;  // the corners' w differ, so attributes divide by q per pixel
    float zMin, zMax;  // depth range of the corners
};

// Fills `s` for the triangle a, b, c on a width x height target; false when it covers no pixel
// row or column inside `clip`. Either winding is accepted.
bool setupTriangle(const Corner& a, const Corner& b, const Corner& c, int width, int height,
                   const RectInt& clip, Setup& s);

// The columns [lo, hi] of row `py` whose centres lie inside the triangle; lo > hi when none.
void rowSpan(const Setup& s, std::int64_t py, std::int64_t& lo, std::int64_t& hi);

// The mipmap level of detail of an affine triangle for a tw x th texture (one per triangle:
// its texel footprint is the same at every pixel).
float affineLod(const Setup& s, float tw, float th);

// log2 to about 2e-4, for the per-pixel level of detail of perspective triangles.
float fastLog2(float x);

// The level of detail at one pixel of a perspective triangle, from the derivatives of
// u = (u q) / q per screen pixel, in texels; u, v at the pixel, w = 1 / q there.
inline float perspectiveLod(const Setup& s, float u, float v, float w, float tw, float th) {
    const float dudx = (s.u.dx - u * s.q.dx) * w * tw;
    const float dvdx = (s.v.dx - v * s.q.dx) * w * th;
    const float dudy = (s.u.dy - u * s.q.dy) * w * tw;
    const float dvdy = (s.v.dy - v * s.q.dy) * w * th;
    const float ax = dudx * dudx + dvdx * dvdx;
    const float ay = dudy * dudy + dvdy * dvdy;
    return 0.5f * fastLog2(std::max(ax, ay));
}

}  // namespace engine::raster
