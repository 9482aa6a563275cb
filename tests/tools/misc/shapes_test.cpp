// The game scene's shapes: the splash shapes must be white, inside their image, mostly solid with
// a clean outline at the mask's 0.2 threshold (also after the level shrinks them), and each its
// own; the initial mask must be a thin opaque frame around a transparent inside.
#include "assetbuilder/shapes/initial_mask.h"
#include "assetbuilder/shapes/shape_recipes.h"
#include "assetbuilder/shapes/splash_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using namespace assets;

// Loaded on first use and then shared by the tests. If loading throws, the static stays
// uninitialised: the calling test fails and the next call tries again.
const shapes::ShapesContent& content() {
    static const shapes::ShapesContent c =
        shapes::loadShapesContent(std::filesystem::path(SC_CONTENT_DIR) / "shapes" / "shapes.json");
    return c;
}

// Alpha of an 8-bit image as 0..1, row 0 at the top.
std::vector<float> alphaOf(const engine::png::Image8& img) {
    // The cast widens the width before the multiplication, so the product is not computed in int.
    std::vector<float> a(static_cast<std::size_t>(img.width) * img.height);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = img.rgba[i * 4 + 3] / 255.0f;
    }
    return a;
}

// Box-filtered shrink to `size` x `size` (each output pixel averages the area it covers), as the
// level's resampling of a splash does.
std::vector<float> shrink(const std::vector<float>& a, int from, int size) {
    // The input must be a square of `from` x `from` values. One output pixel spans k source pixels
    // each way: 2.56 when 256 shrinks to 100, 1.6 when it shrinks to 160.
    std::vector<float> out(static_cast<std::size_t>(size) * size);
    const double k = static_cast<double>(from) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double total = 0;
            // Visits each source row that the output row touches, weighted by the overlap. For k =
            // 2.56, output row 0 covers source rows 0, 1 and 2 with weights 1, 1 and 0.56. The
            // min() stops a rounding error in the last row from reading past the image.
            for (int sy = static_cast<int>(y * k);
                 sy < std::min(from, static_cast<int>(std::ceil((y + 1) * k))); ++sy) {
                const double wy = std::min<double>(sy + 1, (y + 1) * k) - std::max<double>(sy, y * k);
                for (int sx = static_cast<int>(x * k);
                     sx < std::min(from, static_cast<int>(std::ceil((x + 1) * k))); ++sx) {
                    const double wx = std::min<double>(sx + 1, (x + 1) * k) - std::max<double>(sx, x * k);
                    total += wx * wy * a[static_cast<std::size_t>(sy) * from + sx];
                }
            }
            // Dividing by the covered area, 6.5536 for k = 2.56, turns the weighted sum into an
            // average, so a fully opaque area stays at 1.
            out[static_cast<std::size_t>(y) * size + x] = static_cast<float>(total / (k * k));
        }
    }
    return out;
}

// Fraction of all values at or above the threshold, from 0 to 1. The list must not be empty, as
// its size is the divisor.
double shareAtLeast(const std::vector<float>& a, float threshold) {
    return static_cast<double>(std::count_if(a.begin(), a.end(), [&](float v) { return v >= threshold; })) /
           static_cast<double>(a.size());
}

// Sizes of the 8-connected parts of the covered pixels, largest first.
std::vector<int> components(const std::vector<float>& a, int n, float threshold) {
    // Flood fill over an n x n image. A pixel is labelled when it is pushed, not when it is
    // popped; otherwise several neighbours could push the same pixel and it would be counted more
    // than once.
    std::vector<int> label(a.size(), 0), sizes;
    std::vector<int> stack;
    for (int start = 0; start < n * n; ++start) {
        if (label[start] || a[start] < threshold) {
            continue;
        }
        int count = 0;
        stack.push_back(start);
        label[start] = 1;
        // An explicit stack takes the place of recursion, since one blob can hold tens of
        // thousands of pixels and would nest calls that deep.
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++count;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p % n + dx, y = p / n + dy;
                    // Tested on x and y before the index is formed: x = -1 would otherwise turn
                    // into the last pixel of the row above and join parts across the image's edge.
                    if (x < 0 || y < 0 || x >= n || y >= n) {
                        continue;
                    }
                    const int q = y * n + x;
                    if (!label[q] && a[q] >= threshold) {
                        label[q] = 1;
                        stack.push_back(q);
                    }
                }
            }
        }
        sizes.push_back(count);
    }
    // Sorting through reverse iterators gives descending order, so front() is the largest part and
    // back() the smallest.
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

