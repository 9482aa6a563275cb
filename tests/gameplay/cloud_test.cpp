/*
 * Paints splashes onto small flat textures and compares the cloud's pixels one by one. A cloud
 * adopts the texture of its child's sprite and caches the pixels of its shapes when it is created.
 * Then addSplash takes a position from 0 to 1, picks a shape, tints it into the working pixels and
 * applies them to that same texture. The textures are tiny so that the painted rectangle can be
 * worked out by hand. The last tests turn to the flight animation, where one named event ends the
 * cloud.
 */
#include "gameplay/cloud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "prop_test_support.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Texture2D;
using engine::Vec3;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClear{0, 0, 0, 0};

// The sprite covers its whole texture, so a position on the sprite and a position on the texture
// mean the same pixel.
std::shared_ptr<engine::Sprite> wholeSprite(const std::shared_ptr<Texture2D>& texture) {
    return engine::Sprite::create(
        texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
}

class CloudTest : public sctest::PropTest {
protected:
    // A cloud whose child shows `texture`, with the given splash shapes, built as its template is.
    Cloud& makeCloud(const std::shared_ptr<Texture2D>& texture,
                     std::vector<std::shared_ptr<Texture2D>> shapes,
                     const std::shared_ptr<engine::AnimationClip>& flight = nullptr) {
        GameObject& root = build([&]() -> GameObject& {
            GameObject& cloud = GameObject::create("Cloud");
            GameObject& shown = GameObject::create("CloudSprite");
            shown.transform().setParent(&cloud.transform());
            // Without a texture the child gets no renderer at all, which is how a test obtains a
            // cloud with nothing to paint on.
            if (texture) shown.addComponent<engine::SpriteRenderer>().sprite = wholeSprite(texture);
            if (flight) cloud.addComponent<engine::Animator>().addState("Fly", flight);
            auto& c = cloud.addComponent<Cloud>();
            c.spriteObject = &shown;
            c.splashes = std::move(shapes);
            return cloud;
        });
        return *root.getComponent<Cloud>();
    }
    static Color pixel(const Cloud& cloud, int column, int row) {
        // Pixels are stored row by row: column 3 of row 2 in an 8-wide cloud is 2 x 8 + 3 = 19.
        // The cast comes before the multiplication, so the product is formed in the wider type.
        return cloud.mainTexturePixels[static_cast<std::size_t>(row) * cloud.width + column];
    }
    // Every pixel outside [c0, c1) x [r0, r1) still has `outside`, every pixel inside has `inside`.
    static void expectPaintedRect(const Cloud& cloud, int c0, int c1, int r0, int r1, Color inside,
                                  Color outside, const std::string& label) {
        for (int r = 0; r < cloud.height; ++r) {
            for (int c = 0; c < cloud.width; ++c) {
                const bool in = c >= c0 && c < c1 && r >= r0 && r < r1;
                // The assertion leaves this helper at the first wrong pixel, so a misplaced splash
                // gives one message and not one per pixel. It does not end the calling test.
                ASSERT_EQ(pixel(cloud, c, r), in ? inside : outside)
                    << label << ": pixel (" << c << ", " << r << ") should be "
                    << (in ? "painted" : "untouched");
            }
        }
    }
};

TEST_F(CloudTest, CreationTakesTheSpriteTextureAndCachesEveryShape) {
    auto texture = sctest::flatTexture(200, 100, kWhite);
    auto shapeA = sctest::flatTexture(3, 5, kWhite);
    auto shapeB = sctest::flatTexture(4, 2, kWhite);
    // The missing shape stands in the middle, so the checks below also show that the later shape
    // keeps its index.
    Cloud& cloud = makeCloud(texture, {shapeA, nullptr, shapeB});
    EXPECT_EQ(cloud.mainTexture, texture) << "the sprite's own texture, not a copy";
    EXPECT_EQ(cloud.width, 200);
    EXPECT_EQ(cloud.height, 100);
    EXPECT_EQ(cloud.mainTexturePixels.size(), 200u * 100u);
    ASSERT_EQ(cloud.splashes_pixels.size(), 3u) << "one entry per shape, a missing one included";
    EXPECT_EQ(cloud.splashes_pixels[0].size(), 15u) << "shapes keep their own size";
    EXPECT_TRUE(cloud.splashes_pixels[1].empty());
    EXPECT_EQ(cloud.splashes_pixels[2].size(), 8u);
}

struct MappingCase {
    const char* label;
    Vec3 local;
    Vec3 expected;
};

TEST_F(CloudTest, LocalPositionToZeroOne) {
    // 200 x 100 pixels: 2 x 1 scene units, so half extents of 1 and 0.5 divide the local point.
    Cloud& cloud = makeCloud(sctest::flatTexture(200, 100, kWhite), {});
    // Each result is local / half extent + 0.5, clamped. An x of 0.25 gives 0.25 / 1 + 0.5 = 0.75,
    // a y of -0.125 gives -0.125 / 0.5 + 0.5 = 0.25, and an x of 3 would give 3.5 but stops at 1.
    // The edges of the paintable range are thus reached a quarter of the size away from the
    // centre.
    const MappingCase cases[] = {
        {"centre", {0, 0, 0}, {0.5f, 0.5f, 0}},
        {"z is ignored", {0, 0, 7}, {0.5f, 0.5f, 0}},
        {"quarter width right", {0.5f, 0, 0}, {1, 0.5f, 0}},
        {"farther right", {3, 0, 0}, {1, 0.5f, 0}},
        {"quarter width left", {-0.5f, 0, 0}, {0, 0.5f, 0}},
        {"eighth width right", {0.25f, 0, 0}, {0.75f, 0.5f, 0}},
        {"quarter height up", {0, 0.25f, 0}, {0.5f, 1, 0}},
        {"eighth height down", {0, -0.125f, 0}, {0.5f, 0.25f, 0}},
    };
    for (const MappingCase& c : cases) {
        const Vec3 got = cloud.localPositionToZeroOne(c.local);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.label;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.label;
        EXPECT_EQ(got.z, 0.0f) << c.label;
    }
}

struct PaintCase {
    const char* label;
    Color cloudPixel;
    Color splashPixel;
    Color paint;
    Color expected;
};

TEST_F(CloudTest, PaintingRules) {
    // A pixel takes paint only if the cloud and the shape both have an alpha of at least 0.2. The
    // new colour is shape x paint x the cloud's alpha, and that alpha stays. In the tinted case
    // red is 0.5 x 1 x 0.5 = 0.25 and blue is 1 x 0.25 x 0.5 = 0.125. The old cloud colour and the
    // alpha of the paint play no part.
    const PaintCase cases[] = {
        {"transparent cloud pixel is left alone", kClear, kWhite, {1, 0, 0, 1}, kClear},
        {"white on white gives the paint colour, its alpha unused",
         kWhite,
         kWhite,
         {0.2f, 0.4f, 0.6f, 0.1f},
         {0.2f, 0.4f, 0.6f, 1}},
        {"the shape's colour is tinted and the cloud's alpha kept",
         {1, 1, 1, 0.5f},
         {0.5f, 1, 1, 1},
         {1, 0.5f, 0.25f, 1},
         {0.25f, 0.25f, 0.125f, 0.5f}},
        {"the cloud's own colour is replaced", {0, 1, 0, 1}, kWhite, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"a faint shape pixel paints nothing", kWhite, {1, 1, 1, 0.19f}, {1, 0, 0, 1}, kWhite},
        {"a faint cloud pixel takes no paint", {1, 1, 1, 0.19f}, kWhite, {1, 0, 0, 1}, {1, 1, 1, 0.19f}},
        {"0.2 on both sides is solid", {1, 1, 1, 0.2f}, {1, 1, 1, 0.2f}, {1, 0, 0, 1}, {0.2f, 0, 0, 0.2f}},
    };
    for (const PaintCase& c : cases) {
        // An opaque background would itself take paint, so a splash that spilled onto a
        // neighbouring pixel would be seen.
        const Color background{0.5f, 0.5f, 0.5f, 1};
        auto texture = sctest::flatTexture(4, 4, background);
        texture->setPixel(2, 2, c.cloudPixel);
        Cloud& cloud = makeCloud(texture, {sctest::flatTexture(1, 1, c.splashPixel)});
        cloud.addSplash(c.paint, {0.5f, 0.5f, 0});  // centre (2, 2) of a 1 x 1 shape: that pixel alone
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                const Color want = (col == 2 && r == 2) ? c.expected : background;
                EXPECT_EQ(pixel(cloud, col, r), want) << c.label << " at (" << col << ", " << r << ")";
            }
        }
        cloud.gameObject().destroy();
    }
}

