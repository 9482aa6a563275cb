// What a draw call sets besides its geometry: texture and tint, blending, depth and stencil
// switches, an alpha cutoff and a clip rectangle. Renderer components fill one per draw.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

namespace engine {

// A corner of a triangle: position in the space the draw's matrix takes (world space for scene
// objects), texture coordinates ((0, 0) bottom-left of the texture) and a colour multiplied in.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color = Color::white();
};

enum class BlendMode : std::uint8_t {
    Opaque,    // the fragment replaces the target pixel, alpha included
    Alpha,     // straight-alpha "source over" (exact also on transparent targets)
    Additive,  // adds colour times alpha, as glowing particles do
};

enum class StencilTest : std::uint8_t {
    Off,
    Inside,   // drawn only where (stencil & stencilReadBits) != 0: revealed through a mask
    Outside,  // drawn only where (stencil & stencilReadBits) == 0
};

struct DrawState {
    const Texture2D* texture = nullptr;  // none: plain white
    Color tint = Color::white();
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = true;  // passes when nearer or equal, so equal depths keep drawing order
    bool depthWrite = true;
    bool colorWrite = true;
    // Fragments whose final alpha is at or below the cutoff are dropped (no colour, depth or
    // stencil written); negative: nothing is dropped.
    float alphaCutoff = -1.0f;
    // Bits set in the stencil by every fragment that is written (a sprite mask sets these with
    // colorWrite off and an alpha cutoff).
    std::uint8_t stencilWriteBits = 0;
    StencilTest stencilTest = StencilTest::Off;
    std::uint8_t stencilReadBits = 0xFF;
    // Only pixels inside this rectangle (target pixels from the bottom-left) are touched.
    std::optional<RectInt> clip;
    // Triangles whose corners run counter-clockwise on the screen face away and are not drawn
    // (closed opaque meshes, whose front faces hide their back faces anyway).
    bool cullBackFaces = false;
};

}  // namespace engine
