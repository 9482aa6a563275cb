/*
 * Checks how a texture stores, filters and publishes its texels. Writes go to level 0, and apply
 * makes them known to the drawn copy and, when asked, to the smaller mipmap levels. Many tests
 * therefore write, apply and then read by more than one route: pixels, raw bytes, sampling or the
 * packed copy. These routes must agree, also when a write, copy or move falls between apply and
 * the first read. Small pictures with known values let the expected means and blends be worked out
 * by hand.
 */
#include "engine/render/texture_2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/packed_texture.h"
#include "render_test_support.h"

namespace {

using engine::Color;
using engine::FilterMode;
using engine::Texture2D;
using engine::TextureFormat;
using sctest::colorNear;
using sctest::makeTexture;

TEST(Texture2DPixels, RowZeroIsTheBottomAndElementsRunRowByRow) {
    Texture2D texture(3, 2);
    std::vector<Color> pixels(6);
    for (int i = 0; i < 6; ++i) pixels[i] = Color(static_cast<float>(i) / 10.0f, 0, 0, 1);
    texture.setPixels(pixels);
    EXPECT_TRUE(colorNear(texture.getPixel(2, 0), {0.2f, 0, 0, 1})) << "element 2 is column 2 of row 0";
    EXPECT_TRUE(colorNear(texture.getPixel(0, 1), {0.3f, 0, 0, 1})) << "element 3 starts row 1";
    // Both coordinates are pulled to the nearest edge, which makes (-5, 9) the texel (0, 1). Reads
    // clamp, whereas the write outside the picture further down is dropped.
    EXPECT_TRUE(colorNear(texture.getPixel(-5, 9), {0.3f, 0, 0, 1})) << "coordinates are clamped";
    texture.setPixel(1, 1, Color::white());
    texture.setPixel(7, 0, Color::black());  // outside: ignored
    // Column 1 of row 1 is element 1 * 3 + 1 = 4.
    EXPECT_EQ(texture.getPixels()[4], Color::white());
    EXPECT_EQ(texture.getPixels().size(), 6u);
}

TEST(Texture2DPixels, WrongSizeIsRefusedAndLogged) {
    sctest::ErrorCapture errors;
    Texture2D texture(2, 2);
    texture.setPixels(std::vector<Color>(3, Color::white()));
    // A new texture reads as clear, so any texel copied from the short list would show here.
    EXPECT_EQ(texture.getPixel(0, 0), Color::clear()) << "pixels must stay unchanged";
    EXPECT_EQ(errors.errors().size(), 1u) << "a wrong-sized setPixels logs one error";
}

TEST(Texture2DPixels, Rgba32RoundsToEightBitSteps) {
    Texture2D bytes(1, 1, TextureFormat::RGBA32);
    // 0.3 * 255 is 76.5 and rounds up to 77, and 0.5 becomes 128. The values 1.5 and -1 are
    // clamped to 1 and 0 before they are stored.
    bytes.setPixel(0, 0, {0.3f, 1.5f, -1.0f, 0.5f});
    EXPECT_TRUE(colorNear(bytes.getPixel(0, 0), {77.0f / 255.0f, 1.0f, 0.0f, 128.0f / 255.0f}, 1e-6f));
    Texture2D floats(1, 1, TextureFormat::RGBAFloat);
    floats.setPixel(0, 0, {0.3f, 0.1f, 0.2f, 0.1f});
    EXPECT_EQ(floats.getPixel(0, 0), Color(0.3f, 0.1f, 0.2f, 0.1f)) << "float textures keep exact values";
}

// Values at and beside every half step round as std::lround rounds them (half away from zero).
TEST(Texture2DPixels, Rgba32RoundsHalfStepsAsLround) {
    Texture2D texture(1, 1, TextureFormat::RGBA32);
    for (int step = 0; step < 255; ++step) {
        // Lies midway between two byte values. The loop also takes the nearest floats on either
        // side, where a shortcut such as adding 0.5 and cutting off could differ from lround.
        const float half = (static_cast<float>(step) + 0.5f) / 255.0f;
        for (const float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)}) {
            texture.setPixel(0, 0, {v, v, v, v});
            // The expected byte comes from the float product v * 255, so that product is what must
            // be rounded, including its own rounding error.
            const auto expected = static_cast<int>(std::lround(v * 255.0f));
            ASSERT_EQ(texture.level0Bytes()[0], expected) << "value " << v;
        }
    }
}

