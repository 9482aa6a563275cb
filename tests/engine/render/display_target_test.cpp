// 8-bit display targets: every kind of draw must give the float target's picture to within the
// rounding of 8-bit steps (and the same depth and stencil), draws recorded for later must keep
// the state and texture pixels they were made with, and reading the target finishes them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/packed_texture.h"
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
using engine::RectInt;
using engine::RenderTarget;
using engine::StencilTest;
using engine::Texture2D;
using engine::Vertex;
using sctest::colorNear;
using sctest::makeTexture;

// Three 8-bit steps, about 0.0118 per channel.
constexpr float kEightBitTolerance = 3.0f / 255.0f;

// Colours compared as they show, weighted by alpha: the colour of a nearly transparent pixel
// (which 8 bits may round to nothing) does not count.
::testing::AssertionResult lookAlike(const Color& actual, const Color& expected, float tolerance) {
    // For example, red with alpha 0.001 is stored as alpha 0, since 0.255 of a step rounds down.
    // Unweighted, red could differ by a full 1; weighted it is 0.001 against 0 and passes. Alpha
    // itself is compared as it is.
    const Color a(actual.r * actual.a, actual.g * actual.a, actual.b * actual.a, actual.a);
    const Color e(expected.r * expected.a, expected.g * expected.a, expected.b * expected.a, expected.a);
    return colorNear(a, e, tolerance);
}