TEST_F(CloudTest, PaintingTwiceLeavesTheSecondColour) {
    Cloud& cloud = makeCloud(sctest::flatTexture(8, 8, kWhite), {sctest::flatTexture(4, 4, kWhite)});
    cloud.addSplash({1, 0, 0, 1}, {0.5f, 0.5f, 0});
    cloud.addSplash({0, 0.5f, 1, 1}, {0.5f, 0.5f, 0});
    // The centre is 0.5 x 8 = 4 and half the shape is 2, so columns and rows 2 to 5 are painted.
    // Had the second colour been multiplied into the first, red with blue would have left black.
    expectPaintedRect(cloud, 2, 6, 2, 6, {0, 0.5f, 1, 1}, kWhite, "second paint over the first");
}

TEST_F(CloudTest, PaintGoesIntoTheSpriteTextureItself) {
    auto texture = sctest::flatTexture(8, 8, kWhite);
    Cloud& cloud = makeCloud(texture, {sctest::flatTexture(2, 2, kWhite)});
    // Taken before painting, so that the later comparison proves an upload and not just a change
    // in the working copy.
    const auto revision = texture->revision();
    cloud.addSplash({1, 0, 0, 1}, {0.5f, 0.5f, 0});
    EXPECT_GT(texture->revision(), revision) << "the texture is applied after painting";
    EXPECT_EQ(texture->getPixels(), cloud.mainTexturePixels) << "the shown texture holds the working copy";
    // A 2 x 2 shape around centre 4 starts at 3 and covers 3 and 4, so this pixel is inside it.
    EXPECT_EQ(texture->getPixel(4, 4), Color(1, 0, 0, 1));
}

