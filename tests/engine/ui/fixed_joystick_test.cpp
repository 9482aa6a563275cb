/*
 * Drives a joystick on a headless canvas through injected touches, keys and stick values, and
 * checks the deflection it reports. The press, move and release helpers each inject one event and
 * run one frame, so a check right after them sees the result of that event. Keys and stick values
 * only enter the input module, and those tests run their frames themselves. The last test has a
 * small behaviour read the raw touches against the joystick's rectangle instead of its deflection.
 */
#include "engine/ui/fixed_joystick.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::FixedJoystick;
using engine::GameObject;
using engine::KeyCode;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

// A 300 x 300 joystick whose centre stands at (360, 250) on a 720 x 1280 screen (x 210..510,
// y 100..400), with a 100 x 100 handle.
class JoystickTest : public uitest::UiTest {
protected:
    // Call this first in a test: joystick and handle are null until it has run. The frame at the
    // end runs the new objects once before any input arrives.
    void build(int width = 720, int height = 1280) {
        GameObject& canvas = makeCanvas(width, height);
        // Anchored to the middle of the bottom edge: x = 0.5 * 720 = 360 and y = 0 + 250, with the
        // pivot in the centre.
        GameObject& base =
            makeElement("joystick", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 250}, {300, 300}});
        // Anchored to the centre of the base, so its anchored position is directly its offset from
        // the joystick's centre.
        GameObject& knob =
            makeElement("handle", base, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
        joystick = &base.addComponent<FixedJoystick>();
        joystick->handle = knob.getComponent<RectTransform>();
        handle = knob.getComponent<RectTransform>();
        frames(1);
    }
    // A failure is reported at these lines, not at the caller's, so `what` has to tell which step
    // failed.
    void expectDeflection(float h, float v, const char* what) {
        EXPECT_NEAR(joystick->Horizontal(), h, 1e-4) << what;
        EXPECT_NEAR(joystick->Vertical(), v, 1e-4) << what;
    }
    FixedJoystick* joystick = nullptr;
    RectTransform* handle = nullptr;
    // Holds for the default 720 x 1280 screen only; tests on a larger screen write out their own
    // positions.
    const Vec2 centre{360, 250};
};

TEST_F(JoystickTest, DeflectionFollowsTheFingerAndIsAtMostOneLong) {
    build();
    expectDeflection(0, 0, "at rest");
    // Half the joystick's width is 150, so an offset of 75 gives 75 / 150 = 0.5.
    press(0, centre + Vec2(75, 0));
    expectDeflection(0.5f, 0, "half way to the right edge, already in the first frame");
    EXPECT_TRUE(joystick->isHeld());
    struct Case {
        Vec2 offset;
        float h;
        float v;
        const char* what;
    };
    // Each part of a diagonal of length 1. The offset (300, 300) gives (2, 2), which is shortened
    // to (0.707, 0.707).
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{150, 0}, 1, 0, "right edge"},
        {{400, 0}, 1, 0, "beyond the edge clamps to 1"},
        {{0, -150}, 0, -1, "bottom edge"},
        {{300, 300}, d, d, "far up and right: a vector of length 1"},
        {{-30, 60}, -0.2f, 0.4f, "inside, up and left"},
    };
    // The finger stays down through all cases, so each one is a drag from the previous place, also
    // back from beyond the edge.
    for (const Case& c : cases) {
        move(0, centre + c.offset);
        expectDeflection(c.h, c.v, c.what);
        EXPECT_LE(glm::length(joystick->Direction()), 1.0f + 1e-6f) << c.what;
    }
    move(0, centre + Vec2(150, 0));
    EXPECT_NEAR(handle->anchoredPosition().x, 150, 1e-3) << "the handle shows the deflection";
    release(0, centre + Vec2(150, 0));
    expectDeflection(0, 0, "released");
    EXPECT_FALSE(joystick->isHeld());
    EXPECT_NEAR(handle->anchoredPosition().x, 0, 1e-3) << "the handle returns to the centre";
}

TEST_F(JoystickTest, ATouchThatBeganOutsideDoesNothing) {
    build();
    // y = 700 lies above the top edge at 400. The slide to +100 would read 0.67 if the joystick
    // took the touch.
    press(0, {360, 700});
    move(0, centre + Vec2(100, 0));
    expectDeflection(0, 0, "began above the joystick, then slid onto it");
    EXPECT_FALSE(joystick->isHeld());
    release(0, centre);
}

TEST_F(JoystickTest, TheFirstFingerKeepsTheJoystick) {
    build();
    press(0, centre + Vec2(-150, 0));
    // Alone, this finger would give +1, so a reading of -1 proves that the first one still steers.
    press(1, centre + Vec2(150, 0));
    expectDeflection(-1, 0, "the second finger is ignored");
    release(1, centre);
    expectDeflection(-1, 0, "its release too");
    release(0, centre);
    expectDeflection(0, 0, "the first finger's release ends it");
}

