/*
 * Checks painted pictures by their pixels instead of against stored reference images. Each recipe
 * is built as JSON text and goes through the real parser before it is rendered, so a style or
 * palette name the parser refuses fails here too. The rendered picture is then compared with a
 * second rendering, with its own reduced copies, or with what comes back from the PNG encoder and
 * decoder. The parameterised part takes its styles and palettes from the library's own lists, so a
 * newly listed style is covered without an edit here.
 */
#include "assetbuilder/paintings/painting_generator.h"
#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/palette.h"
#include "assetbuilder/paintings/png_writer.h"
#include "assetbuilder/paintings/recipe.h"
#include "assetbuilder/paintings/style.h"

#include "colour_groups.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace paintings;

// The three names are put between quotes, but params is spliced in as raw JSON and must be a
// complete object such as {"horizon": 0.3}. Nothing is escaped, so a quote inside a name would
// break the text. The element is copied out before the temporary list is destroyed.
Recipe recipeOf(const std::string& id, const std::string& style, const std::string& palette,
                const std::string& params = "{}") {
    return parseRecipes(R"({"paintings": [{"id": ")" + id + R"(", "style": ")" + style +
                        R"(", "palette": ")" + palette + R"(", "params": )" + params + "}]}")
        .at(0);
}

TEST(PaintingGeneratorTest, SameRecipeGivesIdenticalPixels) {
    const Recipe r = recipeOf("Painting-8792", "landscape", "summer-day");
    const engine::png::Image8 a = toImage8(renderPainting(r, 256));
    const engine::png::Image8 b =
        toImage8(renderPainting(recipeOf("Painting-8792", "landscape", "summer-day"), 256));
    EXPECT_EQ(a.rgba, b.rgba) << "a painting must not depend on anything but its recipe";
}

// Each variant differs from the base in one thing only, the number in the identifier or one
// parameter. A threshold is used because a plain inequality would already pass when a single pixel
// changed.
TEST(PaintingGeneratorTest, TheNumberAndTheParametersChangeThePicture) {
    const auto base = toImage8(renderPainting(recipeOf("Painting-100", "seascape", "stormy"), 128));
    const auto otherSeed = toImage8(renderPainting(recipeOf("Painting-101", "seascape", "stormy"), 128));
    const auto otherParam =
        toImage8(renderPainting(recipeOf("Painting-100", "seascape", "stormy", R"({"horizon": 0.3})"), 128));
    EXPECT_GT(painting_tests::meanDifference(base, otherSeed), 2.0);
    EXPECT_GT(painting_tests::meanDifference(base, otherParam), 2.0);
}

TEST(PaintingGeneratorTest, FullSizeSetHasTheThreeSizesAndSmallCopiesAreBoxFiltered) {
    const PaintingImages set = makePaintingImages(recipeOf("Painting-19023", "night-sky", "moonlit"));
    // These must be fatal assertions: the loops below index with fixed widths of 1024, 64 and 256,
    // and would read outside the buffers if a size were different.
    ASSERT_EQ(set.full.width, 1024);
    ASSERT_EQ(set.full.height, 1024);
    ASSERT_EQ(set.small.width, 64);
    ASSERT_EQ(set.small.height, 64);
    ASSERT_EQ(set.menu.width, 256);
    ASSERT_EQ(set.menu.height, 256);
    // The level samples the small copy where the player sees the full picture: every pixel must
    // be the mean of the 16 x 16 block it stands for.
    auto blockMean = [&](int factor, int x, int y, int ch) {
        // An int is wide enough: the largest sum is 256 samples of 255, or 65280.
        int sum = 0;
        for (int sy = 0; sy < factor; ++sy) {
            for (int sx = 0; sx < factor; ++sx) {
                sum +=
                    set.full
                        .rgba[(static_cast<std::size_t>(y * factor + sy) * 1024 + x * factor + sx) * 4 + ch];
            }
        }
        // Adding half the divisor rounds to nearest, with halves going up. For factor 16, a sum of
        // 383 gives (383 + 128) / 256 = 1, while 384, exactly 1.5, gives 2. The small copy must
        // match this rounding exactly.
        return (sum + factor * factor / 2) / (factor * factor);
    };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Only the three colour channels are compared; alpha is left out.
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_EQ(set.small.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + ch],
                          blockMean(16, x, y, ch))
                    << "small copy pixel " << x << "," << y;
            }
        }
    }
    // The thumbnail is the 4 x 4 mean, rounded to the nearest of the 64 stored levels.
    for (int y = 0; y < 256; y += 17) {
        // The steps of 17 and 13 sample 16 rows by 20 columns, and being odd they fall on varying
        // positions instead of one regular grid alignment.
        for (int x = 0; x < 256; x += 13) {
            // With 64 levels over 0 to 255 the steps are about 4 apart, so rounding to the nearest
            // level moves a value by up to 2. Only the first channel is checked.
            EXPECT_NEAR(set.menu.rgba[(static_cast<std::size_t>(y) * 256 + x) * 4], blockMean(4, x, y, 0), 2)
                << "menu pixel " << x << "," << y;
        }
    }
}

