// The level in windows of every shape: the play area is the portrait box of the window (as the
// window backend makes it), and in every box, also after the window changed size during the
// level, the cross-hair stands over the point of the canvas it aims at, and a click on the
// canvas aims at the clicked point.
#include <cmath>

#include "app_fixture.h"
#include "engine/core/letterbox.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class WindowShapeTest : public sctest::AppTest {
protected:
    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    void useWindow(int w, int h) {
        const engine::Letterbox box = engine::fitPortrait(w, h);
        engine().setScreenSize(box.width, box.height);
        frames(2);
    }
    // Where a canvas fraction (0..1 on each axis) lies on the screen.
    Vec2 onScreen(Vec2 fraction, float reach = 1.0f) {
        const GameInputManager& aiming = *level().inputManager.get();
        const Vec3 offset{(fraction.x - 0.5f) * aiming.canvasWidth * reach,
                          (fraction.y - 0.5f) * aiming.canvasHeight * reach, 0.0f};
        const Vec3 p = engine::Camera::main()->worldToScreenPoint(aiming.canvasCenter + offset);
        return {p.x, p.y};
    }
    Vec2 crossHairCentre() {
        const auto* rect = level().crosshair->getComponent<engine::RectTransform>();
        const engine::Rect r = rect->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // Clicks the canvas at a fraction and checks both the aim and the cross-hair.
    void checkAimAt(Vec2 fraction, const char* window) {
        const Vec2 click = onScreen(fraction);
        input().pressTouch(0, click);
        frames(2);
        input().releaseTouch(0, click);
        frames(2);
        // The aiming measures the canvas on the screen by its centre and a corner, so under the
        // camera's slight tilt points away from the centre come out a little off: within a tenth
        // of the cross-hair's size (before the box was measured again, they were hundreds of
        // pixels off).
        const float tolerance = level().inputManager->crossHairW * 0.1f;
        const Vec2 aimed = level().inputManager->getCrossHairPositionZeroOneInCanvas();
        const Vec2 landing = onScreen(aimed);
        EXPECT_NEAR(landing.x, click.x, tolerance) << window << ": the click aims at the clicked point";
        EXPECT_NEAR(landing.y, click.y, tolerance) << window;
        // The cross-hair stops at 90 % of the way to the canvas's edge, as the aiming places it.
        const Vec2 expected = onScreen(aimed, 0.9f);
        const Vec2 shown = crossHairCentre();
        EXPECT_NEAR(shown.x, expected.x, tolerance) << window << ": the cross-hair over the aimed point";
        EXPECT_NEAR(shown.y, expected.y, tolerance) << window;
    }
};

TEST_F(WindowShapeTest, TheCrossHairStaysOverTheAimedPointInEveryWindow) {
    struct Window {
        int w, h;
        const char* what;
    };
    const Window windows[] = {
        {540, 960, "portrait 540 x 960"},
        {1200, 700, "landscape 1200 x 700"},
        {800, 1000, "resized to 800 x 1000"},
        {1280, 1400, "fullscreen 1280 x 1400"},
    };
    startScene();
    frames(2);
    for (const Window& w : windows) {
        useWindow(w.w, w.h);
        for (const Vec2 fraction : {Vec2(0.5f, 0.5f), Vec2(0.9f, 0.2f), Vec2(0.1f, 0.85f), Vec2(0.98f, 0.98f)}) {
            checkAimAt(fraction, w.what);
        }
    }
}

TEST_F(WindowShapeTest, AWindowResizedDuringTheLevelIsMeasuredAgain) {
    startScene();
    frames(2);
    input().pressKey(engine::KeyCode::Space);
    frames(2);
    input().releaseKey(engine::KeyCode::Space);
    ASSERT_FALSE(level().instructionsMode);
    const float before = level().inputManager->screenH;
    useWindow(1200, 700);
    EXPECT_NE(level().inputManager->screenH, before) << "measured again for the new box";
    EXPECT_FLOAT_EQ(level().inputManager->screenH, 700.0f);
    EXPECT_FLOAT_EQ(level().inputManager->screenW, 394.0f);
    const engine::Rect area = level().joystick->getComponent<engine::FixedJoystick>()->aimArea();
    const Vec2 low = onScreen({0.0f, 0.0f});
    // Within 2 % of the box (the corner is where the camera's tilt shows most).
    EXPECT_NEAR(area.x, low.x, 0.02f * 394.0f) << "the click area follows the canvas";
    EXPECT_NEAR(area.y, low.y, 0.02f * 394.0f);
    checkAimAt({0.25f, 0.75f}, "after the resize");
}

}  // namespace