struct PlaceCase {
    const char* label;
    Vec3 at;
    int c0, c1, r0, r1;  // the painted rectangle, clipped to the 8 x 8 cloud
};

// The extent of a splash follows from the truncated centre minus half the shape, also truncated.
// For 0.49 the column is 3.92, cut to 3, less 1 is 2, so columns 2 to 4 are painted. At 0 the
// shape would start at column -1 and row -2, and only columns 0 and 1 and rows 0 and 1 remain.
TEST_F(CloudTest, SplashesArePlacedByTruncationAndClippedAtTheEdges) {
    // A 3 x 4 shape: its lower-left corner lies 1 column and 2 rows below the centre pixel.
    const PlaceCase cases[] = {
        {"centre", {0.5f, 0.5f, 0}, 3, 6, 2, 6},
        {"truncated toward zero", {0.49f, 0.3f, 0}, 2, 5, 0, 4},
        {"bottom-left corner", {0, 0, 0}, 0, 2, 0, 2},
        {"top-right corner", {1, 1, 0}, 7, 8, 6, 8},
        {"bottom-right corner", {1, 0, 0}, 7, 8, 0, 2},
        {"top-left corner", {0, 1, 0}, 0, 2, 6, 8},
        {"left of the cloud", {-1, 0.5f, 0}, 0, 0, 0, 0},
        {"far above the cloud", {0.5f, 1e30f, 0}, 0, 0, 0, 0},
        {"no number", {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0}, 0, 0, 0, 0},
        {"infinity", {0.5f, -std::numeric_limits<float>::infinity(), 0}, 0, 0, 0, 0},
    };
    for (const PlaceCase& c : cases) {
        Cloud& cloud = makeCloud(sctest::flatTexture(8, 8, kWhite), {sctest::flatTexture(3, 4, kWhite)});
        const Color paint{0, 0, 1, 1};
        // The huge, infinite and not-a-number positions must be turned away before they become an
        // int, since converting a float that does not fit is undefined behaviour.
        cloud.addSplash(paint, c.at);
        expectPaintedRect(cloud, c.c0, c.c1, c.r0, c.r1, paint, kWhite, c.label);
        cloud.gameObject().destroy();
    }
}

