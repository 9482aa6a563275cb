// Blending spans of 8-bit source pixels into an 8-bit target, two pixels at a time in 16-bit
// lanes, as the float path blends (straight-alpha "over" exact on see-through pixels, additive
// saturating at 1). Internal to the render layer.
#pragma once

#include <cstdint>

#include "engine/render/draw_state.h"

namespace engine::raster {

// Blends src[j] into dst[j] for each j < n whose bit is set in `mask` (`all`: every one is).
void blendSpan(BlendMode mode, std::uint32_t* dst, const std::uint32_t* src, std::uint64_t mask, bool all,
               int n);

}  // namespace engine::raster
