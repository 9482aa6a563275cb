/*
 * Drives the input module as a platform layer would and reads the result back through the static
 * Input calls a game uses. Presses, moves and releases are queued or gathered by the module, and a
 * frame turns them into touches, keys and axes that hold until the next one. Most tests therefore
 * repeat one pattern: feed events, run frames, read. They cover touches first, then keys and axes,
 * the stick and the wheel, and last the actions and the device in use.
 */
#include "engine/input/input_module.h"
#include "engine/core/behaviour.h"
#include "engine/input/input.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;

// Names make a failed comparison readable. The switch has no default, so a compiler can warn when
// a phase is added; the question mark is left for a value outside the list.
std::string phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// Writes down, once per frame from a behaviour's update, what the game would see of finger 0.
class TouchJournal final : public engine::Behaviour {
public:
    // The list is borrowed, not owned, and has to outlive the behaviour; the test keeps it as a
    // local.
    explicit TouchJournal(std::vector<std::string>* out) : out_(out) {}
    // A line is the touch count followed by the phase of each touch, such as "1 Began", or just
    // "0" without touches.
    void update() override {
        std::string line = std::to_string(Input::touchCount());
        for (const auto& t : Input::touches()) line += " " + phaseName(t.phase);
        out_->push_back(line);
    }

private:
    std::vector<std::string>* out_;
};

class InputTest : public sctest::EngineTest {
protected:
    // Taken once from the first engine. Tests that restart the engine call ensureInput again and
    // use its result in place of this pointer.
    InputTest() { input = &ensureInput(); }
    // The standard modules may already hold one; tests add it themselves otherwise.
    engine::InputModule& ensureInput() {
        // Adding a module only when none is found keeps a single one in the engine, whichever way
        // it was set up.
        if (!engine().findModule<engine::InputModule>())
            engine().addModule(std::make_unique<engine::InputModule>());
        return engine().module<engine::InputModule>();
    }
    engine::InputModule* input = nullptr;
};

TEST_F(InputTest, ATouchBeginsInItsFirstFrameOnlyThenStaysUntilTheFrameItEnds) {
    std::vector<std::string> seen;
    engine::GameObject::create("journal").addComponent<TouchJournal>(&seen);
    // One frame without a touch gives the leading "0". The calls below then add two, one and two
    // lines, six in all.
    frames(1);
    input->pressTouch(0, {100, 200});
    frames(2);
    input->moveTouch(0, {110, 190});
    frames(1);
    input->releaseTouch(0);
    // The first of these frames reports the end and the second no longer has the touch.
    frames(2);
    const std::vector<std::string> expected = {"0", "1 Began", "1 Stationary", "1 Moved", "1 Ended", "0"};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, MovesReportTheirDeltaAndPositionInPixelsFromTheBottomLeft) {
    input->pressTouch(3, {10, 20});
    frames(1);
    input->moveTouch(3, {15, 22});
    // The delta is measured from the last frame's position, not from the last event: (18, 30) -
    // (10, 20) = (8, 10).
    input->moveTouch(3, {18, 30});
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // The argument is a place in the list of current touches, not a finger id: finger 3 is found
    // at 0.
    const auto t = Input::getTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.position, Vec2(18, 30));
    EXPECT_EQ(t.deltaPosition, Vec2(8, 10)) << "two moves in one frame add up";
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    frames(1);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(0, 0)) << "no movement in the next frame";
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
}

// A touch shows its beginning and its end in separate frames, even if both events came before the
// first. Game code that waits for Began therefore does not miss a short tap.
TEST_F(InputTest, ATapPressedAndReleasedBetweenTwoFramesIsStillSeen) {
    input->pressTouch(0, {50, 50});
    input->releaseTouch(0);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended) << "the release waits for the next frame";
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, EventsOfAFingerThatWaitsKeepTheirOrder) {
    // Press, release and press again before one frame: two taps in three frames.
    input->pressTouch(0, {50, 50});
    input->releaseTouch(0);
    input->pressTouch(0, {60, 60});
    std::vector<std::string> phases;
    // The release waits one frame, and the second press waits behind it, since it must not
    // overtake the release of the same finger. The fourth frame has nothing left to apply, so the
    // finger rests.
    for (int i = 0; i < 4; ++i) {
        frames(1);
        std::string line;
        for (const auto& t : Input::touches()) line += phaseName(t.phase);
        phases.push_back(line);
    }
    const std::vector<std::string> expected = {"Began", "Ended", "Began", "Stationary"};
    EXPECT_EQ(phases, expected);
    // The second tap's position; the waiting press has kept its own coordinates.
    EXPECT_EQ(Input::getTouch(0).position, Vec2(60, 60));
}

