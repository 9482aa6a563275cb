// Shared rows: a rasterizer with several threads must produce exactly the pixels, depths and
// stencil of one thread, for every kind of draw.
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/rasterizer.h"
#include "render_test_support.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::DrawState;
using engine::FilterMode;
using engine::Rasterizer;
using engine::Rect;
using engine::RenderTarget;
using engine::StencilTest;
using engine::Vertex;

// The textures are static, so they are built on the first call and both rasterizers then read the
// same texels. The order of the draws matters: the mask must write its stencil bit before the
// revealed quad tests it, and the additive overlay comes last because it builds on what lies
// beneath.
void drawScene(Rasterizer& raster, RenderTarget& target) {
    static const auto picture = sctest::makeTexture(
        256, 256, [](int x, int y) { return Color(x / 255.0f, y / 255.0f, ((x ^ y) & 15) / 15.0f, 1); },
        FilterMode::Trilinear);
    static const auto mask = sctest::makeTexture(
        64, 64, [](int x, int y) { return (x / 8 + y / 8) % 2 ? Color::white() : Color::clear(); },
        FilterMode::Bilinear);
    // glm multiplies column vectors, so the view on the right applies first and the projection
    // second. The aspect 0.75 matches the 240 x 320 targets.
    const glm::mat4 viewProjection =
        glm::perspectiveLH_ZO(glm::radians(60.0f), 0.75f, 0.3f, 100.0f) *
        glm::lookAtLH(glm::vec3(0, 1, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    target.clear(Color(0.1f, 0.2f, 0.3f, 1));

    DrawState floor;
    floor.texture = picture.get();
    const std::array<Vertex, 4> floorQuad = {Vertex{{-20, -2, -5}, {0, 0}}, Vertex{{20, -2, -5}, {1, 0}},
                                             Vertex{{20, -2, 40}, {1, 1}}, Vertex{{-20, -2, 40}, {0, 1}}};
    raster.drawQuad(target, viewProjection, floorQuad, floor);

    DrawState maskState;
    maskState.texture = mask.get();
    // With colour and depth writes off, this draw can leave its mark only in the stencil. The
    // mask's alpha is 0 or 1 in 8 x 8 texel blocks with bilinear blends between them, so the
    // cutoff of 0.2 falls on those blended edges.
    maskState.colorWrite = false;
    maskState.depthWrite = false;
    maskState.alphaCutoff = 0.2f;
    maskState.stencilWriteBits = 1;
    const std::array<Vertex, 4> canvas = {Vertex{{-4, -2, 2}, {0, 0}}, Vertex{{4, -2, 2}, {1, 0}},
                                          Vertex{{4, 4, 2}, {1, 1}}, Vertex{{-4, 4, 2}, {0, 1}}};
    raster.drawQuad(target, viewProjection, canvas, maskState);
    DrawState revealed;
    revealed.texture = picture.get();
    revealed.stencilTest = StencilTest::Inside;
    revealed.tint = Color(1, 0.8f, 0.8f, 0.7f);
    raster.drawQuad(target, viewProjection, canvas, revealed);

    DrawState overlay;
    overlay.tint = Color(1, 1, 1, 0.3f);
    overlay.blend = BlendMode::Additive;
    raster.drawScreenRect(target, Rect{10, 10, 200, 300}, Rect{0, 0, 1, 1}, overlay);
}

TEST(RasterizerThreads, SharedRowsGiveTheSamePixelsAsOneThread) {
    RenderTarget single(240, 320);
    RenderTarget shared(240, 320);
    Rasterizer one;
    Rasterizer four;
    four.setThreadCount(4);
    ASSERT_EQ(four.threadCount(), 4);
    for (int frame = 0; frame < 3; ++frame) {
        drawScene(one, single);
        drawScene(four, shared);
    }
    // The counters are compared as well as the buffers, because an opaque fragment drawn twice
    // would leave the same pixels but raise the count.
    EXPECT_EQ(one.stats().fragments, four.stats().fragments);
    EXPECT_EQ(one.stats().triangles, four.stats().triangles);
    // The comparison has no tolerance, so even a rounding difference in interpolation or blending
    // fails. It sees the state after the third frame.
    ASSERT_TRUE(single.colorBuffer() == shared.colorBuffer()) << "colours must match exactly";
    ASSERT_TRUE(single.depthBuffer() == shared.depthBuffer()) << "depths must match exactly";
    ASSERT_TRUE(single.stencilBuffer() == shared.stencilBuffer()) << "stencil must match exactly";
}

TEST(RasterizerThreads, ThreadCountCanChangeBetweenDraws) {
    Rasterizer raster;
    RenderTarget target(240, 320);
    // The order makes the count shrink to one, grow to eight and shrink again, with a full scene
    // drawn after each change.
    for (int threads : {3, 1, 8, 2}) {
        raster.setThreadCount(threads);
        EXPECT_EQ(raster.threadCount(), threads);
        drawScene(raster, target);
    }
    raster.setThreadCount(0);
    EXPECT_EQ(raster.threadCount(), 1) << "counts below one mean one";
}

}  // namespace
