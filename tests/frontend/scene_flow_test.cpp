// The way from the logo through the loading scene to the menu: each waits its time, fades, and
// the fade's end event loads the scene its FadeTransition names.
#include "scene_flow_test_support.h"

#include "frontend/video_ads_setup.h"

#include <gtest/gtest.h>

namespace {

using flowtest::kFadeSeconds;
using flowtest::kFrame;

// The waits the game promises, written out so that a changed constant shows.
constexpr float kLogoWait = 1.0f;
constexpr float kLoadingWait = 2.0f;

// The menu is replaced by a scene with a single marker object, so these tests end on arrival there
// and need none of the menu's settings or resources.
class LogoAndLoadingTest : public flowtest::SceneFlowTest {
protected:
    LogoAndLoadingTest() {
        addLogoAndLoadingScenes("LoadingScene", "MenuScene");
        engine().scenes().add("MenuScene", [](engine::Engine&) { engine::GameObject::create("MenuMarker"); });
    }
};

TEST_F(LogoAndLoadingTest, LogoWaitsOneSecondAndFadesToTheLoadingScene) {
    engine().loadScene("LogoScene");
    engine().runSeconds(kLogoWait - 2 * kFrame);
    EXPECT_EQ(fadeAnimatorOf("LogoFade")->currentStateName(), "Idle") << "no fade before the second is up";
    const double total = (kLogoWait - 2 * kFrame) + secondsUntilScene("LoadingScene");
    EXPECT_GE(total, kLogoWait + kFadeSeconds - 1e-6) << "the wait plus the whole fade";
    EXPECT_LE(total, kLogoWait + kFadeSeconds + 3 * kFrame) << "and no more than a few frames after";
}

TEST_F(LogoAndLoadingTest, LoadingWaitsTwoSecondsAndFadesToTheMenu) {
    engine().loadScene("LoadingScene");
    engine().runSeconds(kLoadingWait - 2 * kFrame);
    EXPECT_EQ(fadeAnimatorOf("LoadingFade")->currentStateName(), "Idle") << "no fade before two seconds";
    const double total = (kLoadingWait - 2 * kFrame) + secondsUntilScene("MenuScene");
    EXPECT_GE(total, kLoadingWait + kFadeSeconds - 1e-6);
    EXPECT_LE(total, kLoadingWait + kFadeSeconds + 3 * kFrame);
}

TEST_F(LogoAndLoadingTest, TheWholeWayFromTheLogoToTheMenu) {
    engine().loadScene("LogoScene");
    const double toLoading = secondsUntilScene("LoadingScene");
    // This count starts when the loading scene has become active, so it holds that scene's own
    // wait and fade and nothing of the logo's.
    const double toMenu = secondsUntilScene("MenuScene");
    EXPECT_NEAR(toLoading, kLogoWait + kFadeSeconds, 3 * kFrame);
    EXPECT_NEAR(toMenu, kLoadingWait + kFadeSeconds, 3 * kFrame);
    EXPECT_NE(engine::GameObject::find("MenuMarker"), nullptr) << "the menu scene's own objects are built";
    EXPECT_EQ(engine::GameObject::find("LoadingScene"), nullptr) << "the loading scene is gone";
}

TEST_F(LogoAndLoadingTest, TheLogoStartsTheVideoAdvertisementServiceOnce) {
    engine().loadScene("LogoScene");
    // No frame has run yet, so the service must be started while the scene loads. Being
    // initialised comes later, after the time the settings give.
    EXPECT_EQ(ads().gameId(), kVideoAdGameIdOther)
        << "initialised with the desktop platform's game identifier";
    engine().runSeconds(ads().settings().initializeSeconds + 2 * kFrame);
    EXPECT_TRUE(sdk::VideoAdService::isInitialized());
    engine().loadScene("LogoScene");  // a second logo scene does not initialise again
    frames(1);
    EXPECT_TRUE(sdk::VideoAdService::isInitialized());
}

// The empty name makes addFade leave out the FadeTransition, so the fade plays and its end event
// finds nobody to load a scene. Three seconds are well past the 1.5 the logo needs, and the helper
// reports the timeout as -1.
TEST_F(LogoAndLoadingTest, AFadeWithoutItsTransitionStaysInTheScene) {
    engine().scenes().add("Stuck", [](engine::Engine&) {
        engine::GameObject& fade = engine::GameObject::create("StuckFade");
        auto& logo = engine::GameObject::create("LogoScene").addComponent<LogoScene>();
        logo.fadeTransition = &flowtest::addFade(fade, "");
    });
    engine().loadScene("Stuck");
    EXPECT_LT(secondsUntilScene("LoadingScene", 3.0), 0) << "no FadeTransition, no scene change";
    EXPECT_EQ(sceneName(), "Stuck");
}

// The holder has no animator, so the two direct calls below are the only events it gets. A frame
// runs after each, to give a scene change time to show.
TEST_F(LogoAndLoadingTest, FadeTransitionLoadsOnlyOnTheFadesEndEvent) {
    engine().scenes().add("Holder", [](engine::Engine&) {
        engine::GameObject::create("Holder").addComponent<FadeTransition>().transitionToSceneName =
            "MenuScene";
    });
    engine().loadScene("Holder");
    auto* transition = engine::GameObject::find("Holder")->getComponent<FadeTransition>();
    transition->onAnimationEvent("onAnimationComplete");
    frames(1);
    EXPECT_EQ(sceneName(), "Holder") << "another event leaves the scene alone";
    transition->onAnimationEvent(FadeTransition::kEndEvent);
    frames(1);
    EXPECT_EQ(sceneName(), "MenuScene");
}

}  // namespace
