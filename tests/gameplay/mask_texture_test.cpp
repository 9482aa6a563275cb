/*
 * Exercises a paintable mask that hides or reveals an image: splash shapes are stamped onto it,
 * covered pixels are counted, and the spots still empty are listed. Most tests take one path: fill
 * in the initial mask and shapes, call setup, cache the shapes with setSplashTextureSize, then
 * stamp with addSplash. The first stamp also copies the initial mask in and replaces the estimated
 * pixel total with a real count, so several tests spend a stamp far outside the mask to get that
 * step over with. Results are read from the component's public fields and from its texture, and
 * frames are run where uploads are being counted. The empty-spot tests skip stamping and edit the
 * mask's pixels directly.
 */
#include "gameplay/mask_texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/packed_texture.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::Texture2D;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClear{0, 0, 0, 0};
// makeMask sets no width or height, so this has to equal the component's default side. The literal
// totals below follow from it: 512 * 512 = 262144 pixels, and half of that is 131072.
constexpr int kSide = 512;

// Float texels keep alphas such as 0.1 and 0.2 as given, which the exact comparisons around the
// threshold depend on; a format with 8 bits per channel would round them.
std::shared_ptr<Texture2D> flat(int width, int height, Color color) {
    auto texture = std::make_shared<Texture2D>(width, height, engine::TextureFormat::RGBAFloat, false);
    texture->setPixels(std::vector<Color>(static_cast<std::size_t>(width * height), color));
    texture->apply(false);
    return texture;
}

// A 4x4 opaque splash whose red channel tells the pixels apart: pixel (c, r) has red (4r + c + 1) / 16.
std::shared_ptr<Texture2D> numberedSplash() {
    auto texture = flat(4, 4, kWhite);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) texture->setPixel(c, r, Color((4 * r + c + 1) / 16.0f, 0, 0, 1));
    texture->apply(false);
    return texture;
}

// Index into the row-by-row pixel array, with row 0 at the bottom: at(256, 256) is 256 * 512 + 256
// = 131328. It holds only for masks that are kSide wide.
std::size_t at(int column, int row) {
    return static_cast<std::size_t>(row) * kSide + column;
}

// Captures the engine log's plain lines.
class LogCapture {
public:
    LogCapture() {
        // The listener keeps a pointer to this object, so a capture has to stay where it was
        // built; a copy would not be registered, yet its destructor would remove the same id.
        id_ = engine::Log::addListener([this](const engine::LogEntry& entry) {
            // Entries of other levels are dropped, so a warning or error from the engine cannot
            // upset a test that counts lines.
            if (entry.level == engine::LogLevel::Log) lines.push_back(entry.message);
        });
    }
    // Without this the log would go on calling a listener whose object is gone, in whichever test
    // logs next.
    ~LogCapture() { engine::Log::removeListener(id_); }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

// Each helper call creates a new game object with its own mask, so a loop over cases starts from
// fresh counts every time. The tests get a reference and do not own the component.
class MaskTextureTest : public sctest::EngineTest {
protected:
    MaskTexture& makeMask(std::shared_ptr<Texture2D> initial,
                          std::vector<std::shared_ptr<Texture2D>> shapes = {}) {
        MaskTexture& m = engine::GameObject::create("Mask").addComponent<MaskTexture>();
        m.initial_mask = std::move(initial);
        m.splashes = std::move(shapes);
        // Comes after the two assignments because setup looks at the initial mask: when it is
        // null, no mask is made at all.
        m.setup();
        return m;
    }
    // A mask whose first stamp is done (far outside, so nothing is painted) and whose splash is
    // a single pixel of `splash`.
    MaskTexture& copiedMask(Color splash) {
        MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(1, 1, splash)});
        // Fills the pixel cache that stamps read from. Size 1 matches the 1x1 shape, so its colour
        // is not resampled.
        m.setSplashTextureSize(1);
        m.addSplash(-10.0f, -10.0f);
        return m;
    }
};

