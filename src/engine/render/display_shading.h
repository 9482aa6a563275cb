// Shading of one set-up triangle into 8-bit buffers, over a range of rows: spans of up to 64
// pixels are tested (stencil, depth; skipped where depth bounds or noted clears decide them),
// given their source colours (display_sources.h) and cut off by alpha, then blended; spans that
// replace every pixel are sampled straight into the target, and spans whose texels are all
// transparent do nothing. Internal to the render layer.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/draw_state.h"
#include "engine/render/lane_math.h"
#include "engine/render/packed_texture.h"
#include "engine/render/triangle_setup.h"

namespace engine::raster {

struct PackedBuffers {
    std::uint32_t* colors = nullptr;
    float* depths = nullptr;
    std::uint8_t* stencils = nullptr;
    int width = 0;
    int height = 0;
    // Per row and 32 columns, a depth at or in front of every depth stored there: a span in front
    // of it passes the depth test without a look at the pixels. Null: not known.
    float* nearestDepths = nullptr;
};

inline constexpr int kDepthTileShift = 5;

inline int depthTilesWide(int width) {
    return ((width - 1) >> kDepthTileShift) + 1;
}

// What the triangles of one draw share: its state, with the texture as an 8-bit snapshot.
struct DrawCall {
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = true;
    bool depthWrite = true;
    bool colorWrite = true;
    bool hasCutoff = false;
    int cutoffLimit = 0;  // fragments whose 8-bit alpha is at or below this are dropped
    std::uint8_t stencilWriteBits = 0;
    StencilTest stencilTest = StencilTest::Off;
    std::uint8_t stencilReadBits = 0xFF;
    std::shared_ptr<const PackedTexture> texture;  // none: white
    FilterMode filter = FilterMode::Bilinear;
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
    RectInt clip;  // target pixels the draw may touch
    std::uint32_t firstTriangle = 0;  // in the display list's recording order
};

DrawCall makeDrawCall(const DrawState& state, std::shared_ptr<const PackedTexture> texture, FilterMode filter,
                      float textureWidth, float textureHeight);

enum class SourceKind : std::uint8_t {
    Solid,        // one colour, no texture (or nothing reads the colour)
    Affine,       // a texture without perspective under a flat colour within 0..1
    Perspective,  // a texture in perspective under a flat colour within 0..1
    Gradient,     // colours that vary over the triangle, no texture
    General,      // a texture under varying colours, or colours beyond 0..1: per-pixel floats
};

struct PackedTriangle {
    Setup setup;
    std::uint32_t call = 0;
    SourceKind kind = SourceKind::Solid;
    BlendMode blend = BlendMode::Alpha;  // the draw's, or Opaque where alpha blending copies
    std::uint32_t solid = 0;             // the Solid colour
    bool opaqueColour = false;           // the flat colour's alpha is 1
    bool modulate = false;               // textured: the flat colour is not white
    lanes::U16x8 factor{};               // textured: the flat colour, 0..256 per channel
    // The levels a triangle without perspective reads, chosen once as the float sampler does.
    const PackedLevel* first = nullptr;
    const PackedLevel* second = nullptr;  // trilinear between two levels
    std::uint16_t secondWeight = 0;       // 0..256
    bool point = false;
};

// Chooses the source kind, the levels and the effective blend of `triangle` under `call`.
void prepareTriangle(const DrawCall& call, PackedTriangle& triangle);

// The tests a band still has to make per pixel (a band whose depth or stencil is uniformly
// cleared can decide them for the whole triangle).
struct Tests {
    bool depth = false;
    bool stencil = false;
};

// The tile columns a draw may touch: bit c stands for the pixel columns [c << shift,
// (c + 1) << shift), at least 32 pixels wide.
struct Columns {
    std::uint64_t bits = ~std::uint64_t{0};  // all bits: every column
    int shift = 5;

    bool all() const { return bits == ~std::uint64_t{0}; }
};

// Shades the rows [rowBegin, rowEnd) of the triangle within `columns`; returns the pixels
// written. Each pixel comes out the same whatever the columns.
std::uint64_t shadeRows(const PackedBuffers& buffers, const DrawCall& call, const PackedTriangle& triangle,
                        int rowBegin, int rowEnd, Tests tests, const Columns& columns = {});

}  // namespace engine::raster