// Left-handed with depths from 0 to 1, the eye at z = -10 looking towards +z, so a larger z is
// farther away. The aspect of 0.75 fits the 120 by 160 targets of the scene test.
glm::mat4 perspectiveCamera() {
    return glm::perspectiveLH_ZO(glm::radians(60.0f), 0.75f, 0.3f, 100.0f) *
           glm::lookAtLH(glm::vec3(0, 1, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
}

// A rectangle at one z, centred on (cx, cy), given by half sizes: facingQuad(0, 1, 2, 2, 0) spans
// x from -2 to 2 and y from -1 to 3. The corners run round from bottom left, with texture
// coordinates from (0, 0) there to (1, 1) at top right.
std::array<Vertex, 4> facingQuad(float cx, float cy, float halfW, float halfH, float z) {
    return {Vertex{{cx - halfW, cy - halfH, z}, {0, 0}}, Vertex{{cx + halfW, cy - halfH, z}, {1, 0}},
            Vertex{{cx + halfW, cy + halfH, z}, {1, 1}}, Vertex{{cx - halfW, cy + halfH, z}, {0, 1}}};
}

// Red grows with x and green with y, so swapped or shifted lookups show. Blue jumps between
// neighbouring texels: at (5, 3), 5 ^ 3 is 6, which gives 6/7. That makes a wrong filter weight
// visible as well.
std::shared_ptr<Texture2D> picture(FilterMode mode) {
    return makeTexture(
        64, 64, [](int x, int y) { return Color(x / 63.0f, y / 63.0f, ((x ^ y) & 7) / 7.0f, 1); }, mode);
}

// An orange disc with a soft rim. Alpha is 1 up to a distance of 0.325 from the centre and 0 from
// 0.45 on, so the fade is 0.125 of the width, or four texels, and gives blending many partial
// alphas to get right.
std::shared_ptr<Texture2D> disc() {
    return makeTexture(32, 32, [](int x, int y) {
        const float dx = (x + 0.5f) / 32.0f - 0.5f;
        const float dy = (y + 0.5f) / 32.0f - 0.5f;
        return Color(1.0f, 0.6f, 0.2f, std::clamp(8.0f * (0.45f - std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f));
    });
}

// A lit sphere as the mesh renderer makes it, in world space at `centre`.
std::vector<Vertex> sphere(glm::vec3 centre, float radius) {
    constexpr int kRings = 8;
    constexpr int kSegments = 12;
    const glm::vec3 toLight = glm::normalize(glm::vec3(-0.4f, 0.7f, -0.6f));
    // Ring 0 is the top pole and ring 8 the bottom one. Shade runs from 0.5 on the side turned
    // away from the light to 1 where the normal points straight at it.
    auto at = [&](int ring, int seg) {
        const float theta = 3.14159265f * static_cast<float>(ring) / kRings;
        const float phi = 6.2831853f * static_cast<float>(seg) / kSegments;
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        const float shade = 0.5f + 0.5f * std::max(0.0f, glm::dot(n, toLight));
        return Vertex{centre + n * radius, {0, 0}, Color(shade, shade, shade, 1)};
    };
    std::vector<Vertex> out;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Two triangles per patch with their vertices written out in full, 8 * 12 * 6 = 576 in
            // total. Segment 12 lands on segment 0 again and closes the seam. At the poles one
            // triangle of the pair shrinks to nothing, a case both targets have to count alike.
            out.insert(out.end(),
                       {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    }
    return out;
}

// One scene of the comparison test. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct SceneCase {
    std::string name;
    // Run twice, once for each kind of target with its own rasterizer, so it must draw the same
    // thing on both calls and keep no state between them.
    std::function<void(Rasterizer&, RenderTarget&)> draw;
    // Each blended layer may round once more; stacked layers add up.
    float tolerance = kEightBitTolerance;
};

// GoogleTest uses this to print the parameter; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const SceneCase& c) {
    return out << c.name;
}

std::vector<SceneCase> sceneCases() {
    // The textures are static because the scene functions run after this function has returned,
    // and [=] does not capture statics. DrawState also takes only a raw pointer, so something has
    // to keep them alive.
    static const auto bilinear = picture(FilterMode::Bilinear);
    static const auto trilinear = picture(FilterMode::Trilinear);
    static const auto point = picture(FilterMode::Point);
    // Four equal columns, as the sky and the meadow are: magnified rows fill whole stretches.
    static const auto gradient = makeTexture(
        4, 32, [](int, int y) { return Color(0.4f + y / 64.0f, 0.6f, 0.9f - y / 40.0f, 1); },
        FilterMode::Trilinear);
    static const auto round = disc();
    // Hard-edged, so the cutoff never falls between 8-bit steps.
    static const auto mask = makeTexture(
        16, 16, [](int x, int y) { return (x / 4 + y / 4) % 2 ? Color::white() : Color::clear(); },
        FilterMode::Point);
    auto background = [](RenderTarget& target) { target.clear(Color(0.1f, 0.2f, 0.3f, 1)); };
    auto textured = [](const std::shared_ptr<Texture2D>& t, BlendMode blend = BlendMode::Alpha) {
        DrawState state;
        state.texture = t.get();
        state.blend = blend;
        return state;
    };
    return {
        {"OpaqueMagnified",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 2, 2, 0),
                        textured(bilinear, BlendMode::Opaque));
         }},
        {"TrilinearMinifiedAndTinted",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             DrawState state = textured(trilinear);
             state.tint = Color(0.8f, 1.0f, 0.6f, 1.0f);
             // About 10 pixels wide on screen for 64 texels, so trilinear filtering works far from
             // the full-size picture.
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 0.7f, 0.7f, 10), state);
         }},
        {"MagnifiedGradientLikeTheSky",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 2, 6, 4, 8), textured(gradient));
             DrawState tinted = textured(gradient);
             tinted.tint = Color(0.9f, 0.8f, 1.0f, 0.6f);
             // Runs from x = -10 to 130 on a target 120 wide, so it is cut on both sides and
             // sampling has to start part way into the texture. The tint's alpha of 0.6 also
             // forces blending, unlike the quad before.
             r.drawScreenRect(t, Rect{-10, 20, 140, 60}, Rect{0, 0, 1, 1}, tinted);
         }},
        {"PointFiltered",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             // With point filtering there is no blend between texels to soften a mistake: both
             // targets must pick the same texel at a border.
             r.drawQuad(t, perspectiveCamera(), facingQuad(-1, 0, 3, 2, 2), textured(point));
         }},
        {"RotatedQuad",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             // Half a radian, about 29 degrees, round the world's z axis. The quad's edges then no
             // longer follow pixel rows and columns.
             const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1));
             r.drawQuad(t, perspectiveCamera() * spin, facingQuad(0, 0, 3, 3, 1), textured(bilinear));
         }},
        {"AlphaSpritesOverEachOther",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             DrawState state = textured(round);
             // The six sprites lie in one plane and overlap. With no depth written, none of them
             // can hide another, and the result depends on blending order alone.
             state.depthWrite = false;
             for (int i = 0; i < 6; ++i) {
                 state.tint = Color(1, 1, 1, 0.4f + 0.1f * static_cast<float>(i));
                 r.drawQuad(t, perspectiveCamera(), facingQuad(-2.0f + 0.8f * i, 0.3f * i, 1.5f, 1.5f, 1),
                            state);
             }
         }},
        {"AdditiveParticles",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             DrawState state = textured(round, BlendMode::Additive);
             // The quads are 2 units wide but only 0.5 apart, so about four layers add up in the
             // middle. Their rounding adds up too, which is why this scene is given twice the
             // usual tolerance.
             state.depthWrite = false;
             state.tint = Color(1, 0.5f, 0.5f, 0.8f);
             for (int i = 0; i < 5; ++i) {
                 r.drawQuad(t, perspectiveCamera(), facingQuad(-1.0f + 0.5f * i, 1, 1, 1, 0), state);
             }
         },
         6.0f / 255.0f},
        {"PerspectiveFloor",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             // The near edge is 5 units in front of the eye along z and the far edge 50, so
             // texture coordinates must be interpolated with perspective. They run to 4, past the
             // edge of the texture, and the sides reach beyond the screen.
             const std::array<Vertex, 4> floor = {Vertex{{-20, -2, -5}, {0, 0}}, Vertex{{20, -2, -5}, {4, 0}},
                                                  Vertex{{20, -2, 40}, {4, 4}},
                                                  Vertex{{-20, -2, 40}, {0, 4}}};
             r.drawQuad(t, perspectiveCamera(), floor, textured(trilinear));
         }},
        {"LitSpheresWithDepth",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             DrawState ball;
             ball.tint = Color(0.9f, 0.4f, 0.3f, 1.0f);
             // The centres are 1.5 apart and the radii add up to 2.7, so the spheres cut into each
             // other. Drawing order cannot produce that edge; depth has to be tested pixel by
             // pixel.
             r.drawTriangles(t, perspectiveCamera(), sphere({0.5f, 0, 1}, 1.5f), {}, ball);
             r.drawTriangles(t, perspectiveCamera(), sphere({-0.5f, 0.5f, 0}, 1.2f), {}, ball);
         }},
        {"MaskRevealsPainting",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             DrawState canvas;  // white, opaque, depth written
             // Four steps that build on each other: a canvas at z = 2, a mask just in front that
             // writes only stencil, a picture shown where the mask was, and a darker layer where
             // it was not. Each later quad is as near or nearer than the one before, so the
             // canvas's depth does not hide it.
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 3, 3, 2), canvas);
             DrawState maskState = textured(mask);
             maskState.colorWrite = false;
             maskState.depthWrite = false;
             maskState.depthTest = false;
             // The mask's texels have alpha 0 or 1, so the cutoff drops the clear squares and only
             // the white ones set the stencil bit.
             maskState.alphaCutoff = 0.2f;
             maskState.stencilWriteBits = 1;
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 3, 3, 1.9f), maskState);
             DrawState revealed = textured(bilinear);
             revealed.stencilTest = StencilTest::Inside;
             // Reads the same bit the mask wrote; with a different one the two tests below would
             // no longer split the canvas along the mask.
             revealed.stencilReadBits = 1;
             revealed.depthWrite = false;
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 3, 3, 1.9f), revealed);
             DrawState outside;
             outside.tint = Color(0, 0, 0, 0.5f);
             outside.stencilTest = StencilTest::Outside;
             outside.stencilReadBits = 1;
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 2, 2, 1.8f), outside);
         }},
        {"OverATransparentTarget",
         [=](Rasterizer& r, RenderTarget& t) {
             // Starting from alpha 0, the blend has to work out the target's alpha as well as its
             // colour. The soft rims leave nearly transparent pixels here, for which the
             // comparison weights colours by alpha.
             t.clear(Color::clear());
             DrawState state = textured(round);
             state.tint = Color(1, 1, 1, 0.7f);
             r.drawQuad(t, perspectiveCamera(), facingQuad(0, 1, 2, 2, 0), state);
             r.drawQuad(t, perspectiveCamera(), facingQuad(0.7f, 1.3f, 2, 2, -1), state);
         }},
        {"InterfaceRectsWithClip",
         [=](Rasterizer& r, RenderTarget& t) {
             background(t);
             DrawState panel;
             panel.tint = Color(0.2f, 0.8f, 0.3f, 0.6f);
             r.drawScreenRect(t, Rect{5, 5, 100, 40}, Rect{0, 0, 1, 1}, panel);
             DrawState image = textured(round);
             // The clip covers 20 to 80 both ways while the image covers 10 to 100, so it is cut
             // on all four sides without its texture being squeezed.
             image.clip = RectInt{20, 20, 60, 60};
             r.drawScreenRect(t, Rect{10, 10, 90, 90}, Rect{0, 0, 1, 1}, image);
             DrawState part = textured(bilinear);
             // Shows the middle half of the picture and runs off the right side, from x = 80 to
             // 130 on a target 120 wide.
             r.drawScreenRect(t, Rect{80, 60, 50, 70}, Rect{0.25f, 0.25f, 0.5f, 0.5f}, part);
         }},
    };
}

class DisplayTargetScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(DisplayTargetScene, MatchesTheFloatTargetToEightBitRounding) {
    RenderTarget exact(120, 160);
    RenderTarget display(120, 160, ColorFormat::Rgba8);
    // Two rasterizers, so the counts compared below belong to one target each.
    Rasterizer floatRaster;
    Rasterizer displayRaster;
    GetParam().draw(floatRaster, exact);
    GetParam().draw(displayRaster, display);
    // Draws to the 8-bit target are only recorded until something finishes them, and fragments are
    // counted when they run. Without this call the statistics would be compared too early.
    displayRaster.finish(display);
    EXPECT_EQ(displayRaster.stats().triangles, floatRaster.stats().triangles);
    EXPECT_EQ(displayRaster.stats().fragments, floatRaster.stats().fragments)
        << "both targets must write the same pixels";
    for (int y = 0; y < exact.height(); ++y) {
        for (int x = 0; x < exact.width(); ++x) {
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 19200 of them.
            ASSERT_TRUE(lookAlike(display.pixel(x, y), exact.pixel(x, y), GetParam().tolerance))
                << "pixel " << x << ", " << y << " (colours weighted by alpha)";
        }
    }
    // Depth and stencil do not depend on the colour format, so no tolerance is allowed. Comparing
    // inside EXPECT_TRUE keeps GoogleTest from listing buffer values on a failure.
    EXPECT_TRUE(display.depthBuffer() == exact.depthBuffer()) << "depths must match exactly";
    EXPECT_TRUE(display.stencilBuffer() == exact.stencilBuffer()) << "stencil must match exactly";
}

