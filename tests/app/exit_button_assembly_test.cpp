// The exit button as the game scene places it: in the top-left corner, leaving for the menu 0.7
// seconds after a tap or the back key, with its curtain closing; the back key waits while an
// advertisement covers the screen.
#include "front_end_test_support.h"

#include "app/ads/ad_overlay.h"
#include "app/scenes/exit_button.h"
#include "app/scenes/scene_kit.h"
#include "engine/animation/animator.h"
#include "engine/ui/canvas_root.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// The length of one frame at 60 frames a second, used below to allow for timings that fall on
// whole frames.
constexpr double kFrame = 1.0 / 60.0;

// Registers a scene that holds nothing but a canvas with the exit button, next to the front end's
// scenes from the base class, so that leaving finds a real menu scene to load. The constructor
// runs one frame, after which the button can be measured and tapped.
class ExitButtonAssemblyTest : public apptest::FrontEndTest {
protected:
    ExitButtonAssemblyTest() {
        engine().scenes().add("Level", [](engine::Engine&) {
            GameObject& canvas = app::ui::canvas("GameCanvas");
            app::addExitButton(canvas);
        });
        engine().loadScene("Level");
        frames(1);
    }
    // Looks the button up by name on each call and dereferences it at once, so it may be used only
    // while the "Level" scene is loaded.
    GameObject& button() { return *GameObject::find("ExitButton"); }
};

TEST_F(ExitButtonAssemblyTest, SitsInTheTopLeftCorner) {
    const engine::Rect r = button().getComponent<engine::RectTransform>()->screenRect();
    EXPECT_LT(r.x, 60.0f) << "near the left edge";
    // Screen y grows upwards, so the top edge is y + height, compared with a screen 1280 high.
    EXPECT_GT(r.y + r.height, 1280.0f - 60.0f) << "near the top edge";
    EXPECT_GT(r.width, 60.0f) << "large enough to hit";
}

TEST_F(ExitButtonAssemblyTest, ATapLeavesForTheMenuAfterSevenTenthsOfASecond) {
    tap(centreOf(button()));
    EXPECT_EQ(GameObject::find("ExitFade")->getComponent<engine::Animator>()->currentStateName(), "FadeOut");
    const double left = secondsUntilScene(app::kMenuScene, 2.0);
    // The count starts when tap() returns, one frame after the release: 0.7 - 1/60 is about 0.683
    // s, with 0.05 s allowed either way.
    EXPECT_NEAR(left, 0.7 - kFrame, 3 * kFrame) << "0.7 s after the tap (one frame of it went by in the tap)";
}

TEST_F(ExitButtonAssemblyTest, TheBackKeyPressesIt) {
    pressKey(engine::KeyCode::Escape);
    // secondsUntilScene returns -1 when the time runs out, so a positive result means that the
    // menu came.
    EXPECT_GT(secondsUntilScene(app::kMenuScene, 2.0), 0.0);
}

TEST_F(ExitButtonAssemblyTest, TheBackKeyWaitsWhileAnAdvertisementShows) {
    ads().setInteractive(true);
    sdk::VideoAdService::initialize("test");
    // The advertisement needs time to load; the test stops here if it isn't ready within 120
    // frames.
    ASSERT_TRUE(engine().runUntil([] { return sdk::VideoAdService::isReady("video"); }, 120));
    sdk::VideoAdService::show("video");
    frames(1);
    ASSERT_NE(ads().showing(), nullptr);
    pressKey(engine::KeyCode::Escape);
    // A negative result means that the menu never came. The wait of one second is longer than the
    // 0.7 s the exit takes, so a key press that got through would show.
    EXPECT_LT(secondsUntilScene(app::kMenuScene, 1.0), 0.0) << "the key belongs to the advertisement";
}

// One press does one thing: Escape that closes the advertisement over the level does not also
// press the level's exit button underneath, in whichever order the two read the key.
TEST_F(ExitButtonAssemblyTest, TheBackKeyThatClosesAnAdvertisementDoesNotAlsoLeave) {
    ads().setInteractive(true);
    app::addAdOverlay(engine());
    // As in the game: the overlay lives from the start, so it reads the key before the level's
    // button does.
    engine().loadScene("Level");
    frames(1);
    sdk::VideoAdService::initialize("test");
    ASSERT_TRUE(engine().runUntil([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 120));
    sdk::VideoAdService::show("rewardedVideo");  // closable at once
    frames(2);
    ASSERT_NE(ads().showing(), nullptr);
    pressKey(engine::KeyCode::Escape);
    EXPECT_EQ(ads().showing(), nullptr) << "the key closed the advertisement";
    EXPECT_LT(secondsUntilScene(app::kMenuScene, 1.5), 0.0) << "and did nothing else";
    pressKey(engine::KeyCode::Escape);
    EXPECT_GT(secondsUntilScene(app::kMenuScene, 1.5), 0.0) << "the next press leaves";
}

}  // namespace
