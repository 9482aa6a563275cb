// The rasterizer's inner stage for float targets: one clipped triangle, already in clip space,
// scan-converted with exact fixed-point edges and shaded (texture, tint, stencil, depth,
// blending) into float buffers. Internal to the render layer; Rasterizer is the interface.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/render/draw_state.h"
#include "engine/render/rect.h"
#include "engine/render/texture_sampler.h"
#include "engine/render/triangle_setup.h"

namespace engine::raster {

struct Buffers {
    Color* colors = nullptr;
    float* depths = nullptr;
    std::uint8_t* stencils = nullptr;
    int width = 0;
    int height = 0;
    RectInt clip;  // inside the buffers, not empty
};

struct Material {
    const DrawState* state = nullptr;
    const sampler::BoundTexture* texture = nullptr;  // none: white
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
};

struct Result {
    bool rasterized = false;  // the triangle covered at least one pixel row inside the clip
    std::uint64_t fragments = 0;
};

class Workers;

// With `workers` (and a large enough triangle) the rows are shared among its threads.
Result drawTriangle(const Buffers& buffers, const Material& material, const Corner& a, const Corner& b,
                    const Corner& c, Workers* workers = nullptr);

}  // namespace engine::raster
