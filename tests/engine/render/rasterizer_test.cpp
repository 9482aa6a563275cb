/*
 * Draws small scenes into in-memory targets and compares pixels, depths, stencil values and
 * fragment counts with results worked out by hand. A test fills a DrawState, often through
 * tinted(), passes it to a draw call with camera() or a screen rectangle, and reads the target
 * back. Tests on the shared fixture get a new target and rasterizer each, while parameterised
 * tests and loops over cases build their own, so no colour is left over from an earlier case. The
 * resampling tests mostly go through resample(), which turns a draw back into a texture.
 */
#include "engine/render/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "render_test_support.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::DrawState;
using engine::FilterMode;
using engine::Rasterizer;
using engine::Rect;
using engine::RectInt;
using engine::RenderTarget;
using engine::StencilTest;
using engine::Texture2D;
using engine::Vertex;
using sctest::colorNear;
using sctest::makeTexture;

// A camera at the origin looking along +z with a 90 degree field of view, so a point (x, y, z)
// lands at viewport x / z, y / z (from -1 to 1).
glm::mat4 camera() {
    // Looking along +z from the origin in a left-handed system leaves coordinates unchanged, so
    // world z becomes the clip-space w that x and y are divided by.
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    // Depth runs from 0 at z = 0.1 to 1 at z = 100 and is not linear: z = 10 already gives about
    // 0.991.
    return glm::perspectiveLH_ZO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) * view;
}

// A quad facing the camera at depth z, uvs covering the texture.
std::array<Vertex, 4> facingQuad(float x0, float y0, float x1, float y1, float z) {
    // The corners run counter-clockwise from the bottom left as the camera sees them, which
    // matters once cullBackFaces is set. u grows with x and v with y.
    return {Vertex{{x0, y0, z}, {0, 0}}, Vertex{{x1, y0, z}, {1, 0}}, Vertex{{x1, y1, z}, {1, 1}},
            Vertex{{x0, y1, z}, {0, 1}}};
}

// Sets no texture, so the tint alone is the source colour. It may lie outside 0 to 1; one blend
// case uses that to check clamping.
DrawState tinted(const Color& tint, BlendMode blend = BlendMode::Opaque) {
    DrawState state;
    state.tint = tint;
    state.blend = blend;
    return state;
}

// Compares exactly, so it suits colours that come through without rounding, such as 0, 1 or 0.5.
// Use colorNear() for others.
int countPixels(const RenderTarget& target, const Color& color) {
    int n = 0;
    for (const Color& c : target.colorBuffer()) n += c == color ? 1 : 0;
    return n;
}

// GoogleTest builds a new fixture for each test, so the target starts out clear and the statistics
// hold only that test's draws.
class RasterizerTest : public ::testing::Test {
protected:
    RenderTarget target{100, 100};
    Rasterizer raster;
};

TEST_F(RasterizerTest, QuadInTheWorldLandsOnTheExpectedPixels) {
    // x and y from -5 to 5 at depth 10 cover the viewport from -0.5 to 0.5: pixels 25 to 74.
    raster.drawQuad(target, camera(), facingQuad(-5, -5, 5, 5, 10), tinted({1, 0, 0, 1}));
    EXPECT_EQ(target.pixel(25, 25), Color(1, 0, 0, 1));
    EXPECT_EQ(target.pixel(74, 74), Color(1, 0, 0, 1));
    EXPECT_EQ(target.pixel(24, 50), Color::clear()) << "left of the quad";
    EXPECT_EQ(target.pixel(75, 50), Color::clear()) << "right of the quad";
    EXPECT_EQ(target.pixel(50, 24), Color::clear()) << "below the quad";
    EXPECT_EQ(target.pixel(50, 75), Color::clear()) << "above the quad";
    // The two triangles of the quad share a diagonal; drawing its pixels twice would push the
    // count above 2500.
    EXPECT_EQ(raster.stats().fragments, 50u * 50u) << "each covered pixel written once";
    // With near 0.1 and far 100 this is 1.001 * 0.99, about 0.991.
    EXPECT_NEAR(target.depth(50, 50), 100.0f / 99.9f * (1.0f - 0.1f / 10.0f), 1e-5f)
        << "depth is the projection's z / w";
}

