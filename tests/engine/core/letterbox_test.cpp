/*
 * Checks how fitPortrait centres a 9:16 box in a window and how windowToScreen turns window points
 * into coordinates of that box.
 */
#include "engine/core/letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(Letterbox, ThePortraitPlayAreaFitsInsideEveryWindowShape) {
    struct Case {
        int w, h;
        engine::Letterbox box;
        const char* what;
    };
    // At 1200 by 700 the width is 700 * 9 / 16 = 393.75, taken as 394, and the bar is (1200 - 394)
    // / 2 = 403. At 800 by 1000 it is 562.5, taken as 563, and the bar of 118.5 is cut to 118.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}, "the game's own shape: no bars"},
        {541, 960, {0, 0, 541, 960}, "within a pixel: no one-pixel bar"},
        {1200, 700, {403, 0, 394, 700}, "landscape: bars left and right"},
        {800, 1000, {118, 0, 563, 1000}, "a wider portrait window: narrow side bars"},
        {540, 1200, {0, 120, 540, 960}, "a tall window: bars above and below"},
        {1280, 1400, {246, 0, 788, 1400}, "fullscreen on the test display"},
        {0, 700, {0, 0, 0, 0}, "no window"},
    };
    for (const Case& c : cases) {
        const engine::Letterbox b = engine::fitPortrait(c.w, c.h);
        EXPECT_EQ(b.x, c.box.x) << c.what;
        EXPECT_EQ(b.y, c.box.y) << c.what;
        EXPECT_EQ(b.width, c.box.width) << c.what;
        EXPECT_EQ(b.height, c.box.height) << c.what;
    }
}

TEST(Letterbox, WindowPointsMapIntoTheBoxFromItsBottomLeftCorner) {
    const engine::Letterbox b = engine::fitPortrait(1200, 700);
    const struct {
        engine::Vec2 window;
        engine::Vec2 screen;
    } cases[] = {
        {{403, 700}, {0, 0}},       // the box's bottom-left corner
        {{797, 0}, {394, 700}},     // its top-right corner
        {{600, 350}, {197, 350}},   // the centre
        {{100, 350}, {-303, 350}},  // in the left bar: outside the box
    };
    for (const auto& c : cases) {
        // Window y grows downwards and screen y upwards: (600, 350) gives 600 - 403 = 197 and 700
        // - 350 = 350. Points in the bars are not clamped, so x may be negative.
        const engine::Vec2 s = b.windowToScreen(c.window);
        EXPECT_FLOAT_EQ(s.x, c.screen.x) << c.window.x << ", " << c.window.y;
        EXPECT_FLOAT_EQ(s.y, c.screen.y) << c.window.x << ", " << c.window.y;
    }
}

}  // namespace