// The parameter is an index into the recipe list. image() draws anew on each call and keeps no
// result, so the tests share nothing but the loaded content.
class SplashShapeTest : public ::testing::TestWithParam<int> {
protected:
    const shapes::SplashRecipe& recipe() const {
        return content().splashes.recipes[static_cast<std::size_t>(GetParam())];
    }
    engine::png::Image8 image() const { return shapes::splashImage(recipe(), content().splashes); }
};

TEST_P(SplashShapeTest, IsAWhiteSquareOfTheSetSize) {
    const engine::png::Image8 img = image();
    EXPECT_EQ(img.width, 256);
    EXPECT_EQ(img.height, 256);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        // Colour must be white even where alpha is 0. ASSERT stops at the first wrong pixel, where
        // EXPECT could print up to 65,536 messages.
        ASSERT_TRUE(img.rgba[i] == 255 && img.rgba[i + 1] == 255 && img.rgba[i + 2] == 255)
            << recipe().name << ": every pixel white, so clouds tint it exactly (pixel " << i / 4 << ")";
    }
}

TEST_P(SplashShapeTest, StaysInsideItsImage) {
    const engine::png::Image8 img = image();
    const std::vector<float> a = alphaOf(img);
    // Three pixels of clear margin on every side, so no stamp ever cuts the shape.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Skips the inside, so that rows and columns 0 to 2 and 253 to 255 remain to be
            // checked.
            if (x >= 3 && y >= 3 && x < 253 && y < 253) {
                continue;
            }
            ASSERT_EQ(a[static_cast<std::size_t>(y) * 256 + x], 0.0f)
                << recipe().name << " pixel " << x << "," << y;
        }
    }
}

TEST_P(SplashShapeTest, IsMostlySolidWithACleanEdge) {
    const std::vector<float> a = alphaOf(image());
    const double covered = shareAtLeast(a, 0.2f);
    EXPECT_GT(covered, 0.25) << recipe().name << ": a splat fills a good part of its square";
    EXPECT_LT(covered, 0.65) << recipe().name << ": but it is a splat, not a square";
    // Solid: nearly every covered pixel is (almost) fully covered; the soft rim is a thin band.
    const double solid = shareAtLeast(a, 0.9f);
    // Both numbers are shares of the whole image, so their quotient is the part of the covered
    // pixels that is solid.
    EXPECT_GT(solid / covered, 0.8) << recipe().name << ": share of covered pixels that are solid";
    // What is left is the band of alpha from 0.02 up to 0.2: visible, but not counted as covered.
    const double faint = shareAtLeast(a, 0.02f) - covered;
    EXPECT_LT(faint / covered, 0.12) << recipe().name << ": the soft rim outside the threshold is thin";
    // One main blob holding most of the paint; drops are real drops, not specks.
    const std::vector<int> parts = components(a, 256, 0.2f);
    ASSERT_FALSE(parts.empty());
    // Parts are counted in pixels, so the share is multiplied by the image's size first. At a
    // share of 0.4, about 26,214 pixels are covered and the main blob needs more than 18,350.
    EXPECT_GT(parts.front(), 0.7 * covered * 256 * 256) << recipe().name << ": the main blob";
    EXPECT_LE(parts.size(), 40u) << recipe().name << ": number of separate drops";
    EXPECT_GE(parts.back(), 40) << recipe().name << ": the smallest drop in pixels";
}

TEST_P(SplashShapeTest, KeepsItsShapeWhenTheLevelShrinksIt) {
    // The level resizes splashes to about 100 to 160 pixels before stamping.
    const std::vector<float> a = alphaOf(image());
    const double full = shareAtLeast(a, 0.2f);
    for (int size : {100, 160}) {
        const std::vector<float> small = shrink(a, 256, size);
        // The tolerance is relative: a share of 0.4 may end between 0.368 and 0.432 after
        // shrinking.
        EXPECT_NEAR(shareAtLeast(small, 0.2f), full, full * 0.08)
            << recipe().name << " at " << size << " pixels";
        const std::vector<int> parts = components(small, size, 0.2f);
        // Each size counts in its own pixels, hence size x size here in place of 256 x 256.
        EXPECT_GT(parts.front(), 0.7 * full * size * size)
            << recipe().name << " keeps one main blob at " << size;
    }
}