TEST_F(MaskTextureTest, SetupMakesATransparentMaskAndCountsNinetyFivePercentUntilTheFirstStamp) {
    MaskTexture& m = makeMask(flat(kSide, kSide, kWhite));
    ASSERT_NE(m.getTexture(), nullptr);
    EXPECT_EQ(m.getTexture()->width(), kSide);
    EXPECT_EQ(m.getTexture()->height(), kSide);
    EXPECT_EQ(m.mask_pixels.size(), static_cast<std::size_t>(kSide * kSide));
    EXPECT_EQ(m.getTexture()->getPixel(100, 100), kClear)
        << "the mask starts transparent, whatever the initial mask";
    // Worked out: 512 * 0.95 = 486.4, times 512 = 249036.8, cut to 249036. The estimate stands
    // until the first stamp counts the real number.
    EXPECT_EQ(m.totalPixelsToCover, 249036) << "integer part of 512 * 0.95 * 512 in single precision";
    EXPECT_EQ(m.pixelsCovered, 0);
    EXPECT_EQ(m.getPercentCovered(), 0.0f) << "nothing is covered before the first stamp";
    EXPECT_TRUE(m.firstSplash);
}

TEST_F(MaskTextureTest, FirstStampCopiesTheInitialMaskAndCountsItsEmptyPixels) {
    struct Case {
        const char* name;
        int opaqueColumns;  // columns from the left whose initial alpha is 1
        int expectedTotal;
    };
    // The expected total is the number of hidden pixels, (512 - opaqueColumns) * 512; for 256
    // columns that is 256 * 512 = 131072.
    const Case cases[] = {{"transparent", 0, 262144}, {"left half opaque", 256, 131072}, {"opaque", 512, 0}};
    for (const Case& c : cases) {
        auto initial = flat(kSide, kSide, Color(1, 1, 1, 0.2f));  // 0.2 is not above the threshold
        // Black at alpha 0.25 sits just above the threshold. Expecting opaque white from it below
        // shows that the copy decides by alpha alone and does not carry the source colour over.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < c.opaqueColumns; ++x) initial->setPixel(x, y, Color(0, 0, 0, 0.25f));
        MaskTexture& m = makeMask(initial, {flat(1, 1, kWhite)});
        m.setSplashTextureSize(1);
        m.addSplash(-5.0f, -5.0f);  // far outside: only the copy happens
        EXPECT_FALSE(m.firstSplash) << c.name;
        EXPECT_EQ(m.totalPixelsToCover, c.expectedTotal) << c.name;
        EXPECT_EQ(m.pixelsCovered, 0) << c.name;
        // The two guards keep the probes on existing columns: with 0 opaque columns there is no
        // column -1 to read, and with 512 there is no hidden column 512. In between, the probes
        // sit on either side of the border, columns 255 and 256.
        if (c.opaqueColumns > 0) {
            EXPECT_EQ(m.mask_pixels[at(0, 0)], kWhite) << c.name << ": revealed pixels become opaque white";
            EXPECT_EQ(m.getTexture()->getPixel(c.opaqueColumns - 1, 511), kWhite)
                << c.name << ": the texture shows the revealed part from the first stamp";
        }
        if (c.opaqueColumns < kSide) {
            EXPECT_EQ(m.mask_pixels[at(511, 0)], kClear) << c.name;
            EXPECT_EQ(m.getTexture()->getPixel(c.opaqueColumns, 0), kClear)
                << c.name << ": the rest stays hidden";
        }
    }
}

TEST_F(MaskTextureTest, StampsOnTheRevealedHalfNeverCount) {
    auto initial = flat(kSide, kSide, kClear);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < 256; ++x) initial->setPixel(x, y, kWhite);
    MaskTexture& m = makeMask(initial, {flat(8, 8, kWhite)});
    m.setSplashTextureSize(8);
    // 0.25 * 512 puts the centre at column 128, so the stamp spans columns 124 to 131, well inside
    // the revealed columns 0 to 255. The stamp at 0.75 spans 380 to 387, where every pixel is new.
    m.addSplash(0.25f, 0.5f);
    EXPECT_EQ(m.pixelsCovered, 0) << "pixels the initial mask revealed are already covered";
    m.addSplash(0.75f, 0.5f);
    EXPECT_EQ(m.pixelsCovered, 64) << "an 8x8 stamp on the hidden half covers 64 pixels";
    EXPECT_FLOAT_EQ(m.getPercentCovered(), 64.0f / 131072.0f * 100.0f);
}

