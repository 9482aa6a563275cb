// The exit button: the BACK sound effect on a node that outlives the scene, the fade, and the
// menu 0.7 seconds after the tap.
#include "scene_flow_test_support.h"

#include "engine/ui/button.h"

#include <gtest/gtest.h>

namespace {

using flowtest::kFrame;

constexpr float kExitDelay = 0.7f;  // the promised delay, written out

class ExitButtonTest : public flowtest::SceneFlowTest {
protected:
    ExitButtonTest() {
        addGameSceneWithExitButton();
        engine().scenes().add("MenuScene", [](engine::Engine&) { engine::GameObject::create("MenuMarker"); });
        // The clip lasts 2 seconds, longer than the 0.7-second delay, so it is still sounding when
        // the menu arrives. It is written before the scene loads and before any tap can ask for
        // it.
        flowtest::writeSilentWav(resources() / "Audio" / "back.wav", 2.0);
        engine().loadScene("GameScene");
        frames(1);
    }
    // Looks the button up again on each call and does not check the result, so it may be used only
    // while GameScene is loaded.
    engine::Button& control() {
        return *engine::GameObject::find("ExitButton")->getComponent<engine::Button>();
    }
    engine::GameObject* soundNode() { return engine::GameObject::find("SFXAudioNode"); }
};

TEST_F(ExitButtonTest, ItsCreationChoosesTheSpriteSizeClass) {
    EXPECT_TRUE(AssetLoader::initialized);
    EXPECT_EQ(AssetLoader::newAssetSubfolderName, "720") << "a 720 x 1280 screen";
}

TEST_F(ExitButtonTest, TheMenuLoadsSevenTenthsOfASecondAfterTheTap) {
    control().click();
    frames(1);
    EXPECT_EQ(fadeAnimatorOf("ExitFade")->currentStateName(), "FadeOut") << "the fade starts at the tap";
    // One frame has already run since the tap, so this stops about two frames short of 0.7
    // seconds. The menu must then follow within four frames.
    engine().runSeconds(kExitDelay - 3 * kFrame);
    EXPECT_EQ(sceneName(), "GameScene") << "still there just before 0.7 seconds";
    const double rest = secondsUntilScene("MenuScene", 1.0);
    ASSERT_GE(rest, 0) << "the menu loads";
    EXPECT_LE(rest, 4 * kFrame);
    EXPECT_NE(engine::GameObject::find("MenuMarker"), nullptr);
}

TEST_F(ExitButtonTest, TheBackSoundKeepsPlayingAcrossTheSceneChange) {
    control().click();
    engine::GameObject* node = soundNode();
    ASSERT_NE(node, nullptr) << "the BACK effect plays on a node of its own";
    // The Ref turns false once its object is gone, so the later checks can ask whether the node
    // lives without touching a dangling raw pointer.
    const engine::Ref<engine::GameObject> kept(node);
    ASSERT_GE(secondsUntilScene("MenuScene", 1.0), 0);
    frames(2);
    ASSERT_TRUE(kept) << "the node survived the scene change";
    auto* source = kept->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying()) << "the 2-second effect still sounds in the menu";
    // About 0.7 seconds plus two frames have passed since the tap. Another 1.5 makes more than 2.2
    // seconds, past the end of the 2-second clip.
    engine().runSeconds(1.5f);
    EXPECT_FALSE(kept) << "and the node goes when its sound has ended";
}

TEST_F(ExitButtonTest, WithoutTheBackClipTheMenuStillLoads) {
    std::filesystem::remove(resources() / "Audio" / "back.wav");
    control().click();
    EXPECT_EQ(soundNode(), nullptr) << "no clip, no sound node";
    // No frame has run since the tap, so the whole 0.7 seconds should still be left, give or take
    // two frames.
    const double left = secondsUntilScene("MenuScene", 1.0);
    EXPECT_NEAR(left, kExitDelay, 2 * kFrame);
}

}  // namespace