// Touches are listed by arrival and not by finger id, so the place of a finger can change while it
// stays down.
TEST_F(InputTest, SeveralFingersKeepTheOrderTheyCameDownIn) {
    input->pressTouch(1, {10, 10});
    input->pressTouch(0, {20, 20});
    frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
    input->releaseTouch(1);
    frames(1);
    // The ended touch keeps its place for its last frame; in the next one finger 0 moves up from 1
    // to 0.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
}

TEST_F(InputTest, CancelledTouchesEndAsCanceled) {
    input->pressTouch(0, {1, 1});
    input->pressTouch(1, {2, 2});
    frames(1);
    input->cancelAllTouches();
    frames(1);
    // Cancelled touches stay in the list for one frame, as ended ones do, so the game can react to
    // them.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Canceled);
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

// A move or release without a press before it must not create a touch.
TEST_F(InputTest, EventsForUnknownFingersAreIgnored) {
    input->moveTouch(7, {1, 1});
    input->releaseTouch(8);
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, GetTouchOutsideTheTouchesThrows) {
    // With no touches even 0 is out of range, and a negative index must be caught as well instead
    // of wrapping to a huge one.
    frames(1);
    EXPECT_THROW(Input::getTouch(0), std::out_of_range);
    EXPECT_THROW(Input::getTouch(-1), std::out_of_range);
}

TEST_F(InputTest, QuickTapsNearEachOtherCountUp) {
    struct Case {
        int framesBetween;
        Vec2 secondPosition;
        int expectedTapCount;
    };
    // 60 frames per second: 6 frames is 0.1 s, 40 frames is 0.67 s; 0.25 inch at 320 dpi is 80 px.
    const Case cases[] = {{6, {105, 100}, 2}, {40, {105, 100}, 1}, {6, {300, 100}, 1}};
    for (const Case& c : cases) {
        // A fresh engine for each case, or the taps of the case before could count towards this
        // one.
        restartEngine();
        auto& in = ensureInput();
        in.pressTouch(0, {100, 100});
        // The first tap is seen as begun and then resting before its release, so no event has to
        // wait and the frames counted below are the real gap.
        frames(2);
        in.releaseTouch(0);
        frames(c.framesBetween);
        in.pressTouch(0, c.secondPosition);
        frames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::getTouch(0).tapCount, c.expectedTapCount)
            << "second tap " << c.framesBetween << " frames later at x " << c.secondPosition.x;
    }
}

// getKey tells whether the key is held, while getKeyDown and getKeyUp are each true for the one
// frame in which that changes.
TEST_F(InputTest, KeysAreHeldWithADownAndAnUpFrame) {
    input->pressKey(KeyCode::Space);
    frames(1);
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::anyKey());
    frames(1);
    EXPECT_TRUE(Input::getKey(KeyCode::Space));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Space)) << "down only in the first frame";
    input->releaseKey(KeyCode::Space);
    frames(1);
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
    frames(1);
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

// As with touches, the release waits for the frame after the press. In that second frame the key
// already reads as up.
TEST_F(InputTest, AKeyPressedAndReleasedBetweenFramesIsHeldForOneFrame) {
    input->pressKey(KeyCode::Return);
    input->releaseKey(KeyCode::Return);
    frames(1);
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Return));
    frames(1);
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::getKey(KeyCode::Return));
}