// Names the tests after their scenes, as in
// Draws/DisplayTargetScene.MatchesTheFloatTargetToEightBitRounding/RotatedQuad, so one scene can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Draws, DisplayTargetScene, ::testing::ValuesIn(sceneCases()),
                         [](const auto& info) { return info.param.name; });

// A 40 by 20 target made of two halves of 20 by 20, which lets a test draw one half and change
// something before drawing the other.
class DisplayTargetTest : public ::testing::Test {
protected:
    // A quad over the left (or right) half of the target in screen pixels.
    void drawHalf(const Texture2D* texture, bool left, const Color& tint = Color::white()) {
        DrawState state;
        state.texture = texture;
        state.tint = tint;
        // Opaque replaces what was there, so the expected pixels are the plain drawn colours with
        // no blending to work out.
        state.blend = BlendMode::Opaque;
        raster.drawScreenRect(target, Rect{left ? 0.0f : 20.0f, 0, 20, 20}, Rect{0, 0, 1, 1}, state);
    }

    RenderTarget target{40, 20, ColorFormat::Rgba8};
    Rasterizer raster;
};

TEST_F(DisplayTargetTest, StartsClearedWithEmptyFloatBuffer) {
    EXPECT_EQ(target.colorFormat(), ColorFormat::Rgba8);
    EXPECT_TRUE(target.colorBuffer().empty()) << "an 8-bit target keeps no float colours";
    // One 32-bit value per pixel, 40 * 20 = 800.
    ASSERT_EQ(target.packedColorBuffer().size(), 800u);
    EXPECT_EQ(target.pixel(3, 3), Color::clear());
    EXPECT_EQ(target.depth(3, 3), 1.0f);
    EXPECT_EQ(target.stencil(3, 3), 0);
}

TEST_F(DisplayTargetTest, PackedPixelsHoldRedInTheLowByte) {
    // Half of 255 is 127.5, which rounds up to 128, or 0x80, in the green byte.
    target.clear(Color(1, 0.5f, 0, 1));
    EXPECT_EQ(target.packedColorBuffer()[0], 0xFF0080FFu) << "r | g << 8 | b << 16 | a << 24";
}

TEST_F(DisplayTargetTest, ReadingFinishesRecordedDraws) {
    drawHalf(nullptr, true, Color(1, 0, 0, 1));
    EXPECT_EQ(target.pixel(5, 5), Color(1, 0, 0, 1)) << "pixel() runs the recorded draw";
    drawHalf(nullptr, false, Color(0, 1, 0, 1));
    raster.finish(target);
    // Only the right half's 20 * 20 pixels: the left half was already run by pixel() and is not
    // counted again here.
    EXPECT_EQ(raster.stats().fragments, 400u) << "finish counts the pixels it wrote";
    EXPECT_EQ(target.pixel(30, 5), Color(0, 1, 0, 1));
}