TEST_F(MaskTextureTest, CopyInitialMaskLogsTheInitialMaskSizeOnce) {
    MaskTexture& m = makeMask(flat(600, 520, kClear), {flat(1, 1, kWhite)});
    m.setSplashTextureSize(1);
    // Created after setup, so that only lines logged by the two stamps are captured.
    LogCapture log;
    m.addSplash(0.5f, 0.5f);
    m.addSplash(0.5f, 0.5f);
    ASSERT_EQ(log.lines.size(), 1u) << "only the first stamp copies the initial mask";
    EXPECT_EQ(log.lines[0], "copyInitialMask - Initial mask size = 600x520");
    // The total is 512 * 512, not 600 * 520 = 312000: what lies beyond the mask's own pixel count
    // is left out.
    EXPECT_EQ(m.totalPixelsToCover, 262144) << "a larger initial mask is read with the mask's row length";
}

TEST_F(MaskTextureTest, AnInitialMaskSmallerThanTheMaskLeavesTheMissingPixelsEmpty) {
    MaskTexture& m = makeMask(flat(kSide, 256, kWhite), {flat(1, 1, kWhite)});
    m.setSplashTextureSize(1);
    m.addSplash(-5.0f, -5.0f);
    EXPECT_EQ(m.totalPixelsToCover, 131072)
        << "the bottom 256 rows are revealed, the rows it lacks are empty";
    // The total alone cannot tell which half is empty, since both halves hold 131072 pixels. Row
    // 300 lies above the 256 rows supplied and settles it.
    EXPECT_EQ(m.mask_pixels[at(0, 300)], kClear);
}

TEST_F(MaskTextureTest, StampsAreClippedToTheMask) {
    struct Case {
        const char* name;
        float x, y;
        int covered;
        // Mask pixels and the splash pixels (column, row) expected on them.
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> written;
    };
    // A 4x4 stamp starts two pixels below and left of its centre. At 0.5 that is 256 - 2 = 254. At
    // 0 it starts at -2, so splash columns 2 and 3 land on mask columns 0 and 1. At 1 it starts at
    // 510 and two columns fit. At 0.999 the centre is 511.488, the start 509, and three columns of
    // four rows give 12. The huge and NaN positions have no int value, so they must be ruled out
    // before any conversion.
    const Case cases[] = {
        {"centre (0.5, 0.5)", 0.5f, 0.5f, 16, {{{254, 254}, {0, 0}}, {{257, 257}, {3, 3}}}},
        {"lower-left corner (0, 0): only the upper-right quarter",
         0.0f,
         0.0f,
         4,
         {{{0, 0}, {2, 2}}, {{1, 0}, {3, 2}}, {{0, 1}, {2, 3}}, {{1, 1}, {3, 3}}}},
        {"upper-right corner (1, 1): only the lower-left part",
         1.0f,
         1.0f,
         4,
         {{{510, 510}, {0, 0}}, {{511, 510}, {1, 0}}, {{510, 511}, {0, 1}}, {{511, 511}, {1, 1}}}},
        {"just inside the right edge", 0.999f, 0.5f, 12, {{{509, 254}, {0, 0}}, {{511, 254}, {2, 0}}}},
        {"far outside", 5.0f, -3.0f, 0, {}},
        {"huge", 1.0e30f, 0.5f, 0, {}},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.5f, 0, {}},
    };
    for (const Case& c : cases) {
        MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {numberedSplash()});
        m.setSplashTextureSize(4);
        m.addSplash(c.x, c.y);
        EXPECT_EQ(m.pixelsCovered, c.covered) << c.name;
        // Counted from the pixels themselves, independently of pixelsCovered. The mask starts
        // clear and the splash is opaque, so a non-zero alpha marks exactly the pixels that were
        // written.
        int painted = 0;
        for (const Color& p : m.mask_pixels) painted += p.a > 0.0f ? 1 : 0;
        EXPECT_EQ(painted, c.covered) << c.name << ": nothing is written outside the clipped rectangle";
        for (const auto& [pixel, splash] : c.written) {
            // Same formula as numberedSplash. Sixteenths are exact in binary and the mask below is
            // clear, so the sums can be compared without a tolerance.
            const Color expected((4 * splash.second + splash.first + 1) / 16.0f, 0, 0, 1);
            EXPECT_EQ(m.mask_pixels[at(pixel.first, pixel.second)], expected)
                << c.name << ": mask (" << pixel.first << ", " << pixel.second << ") holds splash ("
                << splash.first << ", " << splash.second << ")";
            EXPECT_EQ(m.getTexture()->getPixel(pixel.first, pixel.second), expected)
                << c.name << ": the texture shows the stamp at once";
        }
    }
}

