// The 2D drawing helper: coverage areas and edges, fill rules, strokes, transforms, gradients and
// the canvas's compositing and PNG output.
#include "assetbuilder/drawing/canvas.h"
#include "assetbuilder/drawing/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

namespace {

using namespace assets::draw;

// Each value is the covered fraction of one pixel, so the sum is the shape's area in square
// pixels. The start value 0.0 makes the addition run in double; a plain 0 would cut every partial
// sum to an integer.
double sum(const Coverage& c) {
    return std::accumulate(c.values().begin(), c.values().end(), 0.0);
}

// Flattens with the identity transform, so path units are pixels.
Coverage fill(const Path& p, int w, int h, FillRule rule = FillRule::NonZero) {
    return fillCoverage(p.flatten(Affine{}), w, h, rule);
}

TEST(CoverageTest, AxisAlignedRectangleOnPixelEdgesIsExact) {
    // The arguments are x, y, width and height: columns 2 to 6 and rows 3 to 6 are inside.
    const Coverage c = fill(Path().rect(2, 3, 5, 4), 10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
            EXPECT_FLOAT_EQ(c.at(x, y), inside ? 1.0f : 0.0f) << "pixel " << x << "," << y;
        }
    }
}

TEST(CoverageTest, HalfPixelEdgesGiveHalfCoverage) {
    // The square runs from 2.5 to 6.5 both ways. Pixel (2, 2) is covered for half its width and
    // half its height, so 0.5 x 0.5 = 0.25.
    const Coverage c = fill(Path().rect(2.5, 2.5, 4, 4), 10, 10);
    EXPECT_NEAR(c.at(2, 4), 0.5f, 1e-5) << "left edge through the middle of column 2";
    EXPECT_NEAR(c.at(4, 2), 0.5f, 1e-5) << "top edge through the middle of row 2";
    EXPECT_NEAR(c.at(2, 2), 0.25f, 1e-5) << "corner pixel, a quarter covered";
    EXPECT_NEAR(c.at(4, 4), 1.0f, 1e-5);
    EXPECT_NEAR(sum(c), 16.0, 1e-3) << "the area of a 4 x 4 square";
}

TEST(CoverageTest, CircleAreaAndSmoothEdge) {
    const double r = 20;
    const Coverage c = fill(Path().circle({32, 32}, r), 64, 64);
    // The area is about 1256.6, and 0.3 % of it allows an error of about 3.8 pixels for flattening
    // the curve.
    EXPECT_NEAR(sum(c), std::numbers::pi * r * r, std::numbers::pi * r * r * 0.003) << "area of the circle";
    int partial = 0;
    for (float v : c.values()) {
        partial += v > 0.02f && v < 0.98f;
    }
    // Anti-aliased: roughly one partly covered pixel per unit of circumference, never a jagged staircase.
    EXPECT_GT(partial, 2 * std::numbers::pi * r * 0.6);
    // The circumference is about 125.7, so between roughly 75 and 201 partly covered pixels are
    // accepted. Too few would mean hard edges, too many a blurred outline.
    EXPECT_LT(partial, 2 * std::numbers::pi * r * 1.6);
    EXPECT_FLOAT_EQ(c.at(32, 32), 1.0f);
    EXPECT_FLOAT_EQ(c.at(0, 0), 0.0f);
}

TEST(CoverageTest, ShapesOutsideTheCanvasAreClipped) {
    // The rectangle spans -50 to 10 on both axes, which leaves 0 to 10 on the canvas.
    const Coverage c = fill(Path().rect(-50, -50, 60, 60), 20, 20);
    EXPECT_NEAR(sum(c), 100.0, 1e-3) << "only the 10 x 10 part inside the canvas";
    const Coverage none = fill(Path().rect(30, 30, 5, 5), 20, 20);
    EXPECT_EQ(sum(none), 0.0);
}

TEST(CoverageTest, FillRulesAndReversedContoursMakeHoles) {
    Path same;
    // Both squares turn the same way, so the inner one has winding number 2. That is non-zero,
    // hence filled (400), but even, hence a hole of 100 under the even-odd rule (300).
    same.rect(0, 0, 20, 20).rect(5, 5, 10, 10);
    EXPECT_NEAR(sum(fill(same, 20, 20, FillRule::NonZero)), 400.0, 1e-3) << "non-zero: same turn unites";
    EXPECT_NEAR(sum(fill(same, 20, 20, FillRule::EvenOdd)), 300.0, 1e-3)
        << "even-odd: the inner square is a hole";
    // Reversing the inner square makes its winding 1 - 1 = 0, so even the non-zero rule leaves it
    // empty.
    Path ring = Path().rect(0, 0, 20, 20).append(Path().rect(5, 5, 10, 10).reversed());
    EXPECT_NEAR(sum(fill(ring, 20, 20, FillRule::NonZero)), 300.0, 1e-3) << "a reversed contour cuts a hole";
}