TEST_F(JoystickTest, SwitchingTheJoystickOffReturnsItToRest) {
    build();
    press(0, centre + Vec2(150, 0));
    joystick->gameObject().setActive(false);
    frames(1);
    // Checked before the finger lifts, so the reset comes from the switching off and not from a
    // release.
    expectDeflection(0, 0, "switched off while held");
    release(0, centre);
}

TEST_F(JoystickTest, WorksInScreenPixelsOnALargerScreen) {
    build(1080, 1920);
    // Scale 1.5: the centre is at (540, 375) and the half size 225 pixels.
    press(0, {540 + 112.5f, 375 - 56.25f});
    // 112.5 / 225 = 0.5 and -56.25 / 225 = -0.25: screen pixels are measured against the scaled
    // half size.
    expectDeflection(0.5f, -0.25f, "a quarter of the size right of the centre is half the deflection");
    move(0, {540 + 450, 375 - 225});
    // (450, -225) / 225 = (2, -1), whose length is the root of 5; dividing by it keeps the
    // direction.
    expectDeflection(2 / std::sqrt(5.0f), -1 / std::sqrt(5.0f), "clamped along the finger's direction");
    release(0, {540, 375});
}

TEST_F(JoystickTest, ADeadZoneIgnoresSmallDeflections) {
    build();
    joystick->deadZone = 0.2f;
    press(0, centre + Vec2(15, 0));
    expectDeflection(0, 0, "0.1 lies inside the dead zone");
    move(0, centre + Vec2(45, 0));
    // 45 / 150 = 0.3 is reported as it is; the dead zone is not subtracted from it or scaled out.
    expectDeflection(0.3f, 0, "beyond it");
    release(0, centre);
}

TEST_F(JoystickTest, KeysAndAGamepadStickDriveItWhenNoTouchDoes) {
    build();
    input().pressKey(KeyCode::RightArrow);
    frames(1);
    EXPECT_GT(joystick->Horizontal(), 0) << "moves at once";
    EXPECT_LT(joystick->Horizontal(), 1) << "but gradually";
    frames(30);
    expectDeflection(1, 0, "full after holding the key");
    input().pressKey(KeyCode::W);
    frames(30);
    const float d = std::sqrt(0.5f);
    expectDeflection(d, d, "right and up: length 1");
    // Both keys are still down here, so the touch has to win over a live key deflection, not over
    // a joystick at rest.
    press(0, centre + Vec2(-150, 0));
    expectDeflection(-1, 0, "a touch overrides the keys");
    release(0, centre);
    input().releaseKey(KeyCode::RightArrow);
    input().releaseKey(KeyCode::W);
    frames(30);
    expectDeflection(0, 0, "back at rest");
    input().setGamepadLeftStick({0.6f, -0.8f});
    frames(1);
    expectDeflection(0.6f, -0.8f, "a full-length stick");
    joystick->useKeyboardAndGamepad = false;
    // The stick goes through zero first, so the push that follows is a fresh one made wholly with
    // the switch off.
    input().setGamepadLeftStick({0, 0});
    frames(1);
    input().setGamepadLeftStick({1, 0});
    frames(1);
    expectDeflection(0, 0, "switched off for keys and gamepad");
}

TEST_F(JoystickTest, HeldSteeringKeepsTheAimWhereTheKeysLeftIt) {
    build();
    joystick->steering = FixedJoystick::Steering::Hold;
    joystick->holdSpeed = 1.0f;
    input().pressKey(KeyCode::RightArrow);
    frames(1);
    input().releaseKey(KeyCode::RightArrow);
    frames(1);
    // With 60 frames a second, a quarter of speed 1 for one frame is about 0.004, well under the
    // 0.01 allowed.
    const float tap = joystick->Horizontal();
    EXPECT_GT(tap, 0.0f) << "a tap moves it";
    EXPECT_LT(tap, 0.01f) << "a little: a quarter of the speed for one frame";
    input().pressKey(KeyCode::RightArrow);
    frames(30);  // half a second: speeding up to the hold speed over the first third
    const float right = joystick->Horizontal();
    EXPECT_GT(right - tap, 0.25f) << "a held key speeds up";
    // Half a second at the full speed of 1 would add 0.5; the slow start keeps the sum below that.
    EXPECT_LT(right - tap, 0.5f) << "to at most the hold speed";
    input().releaseKey(KeyCode::RightArrow);
    frames(30);
    EXPECT_NEAR(joystick->Horizontal(), right, 0.02f) << "stays where the key let go";
    input().pressKey(KeyCode::UpArrow);
    input().pressKey(KeyCode::RightArrow);
    // Two seconds at a speed of up to 1 leave ample time for both axes to reach the limit and stop
    // there.
    frames(120);
    const float limit = joystick->holdLimit;
    expectDeflection(limit, limit, "held at the corner of the square inside the circle");
    input().releaseKey(KeyCode::UpArrow);
    input().releaseKey(KeyCode::RightArrow);
    engine().clock().setTimeScale(0.0f);
    input().pressKey(KeyCode::LeftArrow);
    frames(30);
    expectDeflection(limit, limit, "a paused game does not steer");
    // No frame runs between restoring the time and letting the key go, so the left key never
    // steers while time passes.
    engine().clock().setTimeScale(1.0f);
    input().releaseKey(KeyCode::LeftArrow);
    press(0, centre + Vec2(-150, 0));
    expectDeflection(-1, 0, "a touch on the joystick takes over");
    release(0, centre);
    frames(1);
    expectDeflection(0, 0, "and its release leaves it at rest");
}