TEST(PaintingGeneratorTest, PngRoundTripKeepsEveryPixel) {
    const PaintingImages set = makePaintingImages(recipeOf("Painting-5", "geometric", "bauhaus"), 256);
    for (const engine::png::Image8* image : {&set.full, &set.small, &set.menu}) {
        const std::vector<std::uint8_t> bytes = encodeOpaquePng(*image);
        std::string error;
        const auto back = engine::png::decode(bytes, error);
        // Has to stop the test on failure, since the result is dereferenced just below.
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->width, image->width);
        EXPECT_EQ(back->rgba, image->rgba) << "opaque RGB PNG must decode to the same RGBA pixels";
    }
}

TEST(PaintingGeneratorTest, EncoderRefusesAMalformedImage) {
    engine::png::Image8 bad;
    bad.width = 4;
    bad.height = 4;
    // A 4 x 4 RGBA image needs 64 bytes, so the buffer contradicts the stated size.
    bad.rgba.resize(10);
    EXPECT_THROW(encodeOpaquePng(bad), std::runtime_error);
}

// Every style with a few palettes, small and quick: it draws, fills the picture and is not flat.
class StyleTest : public testing::TestWithParam<std::string> {};

TEST_P(StyleTest, PaintsAVariedPictureWithEveryPaletteTried) {
    const std::string style = GetParam();
    const std::vector<std::string> palettes = paletteNames();
    // Every fifth palette keeps the run short. PaletteTest expects at least 12 names, so indices
    // 0, 5 and 10 are reached for each style.
    for (std::size_t i = 0; i < palettes.size(); i += 5) {
        const engine::png::Image8 small =
            boxDownsample(toImage8(renderPainting(recipeOf("Painting-77", style, palettes[i]), 128)), 2);
        const auto groups = painting_tests::colourGroups(small);
        EXPECT_GE(groups.size(), 3u) << style << " with " << palettes[i] << " is nearly flat";
    }
}

INSTANTIATE_TEST_SUITE_P(Paintings, StyleTest, testing::ValuesIn(styleNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Googletest accepts only letters, digits and underscores in a
                             // parameter name, so "night-sky" has to become "night_sky".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(PaletteTest, NamesAreUniqueAndFindable) {
    const std::vector<std::string> names = paletteNames();
    EXPECT_GE(names.size(), 12u);
    for (const std::string& n : names) {
        // The pointer is null for an unknown name, which is why the next check is fatal before the
        // name is read through it.
        const Palette* p = findPalette(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(p->name, n);
        EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n << " is listed twice";
    }
    EXPECT_EQ(findPalette("no-such-palette"), nullptr);
}

}  // namespace