// A row span is written as setPixel would write it texel by texel: clipped at both ends and
// outside rows ignored, rounded for 8-bit textures, and the drawn copy learns of the change.
TEST(Texture2DPixels, RowSpansClipRoundAndReachTheDrawnCopy) {
    const std::vector<Color> span = {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}};
    struct Case {
        int x;
        int y;
        std::vector<int> written;  // columns that take span[column - x]
    };
    // The picture is 5 by 3. A span starting at -2 loses its first two colours, so columns 0 and 1
    // take span[2] and span[3]; one starting at 3 keeps only its first two. The last four cases
    // miss the picture to the left, right, below and above.
    for (const Case& c : {Case{0, 1, {0, 1, 2, 3}}, Case{-2, 0, {0, 1}}, Case{3, 2, {3, 4}},
                          Case{-9, 0, {}}, Case{5, 0, {}}, Case{0, -1, {}}, Case{0, 3, {}}}) {
        for (TextureFormat format : {TextureFormat::RGBAFloat, TextureFormat::RGBA32}) {
            Texture2D viaRow(5, 3, format, false);
            Texture2D viaPixels(5, 3, format, false);
            // Holding on to this packed copy keeps its version, from which the later changes are
            // asked for.
            const auto before = viaRow.packedLevels();
            viaRow.setPixelRow(c.x, c.y, span);
            for (int column : c.written) viaPixels.setPixel(column, c.y, span[static_cast<std::size_t>(column - c.x)]);
            EXPECT_EQ(viaRow.getPixels(), viaPixels.getPixels()) << "span at " << c.x << "," << c.y;
            viaRow.apply(false);
            const auto changes = viaRow.packedLevels()->changesSince(before->version());
            // Cases that write nothing are checked only for unchanged pixels; what they report as
            // changed is left open.
            if (c.written.empty()) continue;
            // The change must be reported as the exact strip, one row high. A report of
            // "everywhere" would be correct but would cost needless redrawing.
            ASSERT_TRUE(changes.any && !changes.everywhere);
            EXPECT_EQ(changes.area, (engine::RectInt{c.written.front(), c.y, static_cast<int>(c.written.size()), 1}));
        }
    }
}

// An 8-bit texture keeps bytes; every way of reading it (pixels, sampling, the bytes
// themselves) must agree, also after writes made once it has been sampled.
TEST(Texture2DPixels, EightBitTexelsReadTheSameEveryWayAndStayInStepWithWrites) {
    Texture2D texture(2, 1, TextureFormat::RGBA32, false);
    texture.setFilterMode(FilterMode::Point);
    texture.setPixels(std::vector<Color>{{1, 0, 0, 1}, {0, 0, 1, 0.5f}});
    ASSERT_NE(texture.level0Bytes(), nullptr);
    // Each texel has four bytes, so 4 + 3 is the alpha of texel 1.
    EXPECT_EQ(texture.level0Bytes()[4 + 3], 128) << "0.5 rounds to byte 128";
    EXPECT_EQ(Texture2D(1, 1).level0Bytes(), nullptr) << "float textures have no bytes";
    // With two columns, u = 0.75 falls in the middle of column 1, and point filtering returns that
    // texel unblended.
    EXPECT_EQ(texture.sample(0.75f, 0.5f), texture.getPixel(1, 0)) << "sampling reads the bytes";
    texture.setPixel(1, 0, Color::white());
    EXPECT_EQ(texture.sample(0.75f, 0.5f), Color::white()) << "a write reaches what sampling reads";
    texture.setPixels(std::vector<Color>{Color::black(), Color::black()});
    EXPECT_EQ(texture.sample(0.25f, 0.5f), Color::black()) << "so does a whole rewrite";
    EXPECT_EQ(texture.getPixels(), (std::vector<Color>{Color::black(), Color::black()}));
}

TEST(Texture2DPixels, UnreadableTextureRefusesReads) {
    sctest::ErrorCapture errors;
    Texture2D texture(2, 2);
    // The second argument gives up reading. Pixel reads and PNG encoding both fail from then on,
    // each with an error.
    texture.apply(true, true);
    EXPECT_FALSE(texture.isReadable());
    EXPECT_TRUE(texture.getPixels().empty()) << "an unreadable texture hands out no pixels";
    EXPECT_TRUE(texture.encodeToPng().empty());
    EXPECT_GE(errors.errors().size(), 2u);
}