TEST_F(JoystickTest, APressOnItsAimAreaPointsAtThePressedPlace) {
    build();
    joystick->steering = FixedJoystick::Steering::Hold;
    joystick->setAimArea({160, 600, 400, 300}, 0.7f);  // centre (360, 750)
    struct Case {
        Vec2 at;
        float h;
        float v;
        const char* what;
    };
    // The area spans x 160..560 and y 600..900, and each axis is scaled by its own half size. For
    // (260, 675): -100 / 200 * 0.7 = -0.35 and -75 / 150 * 0.7 = -0.35.
    const Case cases[] = {
        {{360, 750}, 0, 0, "the centre"},
        {{560, 750}, 0.7f, 0, "the right edge: full deflection"},
        {{260, 675}, -0.35f, -0.35f, "half way to the lower-left corner"},
    };
    for (const Case& c : cases) {
        press(0, c.at);
        EXPECT_TRUE(joystick->pressedThisFrame()) << c.what;
        expectDeflection(c.h, c.v, c.what);
        release(0, c.at);
        frames(1);
        expectDeflection(c.h, c.v, "the aim stays after the release");
    }
    // Starts from the centre, which sets the aim to 0, so the 0.7 afterwards comes from the drag
    // alone.
    press(0, {360, 750});
    move(0, {760, 750});
    expectDeflection(0.7f, 0, "a drag beyond the area is held at its edge");
    release(0, {760, 750});
    press(0, {360, 1200});
    EXPECT_FALSE(joystick->pressedThisFrame()) << "outside the area and the joystick";
    expectDeflection(0.7f, 0, "nothing changed");
    release(0, {360, 1200});
    input().pressKey(KeyCode::Return);
    frames(1);
    EXPECT_TRUE(joystick->pressedThisFrame()) << "Submit presses the joystick too";
    frames(1);
    EXPECT_FALSE(joystick->pressedThisFrame()) << "for one frame";
}

// The level's rule for leaving the instructions: exactly one touch, in its first frame, that
// lies inside the joystick's rectangle.
class FirstTouchWatcher final : public engine::Behaviour {
public:
    // Has to be set before the first update, which reads it without a check once a single touch
    // begins.
    RectTransform* joystick = nullptr;
    int starts = 0;
    void update() override {
        if (engine::Input::touchCount() != 1) return;
        const engine::Touch t = engine::Input::getTouch(0);
        if (t.phase != engine::TouchPhase::Began) return;
        // Taken into the joystick's own space, so the same test works at any canvas scale, here
        // 1.5.
        const Vec3 local = joystick->transform().inverseTransformPoint(Vec3(t.position.x, t.position.y, 0));
        // The left and bottom edges count as inside, the right and top edges do not.
        if (joystick->rect().x <= local.x && local.x < joystick->rect().xMax() &&
            joystick->rect().y <= local.y && local.y < joystick->rect().yMax()) {
            ++starts;
        }
    }
};

TEST_F(JoystickTest, OnlyAFirstSingleTouchOnTheJoystickStartsTheLevel) {
    build(1080, 1920);
    auto& watcher = GameObject::create("level").addComponent<FirstTouchWatcher>();
    watcher.joystick = &joystick->rectTransform();
    const Vec2 onStick{540, 375};
    press(0, {540, 1500});
    move(0, onStick);
    frames(2);
    EXPECT_EQ(watcher.starts, 0) << "began elsewhere, then slid onto the joystick";
    release(0, onStick);
    press(0, onStick);
    press(1, {100, 100});
    EXPECT_EQ(watcher.starts, 1) << "the single touch counts in its first frame only";
    release(0, onStick);
    release(1, {100, 100});
    // Injected directly, because press() would run a frame between the two fingers and the first
    // would count as a single touch.
    input().pressTouch(0, onStick);
    input().pressTouch(1, onStick + Vec2(10, 0));
    frames(1);
    EXPECT_EQ(watcher.starts, 1) << "two fingers at once do not count";
}

}  // namespace