TEST_F(InputTest, ArrowKeysAndWasdDriveTheSameAxes) {
    struct Case {
        KeyCode key;
        engine::Axis axis;
        float expected;
    };
    const Case cases[] = {
        {KeyCode::RightArrow, engine::Axis::Horizontal, 1}, {KeyCode::D, engine::Axis::Horizontal, 1},
        {KeyCode::LeftArrow, engine::Axis::Horizontal, -1}, {KeyCode::A, engine::Axis::Horizontal, -1},
        {KeyCode::UpArrow, engine::Axis::Vertical, 1},      {KeyCode::W, engine::Axis::Vertical, 1},
        {KeyCode::DownArrow, engine::Axis::Vertical, -1},   {KeyCode::S, engine::Axis::Vertical, -1},
    };
    for (const Case& c : cases) {
        restartEngine();
        auto& in = ensureInput();
        frames(1);
        in.pressKey(c.key);
        frames(1);
        EXPECT_EQ(Input::getAxisRaw(c.axis), c.expected) << "raw axis follows the key at once";
        // The smoothed value moves by 3 per second, which is 0.05 in a frame at 60 frames per
        // second.
        EXPECT_NEAR(Input::getAxis(c.axis), c.expected * 3.0f / 60.0f, 1e-5) << "smoothed axis ramps up";
        // At 0.05 a frame the full value takes 20 frames; 25 leave some room, and the value must
        // stop at the limit and not run past it. The way back takes as long.
        frames(25);
        EXPECT_EQ(Input::getAxis(c.axis), c.expected) << "full after a third of a second";
        in.releaseKey(c.key);
        frames(25);
        EXPECT_EQ(Input::getAxis(c.axis), 0.0f) << "back to rest after release";
    }
}

TEST_F(InputTest, OppositeKeysCancelAndReversingStartsFromTheCentre) {
    frames(1);
    input->pressKey(KeyCode::RightArrow);
    // Longer than the 20 frames the ramp needs, so the axis stands at full right when the other
    // key comes down.
    frames(30);
    input->pressKey(KeyCode::LeftArrow);
    frames(1);
    // Both keys are held, and +1 and -1 add up to 0.
    EXPECT_EQ(Input::getAxisRaw(engine::Axis::Horizontal), 0.0f);
    input->releaseKey(KeyCode::RightArrow);
    frames(1);
    // One step of 0.05 from the centre. Without the jump to 0 the axis would still be well on the
    // right, and a player who reverses would feel the delay.
    EXPECT_NEAR(Input::getAxis(engine::Axis::Horizontal), -0.05f, 1e-5)
        << "the left key starts from 0, not from the right-hand value";
}

TEST_F(InputTest, GamepadStickHasADeadZoneAndAddsToTheKeys) {
    // The stick's length here is about 0.14, just under the dead zone of 0.15 that the numbers
    // below imply.
    input->setGamepadLeftStick({0.1f, -0.1f});
    frames(1);
    EXPECT_EQ(Input::getAxis(engine::Axis::Horizontal), 0.0f) << "inside the dead zone";
    EXPECT_EQ(Input::getAxis(engine::Axis::Vertical), 0.0f);
    input->setGamepadLeftStick({1.0f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxis(engine::Axis::Horizontal), 1.0f) << "full deflection stays full";
    // What lies beyond the dead zone is stretched to reach 1 at full deflection: (0.575 - 0.15) /
    // (1 - 0.15) = 0.5.
    input->setGamepadLeftStick({-0.575f, 0.0f});
    frames(1);
    EXPECT_NEAR(Input::getAxis(engine::Axis::Horizontal), -0.5f, 1e-5) << "rescaled beyond the dead zone";
    input->pressKey(KeyCode::LeftArrow);
    frames(1);
    // The key gives -1 and the stick -0.5; their sum of -1.5 is limited to -1.
    EXPECT_EQ(Input::getAxisRaw(engine::Axis::Horizontal), -1.0f) << "keys plus stick clamp at -1";
}

TEST_F(InputTest, MouseWheelCountsForOneFrame) {
    input->setMousePosition({30, 40});
    // Wheel steps within a frame add up, 1 + 2 = 3, and the next frame starts from zero again. The
    // pointer position has no such reset in its meaning: it is a place, not a change.
    input->addMouseScroll({0, 1});
    input->addMouseScroll({0, 2});
    frames(1);
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 40));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
    frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

// Game code may read input in an engine without the module, so the static calls answer with
// resting values and do not throw.
TEST(InputWithoutModule, ReadsAsNoInput) {
    // Declared before the engine, so it is destroyed after it and the folder lasts as long as the
    // engine runs.
    sctest::TempDir dir;
    engine::Engine bare(sctest::headlessConfig(dir.path()));
    bare.runFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_EQ(Input::getAxis(engine::Axis::Horizontal), 0.0f);
}

