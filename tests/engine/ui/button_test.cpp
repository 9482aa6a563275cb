/*
 * Drives a button with simulated touches and counts the clicks its listeners receive. The fixture
 * builds one canvas with one centred button, and the tests press, move and release fingers on it
 * by screen position, running frames where the effect needs one. A click needs a press that began
 * on the button and a release on it by the same finger, with the button active and interactable.
 * Other tests cover tinting, overlapping elements, listeners that throw and clicks made from code.
 */
#include "engine/ui/button.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using uitest::Placement;

// A 720x1280 screen with a 200x100 button in the middle (x 260..460, y 590..690).
class ButtonTest : public uitest::UiTest {
protected:
    // The canvas is a reference, so it is bound before the body runs, and the button can then be
    // built on it. The counter subscribes here, which puts it ahead of listeners added by a test.
    ButtonTest() : canvas(makeCanvas()) {
        GameObject& object =
            makeElement("button", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
        button = &object.addComponent<Button>();
        button->onClick.subscribe([this] { ++clicks; });
    }
    GameObject& canvas;
    Button* button = nullptr;
    int clicks = 0;
    const Vec2 inside{360, 640};
    // Same column as the button's centre, but 210 pixels above its upper edge at y 690.
    const Vec2 outside{360, 900};
};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce) {
    press(0, inside);
    EXPECT_TRUE(button->isPressed()) << "pressed while the touch is held";
    EXPECT_EQ(clicks, 0) << "no click before the release";
    // The release is 3 and 2 pixels away from the press: small movement within the button still
    // counts as a tap.
    release(0, inside + Vec2(3, 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    frames(3);
    EXPECT_EQ(clicks, 1) << "one tap, one click";
}

TEST_F(ButtonTest, ReleaseDecidesTheClick) {
    struct Case {
        const char* name;
        Vec2 pressAt;
        std::vector<Vec2> movesThrough;
        Vec2 releaseAt;
        int expectedClicks;
    };
    // Only the two ends of the touch count. Leaving and coming back still clicks, while sliding in
    // from outside does not, even though that release is on the button.
    const Case cases[] = {
        {"released outside", {360, 640}, {}, {360, 900}, 0},
        {"dragged out and back in", {360, 640}, {{360, 900}, {380, 650}}, {380, 650}, 1},
        {"began outside, released inside", {360, 900}, {{360, 640}}, {360, 640}, 0},
        {"slid within the button", {270, 600}, {{350, 640}, {450, 680}}, {450, 680}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's button, so the count starts again for each one.
        clicks = 0;
        press(0, c.pressAt);
        for (Vec2 p : c.movesThrough) move(0, p);
        release(0, c.releaseAt);
        frames(1);
        EXPECT_EQ(clicks, c.expectedClicks);
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(ButtonTest, AQuickTapBetweenTwoFramesStillClicks) {
    // Both events go straight to the input before a frame runs, so no frame sees the finger held
    // down. The tap must still be handled as a press followed by a release.
    input().pressTouch(0, inside);
    input().releaseTouch(0, inside);
    frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressedButtonsDarkenTheirImageWithoutChangingItsColour) {
    auto* image = button->image();
    ASSERT_NE(image, nullptr) << "the image on the button's object is its picture";
    image->color = Color(1, 1, 1, 0.5f);
    press(0, inside);
    // The tint multiplies each channel when drawing: 1 * 0.78 for the colours, while the alpha
    // stays 0.5.
    EXPECT_EQ(image->drawColor(), Color(0.78f, 0.78f, 0.78f, 0.5f)) << "pressed tint times the colour";
    EXPECT_EQ(image->color, Color(1, 1, 1, 0.5f)) << "the colour set by code is kept";
    release(0, inside);
    EXPECT_EQ(image->drawColor(), Color(1, 1, 1, 0.5f));
    button->interactable = false;
    frames(1);
    // The disabled tint halves the alpha as well, from 0.5 to 0.25, which tells it apart from the
    // pressed one.
    EXPECT_EQ(image->drawColor(), Color(0.78f, 0.78f, 0.78f, 0.25f)) << "disabled tint";
}

TEST_F(ButtonTest, ANonInteractableButtonNeitherPressesNorClicks) {
    button->interactable = false;
    press(0, inside);
    EXPECT_FALSE(button->isPressed());
    release(0, inside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, SwitchingOffOrLockingAHeldButtonLosesTheClick) {
    press(0, inside);
    // The finger lifts while the object is inactive. Switching it on again before the next frame
    // must not deliver the lost click late.
    button->gameObject().setActive(false);
    release(0, inside);
    button->gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(clicks, 0) << "switched off while held";
    press(0, inside);
    // Being interactable at the press is not enough: the state is checked again when the finger
    // lifts.
    button->interactable = false;
    release(0, inside);
    EXPECT_EQ(clicks, 0) << "made non-interactable while held";
}

TEST_F(ButtonTest, PartsOfTheButtonTakeItsTouchesButCoveringObjectsBlockThem) {
    // A thumbnail on the button (a child image) and a label: touches on them click the button.
    makeElement("thumbnail", button->gameObject(),
                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}});
    GameObject& label = makeElement("label", button->gameObject(), {}, false);
    label.addComponent<engine::Text>().text = "Play";
    press(0, inside);
    release(0, inside);
    EXPECT_EQ(clicks, 1) << "a child image is part of the button";
    // A panel drawn after the button covers it and stops the touch.
    makeElement("panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    press(0, inside);
    release(0, inside);
    EXPECT_EQ(clicks, 1) << "a covering panel takes the touch";
}

TEST_F(ButtonTest, TheTopmostOfOverlappingButtonsGetsTheClick) {
    // The offset of 50 puts this button at x 310..510, against 260..460 for the lower one. Thus x
    // 400 lies on both and x 270 only on the lower.
    GameObject& top =
        makeElement("top", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {200, 100}});
    int topClicks = 0;
    top.addComponent<Button>().onClick.subscribe([&] { ++topClicks; });
    press(0, {400, 640});
    release(0, {400, 640});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 0) << "the button below does not see the touch";
    press(0, {270, 640});
    release(0, {270, 640});
    EXPECT_EQ(clicks, 1) << "where only the lower button lies, it is clicked";
}

TEST_F(ButtonTest, EachFingerClicksOnlyWhatItPressed) {
    // Both fingers are down at once, and the press belongs to the finger that made it. Lifting
    // finger 0 over the button must neither click nor use up the press of finger 1.
    press(1, inside);
    press(0, outside);
    release(0, inside);
    EXPECT_EQ(clicks, 0) << "finger 0 began outside";
    release(1, inside);
    EXPECT_EQ(clicks, 1) << "finger 1 began on the button";
}

TEST_F(ButtonTest, AThrowingListenerIsLoggedAndTheGameGoesOn) {
    std::vector<std::string> errors;
    const int id = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Exception) errors.push_back(e.message);
    });
    button->onClick.subscribe([] { throw std::runtime_error("broken listener"); });
    press(0, inside);
    release(0, inside);
    frames(1);
    // The listener refers to the local errors list, so it is removed before the ASSERT, which
    // could otherwise return early and leave it registered.
    engine::Log::removeListener(id);
    EXPECT_EQ(clicks, 1) << "the listener before it ran";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken listener"), std::string::npos) << errors[0];
}

// A call from code needs no touch, but it goes through the same interactable check.
TEST_F(ButtonTest, ClickingFromCodeRespectsTheSameRules) {
    button->click();
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    button->click();
    EXPECT_EQ(clicks, 1) << "not interactable";
}

}  // namespace