TEST(Texture2DIdentity, ApplyCountsRevisionsAndCopiesGetNewIds) {
    Texture2D texture(2, 2);
    // Both forms of apply move the revision on by one, with or without rebuilding mipmaps.
    const auto before = texture.revision();
    texture.apply(false);
    texture.apply(true);
    EXPECT_EQ(texture.revision(), before + 2);
    Texture2D copy(texture);
    EXPECT_NE(copy.id(), texture.id());
    const auto id = copy.id();
    const auto revision = copy.revision();
    // The target of an assignment stays the same object with new contents. Whoever remembers id
    // and revision can still tell that the picture changed, because the revision rises even though
    // the id does not.
    copy = Texture2D(4, 4);
    EXPECT_EQ(copy.id(), id) << "assignment keeps the object's id";
    EXPECT_GT(copy.revision(), revision) << "and moves its revision on";
    EXPECT_EQ(copy.width(), 4);
}

// Lists the expected sizes from level 0 down to 1x1. Each side is halved and rounded down but
// stays at least 1, so 5x3 gives 2x1 and then 1x1.
struct ChainCase {
    int width, height;
    std::vector<std::pair<int, int>> sizes;
};

class MipmapChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(MipmapChain, HalvesDownToOneByOne) {
    const ChainCase& c = GetParam();
    Texture2D texture(c.width, c.height);
    ASSERT_EQ(texture.mipmapCount(), static_cast<int>(c.sizes.size()));
    for (int i = 0; i < texture.mipmapCount(); ++i) {
        EXPECT_EQ(texture.mipLevel(i).width, c.sizes[i].first) << "width of level " << i;
        EXPECT_EQ(texture.mipLevel(i).height, c.sizes[i].second) << "height of level " << i;
        EXPECT_EQ(texture.getPixels(i).size(),
                  static_cast<std::size_t>(c.sizes[i].first * c.sizes[i].second));
    }
    EXPECT_TRUE(texture.getPixels(texture.mipmapCount()).empty()) << "no level past the 1x1 one";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MipmapChain,
                         ::testing::Values(ChainCase{8, 4, {{8, 4}, {4, 2}, {2, 1}, {1, 1}}},
                                           ChainCase{5, 3, {{5, 3}, {2, 1}, {1, 1}}},
                                           ChainCase{1, 4, {{1, 4}, {1, 2}, {1, 1}}},
                                           ChainCase{1, 1, {{1, 1}}}));

TEST(Mipmaps, WithoutAChainThereIsOneLevel) {
    Texture2D texture(16, 16, TextureFormat::RGBAFloat, false);
    EXPECT_EQ(texture.mipmapCount(), 1);
}

TEST(Mipmaps, EachLevelAveragesTheOneAbove) {
    // 4x4 of distinct greys: level 1 holds the 2x2 block means, level 2 the overall mean.
    auto texture = makeTexture(4, 4, [](int x, int y) {
        // Texel (x, y) holds (y * 4 + x) / 15, so values run from 0 to 1 and no two are alike. The
        // whole picture has a mean of 7.5 / 15 = 0.5, which is the level 2 check.
        const float g = static_cast<float>(y * 4 + x) / 15.0f;
        return Color(g, g, g, 1);
    });
    const auto level1 = texture->getPixels(1);
    ASSERT_EQ(level1.size(), 4u);
    // The block at the origin holds numbers 0, 1, 4 and 5 with a mean of 2.5, or about 0.167 after
    // dividing by 15. A block taken from the wrong place would give another mean.
    const float block00 = (0 + 1 + 4 + 5) / 4.0f / 15.0f;
    const float block11 = (10 + 11 + 14 + 15) / 4.0f / 15.0f;
    EXPECT_TRUE(colorNear(level1[0], {block00, block00, block00, 1}));
    EXPECT_TRUE(colorNear(level1[3], {block11, block11, block11, 1}));
    EXPECT_TRUE(colorNear(texture->getPixels(2)[0], {0.5f, 0.5f, 0.5f, 1}));
}

TEST(Mipmaps, OddSizesKeepTheMeanOfAllTexels) {
    // 3x3 to 1x1 must weigh all nine texels equally, not drop the last row and column.
    auto texture =
        makeTexture(3, 3, [](int x, int y) { return x == 2 || y == 2 ? Color::white() : Color::black(); });
    // The last row and column hold five white texels, as they share a corner. Leaving them out
    // would give 0 instead of 5/9.
    const float mean = 5.0f / 9.0f;
    EXPECT_TRUE(colorNear(texture->getPixels(1)[0], {mean, mean, mean, 1}));
}

TEST(Mipmaps, TransparentTexelsDoNotDarkenColour) {
    // Clear texels are black underneath. A plain mean would give a red of 0.5; weighting by alpha
    // gives (1 * 1 + 0 * 0) / 1 = 1, while alpha itself averages to 0.5.
    auto texture = makeTexture(2, 1, [](int x, int) { return x == 0 ? Color(1, 0, 0, 1) : Color::clear(); });
    EXPECT_TRUE(colorNear(texture->getPixels(1)[0], {1, 0, 0, 0.5f}))
        << "colour averaged by alpha, alpha averaged plainly";
}

