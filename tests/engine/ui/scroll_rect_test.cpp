/*
 * Tests a vertical scrolling list of buttons under drags, flicks, taps, the mouse wheel and direct
 * positioning. Each test calls build(), sends input through the fixture and compares the content's
 * offset, which grows as later buttons come into view. Several tests look at how scrolling and
 * clicking share one touch: the button gets the press first, and the list takes it over once the
 * finger has moved far enough.
 */
#include "engine/ui/scroll_rect.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Vec2;

// A menu-like list: a viewport 1000 units tall (y 140..1140 at scale 1) holding 25 buttons of
// 600 x 100 with 10 units between them, so the content is 2740 tall and scrolls 1740.
class ScrollRectTest : public uitest::UiTest {
protected:
    // Must run before the other members are used. The closing frame lets the grid lay out the
    // buttons and size the content, which the tests read straight afterwards.
    void build(int width = 720, int height = 1280) {
        GameObject& canvas = makeCanvas(width, height);
        // Stretched over the whole canvas with 280 units taken off the height, so 1280 becomes
        // 1000, centred with 140 left above and below.
        GameObject& view = makeElement("viewport", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -280}});
        view.addComponent<engine::RectMask2D>();
        scroll = &view.addComponent<ScrollRect>();
        // The content hangs from the viewport's top by its own top edge. A positive y therefore
        // moves it up and shows rows further down.
        GameObject& list = makeElement("content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}}, false);
        auto& grid = list.addComponent<engine::GridLayoutGroup>();
        // The list is 720 units wide, which fits one 600 wide cell, so the buttons form a single
        // column.
        grid.cellSize = {600, 100};
        grid.spacing = {0, 10};
        content = list.getComponent<RectTransform>();
        scroll->content = content;
        // Resets every counter before the buttons are made. Their handlers capture this and index
        // the vector, so its length must match the loop below.
        clicks.assign(25, 0);
        for (int i = 0; i < 25; ++i) {
            GameObject& b = makeElement("song" + std::to_string(i), list, {});
            b.addComponent<Button>().onClick.subscribe([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
        }
        frames(1);
    }
    // In interface units: 0 with the first button at the top, 1740 with the last one at the
    // bottom.
    float offset() const { return content->anchoredPosition().y; }
    // Centre of button i on a 720x1280 screen before scrolling.
    static Vec2 buttonCentre(int i) { return {360, 1140 - 110.0f * i - 50}; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicks;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentWithTheFinger) {
    build();
    EXPECT_FLOAT_EQ(content->size().y, 2740) << "the grid fits the content to its rows";
    EXPECT_FLOAT_EQ(offset(), 0);
    press(0, {360, 500});
    dragSteps(0, {360, 500}, {360, 800}, 5);
    EXPECT_TRUE(scroll->isDragging());
    // The full 300 arrives, so the small movement needed to start a drag is not lost from the
    // distance.
    EXPECT_NEAR(offset(), 300, 1e-3) << "content moved up as far as the finger";
    release(0, {360, 800});
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollRectTest, DragDistancesAreInInterfaceUnits) {
    build(1080, 1920);
    press(0, {540, 750});
    dragSteps(0, {540, 750}, {540, 1200}, 5);
    EXPECT_NEAR(offset(), 300, 1e-3) << "450 pixels at scale 1.5 are 300 units";
}

TEST_F(ScrollRectTest, TheContentStaysWithinItsEnds) {
    build();
    press(0, {360, 500});
    // Pulls down while already at the top, so the content has nowhere to go.
    dragSteps(0, {360, 500}, {360, 200}, 3);
    EXPECT_NEAR(offset(), 0, 1e-3) << "cannot pull the top below the viewport's top";
    dragSteps(0, {360, 200}, {360, 1270}, 2);
    release(0, {360, 1270});
    // Three more drags of 1000 units each exceed the 1740 that can be scrolled, wherever the first
    // drag ended.
    for (int i = 0; i < 3; ++i) {
        press(0, {360, 200});
        dragSteps(0, {360, 200}, {360, 1200}, 4);
        release(0, {360, 1200});
    }
    // Waits for any glide to finish before the end position and the velocity are checked.
    frames(120);
    EXPECT_NEAR(offset(), 1740, 1e-3) << "the last button ends at the viewport's bottom";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
    EXPECT_EQ(scroll->velocity(), Vec2(0, 0)) << "hitting the end stops the glide";
}

TEST_F(ScrollRectTest, AFlickGlidesOnAndSlowsDown) {
    build();
    press(0, {360, 300});
    dragSteps(0, {360, 300}, {360, 500}, 4);
    const float atRelease = offset();
    release(0, {360, 500});
    const float speed = scroll->velocity().y;
    // The drag covers 200 units in 4 steps. At 50 units per frame that is roughly 3000 per second,
    // so the limit leaves a wide margin.
    EXPECT_GT(speed, 1000) << "about 50 units per frame at 60 frames per second";
    frames(10);
    EXPECT_GT(offset(), atRelease + 50) << "still moving after the finger left";
    EXPECT_LT(scroll->velocity().y, speed) << "slowing down";
    frames(600);
    // Compares with exactly zero: the speed must be cut off at some point and not merely shrink
    // for ever.
    EXPECT_EQ(scroll->velocity(), Vec2(0, 0)) << "comes to rest";
    const float rest = offset();
    frames(10);
    EXPECT_EQ(offset(), rest);
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtRelease) {
    build();
    scroll->inertia = false;
    press(0, {360, 300});
    dragSteps(0, {360, 300}, {360, 500}, 4);
    release(0, {360, 500});
    // Read after the release, so movement made by the drag itself is not mistaken for a glide.
    const float atRelease = offset();
    frames(10);
    EXPECT_EQ(offset(), atRelease);
}

TEST_F(ScrollRectTest, ATouchHoldsAGlidingList) {
    build();
    press(0, {360, 300});
    dragSteps(0, {360, 300}, {360, 600}, 3);
    release(0, {360, 600});
    frames(2);
    // A different finger from the one that flicked, and it does not move; touching the list is
    // enough to stop it.
    press(1, {360, 700});
    const float held = offset();
    frames(5);
    EXPECT_EQ(offset(), held) << "a finger on the list stops the glide";
}

TEST_F(ScrollRectTest, AScrollDragDoesNotClickTheButtonItBeganOn) {
    build();
    const Vec2 start = buttonCentre(2);
    press(0, start);
    // Children keep their creation order, so child 2 is the button whose counter is clicks[2].
    auto* pressed = content->transform().child(2)->gameObject().getComponent<Button>();
    EXPECT_TRUE(pressed->isPressed());
    move(0, start + Vec2(0, 40));
    EXPECT_FALSE(pressed->isPressed()) << "the drag took the touch";
    // Returning to the start puts the release over the pressed button again. The missing click
    // must then come from the drag, not from where the finger was lifted.
    move(0, start);
    release(0, start + Vec2(0, 0));
    EXPECT_EQ(clicks[2], 0) << "released over the same button after a drag: no click";
}

TEST_F(ScrollRectTest, ATapThatWobblesLessThanTheThresholdStillClicks) {
    build();
    const Vec2 start = buttonCentre(4);
    press(0, start);
    // A movement of (3, 4) is 5 pixels long and stays below the drag threshold, so the button
    // keeps the touch.
    move(0, start + Vec2(3, 4));
    release(0, start + Vec2(3, 4));
    EXPECT_EQ(clicks[4], 1);
    EXPECT_FLOAT_EQ(offset(), 0) << "no scroll either";
}

TEST_F(ScrollRectTest, ButtonsScrolledOutOfTheViewportTakeNoTouches) {
    build();
    // Button 10 spans y -60..40, below the viewport's bottom edge at 140.
    press(0, {360, 20});
    release(0, {360, 20});
    EXPECT_EQ(clicks[10], 0);
    // Scrolled into view by 300 units it spans 240..340.
    scroll->setVerticalNormalizedPosition(1.0f - 300.0f / 1740.0f);
    // One frame passes between moving the content and touching it at its new place.
    frames(1);
    press(0, {360, 300});
    release(0, {360, 300});
    EXPECT_EQ(clicks[10], 1);
}

TEST_F(ScrollRectTest, TheMouseWheelScrollsTheListUnderThePointer) {
    build();
    input().setMousePosition({360, 600});
    input().addMouseScroll({0, -2});
    frames(1);
    // Two wheel steps move 80 units, so one step is worth 40.
    EXPECT_NEAR(offset(), 80, 1e-3) << "turning the wheel towards the user shows what lies below";
    // Five steps back would be 200 units, more than the 80 scrolled so far.
    input().addMouseScroll({0, 5});
    frames(1);
    EXPECT_NEAR(offset(), 0, 1e-3) << "clamped at the top";
    // The viewport ends at y 1140, so this point lies above it. A wheel turn that still reached
    // the list would scroll it by 80.
    input().setMousePosition({360, 1200});
    input().addMouseScroll({0, -2});
    frames(1);
    EXPECT_NEAR(offset(), 0, 1e-3) << "the pointer is outside the list";
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopToBottom) {
    build();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    scroll->setVerticalNormalizedPosition(0.5f);
    // Position 1 is the top and 0 the bottom, so the offset is (1 - position) * 1740.
    EXPECT_NEAR(offset(), 870, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5);
}

}  // namespace