TEST_F(MaskTextureTest, StampsReachTheShownTextureBeforeTheFrameIsDrawn) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> stamps;
    };
    // The two nearby stamps overlap by a few rows, so their sums are checked as well. The two far
    // ones also hang over opposite corners, which adds clipping to the upload.
    const Case cases[] = {
        {"one stamp: only its rectangle is written", {{0.5f, 0.5f}}},
        {"two stamps in one frame", {{0.3f, 0.3f}, {0.32f, 0.35f}}},
        {"stamps far apart: the mask is written whole", {{0.02f, 0.02f}, {0.98f, 0.98f}}},
    };
    for (const Case& c : cases) {
        // The longer side is 40, the same as the requested size, so the 40x30 shape is used
        // unscaled.
        MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(40, 30, Color(0.5f, 1, 0.25f, 1))});
        m.setSplashTextureSize(40);
        const std::shared_ptr<Texture2D> shown = m.getTexture();  // held the way the level holds it
        m.addSplash(-10.0f, -10.0f);  // the first stamp's copy of the initial mask is uploaded at once
        frames(1);
        // Read after a full frame, so the upload caused by the first stamp is not counted against
        // the stamps under test.
        const auto revision = shown->revision();
        for (const auto& [x, y] : c.stamps) m.addSplash(x, y);
        frames(1);
        // The count rises by one for the two-stamp cases too: stamps within a frame are gathered
        // into one upload. Reading it from the pointer taken earlier also shows that the texture
        // object is updated in place, not replaced.
        EXPECT_EQ(shown->revision(), revision + 1) << c.name << ": one upload in the frame";
        EXPECT_TRUE(shown->getPixels() == m.mask_pixels) << c.name << ": the texture holds every stamp";
        frames(1);
        EXPECT_EQ(shown->revision(), revision + 1) << c.name << ": nothing is uploaded without a change";
    }
}

TEST_F(MaskTextureTest, TheTextureReportsOnlyTexelsThatChanged) {
    // The window redraws only what a changed texel can reach: a splash over finished paint
    // must leave the texture unchanged, and a splash on new ground marks only its own texels.
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(8, 8, kWhite)});
    m.setSplashTextureSize(8);
    const std::shared_ptr<Texture2D> shown = m.getTexture();
    m.addSplash(0.5f, 0.5f);
    frames(1);
    const auto before = shown->packedLevels();
    // Kept as a number because it serves twice: to show that the repeated stamp leaves the version
    // alone, and as the starting point for changesSince, which leaves the first splash out of the
    // reported area.
    const std::uint64_t version = before->version();
    // White added to white is held at 1 in each channel, so the stamp runs but no texel ends up
    // with a new value.
    m.addSplash(0.5f, 0.5f);  // the same spot again: already white
    frames(1);
    EXPECT_EQ(shown->packedLevels()->version(), version) << "nothing changed, nothing to redraw";
    m.addSplash(0.25f, 0.25f);
    frames(1);
    const auto changes = shown->packedLevels()->changesSince(version);
    ASSERT_TRUE(changes.any);
    EXPECT_FALSE(changes.everywhere);
    // 0.25 * 512 = 128, less half of 8, gives 124 as the first column and row.
    EXPECT_EQ(changes.area, (engine::RectInt{124, 124, 8, 8})) << "just the new splash";
}

TEST_F(MaskTextureTest, ASplashHalfOverFinishedPaintMarksOnlyTheTexelsItChanged) {
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(8, 8, kWhite)});
    m.setSplashTextureSize(8);
    const std::shared_ptr<Texture2D> shown = m.getTexture();
    m.addSplash(0.5f, 0.5f);  // columns and rows 252..259
    frames(1);
    const std::uint64_t version = shown->packedLevels()->version();
    // 260 / 512 is exact in a float, so the centre falls on column 260 with no rounding. Columns
    // 256 to 259 were painted by the first stamp, which leaves 260 to 263 as the changed ones.
    m.addSplash(260.0f / kSide, 0.5f);  // columns 256..263: the left half is already white
    frames(1);
    const auto changes = shown->packedLevels()->changesSince(version);
    ASSERT_TRUE(changes.any);
    EXPECT_EQ(changes.area, (engine::RectInt{260, 252, 4, 8})) << "only the four new columns";
    EXPECT_TRUE(shown->getPixels() == m.mask_pixels) << "the texture holds every stamp";
}

