// The pilot's plan of the canvas: the footprint every splash shape surely covers, the landing
// place that covers most of what is left, the thumb's reach, and the initial mask's frame.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/pilot/coverage_planner.h"
#include "engine/core/color.h"
#include "engine/render/texture_2d.h"
#include "gameplay/mask_texture.h"

namespace {

using app::CoveragePlanner;
using app::PixelPoint;
using engine::Color;

using Pixels = std::vector<Color>;

// Builds a white w x h texture that is opaque only where `solid` says so. The same pixels stay
// behind in `pixels`, stored row by row at y * w + x, because the planner is handed the textures
// and their pixel lists side by side. Whatever `pixels` held before is replaced.
std::shared_ptr<engine::Texture2D> shape(int w, int h, const std::function<bool(int, int)>& solid,
                                         Pixels& pixels) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Color(1, 1, 1, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (solid(x, y)) pixels[static_cast<std::size_t>(y * w + x)].a = 1.0f;
        }
    }
    t->setPixels(pixels);
    return t;
}

// A 64 x 64 mask whose pixels are covered except inside `hole`.
std::unique_ptr<MaskTexture> maskWithHole(const std::function<bool(int, int)>& hole) {
    auto owned = std::make_unique<MaskTexture>();
    MaskTexture& mask = *owned;
    mask.width = 64;
    mask.height = 64;
    // The mask counts as already stamped, so mask_pixels alone describe the canvas. The last test
    // covers the opposite case, in which a fresh mask brings in its initial frame.
    mask.firstSplash = false;
    mask.mask_pixels.assign(64 * 64, Color(1, 1, 1, 1));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // An alpha of 0 is what makes a pixel uncovered; everything outside the hole keeps the
            // alpha of 1 assigned above.
            if (hole(x, y)) mask.mask_pixels[static_cast<std::size_t>(y * 64 + x)] = Color(0, 0, 0, 0);
        }
    }
    return owned;
}

// Gives each test the same three splash shapes. shapes_[i] and pixels_[i] describe the same shape,
// so the two lists must grow together and keep their order: the square first, then the discs of
// radius 6 and 4.
class CoveragePlannerTest : public ::testing::Test {
protected:
    CoveragePlannerTest() {
        // A 16 x 16 square and discs of radius 6 and 4 around the same centre: two of the three
        // shapes cover the larger disc (likely), all three the smaller one (sure).
        pixels_.reserve(3);
        // emplace_back adds an empty pixel list and passes it on by reference, so one call fills
        // both the texture and its entry in pixels_.
        shapes_.push_back(shape(
            16, 16, [](int, int) { return true; }, pixels_.emplace_back()));
        for (double radius : {6.0, 4.0}) {
            // The added 0.5 measures from pixel centres, which keeps the disc symmetric about (8,
            // 8): x = 7 lies at -0.5 and x = 8 at +0.5. Pixel (13, 8) is about 5.5 away and
            // belongs to the larger disc, while the corner (15, 15) is about 10.6 away and belongs
            // to neither.
            shapes_.push_back(shape(
                16, 16, [radius](int x, int y) { return std::hypot(x - 8 + 0.5, y - 8 + 0.5) < radius; },
                pixels_.emplace_back()));
        }
    }
    std::vector<std::shared_ptr<engine::Texture2D>> shapes_;
    std::vector<Pixels> pixels_;
};

TEST_F(CoveragePlannerTest, ABallOnItsWayTakesWhatMostShapesCover) {
    CoveragePlanner planner;
    // No mask is read in this test: after a reset the canvas has to count as open, or the corner
    // checked at the end could not be uncovered.
    planner.reset(64, 64);
    planner.setFootprint(shapes_, pixels_);
    ASSERT_TRUE(planner.hasFootprint());
    // Half the side of the 16-pixel shapes.
    EXPECT_EQ(planner.stampRadius(), 8);
    const int before = planner.uncoveredCount();
    planner.markPlanned({32, 32});
    int likely = 0;
    // The expected number is counted from the larger disc's own pixels instead of computed as pi *
    // 36, since a disc drawn in whole pixels need not match the formula.
    for (const Color& c : pixels_[1]) likely += c.a >= MaskTexture::kCoveredAlpha ? 1 : 0;
    EXPECT_EQ(before - planner.uncoveredCount(), likely) << "two of three shapes cover the larger disc";
    EXPECT_FALSE(planner.isUncovered(32, 32));
    // Seven pixels out both ways is about 9.9 from the landing place: beyond the disc's radius of
    // 6, yet inside the square, which reaches 8 to each side.
    EXPECT_TRUE(planner.isUncovered(32 + 7, 32 + 7)) << "a corner only the square covers stays open";
}

