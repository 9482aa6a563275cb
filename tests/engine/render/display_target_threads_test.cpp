// Shared bands: an 8-bit target finished with several threads must hold exactly the pixels,
// depths and stencil of one thread, frame after frame, also when it reuses unchanged tiles.
#include <gtest/gtest.h>

#include <utility>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/rasterizer.h"
#include "render_test_support.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::ColorFormat;
using engine::DrawState;
using engine::FilterMode;
using engine::Rasterizer;
using engine::Rect;
using engine::RenderTarget;
using engine::StencilTest;
using engine::Vertex;

// The corners run from bottom left through bottom right and top right to top left, with texture
// coordinates following them. All share one z, so facingQuad(0, 1, 4, 2) spans x -4 to 4 and y -3
// to 5 at depth 2.
std::array<Vertex, 4> facingQuad(float cx, float cy, float half, float z) {
    return {Vertex{{cx - half, cy - half, z}, {0, 0}}, Vertex{{cx + half, cy - half, z}, {1, 0}},
            Vertex{{cx + half, cy + half, z}, {1, 1}}, Vertex{{cx - half, cy + half, z}, {0, 1}}};
}

// Apart from the sprites' height, nothing here depends on the frame number, so equal numbers give
// equal frames. The textures are static because both rasterizers and all frames must draw from the
// very same objects; rebuilding them for each call would hand reuse a new texture each time.
void drawFrame(Rasterizer& raster, RenderTarget& target, int frame) {
    static const auto picture = sctest::makeTexture(
        128, 128, [](int x, int y) { return Color(x / 127.0f, y / 127.0f, ((x ^ y) & 15) / 15.0f, 1); },
        FilterMode::Trilinear);
    static const auto mask = sctest::makeTexture(
        32, 32, [](int x, int y) { return (x / 4 + y / 4) % 2 ? Color::white() : Color::clear(); },
        FilterMode::Bilinear);
    const glm::mat4 viewProjection =
        glm::perspectiveLH_ZO(glm::radians(60.0f), 0.75f, 0.3f, 100.0f) *
        glm::lookAtLH(glm::vec3(0, 1, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    target.clear(Color(0.1f, 0.2f, 0.3f, 1));
    DrawState floor;
    floor.texture = picture.get();
    const std::array<Vertex, 4> floorQuad = {Vertex{{-20, -2, -5}, {0, 0}}, Vertex{{20, -2, -5}, {1, 0}},
                                             Vertex{{20, -2, 40}, {1, 1}}, Vertex{{-20, -2, 40}, {0, 1}}};
    raster.drawQuad(target, viewProjection, floorQuad, floor);
    // This pass leaves colour and depth alone and sets stencil bit 1 where the mask's alpha passes
    // the cutoff. The checker's alpha is 0 or 1, so 0.2 separates its squares. The next quad has
    // the same corners and is tested against that stencil, so it depends on this one being drawn
    // first.
    DrawState maskState;
    maskState.texture = mask.get();
    maskState.colorWrite = false;
    maskState.depthWrite = false;
    maskState.alphaCutoff = 0.2f;
    maskState.stencilWriteBits = 1;
    raster.drawQuad(target, viewProjection, facingQuad(0, 1, 4, 2), maskState);
    DrawState revealed;
    revealed.texture = picture.get();
    revealed.stencilTest = StencilTest::Inside;
    revealed.tint = Color(1, 0.8f, 0.8f, 0.7f);
    raster.drawQuad(target, viewProjection, facingQuad(0, 1, 4, 2), revealed);
    DrawState sprite;
    sprite.texture = picture.get();
    sprite.depthWrite = false;
    // Centres are 0.7 apart but the sprites are 1.6 wide, so neighbours overlap at the same depth.
    // With depth writes off, the result there depends on draw order, which threads must keep. Each
    // frame lifts them all by 0.2.
    for (int i = 0; i < 12; ++i) {
        raster.drawQuad(target, viewProjection, facingQuad(-4.0f + 0.7f * i, 0.2f * (i + frame), 0.8f, 1),
                        sprite);
    }
    DrawState overlay;
    overlay.tint = Color(1, 1, 1, 0.3f);
    overlay.blend = BlendMode::Additive;
    raster.drawScreenRect(target, Rect{10, 10, 200, 300}, Rect{0, 0, 1, 1}, overlay);
    raster.finish(target);
}

TEST(DisplayTargetThreads, SharedBandsGiveTheSamePixelsAsOneThread) {
    RenderTarget single(240, 320, ColorFormat::Rgba8);
    RenderTarget shared(240, 320, ColorFormat::Rgba8);
    Rasterizer one;
    Rasterizer four;
    four.setThreadCount(4);
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(one, single, frame);
        drawFrame(four, shared, frame);
        ASSERT_TRUE(single.packedColorBuffer() == shared.packedColorBuffer())
            << "colours must match exactly in frame " << frame;
    }
    // Equal buffers would not show a band that was drawn twice with the same result; equal
    // fragment counts do.
    EXPECT_EQ(one.stats().fragments, four.stats().fragments);
    EXPECT_TRUE(single.depthBuffer() == shared.depthBuffer()) << "depths must match exactly";
    EXPECT_TRUE(single.stencilBuffer() == shared.stencilBuffer()) << "stencil must match exactly";
}

TEST(DisplayTargetThreads, ReusedTilesOnSharedBandsGiveTheSamePixelsAsAFullDraw) {
    RenderTarget full(240, 320, ColorFormat::Rgba8);
    RenderTarget reused(240, 320, ColorFormat::Rgba8);
    reused.setReuseUnchangedTiles(true);
    Rasterizer one;
    Rasterizer four;
    // The second 0 and the second 2 repeat the frame just before them, and the other steps move
    // the sprites alone.
    four.setThreadCount(4);
    // Repeated frames skip their tiles; moving sprites start tiles from their snapshots.
    for (const int frame : {0, 0, 1, 2, 2, 3}) {
        drawFrame(one, full, frame);
        drawFrame(four, reused, frame);
        // Read through const: writable access would make the next frame draw every tile.
        ASSERT_TRUE(std::as_const(full).packedColorBuffer() == std::as_const(reused).packedColorBuffer())
            << "colours must match exactly in frame " << frame;
    }
    EXPECT_TRUE(std::as_const(full).depthBuffer() == std::as_const(reused).depthBuffer())
        << "depths must match exactly";
    EXPECT_TRUE(std::as_const(full).stencilBuffer() == std::as_const(reused).stencilBuffer())
        << "stencil must match exactly";
    // Without this check the test would also pass if reuse did nothing, since redrawing all tiles
    // gives the same buffers.
    EXPECT_LT(four.stats().fragments, one.stats().fragments) << "unchanged tiles are not drawn again";
}

}  // namespace