TEST_F(MaskTextureTest, StampingTheSameSpotTwiceCountsOnce) {
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(10, 10, kWhite)});
    m.setSplashTextureSize(10);
    m.addSplash(0.3f, 0.6f);
    EXPECT_EQ(m.pixelsCovered, 100);
    m.addSplash(0.3f, 0.6f);
    EXPECT_EQ(m.pixelsCovered, 100) << "covered pixels do not count again";
}

// A pixel is counted at the stamp that lifts its alpha from below 0.2 to 0.2 or more, so stamps
// that come later add alpha without adding to the count. Here that is the second of four.
TEST_F(MaskTextureTest, AlphaAddsUpAndCountsWhenItReachesTheThreshold) {
    MaskTexture& m = copiedMask(Color(0.5f, 0.25f, 0.75f, 0.1f));
    m.addSplash(0.5f, 0.5f);
    EXPECT_EQ(m.pixelsCovered, 0) << "alpha 0.1 is below 0.2";
    EXPECT_EQ(m.mask_pixels[at(256, 256)].a, 0.1f);
    m.addSplash(0.5f, 0.5f);
    EXPECT_EQ(m.mask_pixels[at(256, 256)].a, 0.2f) << "0.1 + 0.1 in single precision is 0.2";
    EXPECT_EQ(m.pixelsCovered, 1) << "alpha 0.2 counts as covered";
    m.addSplash(0.5f, 0.5f);
    m.addSplash(0.5f, 0.5f);
    EXPECT_EQ(m.pixelsCovered, 1) << "counted once";
    // After four stamps red would be 2 and blue 3, both held at 1; green reaches exactly 1, and
    // alpha 0.4 is still below the limit.
    EXPECT_EQ(m.mask_pixels[at(256, 256)], Color(1, 1, 1, 0.4f)) << "each channel sums and stays within 1";
}

TEST_F(MaskTextureTest, NegativeSplashChannelsClampAtZero) {
    // The sum 0 - 1 must stop at 0. A stored negative value would swallow part of later stamps and
    // delay the moment the pixel counts as covered.
    MaskTexture& m = copiedMask(Color(-1, -1, -1, -1));
    m.addSplash(0.5f, 0.5f);
    EXPECT_EQ(m.mask_pixels[at(256, 256)], kClear);
    EXPECT_EQ(m.pixelsCovered, 0);
}

TEST_F(MaskTextureTest, PercentCoveredStaysWithinZeroAndHundred) {
    struct Case {
        int covered, total;
        float expected;
    };
    // The counts are written straight into the fields, so combinations that stamping would not
    // produce can be tried. 300000 of 249036 is about 120 percent and is cut to 100. With a total
    // of 0 a plain division would give infinity or NaN; the expected answers are 100 when
    // something is covered and 0 when nothing is.
    const Case cases[] = {{0, 249036, 0.0f},
                          {131072, 262144, 50.0f},
                          {262144, 262144, 100.0f},
                          {300000, 249036, 100.0f},
                          {-5, 100, 0.0f},
                          {5, 0, 100.0f},
                          {0, 0, 0.0f}};
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear));
    for (const Case& c : cases) {
        m.pixelsCovered = c.covered;
        m.totalPixelsToCover = c.total;
        EXPECT_EQ(m.getPercentCovered(), c.expected) << c.covered << " of " << c.total;
    }
}

TEST_F(MaskTextureTest, FullMaskShowsEverythingAndKeepsTheCounts) {
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(4, 4, kWhite)});
    m.setSplashTextureSize(4);
    m.addSplash(0.5f, 0.5f);
    m.setFullMask();
    EXPECT_EQ(m.getTexture()->getPixel(0, 0), kWhite);
    EXPECT_EQ(m.getTexture()->getPixel(511, 511), kWhite);
    // Filling the mask changes what is shown, not the progress: the 16 pixels of the one 4x4 stamp
    // still stand against the full total, so the percentage does not jump to 100.
    EXPECT_EQ(m.pixelsCovered, 16);
    EXPECT_EQ(m.totalPixelsToCover, 262144);
}

