/*
 * Checks the painting tools on small made-up pictures whose right answers can be worked out by
 * hand. Image operations run on float colours or 8-bit pixels and are read back pixel by pixel.
 * Brush tests apply a stroke to a surface that starts from a ground picture, then read its colour
 * and paint height. Flow tests store angles and read back directions, comparing absolute
 * components because a direction stands for a line without a sign. The tests share no state, so
 * their order does not matter.
 */
#include "assetbuilder/paintings/brush.h"
#include "assetbuilder/paintings/flow_field.h"
#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace paintings;

// Gives each colour channel its own pattern, so swapped channels or axes show up. At 16 by 8 the
// largest red is 15 * 7 + 7 = 112; in larger pictures the casts wrap past 255.
engine::png::Image8 gradient8(int w, int h) {
    engine::png::Image8 im;
    im.width = w;
    im.height = h;
    im.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x * y) % 256);
            p[3] = 255;
        }
    }
    return im;
}

TEST(ImageTest, BoxDownsampleIsTheRoundedMeanOfEachBlock) {
    const engine::png::Image8 src = gradient8(16, 8);
    const engine::png::Image8 out = boxDownsample(src, 4);
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int ch = 0; ch < 4; ++ch) {
                // Recomputes the mean straight from the 16 source pixels of the block. Halves
                // round up: a sum of 40 gives 2.5 and so 3.
                int sum = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        sum += src.rgba[(static_cast<std::size_t>(y * 4 + sy) * 16 + x * 4 + sx) * 4 + ch];
                    }
                }
                const int expected = static_cast<int>(std::lround(sum / 16.0));
                // A tolerance of 0 demands the exact value.
                EXPECT_NEAR(out.rgba[(static_cast<std::size_t>(y) * 4 + x) * 4 + ch], expected, 0)
                    << "block " << x << "," << y << " channel " << ch;
            }
        }
    }
}

TEST(ImageTest, PosterizeKeepsTheEndsAndUsesTheGivenNumberOfLevels) {
    engine::png::Image8 im;
    im.width = 256;
    im.height = 1;
    // One pixel for each possible byte value, so every output level is reached.
    for (int v = 0; v < 256; ++v) {
        for (int ch = 0; ch < 3; ++ch) im.rgba.push_back(static_cast<std::uint8_t>(v));
        im.rgba.push_back(255);
    }
    // 64 levels with both ends kept lie 255 / 63, about 4.05, apart. The nearest one is then about
    // 2 away at most, and the limit of 3 below leaves room for rounding.
    posterize(im, 64);
    std::set<int> levels;
    for (int v = 0; v < 256; ++v) {
        const int q = im.rgba[static_cast<std::size_t>(v) * 4];
        levels.insert(q);
        EXPECT_LE(std::abs(q - v), 3) << "value " << v << " moved too far";
        EXPECT_EQ(im.rgba[static_cast<std::size_t>(v) * 4 + 3], 255) << "alpha is left alone";
    }
    EXPECT_EQ(levels.size(), 64u);
    EXPECT_EQ(*levels.begin(), 0);
    EXPECT_EQ(*levels.rbegin(), 255);
}

TEST(ImageTest, BlurKeepsAFlatPictureAndSpreadsAnEdge) {
    Image flat(32, 32, {0.2f, 0.4f, 0.6f});
    const Image b = blurred(flat, 6.0f);
    // Read in the corner on purpose: counting the area outside the picture as black would darken
    // it.
    EXPECT_NEAR(b.at(0, 0).g, 0.4f, 1e-5f);
    EXPECT_NEAR(b.at(31, 17).b, 0.6f, 1e-5f);
    Image edge(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 16; x < 32; ++x) edge.set(x, y, {1.0f, 1.0f, 1.0f});
    }
    const Image e = blurred(edge, 4.0f);
    EXPECT_GT(e.at(14, 10).r, 0.05f) << "light spreads left of the edge";
    EXPECT_LT(e.at(17, 10).r, 0.95f) << "and dark to the right of it";
    // Column 0 is 16 pixels from the first white one, too far for this blur to carry light.
    EXPECT_NEAR(e.at(0, 5).r, 0.0f, 1e-5f);
    EXPECT_NEAR(e.at(31, 5).r, 1.0f, 1e-5f);
}