TEST_F(DisplayTargetTest, RecordedDrawsKeepTheTexturePixelsOfTheirTime) {
    auto texture = sctest::solidTexture(4, 4, Color(1, 0, 0, 1));
    drawHalf(texture.get(), true);
    // The first draw is still only recorded at this point, so it must hold on to red by itself;
    // reading the texture when the draw finally runs would make both halves blue.
    texture->setPixels(std::vector<Color>(16, Color(0, 0, 1, 1)));
    texture->apply();
    drawHalf(texture.get(), false);
    texture.reset();  // the recorded draws hold what they need
    EXPECT_EQ(target.pixel(5, 5), Color(1, 0, 0, 1)) << "drawn before the change";
    EXPECT_EQ(target.pixel(30, 5), Color(0, 0, 1, 1)) << "drawn after it";
}

TEST_F(DisplayTargetTest, ChangedTexelsShowInLaterFrames) {
    auto texture = sctest::solidTexture(4, 4, Color(1, 0, 0, 1));
    // Point filtering keeps the changed texel to itself. Four texels over 20 pixels make 5 pixels
    // each, so pixel 1 falls in texel 0 and pixel 10 in texel 2.
    texture->setFilterMode(FilterMode::Point);
    drawHalf(texture.get(), true);
    raster.finish(target);
    // Unlike the test before, the first frame is finished by now. The change must still be
    // noticed, although apply() is never called.
    texture->setPixel(0, 0, Color(0, 1, 0, 1));  // the bottom-left texel, without apply
    drawHalf(texture.get(), true);
    EXPECT_EQ(target.pixel(1, 1), Color(0, 1, 0, 1)) << "the changed texel is drawn";
    EXPECT_EQ(target.pixel(10, 10), Color(1, 0, 0, 1)) << "the others are as before";
}

TEST_F(DisplayTargetTest, AFullClearDropsWhatWasPending) {
    drawHalf(nullptr, true, Color(1, 0, 0, 1));
    // Covers colour on the whole target, so running the recorded draw first would be wasted work.
    // The count of 0 below tells dropping it from painting over it, which would look the same.
    target.clear(Color(0, 0, 1, 1));
    raster.finish(target);
    EXPECT_EQ(raster.stats().fragments, 0u) << "the draw under the clear is not run";
    EXPECT_EQ(target.pixel(5, 5), Color(0, 0, 1, 1));
}

TEST_F(DisplayTargetTest, NotedClearsReadBackAsWritten) {
    // These values differ from the starting depth of 1 and stencil of 0, so a clear that was noted
    // but never carried out would show.
    target.clearDepth(0.25f);
    target.clearStencil(7);
    raster.finish(target);
    for (float d : target.depthBuffer()) ASSERT_EQ(d, 0.25f) << "a noted depth clear reads as written";
    for (std::uint8_t s : target.stencilBuffer()) ASSERT_EQ(s, 7) << "a noted stencil clear reads as written";
}

TEST_F(DisplayTargetTest, DepthTestAgainstANotedClearDecidesTheWholeTriangle) {
    target.clear(Color::black(), 0.0f);  // everything is at the near plane
    DrawState behind;
    behind.depthWrite = false;
    // Lays white over the black clear, which makes the three outcomes differ: black if this draw
    // is lost, red if the next one wrongly passes, white if both behave.
    raster.drawScreenRect(target, Rect{0, 0, 40, 20}, Rect{0, 0, 1, 1}, behind);  // no depth test
    DrawState tested;
    tested.tint = Color(1, 0, 0, 1);
    tested.depthWrite = false;
    // The quad's depth of 0.5 lies behind the cleared 0 at all four corners, so no part of it may
    // be drawn, even when that is decided for the triangle at once from the noted clear.
    raster.drawQuad(
        target, Rasterizer::screenProjection(40, 20),
        {Vertex{{0, 0, 0.5f}}, Vertex{{40, 0, 0.5f}}, Vertex{{40, 20, 0.5f}}, Vertex{{0, 20, 0.5f}}}, tested);
    EXPECT_EQ(target.pixel(5, 5), Color::white()) << "a fragment behind the cleared depth fails";
}