TEST_P(SplashShapeTest, SameRecipeSameBytes) {
    // Draws the shape twice, so any state carried from one drawing to the next would show.
    EXPECT_EQ(image().rgba, image().rgba);
}

// Range leaves out its end, so the indexes are 0 to 6. recipe() does not check its index, so this
// range has to be kept in step with the recipe list, whose length the next test asserts.
INSTANTIATE_TEST_SUITE_P(Shapes, SplashShapeTest, ::testing::Range(0, 7));

TEST(SplashSetTest, SevenShapesAllDifferent) {
    ASSERT_EQ(content().splashes.recipes.size(), 7u);
    std::vector<std::vector<float>> alphas;
    for (const auto& r : content().splashes.recipes) {
        alphas.push_back(alphaOf(shapes::splashImage(r, content().splashes)));
    }
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        EXPECT_EQ(content().splashes.recipes[i].name, "splash_" + std::to_string(i));
        // Starting j at i + 1 compares each pair once and no shape with itself: 21 pairs for seven
        // shapes.
        for (std::size_t j = i + 1; j < alphas.size(); ++j) {
            int both = 0, either = 0;
            for (std::size_t k = 0; k < alphas[i].size(); ++k) {
                const bool a = alphas[i][k] >= 0.2f, b = alphas[j][k] >= 0.2f;
                both += a && b;
                either += a || b;
            }
            // Pixels covered by both shapes, divided by those covered by either. Two equal shapes
            // give 1; 18,000 shared out of 24,000 give 0.75 and pass.
            EXPECT_LT(static_cast<double>(both) / either, 0.85)
                << "splash " << i << " and " << j << " overlap too much";
        }
    }
}

TEST(InitialMaskTest, ThinOpaqueFrameAroundATransparentInside) {
    const engine::png::Image8 img = shapes::initialMaskImage(content().initialMask);
    ASSERT_EQ(img.width, 512);
    ASSERT_EQ(img.height, 512);
    int transparent = 0;
    // The deepest the frame may reach: its border, the deckle on top of it, and one more pixel of
    // slack.
    const double reach = content().initialMask.border + content().initialMask.deckle + 1;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const std::uint8_t a = img.rgba[(static_cast<std::size_t>(y) * 512 + x) * 4 + 3];
            ASSERT_TRUE(a == 0 || a == 255)
                << "alpha only 0 or 1, no doubt at the 0.2 threshold (" << x << "," << y << ")";
            transparent += a == 0;
            // Distance to the nearest side, counted from 0: pixel (510, 40) gives 1. Between the
            // outermost ring and `reach` either alpha is accepted, so the inner edge of the frame
            // may be uneven.
            const int edge = std::min({x, y, 511 - x, 511 - y});
            if (edge == 0) {
                ASSERT_EQ(a, 255) << "the outermost ring is opaque at " << x << "," << y;
            }
            if (edge >= reach) {
                ASSERT_EQ(a, 0) << "nothing opaque beyond the frame at " << x << "," << y;
            }
        }
    }
    const double share = transparent / (512.0 * 512.0);
    EXPECT_GE(share, 0.9) << "at least 90 % of the mask has to be painted";
    // The outermost ring alone has 2,044 of the 262,144 pixels and would leave a share of about
    // 0.992. The upper limit therefore asks for a frame thicker than one pixel.
    EXPECT_LE(share, 0.99) << "the frame is there";
}

TEST(ShapesContentTest, RejectsBrokenSources) {
    // In order: not JSON, no splashes, an empty shape list, a name that is a path, a negative
    // radius and a size that is too small.
    const char* cases[] = {
        "not json",
        R"({"initialMask": {}})",
        R"({"splashes": {"shapes": []}, "initialMask": {}})",
        R"({"splashes": {"shapes": [{"name": "../x"}]}, "initialMask": {}})",
        R"({"splashes": {"shapes": [{"name": "a", "bodyRadius": -1}]}, "initialMask": {}})",
        R"({"splashes": {"size": 4, "shapes": [{"name": "a"}]}, "initialMask": {}})",
    };
    for (const char* text : cases) {
        EXPECT_THROW(shapes::parseShapesContent(text), std::runtime_error) << text;
    }
    // The smallest accepted document: a name is enough for a shape, and the mask may be empty. The
    // last two refused cases are this document with one bad value added, so that value is what
    // gets them refused.
    EXPECT_NO_THROW(
        shapes::parseShapesContent(R"({"splashes": {"shapes": [{"name": "a"}]}, "initialMask": {}})"));
}

}  // namespace