TEST(ImageTest, ToImage8RoundsAndClamps) {
    Image im(2, 1);
    // 0.5 * 255 is 127.5 and rounds up to 128; the values outside 0..1 must clamp, not wrap, when
    // cast to a byte.
    im.set(0, 0, {-0.5f, 0.5f, 2.0f});
    im.set(1, 0, {1.0f / 255.0f * 10.4f, 0.0f, 1.0f});
    const engine::png::Image8 out = toImage8(im);
    EXPECT_EQ(out.rgba[0], 0);
    EXPECT_EQ(out.rgba[1], 128);
    EXPECT_EQ(out.rgba[2], 255);
    EXPECT_EQ(out.rgba[3], 255);
    EXPECT_EQ(out.rgba[4], 10);
}

TEST(BrushTest, AStrokeCoversItsPathAndNothingFarFromIt) {
    const Image ground(64, 64, {0.0f, 0.0f, 0.0f});
    PaintSurface surface(64, ground);
    Stroke s;
    s.path = {{10.0f, 32.0f}, {30.0f, 32.0f}, {50.0f, 32.0f}};
    s.radius = 5.0f;
    s.colour = {1.0f, 0.5f, 0.25f};
    s.opacity = 1.0f;
    // Bristles, dryness and taper at zero switch off the brush's variation, so the colour on the
    // path can be checked exactly.
    s.bristles = 0.0f;
    s.dryness = 0.0f;
    s.taper = 0.0f;
    surface.apply(s);
    for (int x : {10, 20, 30, 40, 49}) {
        const Rgb c = surface.colour().at(x, 32);
        EXPECT_NEAR(c.r, 1.0f, 1e-4f) << "x " << x;
        EXPECT_NEAR(c.g, 0.5f, 1e-4f) << "x " << x;
        EXPECT_NEAR(c.b, 0.25f, 1e-4f) << "x " << x;
        EXPECT_GT(surface.height()[static_cast<std::size_t>(32 * 64 + x)], 0.0f)
            << "paint has height at x " << x;
    }
    // With a radius of 5 these lie outside the stroke: 8 pixels above and below the path, 7 before
    // its start, 8 past its end, and a far corner.
    for (auto [x, y] : {std::pair{30, 40}, {30, 24}, {3, 32}, {58, 32}, {0, 0}}) {
        EXPECT_EQ(surface.colour().at(x, y).r, 0.0f) << "untouched at " << x << "," << y;
    }
}

TEST(BrushTest, HalfOpacityMixesWithTheGroundOnceEvenAtJoints) {
    const Image ground(64, 64, {0.0f, 0.0f, 0.0f});
    PaintSurface surface(64, ground);
    Stroke s;
    // A bent path: the joint at (30, 32) must not be painted twice.
    s.path = {{10.0f, 32.0f}, {30.0f, 32.0f}, {45.0f, 20.0f}};
    s.radius = 6.0f;
    s.colour = {1.0f, 1.0f, 1.0f};
    s.opacity = 0.5f;
    s.bristles = 0.0f;
    s.dryness = 0.0f;
    s.taper = 0.0f;
    surface.apply(s);
    // One coat at half opacity over black gives 0.5; a second coat on the same spot would give
    // 0.75. The next two points lie within the radius of both segments, where a double coat would
    // show.
    EXPECT_NEAR(surface.colour().at(20, 32).r, 0.5f, 1e-4f);
    EXPECT_NEAR(surface.colour().at(31, 35).r, 0.5f, 1e-4f) << "outer side of the joint is painted once";
    EXPECT_NEAR(surface.colour().at(32, 34).r, 0.5f, 1e-4f)
        << "the start of the next segment is painted once";
}