TEST(Mipmaps, RebuiltOnlyWhenApplyAsksForIt) {
    Texture2D texture(2, 2);
    texture.setPixels(std::vector<Color>(4, Color::white()));
    texture.apply(false);
    EXPECT_EQ(texture.getPixels(1)[0], Color::clear()) << "apply(false) leaves the levels as they were";
    texture.apply(true);
    EXPECT_EQ(texture.getPixels(1)[0], Color::white());
}

// The smaller levels are made when first read, but must hold what apply(true) saw: writes
// between apply and the first read, and copies or moves made in between, change nothing.
TEST(Mipmaps, LevelsReadLateHoldWhatApplySaw) {
    Texture2D texture(2, 2);
    texture.setPixels(std::vector<Color>(4, Color::white()));
    texture.apply(true);
    // Copied before any smaller level has been read, so the copy must be able to make the levels
    // from the pixels it took over.
    const Texture2D copy(texture);
    texture.setPixel(0, 0, Color::black());
    // Both texels of row 1 turn black after (0, 0) did, leaving (1, 0) as the only white one.
    // Level 1 still has to read white until apply(true) is called again, and then 0.25.
    texture.setPixelRow(0, 1, std::vector<Color>(2, Color::black()));
    EXPECT_EQ(texture.getPixels(1)[0], Color::white()) << "written after apply(true): not in the levels";
    EXPECT_EQ(copy.getPixels(1)[0], Color::white());
    Texture2D moved(std::move(texture));
    EXPECT_EQ(moved.mipmapCount(), 2);
    moved.apply(true);
    EXPECT_TRUE(colorNear(moved.getPixels(1)[0], {0.25f, 0.25f, 0.25f, 1})) << "three of four texels black";
    EXPECT_EQ(Texture2D(4, 4).getPixels(2)[0], Color::clear()) << "never applied: levels read clear";
}

// An 8-bit picture with uneven colours and alpha, so every level holds distinct values.
Texture2D unevenPicture(int width, int height) {
    Texture2D texture(width, height, TextureFormat::RGBA32);
    std::vector<Color> pixels;
    for (int i = 0; i < width * height; ++i) {
        // The channels repeat after 7, 5, 3 and 4 texels, so a full colour recurs only after 420.
        // The 78 texels of a 13x6 picture are therefore all different, and a swapped texel cannot
        // go unnoticed.
        pixels.emplace_back(static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f,
                            static_cast<float>(i % 3) / 2.0f, static_cast<float>(i % 4) / 3.0f);
    }
    texture.setPixels(pixels);
    texture.apply(true);
    return texture;
}

// The display copy of 8-bit art is made from float levels that are not kept; they must be the
// levels a float reader gets, whichever of the two comes first, and a write after apply(true)
// must still leave both what apply saw.
TEST(Mipmaps, LevelsHandedOutWithoutBeingKeptEqualTheKeptOnes) {
    // Three textures with the same applied contents take different routes. This one hands its
    // levels out first, readFirst only has its pixels read, and writtenAfter is written to before
    // any level is asked for.
    const Texture2D picture = unevenPicture(13, 6);
    const Texture2D readFirst = picture;
    Texture2D writtenAfter = picture;
    writtenAfter.setPixel(0, 0, Color::white());
    std::vector<std::vector<Color>> handed(static_cast<std::size_t>(picture.mipmapCount()));
    picture.forEachMipLevel([&](int level, const engine::MipLevel& pixels) {
        ASSERT_GE(level, 1);
        const auto count = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
        // The pixels are copied inside the callback because the pointer is not to be relied on
        // after it returns. Levels start at 1 here; level 0 is not handed out.
        handed[static_cast<std::size_t>(level)].assign(pixels.pixels, pixels.pixels + count);
    });
    for (int level = 1; level < picture.mipmapCount(); ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(handed[static_cast<std::size_t>(level)], readFirst.getPixels(level));
        EXPECT_EQ(handed[static_cast<std::size_t>(level)], picture.getPixels(level)) << "made again, the same";
        EXPECT_EQ(handed[static_cast<std::size_t>(level)], writtenAfter.getPixels(level));
    }
    // By now getPixels has been called on this picture's smaller levels, so its display copy can
    // draw on them. The new picture on the next line has had none read, which puts the two ways of
    // packing side by side.
    const auto packedFromKept = picture.packedLevels();
    const auto packedFromHanded = unevenPicture(13, 6).packedLevels();
    ASSERT_EQ(packedFromKept->levelCount(), packedFromHanded->levelCount());
    for (int level = 0; level < packedFromKept->levelCount(); ++level) {
        const engine::raster::PackedLevel& a = packedFromKept->level(level);
        const engine::raster::PackedLevel& b = packedFromHanded->level(level);
        // Counts by stride and with one row more than the height, so texels stored beyond the
        // picture's edges are compared too.
        const auto count = static_cast<std::size_t>(a.stride) * static_cast<std::size_t>(a.height + 1);
        EXPECT_TRUE(std::equal(a.texels, a.texels + count, b.texels)) << "display level " << level;
    }
}