TEST_F(MaskTextureTest, WithoutAnInitialMaskNothingIsMadeAndStampsAreIgnored) {
    // Every call after setup has to cope with the absent texture and empty pixel array.
    // firstSplash staying true shows that addSplash gives up before the copy step.
    MaskTexture& m = makeMask(nullptr, {flat(4, 4, kWhite)});
    m.setSplashTextureSize(4);
    EXPECT_EQ(m.getTexture(), nullptr) << "setup makes no mask";
    m.addSplash(0.5f, 0.5f);
    m.setFullMask();
    EXPECT_TRUE(m.mask_pixels.empty());
    EXPECT_EQ(m.pixelsCovered, 0);
    EXPECT_TRUE(m.firstSplash) << "no copy happened";
    EXPECT_EQ(m.getPercentCovered(), 0.0f);
    EXPECT_TRUE(m.getListOfCurrentEmptySpots().empty());
}

TEST_F(MaskTextureTest, StampsWithoutAShapeAreSkipped) {
    struct Case {
        const char* name;
        int index;
        bool absentTexture;
    };
    const Case cases[] = {{"index past the list", 3, false},
                          {"negative index", -1, false},
                          {"texture removed after caching", 0, true}};
    for (const Case& c : cases) {
        MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(4, 4, kWhite)});
        m.setSplashTextureSize(4);
        if (c.absentTexture) m.splashes[0] = nullptr;
        // addSplash takes its shape from this field, so writing it directly forces the bad index
        // without relying on a random draw.
        m.nextSplashIndex = c.index;
        m.addSplash(0.5f, 0.5f);
        EXPECT_EQ(m.pixelsCovered, 0) << c.name;
        // The order inside addSplash matters here: the copy comes before the check of the shape,
        // so a bad shape costs the stamp but not the initial mask.
        EXPECT_FALSE(m.firstSplash) << c.name << ": the initial mask is still copied in";
    }
}

TEST_F(MaskTextureTest, ACacheThatDoesNotMatchItsTextureIsNotRead) {
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(4, 4, kWhite)});
    m.setSplashTextureSize(4);
    // The new texture has 64 * 64 = 4096 pixels. Using its size to walk the 16 cached ones would
    // read far past their end, so the stamp must be dropped when the two disagree.
    m.splashes[0] = flat(64, 64, kWhite);  // larger than the 16 cached pixels
    m.addSplash(0.5f, 0.5f);
    EXPECT_EQ(m.pixelsCovered, 0);
}

TEST_F(MaskTextureTest, SplashShapesAreResizedToTheirLongerSide) {
    struct Case {
        int w, h, expectedW, expectedH;
    };
    // Both sides are scaled by 100 / longer side: 200x150 is halved to 100x75, and 301x100 gives
    // 33.2 for the height, cut to 33. The 99x99 case shows that smaller shapes are scaled up as
    // well.
    const Case cases[] = {{200, 150, 100, 75},
                          {150, 200, 75, 100},
                          {100, 60, 100, 60},
                          {99, 99, 100, 100},
                          {301, 100, 100, 33}};
    // Kept by the test while makeMask gets a copy of the list, so the original pointers are still
    // there to compare with after the resize.
    std::vector<std::shared_ptr<Texture2D>> shapes;
    for (const Case& c : cases) shapes.push_back(flat(c.w, c.h, kWhite));
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), shapes);
    m.setSplashTextureSize(100);
    ASSERT_EQ(m.splashes.size(), std::size(cases));
    ASSERT_EQ(m.splashes_pixels.size(), std::size(cases)) << "one cached pixel array per shape, in order";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(m.splashes[i]->width(), c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ(m.splashes[i]->height(), c.expectedH) << c.w << "x" << c.h;
        EXPECT_EQ(m.splashes_pixels[i].size(), static_cast<std::size_t>(c.expectedW * c.expectedH))
            << c.w << "x" << c.h;
    }
    EXPECT_EQ(m.splashes[2], shapes[2]) << "a shape already at the size is kept, not copied";
    EXPECT_NE(m.splashes[0], shapes[0]) << "a resized copy replaces the entry";
}