TEST(CoverageTest, StrokeCoversItsWidthWithRoundCaps) {
    // With a width of 6 the band reaches from y = 17 to y = 23, so row 24 lies outside. The total
    // comes to about 240 + 28.3 = 268.3.
    const Path line = Path().moveTo({10, 20}).lineTo({50, 20});
    const Coverage c = strokeCoverage(line.flatten(Affine{}), 6, 64, 40);
    // A 40 x 6 band plus two half discs of radius 3.
    EXPECT_NEAR(sum(c), 40 * 6 + std::numbers::pi * 9, 1.0);
    EXPECT_FLOAT_EQ(c.at(30, 20), 1.0f);
    EXPECT_FLOAT_EQ(c.at(30, 24), 0.0f) << "beyond half the width";
}

TEST(CoverageTest, TransformScalesGeometry) {
    const Path square = Path().rect(1, 1, 4, 4);
    // The square from 1 to 5 becomes 3 to 15, so pixel 3 is the first one covered and pixel 2 is
    // just outside.
    const Coverage c = fillCoverage(square.flatten(Affine::scale(3)), 20, 20);
    EXPECT_NEAR(sum(c), 144.0, 1e-3) << "a 12 x 12 square after scaling by 3";
    EXPECT_FLOAT_EQ(c.at(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(c.at(2, 2), 0.0f);
}

TEST(CoverageTest, BlurKeepsTheTotalAndSpreadsTheEdge) {
    // The square leaves 20 pixels free on every side, so the blur has room to spread. Nearer the
    // border, part of the total could be lost and the comparison below would not hold.
    const Coverage sharp = fill(Path().rect(20, 20, 24, 24), 64, 64);
    const Coverage soft = sharp.blurred(2.0);
    EXPECT_NEAR(sum(soft), sum(sharp), 1.0);
    EXPECT_GT(soft.at(18, 32), 0.0f) << "blur reaches outside the edge";
    EXPECT_LT(soft.at(20, 32), 1.0f);
    EXPECT_NEAR(soft.at(32, 32), 1.0f, 1e-4) << "the middle stays solid";
}

TEST(CoverageTest, CombiningCoverages) {
    Coverage a = fill(Path().rect(0, 0, 10, 10), 20, 10);
    const Coverage b = fill(Path().rect(5, 0, 10, 10), 20, 10);
    // The combining calls change their object in place, so each works on its own copy and a stays
    // intact for the shifting checks. Here a covers columns 0 to 9 and b columns 5 to 14: 50
    // pixels are shared, 150 lie in either and 50 in a alone.
    Coverage u = a, i = a, d = a;
    u.unite(b);
    i.intersect(b);
    d.subtract(b);
    EXPECT_NEAR(sum(u), 150.0, 1e-3);
    EXPECT_NEAR(sum(i), 50.0, 1e-3);
    EXPECT_NEAR(sum(d), 50.0, 1e-3);
    // After a shift by 5, column 12 shows the old column 7, which was filled, while column 2 would
    // come from column -3.
    EXPECT_FLOAT_EQ(a.shifted(5, 0).at(12, 3), 1.0f);
    EXPECT_FLOAT_EQ(a.shifted(5, 0).at(2, 3), 0.0f) << "what comes in from the edge is empty";
}

TEST(PathTest, ArcsAndRoundedRectanglesStayOnTheirCurve) {
    const Path arc = Path().arc({0, 0}, 10, 0, std::numbers::pi);
    // The flattening tolerance is 0.01, and the check allows 0.02 around the radius.
    for (const Polyline& line : arc.flatten(Affine{}, 0.01)) {
        for (const Vec2& p : line.points) {
            EXPECT_NEAR(length(p), 10.0, 0.02) << "point " << p.x << "," << p.y;
        }
    }
    const Coverage c = fill(Path().roundedRect(0, 0, 40, 20, 5), 40, 20);
    // Each corner loses a 5 x 5 square less a quarter disc. The four together lose (4 - pi) x 25,
    // about 21.5, which leaves about 778.5.
    const double area = 40 * 20 - (4 - std::numbers::pi) * 25;
    EXPECT_NEAR(sum(c), area, 1.0) << "the rectangle less its four corners";
}

TEST(PaintTest, GradientsHitTheirStops) {
    const Rgba red = Rgba::hex(0xff0000), blue = Rgba::hex(0x0000ff);
    // The gradient runs along x, so the y of a sampled point makes no difference.
    const Paint lin = Paint::linear({0, 0}, {10, 0}, {{0, red}, {1, blue}});
    EXPECT_FLOAT_EQ(lin.at({0, 5}).r, 1.0f);
    EXPECT_FLOAT_EQ(lin.at({10, 5}).b, 1.0f);
    EXPECT_NEAR(lin.at({5, 0}).r, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(lin.at({-5, 0}).r, 1.0f) << "clamped before the first stop";
    // Scaling by 2 stretches the radius from 10 to 20, so a distance of 10 is halfway between the
    // stops.
    const Paint rad = Paint::radial({0, 0}, 10, {{0, red}, {1, blue}}).transformed(Affine::scale(2));
    EXPECT_NEAR(rad.at({10, 0}).r, 0.5f, 1e-5) << "the radius follows the transform";
    const Paint fade = Paint::linear({0, 0}, {10, 0}, {{0, red}, {1, red.withAlpha(0)}});
    EXPECT_FLOAT_EQ(fade.at({5, 0}).r, 1.0f) << "fading to transparent keeps the hue";
    EXPECT_NEAR(fade.at({5, 0}).a, 0.5f, 1e-5);
}

TEST(CanvasTest, SourceOverCompositingAndStraightAlphaOutput) {
    Canvas canvas(8, 8);
    canvas.fill(Path().rect(0, 0, 8, 8), Rgba{1, 0, 0, 0.5f});
    // On the left half alpha becomes 0.5 + 0.5 x 0.5 = 0.75. The red below keeps 0.5 x 0.5 = 0.25,
    // and pixel() divides the alpha out again: 0.25 / 0.75 = 1/3.
    canvas.fill(Path().rect(0, 0, 4, 8), Rgba{0, 0, 1, 0.5f});
    const Rgba left = canvas.pixel(1, 1), right = canvas.pixel(6, 1);
    EXPECT_NEAR(left.a, 0.75f, 1e-5);
    EXPECT_NEAR(left.r, 1.0f / 3.0f, 1e-5) << "0.25 of red over 0.75 of alpha";
    EXPECT_NEAR(right.r, 1.0f, 1e-5);
    const engine::png::Image8 img = canvas.toImage8();
    // The index picks row 1, column 6 of an 8 pixel wide image, byte 3 being alpha. Half of 255 is
    // 127.5, which rounds up to 128.
    EXPECT_EQ(img.rgba[(1 * 8 + 6) * 4 + 3], 128);
    EXPECT_EQ(img.rgba[(1 * 8 + 6) * 4 + 0], 255);
}

TEST(CanvasTest, ClipEraseAndMirror) {
    Canvas canvas(10, 4);
    canvas.setClip(fillCoverage(Path().rect(0, 0, 5, 4).flatten(Affine{}), 10, 4));
    canvas.fill(Path().rect(0, 0, 10, 4), Rgba{1, 1, 1, 1});
    canvas.resetClip();
    EXPECT_FLOAT_EQ(canvas.pixel(2, 1).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.pixel(7, 1).a, 0.0f) << "outside the clip";
    // Column x moves to 9 - x, so columns 2 and 7 trade places.
    const Canvas mirrored = canvas.mirroredHorizontally();
    EXPECT_FLOAT_EQ(mirrored.pixel(7, 1).a, 1.0f);
    EXPECT_FLOAT_EQ(mirrored.pixel(2, 1).a, 0.0f);
    canvas.erase(fillCoverage(Path().rect(0, 0, 1, 4).flatten(Affine{}), 10, 4));
    EXPECT_FLOAT_EQ(canvas.pixel(0, 1).a, 0.0f);
}

TEST(CanvasTest, TransparentPixelsNearShapesTakeTheirColour) {
    // So that filtered sampling of the straight-alpha texture shows no dark fringe.
    Canvas canvas(12, 12);
    canvas.fill(Path().rect(4, 4, 4, 4), Rgba{0, 1, 0, 1});
    const engine::png::Image8 img = canvas.toImage8();
    // Row 5, column 3 touches the left edge of the square, which starts at column 4.
    const std::size_t next = std::size_t{5 * 12 + 3} * 4;
    EXPECT_EQ(img.rgba[next + 3], 0) << "still transparent";
    EXPECT_EQ(img.rgba[next + 1], 255) << "but green, like its neighbour";
}

TEST(RandomTest, SameSeedSameNumbersInRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const double x = a.unit();
        EXPECT_EQ(x, b.unit());
        differs |= x != c.unit();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        const int k = a.between(3, 5);
        // The result is not needed, but b has to draw as often as a. Without this call the two
        // sequences would fall out of step and the next unit() comparison would fail. The range of
        // between() includes both ends.
        b.between(3, 5);
        EXPECT_GE(k, 3);
        EXPECT_LE(k, 5);
    }
    EXPECT_TRUE(differs) << "another seed gives other numbers";
}

}  // namespace
