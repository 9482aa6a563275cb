/*
 * Checks where UI elements end up on the screen: how the canvas root scales reference units to
 * pixels, how anchors, pivot, position and size place a rectangle in its parent, and how a grid
 * arranges children. A typical test builds a canvas and elements, runs a layout pass through
 * layoutNow or a frame, and compares screen rectangles with numbers worked out by hand. At 720 x
 * 1280 one unit is one pixel, and at 1080 x 1920 it is 1.5. Others cover point containment, direct
 * moves, reparenting and changes that must show without another pass.
 */
#include "engine/ui/grid_layout_group.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::CanvasRoot;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;
using uitest::Placement;

// Uses EXPECT for every side so that one failure still reports the other three. The tolerance of a
// thousandth of a pixel absorbs rounding from the scaling.
void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ": left edge";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ": bottom edge";
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what << ": width";
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what << ": height";
}

class CanvasLayoutTest : public uitest::UiTest {};

TEST_F(CanvasLayoutTest, TheRootScalesReferenceUnitsToScreenPixels) {
    struct Case {
        int width;
        int height;
        float match;
        float scale;
    };
    // Match 0 follows the width ratio to 720 and match 1 the height ratio to 1280. For 1440 x 1280
    // these are 2 and 1, and match 0.5 gives their geometric mean, sqrt(2 * 1), about 1.414, not
    // the plain mean 1.5.
    const Case cases[] = {
        {720, 1280, 0.0f, 1.0f},  {1080, 1920, 0.0f, 1.5f}, {1080, 1920, 1.0f, 1.5f},
        {1440, 1280, 0.0f, 2.0f}, {1440, 1280, 1.0f, 1.0f}, {1440, 1280, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        GameObject& canvas = makeCanvas(c.width, c.height, c.match);
        const auto& root = *canvas.getComponent<CanvasRoot>();
        EXPECT_NEAR(root.scaleFactor(), c.scale, 1e-5);
        EXPECT_NEAR(canvas.transform().localScale().x, c.scale, 1e-5) << "the root's scale is the factor";
        EXPECT_EQ(canvas.transform().position(), Vec3(c.width * 0.5f, c.height * 0.5f, 0))
            << "at the screen centre";
        const Rect screen = root.rectTransform().screenRect();
        expectRect(screen, {0, 0, float(c.width), float(c.height)}, "the root covers the screen");
        // Each case makes its own canvas, so the old one is destroyed and a frame run before the
        // next.
        canvas.destroy();
        frames(1);
    }
}

TEST_F(CanvasLayoutTest, TheSameLayoutScalesWithTheScreen) {
    const Placement centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}};
    GameObject& small = makeCanvas(720, 1280);
    auto& a = makeElement("a", small, centred).transform();
    ui().layoutNow();
    // Centred in the reference size, (720 - 100) / 2 = 310 and (1280 - 100) / 2 = 590. At scale
    // 1.5 these become 465 and 885, with sides of 150.
    expectRect(a.gameObject().getComponent<RectTransform>()->screenRect(), {310, 590, 100, 100},
               "at 720x1280");
    engine().setScreenSize(1080, 1920);
    // No explicit layout call here: an ordinary frame must notice the new screen size by itself.
    frames(1);
    expectRect(a.gameObject().getComponent<RectTransform>()->screenRect(), {465, 885, 150, 150},
               "at 1080x1920 the same element is 1.5 times larger, still centred");
}

TEST_F(CanvasLayoutTest, AnchorsPlaceElementsInTheParentRectangle) {
    struct Case {
        const char* name;
        Placement placement;
        Rect at720;
        Rect at1080;
    };
    // Position offsets the pivot from the anchor, so top right gives 720 - 10 - 50 = 660 and 1280
    // - 10 - 50 = 1220. Where the anchors are apart, the size is added to the stretch between
    // them: 720 - 40 = 680, centred with 20 on either side. Each 1080 rectangle is the 720 one
    // times 1.5.
    const Case cases[] = {
        {"bottom centre",
         {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {200, 100}},
         {260, 40, 200, 100},
         {390, 60, 300, 150}},
        {"top right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}},
         {660, 1220, 50, 50},
         {990, 1830, 75, 75}},
        {"stretched with a margin",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {20, 20, 680, 1240},
         {30, 30, 1020, 1860}},
        {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}}, {0, 0, 720, 120}, {0, 0, 1080, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& canvas = makeCanvas(720, 1280);
        auto& r = *makeElement(c.name, canvas, c.placement).getComponent<RectTransform>();
        ui().layoutNow();
        expectRect(r.screenRect(), c.at720, "720x1280");
        engine().setScreenSize(1080, 1920);
        ui().layoutNow();
        expectRect(r.screenRect(), c.at1080, "1080x1920");
        canvas.destroy();
        frames(1);
    }
}