TEST_F(MaskTextureTest, AbsentShapesAreNotCached) {
    // The null sits in the middle on purpose of order: the caching pass has to step over it and go
    // on to the third shape, otherwise one array would be cached.
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear), {flat(4, 4, kWhite), nullptr, flat(2, 2, kWhite)});
    m.setSplashTextureSize(4);
    EXPECT_EQ(m.splashes_pixels.size(), 2u) << "only present entries are cached";
}

TEST_F(MaskTextureTest, NextSplashIndexIsRandomOverTheCachedShapes) {
    MaskTexture& m =
        makeMask(flat(kSide, kSide, kClear), {flat(2, 2, kWhite), flat(2, 2, kWhite), flat(2, 2, kWhite)});
    // Asked before setSplashTextureSize, when there is nothing to draw from; a random pick over
    // zero shapes has no valid range, so 0 is the fixed answer.
    EXPECT_EQ(m.computeNextSplashIndex(), 0) << "no cached shape yet: index 0";
    m.setSplashTextureSize(2);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        const int index = m.computeNextSplashIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        EXPECT_EQ(m.nextSplashIndex, index) << "the index is stored";
        ++seen[static_cast<std::size_t>(index)];
    }
    // An even draw gives about 100 hits per shape in 300 tries, with a spread of roughly 8, so the
    // limit of 50 is far enough away that chance should not fail the test.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(seen[static_cast<std::size_t>(i)], 50) << "shape " << i << " is drawn";
}

// The empty-spot search over a mask that is covered except where a case clears pixels.
class EmptySpotsTest : public MaskTextureTest {
protected:
    // The search reads mask_pixels, so tests can clear single pixels there after this call and
    // need no stamps or shapes.
    MaskTexture& coveredMask() {
        MaskTexture& m = makeMask(flat(kSide, kSide, kClear));
        m.setFullMask();
        return m;
    }
};

TEST_F(EmptySpotsTest, AFullyCoveredMaskHasNoEmptySpots) {
    MaskTexture& m = coveredMask();
    EXPECT_TRUE(m.getListOfCurrentEmptySpots().empty());
    EXPECT_TRUE(m.emptyBlocks.empty());
    EXPECT_TRUE(m.coalescedBlocks.empty());
}

TEST_F(EmptySpotsTest, AnUncoveredMaskIsOneGroupAtTheCentre) {
    MaskTexture& m = makeMask(flat(kSide, kSide, kClear));
    const auto& spots = m.getListOfCurrentEmptySpots();
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0], glm::vec2(0.5f, 0.5f));
    // The grid is 16 by 16 blocks of 32 pixels each, 256 in all. Their centres run from 0.5 to
    // 15.5 and average 8, and 8 / 16 gives the spot at 0.5.
    EXPECT_EQ(m.emptyBlocks.size(), 256u);
    EXPECT_EQ(m.emptyBlocks[1], glm::vec2(1, 0)) << "blocks are found row by row from the bottom";
}

TEST_F(EmptySpotsTest, AlphaAtTheThresholdIsEmptyAndJustAboveItIsNot) {
    struct Case {
        float alpha;
        std::size_t spots;
    };
    // nextafter gives the smallest float above 0.2, so the first and third cases pin the
    // comparison to a single step. The search treats exactly 0.2 as empty, whereas a stamp that
    // reaches exactly 0.2 counts the pixel as covered.
    const Case cases[] = {{0.2f, 1}, {0.0f, 1}, {std::nextafter(0.2f, 1.0f), 0}, {0.5f, 0}};
    for (const Case& c : cases) {
        MaskTexture& m = coveredMask();
        // Pixel (105, 167) lies in block (3, 5), away from its edges. One empty pixel is enough to
        // make the whole block empty, and the spot is the block's centre, not the pixel: 3.5 / 16
        // = 0.21875 and 5.5 / 16 = 0.34375.
        m.mask_pixels[at(3 * 32 + 9, 5 * 32 + 7)] = Color(1, 1, 1, c.alpha);
        const auto& spots = m.getListOfCurrentEmptySpots();
        ASSERT_EQ(spots.size(), c.spots) << "alpha " << c.alpha;
        if (c.spots == 1) {
            EXPECT_EQ(spots[0], glm::vec2(0.21875f, 0.34375f)) << "the centre of block (3, 5)";
            EXPECT_EQ(m.emptyBlocks, std::vector<glm::vec2>({{3, 5}}));
        }
    }
}

