/*
 * Exercises the colour, depth and stencil buffers of a render target and the ways its pixels leave
 * it: a rectangle copied into a texture, a PNG and a new texture. The copy tests start from a
 * gradient whose colours encode their own coordinates, so an expected colour tells which source
 * pixel should have arrived. Copies are checked for placement, for untouched surroundings, for
 * rebuilt mipmaps and for the return value when part of the request falls outside. Row 0 is the
 * bottom row throughout.
 */
#include "engine/render/render_target.h"

#include <gtest/gtest.h>

#include "render_test_support.h"

namespace {

using engine::Color;
using engine::RectInt;
using engine::RenderTarget;
using engine::Texture2D;
using sctest::colorNear;

// A target whose pixel (x, y) has red x / 10 and green y / 10, so any misplaced copy shows.
RenderTarget gradientTarget(int width, int height) {
    RenderTarget target(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are stored row by row, so (x, y) sits at y * width + x. The cast comes first
            // so that the product is computed in std::size_t.
            target.colorBuffer()[static_cast<std::size_t>(y) * width + x] =
                Color(static_cast<float>(x) / 10.0f, static_cast<float>(y) / 10.0f, 0, 1);
        }
    }
    return target;
}

TEST(RenderTarget, StartsClearedAndClearsEachBuffer) {
    RenderTarget target(3, 2);
    EXPECT_EQ(target.pixel(1, 1), Color::clear());
    EXPECT_EQ(target.depth(1, 1), 1.0f) << "depth starts at the far plane";
    target.clear(Color(0.1f, 0.2f, 0.3f, 0.4f), 0.5f, 7);
    EXPECT_EQ(target.pixel(2, 1), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(target.depth(0, 0), 0.5f);
    EXPECT_EQ(target.stencil(0, 1), 7);
    // Without arguments these two go back to the starting values, stencil 0 and depth 1, and not
    // to the 7 and 0.5 given to the last clear.
    target.clearStencil();
    target.clearDepth();
    EXPECT_EQ(target.stencil(0, 1), 0);
    EXPECT_EQ(target.depth(0, 0), 1.0f);
    EXPECT_EQ(target.pixel(2, 1), Color(0.1f, 0.2f, 0.3f, 0.4f)) << "clearing depth and stencil keeps colour";
}

TEST(RenderTargetReadPixels, CopiesTheRectangleToTheDestinationOffset) {
    const RenderTarget target = gradientTarget(6, 5);
    Texture2D texture(4, 4);
    EXPECT_TRUE(target.readPixels(RectInt{2, 1, 3, 2}, texture, 1, 2));
    // Target (2..4, 1..2) lands on texture (1..3, 2..3).
    EXPECT_TRUE(colorNear(texture.getPixel(1, 2), {0.2f, 0.1f, 0, 1}));
    EXPECT_TRUE(colorNear(texture.getPixel(3, 3), {0.4f, 0.2f, 0, 1}));
    EXPECT_EQ(texture.getPixel(0, 2), Color::clear()) << "pixels outside the copied area stay as they were";
    EXPECT_EQ(texture.getPixel(1, 1), Color::clear());
    // Element 3 of the 2 x 2 level covers texture pixels (2..3, 2..3), which came from target
    // (3..4, 1..2). The mean red is (0.3 + 0.4) / 2 = 0.35 and the mean green (0.1 + 0.2) / 2 =
    // 0.15.
    EXPECT_TRUE(colorNear(texture.getPixels(1)[3], {0.35f, 0.15f, 0, 1})) << "mipmaps rebuilt from the copy";
}

TEST(RenderTargetReadPixels, WholeTargetIntoAnEightBitTexture) {
    const RenderTarget target = gradientTarget(4, 3);
    Texture2D texture(4, 3, engine::TextureFormat::RGBA32);
    ASSERT_TRUE(target.readPixels(RectInt{0, 0, 4, 3}, texture, 0, 0));
    // Red 0.3 * 255 = 76.5 rounds up to 77, and green 0.2 * 255 is 51.
    EXPECT_TRUE(colorNear(texture.getPixel(3, 2), {77.0f / 255.0f, 51.0f / 255.0f, 0, 1}, 1e-6f))
        << "8-bit textures keep the rounded values";
}

TEST(RenderTargetReadPixels, PartsOutsideAreSkippedAndReported) {
    sctest::ErrorCapture errors;
    const RenderTarget target = gradientTarget(4, 4);
    Texture2D texture(3, 3);
    // The rectangle asks for columns and rows 2..5 of a target that ends at 3. The 2 x 2 part that
    // exists is still copied, from (2..3, 2..3) to (1..2, 1..2), although the call returns false.
    EXPECT_FALSE(target.readPixels(RectInt{2, 2, 4, 4}, texture, 1, 1))
        << "the rectangle reaches past the target";
    EXPECT_TRUE(colorNear(texture.getPixel(1, 1), {0.2f, 0.2f, 0, 1}));
    EXPECT_TRUE(colorNear(texture.getPixel(2, 2), {0.3f, 0.3f, 0, 1}));
    EXPECT_EQ(errors.errors().size(), 1u);
    EXPECT_FALSE(target.readPixels(RectInt{-100, -100, 5, 5}, texture, 0, 0));
    // Offsets this large leave no overlap with the texture, so the call must report failure
    // without touching a pixel.
    EXPECT_FALSE(target.readPixels(RectInt{0, 0, 4, 4}, texture, 1000000000, -1000000000));
}

TEST(RenderTarget, ScreenshotKeepsTheBottomRowAtTheBottom) {
    RenderTarget target(2, 2);
    target.clearColor(Color::black());
    target.colorBuffer()[0] = Color(1, 0, 0, 1);  // bottom-left
    // PNG stores its rows from the top down while the target starts at the bottom, so both
    // encoding and decoding have to flip. A flip on one side only would bring the red pixel back
    // at (0, 1).
    const auto bytes = target.encodeToPng();
    auto decoded = Texture2D::loadPngFromMemory(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(colorNear(decoded->getPixel(0, 0), {1, 0, 0, 1}));
    EXPECT_TRUE(colorNear(decoded->getPixel(0, 1), {0, 0, 0, 1}));
    const Texture2D shot = target.toTexture();
    EXPECT_EQ(shot.format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(shot.mipmapCount(), 1);
}

}  // namespace