TEST_F(RasterizerTest, WorldYUpIsTargetRowsUp) {
    // y from 0 to 5 at depth 10 covers the viewport from 0 to 0.5, which is rows 50 to 74.
    raster.drawQuad(target, camera(), facingQuad(-5, 0, 5, 5, 10), tinted({1, 0, 0, 1}));
    EXPECT_EQ(target.pixel(50, 60), Color(1, 0, 0, 1))
        << "y > 0 lands in the upper rows (row 0 is the bottom)";
    EXPECT_EQ(target.pixel(50, 40), Color::clear());
}

// `expected` is the colour at the centre, where both quads overlap. Near first is the order that
// shows the test at work: without it the later, farther quad paints over the near one.
struct DepthCase {
    const char* name;
    bool nearFirst;
    bool depthTest;
    Color expected;
};

class RasterizerDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(RasterizerDepth, NearWinsWithTheDepthTestWhateverTheOrder) {
    const DepthCase& c = GetParam();
    RenderTarget target(40, 40);
    Rasterizer raster;
    DrawState nearRed = tinted({1, 0, 0, 1});
    DrawState farBlue = tinted({0, 0, 1, 1});
    nearRed.depthTest = farBlue.depthTest = c.depthTest;
    // On 40 pixels the near quad spans -0.4 to 0.4, pixels 12 to 27, and the far one -0.8 to 0.8,
    // pixels 4 to 35. Pixel (4, 20) is therefore covered by the far quad alone.
    const auto nearQuad = facingQuad(-2, -2, 2, 2, 5);
    const auto farQuad = facingQuad(-8, -8, 8, 8, 10);
    if (c.nearFirst) {
        raster.drawQuad(target, camera(), nearQuad, nearRed);
        raster.drawQuad(target, camera(), farQuad, farBlue);
    } else {
        raster.drawQuad(target, camera(), farQuad, farBlue);
        raster.drawQuad(target, camera(), nearQuad, nearRed);
    }
    EXPECT_EQ(target.pixel(20, 20), c.expected) << c.name;
    EXPECT_EQ(target.pixel(4, 20), Color(0, 0, 1, 1)) << c.name << ": the far quad shows around the near one";
}