TEST_F(CoveragePlannerTest, BestLandsOnTheLargestUncoveredArea) {
    const auto mask = maskWithHole([](int x, int y) {
        return (x >= 40 && x < 60 && y >= 36 && y < 56) || (x < 6 && y < 6);  // a big hole and a small one
    });
    CoveragePlanner planner;
    planner.reset(64, 64);
    planner.setFootprint(shapes_, pixels_);
    planner.refreshAll(*mask);
    // 400 pixels in the big hole and 36 in the small one. The holes don't overlap, so the planner
    // must find 436.
    EXPECT_EQ(planner.uncoveredCount(), 20 * 20 + 36);
    // An empty argument sets no limit on the reach, so the whole canvas competes. The check below
    // accepts any pixel of the big hole, not one exact spot.
    const auto best = planner.best({});
    ASSERT_TRUE(best);
    EXPECT_TRUE(best->x >= 40 && best->x < 60 && best->y >= 36 && best->y < 56)
        << "landed at (" << best->x << ", " << best->y << ")";

    // Out of the thumb's reach, the small hole is the best there is.
    const auto near = planner.best({{PixelPoint{0, 0}, 12.0f}});
    ASSERT_TRUE(near);
    EXPECT_LE(std::hypot(near->x, near->y), 12.0f + 3.0f) << "within reach of the thumb";
    EXPECT_LT(near->x, 12);
    EXPECT_LT(near->y, 12);
}

TEST_F(CoveragePlannerTest, PlannedLandingsAreLeftToTheBallsOnTheirWay) {
    // The hole is 16 x 16, as large as the square shape. The planned ball takes only the larger
    // disc out of it, so open pixels remain for a second landing.
    const auto mask = maskWithHole([](int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 24; });
    CoveragePlanner planner;
    planner.reset(64, 64);
    planner.setFootprint(shapes_, pixels_);
    planner.refreshAll(*mask);
    const auto first = planner.best({});
    ASSERT_TRUE(first);
    // Without this call nothing would change between the two searches, and the second would have
    // no reason to move away from the first.
    planner.markPlanned(*first);
    const auto second = planner.best({});
    ASSERT_TRUE(second) << "the disc leaves the hole's corners";
    EXPECT_GT(std::hypot(second->x - first->x, second->y - first->y), 3.0f) << "the next ball aims elsewhere";
}

TEST_F(CoveragePlannerTest, NothingLeftMeansNoLandingPlace) {
    const auto mask = maskWithHole([](int, int) { return false; });
    CoveragePlanner planner;
    planner.reset(64, 64);
    planner.setFootprint(shapes_, pixels_);
    planner.refreshAll(*mask);
    EXPECT_EQ(planner.uncoveredCount(), 0);
    // With no open pixel left the result is empty instead of a landing place that gains nothing,
    // so callers must test it before reading x and y.
    EXPECT_FALSE(planner.best({}));
}

TEST_F(CoveragePlannerTest, BeforeTheFirstStampTheInitialMaskCountsAsCovered) {
    MaskTexture mask;
    mask.width = 64;
    mask.height = 64;
    mask.initial_mask = std::make_shared<engine::Texture2D>(64, 64);
    Pixels frame(64 * 64, Color(0, 0, 0, 0));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // A frame four pixels wide along each edge, opaque in the initial mask only.
            if (x < 4 || y < 4 || x >= 60 || y >= 60) frame[static_cast<std::size_t>(y * 64 + x)].a = 1.0f;
        }
    }
    mask.initial_mask->setPixels(frame);
    mask.mask_pixels.assign(64 * 64, Color(0, 0, 0, 0));  // as setup leaves it
    // The case depends on this flag still being set; maskWithHole clears it for the other masks.
    ASSERT_TRUE(mask.firstSplash);
    CoveragePlanner planner;
    planner.reset(64, 64);
    planner.refreshAll(mask);
    // 64 less 4 on either side leaves 56 each way, so 3136 pixels are open. Judged by mask_pixels
    // alone, which are all transparent, it would be 4096.
    EXPECT_EQ(planner.uncoveredCount(), 56 * 56) << "the frame shows from the first stamp on";
    EXPECT_FALSE(planner.isUncovered(1, 1));
    EXPECT_TRUE(planner.isUncovered(30, 30));
}

}  // namespace