TEST_F(InputTest, ActionsGatherTheirKeysAndButtons) {
    struct Case {
        KeyCode key;
        engine::InputAction action;
    };
    // Escape stands under both Back and Pause, so one key can raise two actions, and most actions
    // can be raised by several keys.
    const Case cases[] = {
        {KeyCode::Space, engine::InputAction::Submit},  {KeyCode::Return, engine::InputAction::Submit},
        {KeyCode::GamepadA, engine::InputAction::Submit}, {KeyCode::Escape, engine::InputAction::Back},
        {KeyCode::GamepadB, engine::InputAction::Back},   {KeyCode::GamepadBack, engine::InputAction::Back},
        {KeyCode::P, engine::InputAction::Pause},         {KeyCode::Escape, engine::InputAction::Pause},
        {KeyCode::GamepadStart, engine::InputAction::Pause}, {KeyCode::GamepadDpadUp, engine::InputAction::Up},
        {KeyCode::S, engine::InputAction::Down},          {KeyCode::LeftArrow, engine::InputAction::Left},
        {KeyCode::GamepadDpadRight, engine::InputAction::Right},
    };
    for (const Case& c : cases) {
        input->pressKey(c.key);
        frames(1);
        EXPECT_TRUE(Input::getActionDown(c.action)) << static_cast<int>(c.key);
        frames(1);
        EXPECT_FALSE(Input::getActionDown(c.action)) << "down only in the first frame";
        // The key must be up again before the next case: a key that is still held gives no new
        // down frame, and Escape is used twice.
        input->releaseKey(c.key);
        frames(1);
    }
    input->pressKey(KeyCode::Space);
    frames(1);
    // Checks the other direction: a key must not raise an action it does not belong to.
    EXPECT_FALSE(Input::getActionDown(engine::InputAction::Back)) << "Space is no back key";
    input->releaseKey(KeyCode::Space);
    frames(1);
}

// One press does one thing: whoever uses it first in the frame takes it from the later readers,
// through the key and through every action that shares the key.
TEST_F(InputTest, APressUsedOnceIsGoneForTheRestOfTheFrame) {
    input->pressKey(KeyCode::Escape);
    frames(1);
    // Unlike getActionDown, this call also takes the press away, so the order of the calls in this
    // test matters.
    EXPECT_TRUE(Input::useActionDown(engine::InputAction::Back));
    EXPECT_FALSE(Input::useActionDown(engine::InputAction::Back)) << "already used";
    EXPECT_FALSE(Input::getActionDown(engine::InputAction::Pause)) << "the same key, another action";
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));
    // Using a press removes only its down signal; the held state stays true until the release.
    EXPECT_TRUE(Input::getKey(KeyCode::Escape)) << "the key is still held";
    input->releaseKey(KeyCode::Escape);
    frames(1);
    // The earlier use must not stick to the key, so a later press can be used again.
    input->pressKey(KeyCode::Escape);
    frames(1);
    EXPECT_TRUE(Input::useKeyDown(KeyCode::Escape)) << "a new press, a new frame";
}

TEST_F(InputTest, TheLastDeviceUsedIsKnown) {
    // Touch is the answer before any event has come in.
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Touch);
    input->setFingerZeroIsMouse(true);
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Mouse) << "a window starts with the mouse";
    // No frame runs between these calls: presses change the last device at once, before the game
    // can see the key itself.
    input->pressKey(KeyCode::RightArrow);
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Keyboard);
    input->pressKey(KeyCode::GamepadA);
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Gamepad);
    // Finger 0 stands for the mouse since the setting above, so its press counts as Mouse, while
    // finger 3 is a real touch.
    input->pressTouch(0, {10, 10});
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Mouse);
    input->pressTouch(3, {10, 10});
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Touch);
    input->setGamepadLeftStick({0.9f, 0});
    // The stick is a state and not an event, and this test reads the device only after a frame has
    // taken it in. Its 0.9 is well beyond the dead zone.
    frames(1);
    EXPECT_EQ(input->lastDevice(), engine::InputDevice::Gamepad);
}

}  // namespace
