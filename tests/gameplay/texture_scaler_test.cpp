/*
 * Checks TextureScaler::scaled on small generated pictures: orientation, averaging, output size
 * and format, the effect on the source, and sizes below one. Each test paints a source texture
 * from a function of column and row, scales it, and reads single pixels back from the result.
 * Expected colours follow from which source texels an output pixel covers.
 */
#include "gameplay/texture_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using engine::Texture2D;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// A size x size texture whose pixels come from `paint(column, row)`, row 0 at the bottom.
template <typename Paint>
Texture2D painted(int width, int height, Paint paint) {
    Texture2D texture(width, height);
    std::vector<Color> pixels(static_cast<std::size_t>(width * height));
    // Pixels are stored row by row from the bottom, so column x of row y lands at y * width + x;
    // in a texture 16 wide, (4, 12) is index 196.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = paint(x, y);
    texture.setPixels(pixels);
    texture.apply();
    return texture;
}

void expectNear(const Color& actual, const Color& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

TEST(TextureScalerTest, KeepsTheTopRowOnTopAndTheLeftColumnOnTheLeft) {
    // Top quarter red, the rest blue; then the left quarter green over the bottom rows.
    Texture2D src = painted(16, 16, [](int x, int y) {
        // Red is tested first, so green is confined to rows 0 to 11 of columns 0 to 3.
        if (y >= 12) return kRed;
        if (x < 4) return Color(0, 1, 0, 1);
        return kBlue;
    });
    // Halving maps each output pixel to a 2 by 2 block. Source rows 12 to 15 become rows 6 and 7,
    // and columns 0 to 3 become columns 0 and 1. The sampled blocks each hold one colour, so exact
    // comparison works.
    auto out = TextureScaler::scaled(src, 8, 8);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getPixel(4, 7), kRed) << "the top row stays red";
    EXPECT_EQ(out->getPixel(4, 6), kRed) << "the red quarter spans the top two rows of eight";
    EXPECT_EQ(out->getPixel(4, 5), kBlue) << "below the red quarter it is blue";
    EXPECT_EQ(out->getPixel(4, 0), kBlue) << "the bottom row is not flipped to red";
    EXPECT_EQ(out->getPixel(0, 2), Color(0, 1, 0, 1)) << "the green left quarter stays on the left";
    EXPECT_EQ(out->getPixel(7, 2), kBlue) << "the right edge is not mirrored to green";
}

TEST(TextureScalerTest, ShrinkingAveragesTheTexelsItCovers) {
    // A one-texel checkerboard of white and transparent black: halved, every pixel is the mean.
    Texture2D src =
        painted(32, 32, [](int x, int y) { return (x + y) % 2 ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0); });
    // Both kinds of texel have white RGB and differ in alpha alone. Every 2 by 2 block holds two
    // of each, giving alpha 2/4 = 0.5. Eight bits cannot store 0.5 exactly (127/255 or 128/255),
    // hence the tolerance of one level.
    auto out = TextureScaler::scaled(src, 16, 16);
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5)
            expectNear(out->getPixel(x, y), Color(1, 1, 1, 0.5f), 1.0f / 255.0f,
                       "half-covered checkerboard mean");
}

TEST(TextureScalerTest, ResultHasExactlyTheAskedSizeWithEightBitChannelsAndMipmaps) {
    struct Case {
        int srcW, srcH, width, height;
    };
    // The sizes cover an uneven ratio (256 to 143), landscape and portrait halving, and an
    // enlargement by 4 across and 2 up.
    const Case cases[] = {{256, 256, 143, 143}, {200, 150, 100, 75}, {150, 200, 75, 100}, {10, 10, 40, 20}};
    for (const Case& c : cases) {
        Texture2D src = painted(c.srcW, c.srcH, [](int, int) { return Color(0.5f, 0.25f, 1, 1); });
        auto out = TextureScaler::scaled(src, c.width, c.height);
        EXPECT_EQ(out->width(), c.width) << c.srcW << "x" << c.srcH << " -> " << c.width << "x" << c.height;
        EXPECT_EQ(out->height(), c.height) << c.srcW << "x" << c.srcH << " -> " << c.width << "x" << c.height;
        EXPECT_EQ(out->format(), engine::TextureFormat::RGBA32) << "8 bits per channel";
        EXPECT_GT(out->mipmapCount(), 1) << "the result carries mipmaps";
        EXPECT_TRUE(out->isReadable()) << "the result's pixels are readable at once";
        expectNear(out->getPixel(c.width / 2, c.height / 2), Color(0.5f, 0.25f, 1, 1), 1.0f / 255.0f,
                   "a flat colour stays that colour");
    }
}

TEST(TextureScalerTest, SetsTheSourceFilterModeAndLeavesTheSourceSize) {
    Texture2D src = painted(4, 4, [](int, int) { return kRed; });
    // Starting from Point makes the change visible: scaled() sets the filter mode on the source
    // itself and leaves it set after returning.
    src.setFilterMode(engine::FilterMode::Point);
    TextureScaler::scaled(src, 2, 2);
    EXPECT_EQ(src.filterMode(), engine::FilterMode::Trilinear) << "trilinear when no mode is given";
    TextureScaler::scaled(src, 2, 2, engine::FilterMode::Bilinear);
    EXPECT_EQ(src.filterMode(), engine::FilterMode::Bilinear) << "the given mode";
    EXPECT_EQ(src.width(), 4) << "the source keeps its size";
}

TEST(TextureScalerTest, SizesBelowOneBecomeOne) {
    Texture2D src = painted(4, 4, [](int, int) { return kRed; });
    auto out = TextureScaler::scaled(src, 0, -3);
    EXPECT_EQ(out->width(), 1);
    EXPECT_EQ(out->height(), 1);
    EXPECT_EQ(out->getPixel(0, 0), kRed) << "a single pixel still holds the picture";
}

}  // namespace