INSTANTIATE_TEST_SUITE_P(Orders, RasterizerDepth,
                         ::testing::Values(DepthCase{"nearFirst", true, true, {1, 0, 0, 1}},
                                           DepthCase{"farFirst", false, true, {1, 0, 0, 1}},
                                           DepthCase{"nearFirstNoTest", true, false, {0, 0, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Colours carry straight alpha, not multiplied into the channels. Alpha over a half-transparent
// target must divide by the resulting alpha: 0.5 + 0.5 * 0.5 = 0.75, so red is 0.5 / 0.75 = 2/3
// and blue 0.25 / 0.75 = 1/3. Over an empty target the source colour stays at full strength.
struct BlendCase {
    const char* name;
    Color destination;
    Color source;
    BlendMode mode;
    Color expected;
};

class RasterizerBlending : public ::testing::TestWithParam<BlendCase> {};

TEST_P(RasterizerBlending, CombinesSourceAndTarget) {
    const BlendCase& c = GetParam();
    RenderTarget target(4, 4);
    // The clear supplies the destination colour; the rectangle then covers the whole target, so it
    // doesn't matter which pixel is read.
    target.clearColor(c.destination);
    Rasterizer raster;
    raster.drawScreenRect(target, Rect{0, 0, 4, 4}, Rect{0, 0, 1, 1}, tinted(c.source, c.mode));
    EXPECT_TRUE(colorNear(target.pixel(1, 2), c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RasterizerBlending,
    ::testing::Values(
        BlendCase{"alphaOverOpaque", {0, 0, 1, 1}, {1, 0, 0, 0.25f}, BlendMode::Alpha, {0.25f, 0, 0.75f, 1}},
        BlendCase{"alphaOverNothing", {0, 0, 0, 0}, {1, 0, 0, 0.5f}, BlendMode::Alpha, {1, 0, 0, 0.5f}},
        BlendCase{"alphaOverHalf",
                  {0, 0, 1, 0.5f},
                  {1, 0, 0, 0.5f},
                  BlendMode::Alpha,
                  {2.0f / 3.0f, 0, 1.0f / 3.0f, 0.75f}},
        BlendCase{"alphaZeroKeeps",
                  {0.2f, 0.3f, 0.4f, 0.5f},
                  {1, 1, 1, 0},
                  BlendMode::Alpha,
                  {0.2f, 0.3f, 0.4f, 0.5f}},
        BlendCase{"opaqueReplaces", {0, 0, 1, 1}, {1, 0, 0, 0.25f}, BlendMode::Opaque, {1, 0, 0, 0.25f}},
        BlendCase{
            "additive", {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 0.5f}, BlendMode::Additive, {1, 0.5f, 0.5f, 1}},
        BlendCase{"clampedToOne", {0, 0, 0, 1}, {2, -1, 0.5f, 1}, BlendMode::Opaque, {1, 0, 0.5f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterizerTest, TrianglesSharingAnEdgeBlendEachPixelOnce) {
    // The quad's diagonal runs through pixel centres of a square target; a pixel drawn by both
    // triangles would come out at 0.75 instead of 0.5.
    RenderTarget square(64, 64);
    square.clearColor(Color::black());
    raster.drawScreenRect(square, Rect{0, 0, 64, 64}, Rect{0, 0, 1, 1},
                          tinted({1, 1, 1, 0.5f}, BlendMode::Alpha));
    // This catches gaps as well as overlaps: a diagonal pixel claimed by neither triangle would
    // stay black and be missing from the count.
    EXPECT_EQ(countPixels(square, Color(0.5f, 0.5f, 0.5f, 1)), 64 * 64);
    EXPECT_EQ(raster.stats().fragments, 64u * 64u);
}

TEST_F(RasterizerTest, ScreenRectsUsePixelsFromTheBottomLeftAndTheClip) {
    RenderTarget small(10, 10);
    // The rectangle is x, y, width, height, and its far edges are exclusive: columns 2 to 5 and
    // rows 3 to 6, 16 pixels.
    raster.drawScreenRect(small, Rect{2, 3, 4, 4}, Rect{0, 0, 1, 1}, tinted({1, 0, 0, 1}));
    EXPECT_EQ(countPixels(small, Color(1, 0, 0, 1)), 16);
    EXPECT_EQ(small.pixel(2, 3), Color(1, 0, 0, 1));
    EXPECT_EQ(small.pixel(5, 6), Color(1, 0, 0, 1));
    EXPECT_EQ(small.pixel(6, 6), Color::clear());
    EXPECT_EQ(small.pixel(2, 2), Color::clear());

    RenderTarget clipped(10, 10);
    DrawState state = tinted({0, 1, 0, 1});
    // Columns 4 to 6 and rows 4 to 5. The clip limits the pixels written without moving or scaling
    // the rectangle.
    state.clip = RectInt{4, 4, 3, 2};
    raster.drawScreenRect(clipped, Rect{0, 0, 10, 10}, Rect{0, 0, 1, 1}, state);
    EXPECT_EQ(countPixels(clipped, Color(0, 1, 0, 1)), 6) << "only the 3 x 2 clip rectangle is drawn";
    EXPECT_EQ(clipped.pixel(6, 5), Color(0, 1, 0, 1));
    EXPECT_EQ(clipped.pixel(7, 5), Color::clear());
}

TEST_F(RasterizerTest, ScreenRectShowsThePartOfTheTextureItsUvsName) {
    auto texture = makeTexture(
        2, 1, [](int x, int) { return x == 0 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1); }, FilterMode::Point,
        false);
    RenderTarget small(8, 8);
    DrawState state = tinted({1, 1, 1, 0.5f});
    state.texture = texture.get();
    state.blend = BlendMode::Opaque;
    // The uv rectangle also holds origin and size, so u runs from 0.5 to 1. The first pixel centre
    // samples u = 0.53, already inside the blue texel, and point filtering mixes in no red.
    raster.drawScreenRect(small, Rect{0, 0, 8, 8}, Rect{0.5f, 0, 0.5f, 1}, state);
    EXPECT_EQ(countPixels(small, Color(0, 0, 1, 0.5f)), 64) << "right half of the texture, times the tint";
}

TEST_F(RasterizerTest, UvsArePerspectiveCorrect) {
    // A quad receding from depth 5 (left edge) to 15 (right edge). Its middle (u = 0.5) is the
    // world point (0, 0, 10), which projects to pixel 50; the screen midpoint of the edges is
    // near pixel 33, where affine interpolation would put it.
    auto texture = makeTexture(
        2, 1, [](int x, int) { return x == 0 ? Color::black() : Color::white(); }, FilterMode::Point, false);
    // The left edge projects to x / z = -1, pixel 0, and the right edge to 1/3, about pixel 67.
    const std::array<Vertex, 4> quad = {Vertex{{-5, -2, 5}, {0, 0}}, Vertex{{5, -2, 15}, {1, 0}},
                                        Vertex{{5, 2, 15}, {1, 1}}, Vertex{{-5, 2, 5}, {0, 1}}};
    DrawState state = tinted(Color::white());
    state.texture = texture.get();
    raster.drawQuad(target, camera(), quad, state);
    // These two pixels tell the methods apart: affine interpolation would give pixel 40 a u of
    // about 0.61 and paint it white, while the correct value is still below 0.5.
    EXPECT_EQ(target.pixel(40, 50), Color::black());
    EXPECT_EQ(target.pixel(48, 50), Color::black());
    EXPECT_EQ(target.pixel(52, 50), Color::white());
    EXPECT_EQ(target.pixel(60, 50), Color::white());
}

TEST_F(RasterizerTest, GeometryCrossingTheNearPlaneIsClipped) {
    // A floor from behind the camera to far ahead: only its part in front is drawn, in the
    // lower half of the view.
    const std::array<Vertex, 4> floor = {Vertex{{-10, -1, -10}, {0, 0}}, Vertex{{10, -1, -10}, {1, 0}},
                                         Vertex{{10, -1, 30}, {1, 1}}, Vertex{{-10, -1, 30}, {0, 1}}};
    raster.drawQuad(target, camera(), floor, tinted({0, 1, 0, 1}));
    EXPECT_EQ(target.pixel(50, 0), Color(0, 1, 0, 1)) << "the floor right below the camera";
    EXPECT_EQ(target.pixel(50, 47), Color(0, 1, 0, 1)) << "the floor near its far edge";
    // Dividing an unclipped corner by its negative w mirrors it: y = -1 at z = -10 would land at
    // +0.1, around row 55. Any colour up here means clipping came too late.
    for (int y = 50; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(target.pixel(x, y), Color::clear()) << "nothing above the horizon";
    }
    // Pixels the floor doesn't reach keep the cleared depth of 1, so the upper bound is inclusive.
    for (float d : target.depthBuffer()) ASSERT_TRUE(d >= 0.0f && d <= 1.0f) << "depths stay in range";
}

// Clockwise on the screen is the front; culling drops only counter-clockwise triangles, also
// one whose corner lies behind the eye (decided before clipping).
TEST_F(RasterizerTest, BackFaceCullingDropsOnlyCounterClockwiseTriangles) {
    // Top, bottom right, bottom left is clockwise with y up. Swapping the last two corners turns
    // the same triangle around.
    const std::array<Vertex, 3> clockwise = {Vertex{{0, 1, 5}}, Vertex{{1, -1, 5}}, Vertex{{-1, -1, 5}}};
    const std::array<Vertex, 3> counterClockwise = {clockwise[0], clockwise[2], clockwise[1]};
    // The first corner has w = -5, so plain division would move it to (0, 0.2), above the other
    // two, and make the triangle look counter-clockwise. The part in front of the eye is
    // clockwise, so this one must count as a front.
    const std::array<Vertex, 3> throughTheEye = {Vertex{{0, -1, -5}}, Vertex{{-1, -1, 5}},
                                                 Vertex{{1, -1, 5}}};
    const std::array<Vertex, 3> throughTheEyeTurned = {throughTheEye[0], throughTheEye[2], throughTheEye[1]};
    const struct {
        const char* name;
        // Only views the arrays above, which have to live as long as the table.
        std::span<const Vertex> corners;
        bool cull;
        bool drawn;
    } cases[] = {
        {"clockwise", clockwise, true, true},
        {"counter-clockwise", counterClockwise, true, false},
        {"counter-clockwise, no culling", counterClockwise, false, true},
        {"crossing the eye plane, front", throughTheEye, true, true},
        {"crossing the eye plane, back", throughTheEyeTurned, true, false},
    };
    for (const auto& c : cases) {
        // A new target for each case, because red left by an earlier one would count as drawn.
        RenderTarget t(100, 100);
        DrawState state = tinted({1, 0, 0, 1});
        state.cullBackFaces = c.cull;
        // With an empty index list the corners are used in the order given.
        raster.drawTriangles(t, camera(), c.corners, {}, state);
        EXPECT_EQ(countPixels(t, Color(1, 0, 0, 1)) > 0, c.drawn) << c.name;
    }
}

TEST_F(RasterizerTest, StencilMaskRevealsOnlyInside) {
    RenderTarget masked(16, 16);
    masked.clearColor({0, 0, 1, 1});
    // The mask's left half is solid, its right half transparent.
    auto mask = makeTexture(
        8, 8, [](int x, int) { return x < 4 ? Color::white() : Color::clear(); }, FilterMode::Point, false);
    DrawState maskState;
    maskState.texture = mask.get();
    // Colour and depth stay as they were, so the mask leaves its mark in the stencil buffer alone.
    maskState.colorWrite = false;
    maskState.depthWrite = false;
    // The cutoff makes the mask follow the texture's alpha: the transparent texels, at 0, fall
    // below 0.2 and are dropped, leaving their stencil value at 0.
    maskState.alphaCutoff = 0.2f;
    maskState.stencilWriteBits = 1;
    raster.drawScreenRect(masked, Rect{0, 0, 16, 16}, Rect{0, 0, 1, 1}, maskState);
    EXPECT_EQ(countPixels(masked, Color(0, 0, 1, 1)), 256) << "a mask writes no colour";
    EXPECT_EQ(masked.stencil(7, 3), 1);
    EXPECT_EQ(masked.stencil(8, 3), 0);

    DrawState inside = tinted({1, 0, 0, 1});
    // Inside passes where the bit chosen by stencilReadBits is set. The next draw uses Outside on
    // the same bit, so the two fill complementary halves of 8 x 16 = 128 pixels.
    inside.stencilTest = StencilTest::Inside;
    inside.stencilReadBits = 1;
    raster.drawScreenRect(masked, Rect{0, 0, 16, 16}, Rect{0, 0, 1, 1}, inside);
    EXPECT_EQ(masked.pixel(3, 10), Color(1, 0, 0, 1)) << "revealed where the mask is solid";
    EXPECT_EQ(masked.pixel(12, 10), Color(0, 0, 1, 1)) << "hidden where it is transparent";
    EXPECT_EQ(countPixels(masked, Color(1, 0, 0, 1)), 128);

    DrawState outside = tinted({0, 1, 0, 1});
    outside.stencilTest = StencilTest::Outside;
    outside.stencilReadBits = 1;
    raster.drawScreenRect(masked, Rect{0, 0, 16, 16}, Rect{0, 0, 1, 1}, outside);
    EXPECT_EQ(countPixels(masked, Color(0, 1, 0, 1)), 128) << "outside fills exactly the other half";

    DrawState otherBit = tinted({1, 1, 0, 1});
    otherBit.stencilTest = StencilTest::Inside;
    // The value is a bit mask, not an index. The stencil holds 0 or 1 here, and neither has the
    // bit of value 2 set, so Inside fails everywhere.
    otherBit.stencilReadBits = 2;
    raster.drawScreenRect(masked, Rect{0, 0, 16, 16}, Rect{0, 0, 1, 1}, otherBit);
    EXPECT_EQ(countPixels(masked, Color(1, 1, 0, 1)), 0) << "a mask on bit 1 reveals nothing for bit 2";
}

TEST_F(RasterizerTest, AlphaCutoffDropsDepthAndColourToo) {
    // Alpha 0.1 on the right lies below the cutoff of 0.2 used here, while 1 on the left lies
    // above it.
    auto half = makeTexture(
        2, 1, [](int x, int) { return x == 0 ? Color(1, 0, 0, 1) : Color(1, 0, 0, 0.1f); }, FilterMode::Point,
        false);
    DrawState state;
    state.texture = half.get();
    state.alphaCutoff = 0.2f;
    // The quad reaches from -5 to 5 in the viewport, far past the target's edges, and its middle,
    // u = 0.5, sits at pixel 50. Pixel 10 thus samples the left texel and pixel 90 the right one.
    raster.drawQuad(target, camera(), facingQuad(-50, -50, 50, 50, 10), state);
    EXPECT_EQ(target.pixel(10, 50), Color(1, 0, 0, 1));
    EXPECT_EQ(target.pixel(90, 50), Color::clear());
    EXPECT_LT(target.depth(10, 50), 1.0f);
    EXPECT_EQ(target.depth(90, 50), 1.0f) << "a dropped fragment writes no depth";
}

TEST_F(RasterizerTest, BadIndicesAreSkippedWithAnError) {
    sctest::ErrorCapture errors;
    const auto quad = facingQuad(-5, -5, 5, 5, 10);
    // The quad has vertices 0 to 3, so index 9 spoils the second triangle. It is dropped as a
    // whole and must not take the first one with it.
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 9};
    raster.drawTriangles(target, camera(), quad, indices, tinted({1, 0, 0, 1}));
    EXPECT_EQ(raster.stats().triangles, 1u) << "the good triangle is still drawn";
    EXPECT_EQ(errors.errors().size(), 1u);
}

TEST_F(RasterizerTest, NonFinitePositionsDrawNothing) {
    const float nan = std::nanf("");
    // x0 belongs to corners 0 and 3, so whichever diagonal splits the quad, both triangles have a
    // NaN corner. The second call puts NaN into the depth of all four. Comparisons with NaN are
    // false, so a range check may not reject it by itself.
    raster.drawQuad(target, camera(), facingQuad(nan, -5, 5, 5, 10), tinted({1, 0, 0, 1}));
    raster.drawQuad(target, camera(), facingQuad(-5, -5, 5, 5, nan), tinted({1, 0, 0, 1}));
    EXPECT_EQ(countPixels(target, Color(1, 0, 0, 1)), 0);
}

// The steps of a texture resampling routine: a unit-square projection with y = 0 at the top,
// the source stretched over it, the pixels read back.
Texture2D resample(const Texture2D& source, int width, int height) {
    // The target has the wanted output size; the scaling comes from drawing the whole source
    // across it.
    RenderTarget target(width, height);
    target.clear(Color::clear(), 1.0f);
    Rasterizer raster;
    DrawState state;
    state.texture = &source;
    // Opaque copies the source's alpha as it is instead of blending it with the cleared
    // background.
    state.blend = BlendMode::Opaque;
    raster.drawTexture(target, Rasterizer::unitSquareProjection(), Rect{0, 0, 1, 1}, state);
    Texture2D result(width, height, engine::TextureFormat::RGBA32);
    target.readPixels(RectInt{0, 0, width, height}, result, 0, 0, true);
    return result;
}

TEST(Resampling, HalfSizeKeepsTheOrientationOfTheSource) {
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    auto source = makeTexture(
        8, 8,
        [](int x, int y) {
            // Row 0 is the bottom, so y >= 4 is the upper half. Four different colours let the
            // corners reveal any mirroring: a vertical flip swaps red with blue, a horizontal one
            // red with green.
            if (y >= 4) return x < 4 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
            return x < 4 ? Color(0, 0, 1, 1) : Color::white();
        },
        FilterMode::Trilinear);
    // Each output pixel covers 2 x 2 texels, which lie within one quadrant, so the corners keep
    // pure colours even after filtering.
    const Texture2D half = resample(*source, 4, 4);
    EXPECT_TRUE(colorNear(half.getPixel(0, 3), {1, 0, 0, 1}, 1e-3f)) << "red stays at the top left";
    EXPECT_TRUE(colorNear(half.getPixel(3, 3), {0, 1, 0, 1}, 1e-3f)) << "green at the top right";
    EXPECT_TRUE(colorNear(half.getPixel(0, 0), {0, 0, 1, 1}, 1e-3f)) << "blue at the bottom left";
    EXPECT_TRUE(colorNear(half.getPixel(3, 0), {1, 1, 1, 1}, 1e-3f)) << "white at the bottom right";
}

TEST(Resampling, SameSizeIsACopy) {
    auto source = makeTexture(
        16, 8, [](int x, int y) { return Color(x / 15.0f, y / 7.0f, 0.5f, 1); }, FilterMode::Trilinear);
    const Texture2D copy = resample(*source, 16, 8);
    // At equal size the pixel centres fall on texel centres. A half-texel shift would change red
    // by 0.5 / 15 = 0.033, well above the allowed 1 / 255.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_TRUE(colorNear(copy.getPixel(x, y), source->getPixel(x, y), 1.0f / 255.0f))
                << x << ", " << y;
        }
    }
}

TEST(Resampling, ShrinkingAFineCheckerboardGivesItsAverageGrey) {
    // 256 texels onto 24 pixels: sampled at full size, each pixel would blend a few texels at
    // uneven weights (a moire of darker and lighter pixels); trilinear filtering must see the
    // average over the 10.7 texels each pixel covers, 0.5.
    auto checker = makeTexture(
        256, 256, [](int x, int y) { return (x + y) % 2 == 0 ? Color::black() : Color::white(); },
        FilterMode::Trilinear);
    // A 2 x 2 block of the checkerboard holds two black and two white texels, so the first smaller
    // level is already even grey. A ratio of 10.7 asks for a level between 3 and 4, since 2^3 = 8
    // and 2^4 = 16.
    const Texture2D small = resample(*checker, 24, 24);
    for (const Color& c : small.getPixels()) ASSERT_TRUE(colorNear(c, {0.5f, 0.5f, 0.5f, 1}, 0.01f));
}

TEST(Resampling, PerspectiveFloorUsesFinerLevelsNearAndCoarserFar) {
    // A receding checkerboard floor: just below the horizon texels shrink to a fraction of a
    // pixel, and the per-pixel level of detail must average them to grey there.
    auto checker = makeTexture(
        256, 256, [](int x, int y) { return (x + y) % 2 == 0 ? Color::black() : Color::white(); },
        FilterMode::Trilinear);
    RenderTarget target(100, 100);
    Rasterizer raster;
    // The floor starts at z = 1, beyond the near plane at 0.1, so near clipping plays no part
    // here.
    const std::array<Vertex, 4> floor = {Vertex{{-50, -1, 1}, {0, 0}}, Vertex{{50, -1, 1}, {1, 0}},
                                         Vertex{{50, -1, 200}, {1, 1}}, Vertex{{-50, -1, 200}, {0, 1}}};
    DrawState state;
    state.texture = checker.get();
    raster.drawQuad(target, camera(), floor, state);
    // These rows see the floor at z from about 9 to 33, where one pixel row spans roughly 2 to 28
    // texels in depth. One level for the whole quad could not suit both ends, so the choice has to
    // be made per pixel.
    for (int y = 44; y <= 48; ++y) {
        for (int x = 40; x <= 60; ++x) {
            ASSERT_NEAR(target.pixel(x, y).r, 0.5f, 0.1f) << "far floor pixel " << x << ", " << y;
        }
    }
}

}  // namespace