TEST(BrushTest, StrokesOffThePictureAreClipped) {
    const Image ground(32, 32, {0.5f, 0.5f, 0.5f});
    PaintSurface surface(32, ground);
    Stroke s;
    // Both ends lie outside the picture, so the brush must skip pixels there and still paint the
    // part inside.
    s.path = {{-20.0f, -20.0f}, {5.0f, 5.0f}, {60.0f, 10.0f}};
    s.radius = 8.0f;
    s.colour = {1.0f, 0.0f, 0.0f};
    surface.apply(s);
    EXPECT_GT(surface.colour().at(5, 5).r, 0.6f);
    Stroke dot;
    // A single point has no segment and so no direction to follow, a case the brush must handle by
    // itself.
    dot.path = {{16.0f, 16.0f}};
    dot.radius = 3.0f;
    dot.colour = {0.0f, 0.0f, 1.0f};
    dot.opacity = 1.0f;
    dot.bristles = 0.0f;
    surface.apply(dot);
    EXPECT_NEAR(surface.colour().at(16, 16).b, 1.0f, 1e-4f) << "a one-point stroke is a dab";
}

TEST(FlowFieldTest, FilledAnglesComeBackAsDirections) {
    FlowField flow(8);
    flow.fill([](float u, float) { return u < 0.5f ? 0.0f : 1.5707963f; });
    const Vec2 left = flow.at(0.1f, 0.5f);
    const Vec2 right = flow.at(0.9f, 0.5f);
    EXPECT_NEAR(std::fabs(left.x), 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(right.y), 1.0f, 1e-4f);
}

TEST(FlowFieldTest, OppositeDirectionsBlendWithoutCancelling) {
    // 0 and pi are the same line; interpolating between them must stay on it.
    FlowField flow(2);
    flow.setAngle(0, 0, 0.0f);
    flow.setAngle(1, 0, 3.14159265f);
    flow.setAngle(0, 1, 0.0f);
    flow.setAngle(1, 1, 3.14159265f);
    // Averaging the angles would give pi / 2, a vertical line, and averaging the unit vectors
    // would give zero length. Both would fail the check below.
    const Vec2 mid = flow.at(0.5f, 0.5f);
    EXPECT_NEAR(std::fabs(mid.x), 1.0f, 1e-3f);
}

TEST(FlowFieldTest, AlignToEdgesFollowsAVerticalEdge) {
    Image ref(64, 64, {0.0f, 0.0f, 0.0f});
    for (int y = 0; y < 64; ++y) {
        for (int x = 32; x < 64; ++x) ref.set(x, y, {1.0f, 1.0f, 1.0f});
    }
    FlowField flow(16);
    // Starting from horizontal means that a vertical direction at the edge can come only from
    // alignToEdges().
    flow.fill([](float, float) { return 0.0f; });  // horizontal everywhere
    flow.alignToEdges(ref, 1.0f);
    // 0.5 of the width is column 32, where black meets white; 0.05 below is near column 3, far
    // from it.
    const Vec2 atEdge = flow.at(0.5f, 0.5f);
    EXPECT_GT(std::fabs(atEdge.y), 0.9f) << "strokes run along the edge, not across it";
    const Vec2 far = flow.at(0.05f, 0.5f);
    EXPECT_GT(std::fabs(far.x), 0.9f) << "away from edges the style's direction stays";
}

TEST(RngTest, SameSeedSameSequenceAndUniformStaysInRange) {
    Rng a(42);
    Rng b(42);
    Rng c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.uniform();
        EXPECT_EQ(x, b.uniform());
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        // Once a difference is found the short circuit stops drawing from c, which is harmless
        // because c is used for nothing else.
        differs = differs || x != c.uniform();
        const int k = a.below(7);
        // The result is dropped; the call only keeps b in step with a, so the next uniform()
        // values can be compared.
        b.below(7);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 7);
    }
    EXPECT_TRUE(differs) << "another seed gives another sequence";
}

}  // namespace