// A 2x2 checker in red: level 0 texels are 0 or 1, level 1 is 0.5.
std::shared_ptr<Texture2D> checker2x2(FilterMode mode) {
    return makeTexture(
        2, 2, [](int x, int y) { return Color((x + y) % 2 == 0 ? 0.0f : 1.0f, 0, 0, 1); }, mode);
}

struct SampleCase {
    FilterMode mode;
    float u, v, lod;
    float expectedRed;
};

class TextureSampling : public ::testing::TestWithParam<SampleCase> {};

// At level 0, u = 0.625 lies at 0.625 * 2 - 0.5 = 0.75 between the texel centres, so bilinear
// filtering gives 0.75. Trilinear at lod 0.25 mixes a quarter of level 1 into a texel of 0: 0.25 *
// 0.5 = 0.125. Point and bilinear take one level, the nearest.
TEST_P(TextureSampling, FiltersWithinAndBetweenLevels) {
    const SampleCase& c = GetParam();
    auto texture = checker2x2(c.mode);
    EXPECT_NEAR(texture->sample(c.u, c.v, c.lod).r, c.expectedRed, 1e-5f)
        << "mode " << static_cast<int>(c.mode) << " at (" << c.u << ", " << c.v << ") lod " << c.lod;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TextureSampling,
    ::testing::Values(
        // Point: nearest texel of the nearest level.
        SampleCase{FilterMode::Point, 0.3f, 0.25f, 0.0f, 0.0f},
        SampleCase{FilterMode::Point, 0.55f, 0.25f, 0.0f, 1.0f},
        SampleCase{FilterMode::Point, 0.25f, 0.25f, 0.7f, 0.5f},
        // Bilinear: halfway between two texels blends them; clamped at the edges; nearest level.
        SampleCase{FilterMode::Bilinear, 0.5f, 0.25f, 0.0f, 0.5f},
        SampleCase{FilterMode::Bilinear, 0.0f, 0.25f, 0.0f, 0.0f},
        SampleCase{FilterMode::Bilinear, 0.625f, 0.25f, 0.0f, 0.75f},
        SampleCase{FilterMode::Bilinear, 0.25f, 0.25f, 0.4f, 0.0f},
        SampleCase{FilterMode::Bilinear, 0.25f, 0.25f, 0.6f, 0.5f},
        // Trilinear: blends the two levels around the lod; clamped to the chain.
        SampleCase{FilterMode::Trilinear, 0.25f, 0.25f, 0.0f, 0.0f},
        SampleCase{FilterMode::Trilinear, 0.25f, 0.25f, 0.5f, 0.25f},
        SampleCase{FilterMode::Trilinear, 0.25f, 0.25f, 0.25f, 0.125f},
        SampleCase{FilterMode::Trilinear, 0.25f, 0.25f, 1.0f, 0.5f},
        SampleCase{FilterMode::Trilinear, 0.25f, 0.25f, 9.0f, 0.5f},
        SampleCase{FilterMode::Trilinear, 0.25f, 0.25f, -3.0f, 0.0f}));

TEST(TextureSampling, HostileCoordinatesStayInside) {
    auto texture = checker2x2(FilterMode::Trilinear);
    const float nan = std::nanf("");
    // The same value serves as u, v and lod, so the choice of level is tried along with the
    // position. NaN fails all ordered comparisons and cannot be turned into a valid index, so it
    // has to be caught before indexing.
    for (float u : {nan, -1e30f, 1e30f, std::numeric_limits<float>::infinity()}) {
        const Color c = texture->sample(u, u, u);
        // A NaN result would fail as well, since both comparisons are false for it.
        EXPECT_TRUE(c.r >= 0.0f && c.r <= 1.0f) << "a sample at " << u << " must read a real texel";
    }
}

}  // namespace