TEST_F(EmptySpotsTest, BlocksJoinTheOldestTouchingGroupAndLargerGroupsComeFirst) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> blocks;
        std::vector<std::size_t> groupSizes;
        std::vector<glm::vec2> spots;
    };
    // Blocks are taken in scan order, and touching includes diagonals. In the first case (0, 0)
    // and (2, 0) start separate groups, then (1, 1) touches both and goes to the first; the groups
    // are not merged. A spot is the mean of the block centres over 16: (0.5 + 1.5) / 2 / 16 =
    // 0.0625. In the last case the groups are equal in size and stay in the order they were found.
    const Case cases[] = {
        {"(1, 1) touches both groups but joins only the older",
         {{0, 0}, {2, 0}, {1, 1}},
         {2, 1},
         {{0.0625f, 0.0625f}, {0.15625f, 0.03125f}}},
        {"a later, larger group is listed first",
         {{15, 0}, {4, 8}, {5, 8}, {4, 9}},
         {3, 1},
         {{(4.5f + 5.5f + 4.5f) / 3.0f / 16.0f, (8.5f + 8.5f + 9.5f) / 3.0f / 16.0f}, {0.96875f, 0.03125f}}},
        {"diagonal neighbours chain into one group",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
         {4},
         {{0.125f, 0.125f}}},
        {"two apart is not a neighbour",
         {{7, 7}, {9, 7}},
         {1, 1},
         {{0.46875f, 0.46875f}, {0.59375f, 0.46875f}}},
    };
    for (const Case& c : cases) {
        MaskTexture& m = coveredMask();
        for (const glm::vec2& b : c.blocks) {
            // Offset 31 is the far corner of a 32-pixel block, so a scan that stopped one row or
            // column short would miss it.
            const int x = static_cast<int>(b.x) * 32 + 31;  // the block's last pixel
            const int y = static_cast<int>(b.y) * 32 + 31;
            m.mask_pixels[at(x, y)] = kClear;
        }
        const auto& spots = m.getListOfCurrentEmptySpots();
        ASSERT_EQ(m.coalescedBlocks.size(), c.groupSizes.size()) << c.name;
        for (std::size_t i = 0; i < c.groupSizes.size(); ++i)
            EXPECT_EQ(m.coalescedBlocks[i].size(), c.groupSizes[i]) << c.name << ", group " << i;
        ASSERT_EQ(spots.size(), c.spots.size()) << c.name;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            // The means involve divisions by 3, so the last bits may depend on the order of
            // operations; the comparison allows for that.
            EXPECT_FLOAT_EQ(spots[i].x, c.spots[i].x) << c.name << ", spot " << i;
            EXPECT_FLOAT_EQ(spots[i].y, c.spots[i].y) << c.name << ", spot " << i;
        }
        // Because the list is returned by reference, the next search overwrites what the caller
        // holds; copy it to keep a result.
        EXPECT_EQ(&spots, &m.emptySpotsLocations) << "the result is the mask's own list";
    }
}

TEST_F(EmptySpotsTest, ASearchReplacesThePreviousResult) {
    MaskTexture& m = coveredMask();
    m.mask_pixels[at(0, 0)] = kClear;
    // 500 / 32 is 15, so this pixel is in block (15, 15), the corner opposite block (0, 0), and
    // the two form separate groups.
    m.mask_pixels[at(500, 500)] = kClear;
    EXPECT_EQ(m.getListOfCurrentEmptySpots().size(), 2u);
    m.mask_pixels[at(0, 0)] = kWhite;
    EXPECT_EQ(m.getListOfCurrentEmptySpots().size(), 1u) << "the lists are cleared before each search";
    EXPECT_EQ(m.emptyBlocks.size(), 1u);
}

TEST_F(EmptySpotsTest, AMaskNarrowerThanTheGridHasNoBlocks) {
    // Built by hand because width and height must be set before setup runs, which makeMask leaves
    // no room for. With 8 pixels across 16 blocks, the integer block size 8 / 16 is 0, so there is
    // nothing to examine even though the mask is fully clear.
    MaskTexture& m = engine::GameObject::create("Mask").addComponent<MaskTexture>();
    m.width = 8;
    m.height = 8;
    m.initial_mask = flat(8, 8, kClear);
    m.setup();
    EXPECT_TRUE(m.getListOfCurrentEmptySpots().empty()) << "no block is examined below 16 pixels";
}

}  // namespace