TEST_F(DisplayTargetTest, CopiesCarryPendingDraws) {
    drawHalf(nullptr, true, Color(1, 0, 0, 1));
    // Copied while the draw is still only recorded. The copy must be able to run it for itself,
    // even when read through a const object.
    const RenderTarget copy = target;
    EXPECT_EQ(copy.pixel(5, 5), Color(1, 0, 0, 1));
    EXPECT_EQ(copy.colorFormat(), ColorFormat::Rgba8);
}

TEST_F(DisplayTargetTest, ScreenshotAndReadBackConvertEightBitPixels) {
    target.clear(Color(1, 0, 0, 1));
    drawHalf(nullptr, false, Color(0, 0, 1, 1));
    // The blue half is still pending here, so making the texture has to finish it first.
    const Texture2D shot = target.toTexture();
    EXPECT_EQ(shot.getPixel(5, 5), Color(1, 0, 0, 1));
    EXPECT_EQ(shot.getPixel(30, 5), Color(0, 0, 1, 1));
    Texture2D part(4, 4, engine::TextureFormat::RGBA32, false);
    // Columns 18 to 21 straddle the border at 20, so the part's columns 0 and 1 are red and 2 and
    // 3 blue. A copy that is off by two or more columns would change one of the checked corners.
    EXPECT_TRUE(target.readPixels(RectInt{18, 0, 4, 4}, part, 0, 0, false));
    EXPECT_EQ(part.getPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(part.getPixel(3, 0), Color(0, 0, 1, 1));
}

TEST(PackedTextureLevels, RoundToEightBitsAndRepeatTheLastColumnAndRow) {
    auto texture = makeTexture(4, 2, [](int x, int y) { return Color(x / 3.0f, y * 0.5f, 0.2f, 1); });
    const auto packed = texture->packedLevels();
    const engine::raster::PackedLevel& level = packed->level(0);
    // Four texels plus a repeat of the last, so a lookup at x + 1 from the last column stays
    // inside its row and finds the edge colour.
    EXPECT_EQ(level.stride, 5) << "one repeated column";
    // In bytes, 0.2 * 255 is 51, or 0x33, and 0.5 rounds up to 0x80; alpha comes first in the
    // written number because it is the high byte.
    EXPECT_EQ(*level.at(3, 1), 0xFF3380FFu) << "(1, 0.5, 0.2, 1) rounded to bytes";
    // Row 2 is the repeated one: std::min(2, 1) compares it with row 1, so the corner shared by
    // the extra row and column is checked too.
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(*level.at(4, y), *level.at(3, std::min(y, 1))) << "row " << y << " repeats its last texel";
    }
    EXPECT_EQ(*level.at(0, 2), *level.at(0, 1)) << "the last row repeats";
    EXPECT_TRUE(level.opaque());
    EXPECT_EQ(packed->levelCount(), texture->mipmapCount());
}

TEST(PackedTextureLevels, HeldCopiesStayAsTheyWereAndChangesReachNewOnes) {
    auto texture = sctest::solidTexture(8, 8, Color(1, 0, 0, 1));
    const auto before = texture->packedLevels();
    // Compares pointers, not pixels: asking twice without a change must give the very same copy.
    EXPECT_EQ(texture->packedLevels(), before) << "unchanged pixels reuse the copy";
    // Made while before is still held, as a recorded draw would hold it, so the change has to go
    // into a fresh copy.
    texture->setPixel(2, 3, Color(0, 1, 0, 0.5f));
    const auto after = texture->packedLevels();
    EXPECT_NE(after, before) << "a copy in use is never changed in place";
    EXPECT_EQ(*before->level(0).at(2, 3), 0xFF0000FFu) << "the held copy keeps red";
    EXPECT_EQ(*after->level(0).at(2, 3), 0x8000FF00u) << "the new copy has the half-transparent green";
    EXPECT_EQ(*after->level(0).at(3, 3), 0xFF0000FFu) << "its other texels are copied over";
    EXPECT_FALSE(after->level(0).opaque()) << "one see-through texel";
    EXPECT_TRUE(after->level(1).opaque()) << "mipmaps are rebuilt only by apply(true)";
    // The see-through texel reaches level 1 only now, when the mipmaps are calculated again from
    // the changed pixels.
    texture->apply(true);
    EXPECT_FALSE(texture->packedLevels()->level(1).opaque()) << "apply(true) refreshes the smaller levels";
}

}  // namespace