TEST_F(CloudTest, ShapesAreChosenAtRandomFromTheList) {
    // Two shapes of different sizes: over a few stamps on fresh clouds both show up.
    std::vector<std::shared_ptr<Texture2D>> shapes{sctest::flatTexture(1, 1, kWhite),
                                                   sctest::flatTexture(3, 3, kWhite)};
    bool sawSmall = false;
    bool sawLarge = false;
    // If both shapes are equally likely, 40 draws of the same one have a chance of about 2 in
    // 10^12, so the test practically never fails by bad luck. It stops as soon as both were seen.
    for (int i = 0; i < 40 && !(sawSmall && sawLarge); ++i) {
        // A fresh cloud for each stamp, because the paint of an earlier large shape would make a
        // small one look large.
        Cloud& cloud = makeCloud(sctest::flatTexture(8, 8, kWhite), shapes);
        cloud.addSplash({0, 0, 0, 1}, {0.5f, 0.5f, 0});
        // Around centre 4 the 3 x 3 shape covers 3 to 5 and the 1 x 1 shape only pixel (4, 4), so
        // (3, 3) tells them apart.
        const bool large = pixel(cloud, 3, 3) == Color(0, 0, 0, 1);
        (large ? sawLarge : sawSmall) = true;
        EXPECT_EQ(pixel(cloud, 4, 4), Color(0, 0, 0, 1)) << "the centre is always painted";
        cloud.gameObject().destroy();
    }
    EXPECT_TRUE(sawSmall && sawLarge) << "both shapes should be drawn within 40 stamps";
}

TEST_F(CloudTest, CloudsThatCannotPaintLeaveEverythingAlone) {
    // No sprite: no texture taken, and painting does nothing.
    Cloud& bare = makeCloud(nullptr, {sctest::flatTexture(2, 2, kWhite)});
    EXPECT_FALSE(bare.mainTexture);
    bare.addSplash({1, 0, 0, 1}, {0.5f, 0.5f, 0});
    EXPECT_TRUE(bare.mainTexturePixels.empty());

    // No shapes, or only a missing one.
    for (auto shapes :
         {std::vector<std::shared_ptr<Texture2D>>{}, std::vector<std::shared_ptr<Texture2D>>{nullptr}}) {
        auto texture = sctest::flatTexture(4, 4, kWhite);
        Cloud& cloud = makeCloud(texture, shapes);
        const auto revision = texture->revision();
        cloud.addSplash({1, 0, 0, 1}, {0.5f, 0.5f, 0});
        // An empty rectangle makes the helper demand that the whole cloud is still white.
        expectPaintedRect(cloud, 0, 0, 0, 0, kWhite, kWhite, "without a usable shape");
        EXPECT_EQ(texture->revision(), revision) << "nothing uploaded";
    }

    // A shape whose pixels cannot be read.
    auto unreadable = sctest::flatTexture(2, 2, kWhite);
    // Has to happen before the cloud is made, because the shapes' pixels are cached at creation.
    unreadable->apply(false, true);
    Cloud& cloud = makeCloud(sctest::flatTexture(4, 4, kWhite), {unreadable});
    cloud.addSplash({1, 0, 0, 1}, {0.5f, 0.5f, 0});
    expectPaintedRect(cloud, 0, 0, 0, 0, kWhite, kWhite, "with an unreadable shape");
}

TEST_F(CloudTest, EndOfTheFlightAnimationDestroysTheCloud) {
    Cloud& cloud =
        makeCloud(sctest::flatTexture(4, 4, kWhite), {}, sctest::endingClip("onAnimationComplete", 0.5f));
    // Watches the object without keeping it alive, and reads as empty once it is gone. The cloud
    // reference must not be used after that.
    const engine::Ref<GameObject> object = &cloud.gameObject();
    step(0.25f);
    EXPECT_TRUE(object) << "still flying";
    // The second quarter second reaches the 0.5 s end of the clip, where its event fires.
    step(0.25f);
    EXPECT_FALSE(object) << "destroyed at the end of its animation";
}

TEST_F(CloudTest, OtherAnimationEventsKeepTheCloud) {
    Cloud& cloud =
        makeCloud(sctest::flatTexture(4, 4, kWhite), {}, sctest::endingClip("onSomethingElse", 0.5f));
    const engine::Ref<GameObject> object = &cloud.gameObject();
    // Goes past the end of the clip, so the event with the other name has fired and was ignored.
    step(0.25f, 4);
    EXPECT_TRUE(object);
}

}  // namespace