TEST_F(CanvasLayoutTest, ChildrenFollowTheirParentsRectangle) {
    GameObject& canvas = makeCanvas(1080, 1920);
    GameObject& panel = makeElement("panel", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {200, 100}});
    // Top-left corner of the panel, inset by 10 units.
    auto& badge = *makeElement("badge", panel, {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {20, 20}})
                       .getComponent<RectTransform>();
    ui().layoutNow();
    // The panel covers {390, 60, 300, 150}, so its top is at 210. The inset of 10 units is 15
    // pixels and the badge 30 pixels high, which puts its bottom at 210 - 15 - 30 = 165.
    expectRect(badge.screenRect(), {390 + 15, 60 + 150 - 15 - 30, 30, 30}, "inside the panel's top-left");
    panel.getComponent<RectTransform>()->setSizeDelta({400, 100});
    // There is no layout pass between the resize and this read, so reading the rectangle must
    // already reflect it. The panel is now 600 pixels wide about x 540, which puts its left edge
    // at 240.
    expectRect(badge.screenRect(), {240 + 15, 165, 30, 30}, "follows at once when the panel grows");
}

TEST_F(CanvasLayoutTest, ScreenPointsConvertIntoTheRectanglesLocalSpace) {
    GameObject& canvas = makeCanvas(1080, 1920);
    GameObject& stick =
        makeElement("joystick", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    auto& r = *stick.getComponent<RectTransform>();
    ui().layoutNow();
    // Local points are measured in units from the element's pivot, here its centre at (540, 960).
    // Dividing by the scale gives 75 / 1.5 = 50 and -30 / 1.5 = -20.
    const Vec3 local = stick.transform().inverseTransformPoint(Vec3(540 + 75, 960 - 30, 0));
    EXPECT_NEAR(local.x, 50, 1e-3) << "75 pixels right of the centre is 50 units at scale 1.5";
    EXPECT_NEAR(local.y, -20, 1e-3);
    EXPECT_TRUE(r.containsLocalPoint({local.x, local.y}));
    struct Case {
        Vec2 screen;
        bool inside;
    };
    // The rectangle spans x 390..690 and y 885..1035. Its left and bottom edges belong to it and
    // its right and top edges do not, so two elements side by side never both contain a point on
    // their shared edge.
    const Case cases[] = {
        {{540, 960}, true},   {{390, 885}, true},     {{689.9f, 1034.9f}, true}, {{690, 960}, false},
        {{540, 1035}, false}, {{389.9f, 960}, false}, {{540, 884.9f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.containsScreenPoint(c.screen), c.inside) << "point " << c.screen.x << ", " << c.screen.y;
    }
}

TEST_F(CanvasLayoutTest, ContainmentFollowsAScaledParent) {
    GameObject& canvas = makeCanvas(720, 1280);
    GameObject& holder = makeElement("holder", canvas, {}, false);
    // Doubling the parent turns the 100-unit button into 200 pixels, from 260 to 460 across the
    // screen. A test that used the unscaled size would already miss the point 90 pixels from the
    // centre.
    holder.transform().setLocalScale({2, 2, 1});
    GameObject& button =
        makeElement("button", holder, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    auto& r = *button.getComponent<RectTransform>();
    ui().layoutNow();
    EXPECT_TRUE(r.containsScreenPoint({360 + 90, 640})) << "the scaled button reaches 100 px from the centre";
    EXPECT_FALSE(r.containsScreenPoint({360 + 101, 640}));
}

TEST_F(CanvasLayoutTest, MovingTheTransformInScreenPixelsSticks) {
    GameObject& canvas = makeCanvas(720, 1280);
    GameObject& crossHair =
        makeElement("crosshair", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {64, 64}});
    // Sets the position in screen pixels, bypassing the anchored one, which must then be worked
    // back from it. Otherwise the next layout pass would return the element to its anchor.
    crossHair.transform().setPosition({300, 500, 0});
    frames(2);
    EXPECT_EQ(crossHair.transform().position(), Vec3(300, 500, 0)) << "the layout pass keeps a direct move";
    const Vec2 anchored = crossHair.getComponent<RectTransform>()->anchoredPosition();
    // The anchor is the screen centre (360, 640), so the offsets are 300 - 360 = -60 and 500 - 640
    // = -140.
    EXPECT_NEAR(anchored.x, -60, 1e-3) << "the anchored position follows the move";
    EXPECT_NEAR(anchored.y, -140, 1e-3);
    expectRect(crossHair.getComponent<RectTransform>()->screenRect(), {300, 500, 64, 64},
               "a lower-left pivot puts the rectangle's corner at the position");
}

TEST_F(CanvasLayoutTest, ReparentingKeepsTheWorldPoseOrTheAnchoredPositionAsAsked) {
    GameObject& canvas = makeCanvas(720, 1280);
    GameObject& left = makeElement("left", canvas, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {200, 200}});
    GameObject& item =
        makeElement("item", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {20, 20}});
    ui().layoutNow();
    const Vec3 before = item.transform().position();
    // With true the item stays at its place on the screen, so its anchored position has to change
    // to suit the new parent.
    item.transform().setParent(&left.transform(), true);
    frames(1);
    EXPECT_EQ(item.transform().position(), before) << "kept where it was on the screen";

    GameObject& other =
        makeElement("other", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {20, 20}});
    // With false the anchored position is kept and the place on the screen changes. The new parent
    // spans x 0..200, so its centre at 100 plus 30 gives 130.
    other.transform().setParent(&left.transform(), false);
    frames(1);
    const Vec2 anchored = other.getComponent<RectTransform>()->anchoredPosition();
    EXPECT_NEAR(anchored.x, 30, 1e-3) << "kept its anchored position inside the new parent";
    EXPECT_NEAR(other.transform().position().x, 100 + 30, 1e-3) << "placed from the new parent's centre";
}

TEST_F(CanvasLayoutTest, AGridPlacesChildrenRowByRowAndFitsItsHeight) {
    GameObject& canvas = makeCanvas(720, 1280);
    // Anchored along the top edge with its pivot there too, the content keeps its top in place and
    // grows downwards as rows are added.
    GameObject& content = makeElement("content", canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}}, false);
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    grid.cellSize = {600, 100};
    grid.spacing = {0, 10};
    grid.padding.top = 20;
    grid.padding.bottom = 30;
    for (int i = 0; i < 25; ++i) makeElement("song" + std::to_string(i), content, {});
    ui().layoutNow();
    // The grid sets the height itself: padding 20 and 30, 25 rows of 100 and the 24 gaps of 10
    // between them make 2790.
    EXPECT_FLOAT_EQ(content.getComponent<RectTransform>()->size().y, 20 + 25 * 100 + 24 * 10 + 30);
    // The index counts all children in order, inactive ones included, so it is not the same as the
    // grid slot once one is switched off.
    auto cell = [&](int i) {
        return content.transform().child(i)->gameObject().getComponent<RectTransform>()->screenRect();
    };
    // One column of 600 leaves 720 - 600 = 120 spare, split evenly into a left margin of 60. Rows
    // run down from the top while y grows upwards, so the height is subtracted too.
    expectRect(cell(0), {60, 1280 - 20 - 100, 600, 100}, "first cell under the top padding, centred");
    expectRect(cell(1), {60, 1280 - 20 - 210, 600, 100}, "second cell one row and the spacing lower");

    grid.columns = 3;
    grid.cellSize = {200, 200};
    grid.spacing = {10, 10};
    content.transform().child(0)->gameObject().setActive(false);
    ui().layoutNow();
    EXPECT_FLOAT_EQ(content.getComponent<RectTransform>()->size().y, 20 + 8 * 200 + 7 * 10 + 30)
        << "24 active children in 3 columns make 8 rows";
    // With child 0 inactive, child 1 takes the first slot, child 3 the third column and child 4
    // the second row. Three columns take 3 * 200 + 2 * 10 = 620, which leaves a margin of (720 -
    // 620) / 2 = 50.
    expectRect(cell(1), {50, 1280 - 20 - 200, 200, 200}, "inactive children leave no gap");
    expectRect(cell(3), {50 + 2 * 210, 1280 - 20 - 200, 200, 200}, "third column");
    expectRect(cell(4), {50, 1280 - 20 - 410, 200, 200}, "next row");
}

}  // namespace
