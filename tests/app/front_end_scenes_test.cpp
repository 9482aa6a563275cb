// The front end's scenes as the game assembles them: the way from the logo to the menu with its
// timings, the menu's cards and their looks, and a tap on a card leading to the game.
#include "front_end_test_support.h"

#include "engine/animation/animator.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::StoredSettings;

// One frame of game time; the timings below allow three of them, 0.05 s, either way.
constexpr double kFrame = 1.0 / 60.0;
constexpr double kFade = 0.5;  // the scenes' fade-out

// The base class resets the song lists, the player's data and the debug switch before and after
// each test, so unlocked songs and switches do not carry over.
class FrontEndScenesTest : public apptest::FrontEndTest {};

TEST_F(FrontEndScenesTest, TheLogoLeadsThroughTheLoadingSceneToTheMenu) {
    engine().loadScene(app::kLogoScene);
    // Each wait is measured from the moment of its call, so the second starts when the loading
    // scene has become active: 1.5 s here, then 2.5 s. A scene that never comes gives -1 and fails
    // as well.
    EXPECT_NEAR(secondsUntilScene(app::kLoadingScene), 1.0 + kFade, 3 * kFrame) << "1 second, then the fade";
    EXPECT_NEAR(secondsUntilScene(app::kMenuScene), 2.0 + kFade, 3 * kFrame) << "2 seconds, then the fade";
    EXPECT_EQ(cards().size(), 25u);
    EXPECT_TRUE(sdk::VideoAdService::isInitialized())
        << "the logo scene started the video advertisement service";
}

TEST_F(FrontEndScenesTest, EachSceneOpensFromItsCurtain) {
    for (const char* scene : {app::kLogoScene, app::kLoadingScene, app::kMenuScene}) {
        SCOPED_TRACE(scene);
        engine().loadScene(scene);
        frames(1);
        auto* curtain = GameObject::find("Fade")->getComponent<engine::Image>();
        // One frame of the fade-in has already gone by, so the curtain need only be more than half
        // closed.
        EXPECT_GT(curtain->color.a, 0.5f) << "closed at the start";
        // With the frame before it this stays below the logo scene's one second, so the scene has
        // not begun to leave and its curtain is not closing again.
        engine().runSeconds(0.5f);
        EXPECT_EQ(curtain->color.a, 0.0f) << "open after the fade-in";
    }
}

TEST_F(FrontEndScenesTest, LockedCardsShowTheVideoMarkAndCaption) {
    // Both changes come before the menu opens, so the cards are built with them.
    SongsList::unlockSong(SongsList::getSongAt(5));
    SongsList::completeSong(SongsList::getSongAt(1));
    openMenu();
    const auto list = cards();
    ASSERT_EQ(list.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE("song " + std::to_string(i + 1));
        SongButton& card = *list[static_cast<std::size_t>(i)];
        // The first three songs are free and index 5 was unlocked above, which leaves 21 of the 25
        // locked.
        const bool locked = i >= 3 && i != 5;
        // Comparing two truth values checks both sides: locked cards must carry the mark and the
        // others must not.
        EXPECT_EQ(card.playButton->image()->sprite == card.adButtonSprite, locked)
            << "the play key turns into the mark";
        // The caption must exist on unlocked cards too, where it is only switched off.
        engine::Transform* caption = card.gameObject().transform().find("Card/LockCaption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->gameObject().activeSelf(), locked)
            << "\"Watch a video to unlock\" on locked songs only";
        auto* done = card.gameObject().transform().find("Card/ThumbnailFrame/DoneBadge");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->gameObject().activeSelf(), i == 1) << "the badge of a completed song";
    }
}

TEST_F(FrontEndScenesTest, LongTitlesShrinkToFitTheirLabel) {
    openMenu();
    for (SongButton* card : cards()) {
        engine::Text& title = *card->songNameLabel;
        // The label's own width is the limit; the text is measured at the size it was shrunk to,
        // with half a unit left for rounding.
        const float room = title.gameObject().getComponent<engine::RectTransform>()->size().x;
        EXPECT_LE(title.preferredSize().x, room + 0.5f) << title.text << " at " << title.fontSize;
    }
}

TEST_F(FrontEndScenesTest, TappingTheFirstCardStartsTheGame) {
    openMenu();
    SongButton& first = *cards()[0];
    tap(centreOf(first.gameObject()));
    EXPECT_EQ(StoredSettings::getString("SONG"), SongsList::getSongAt(0));
    EXPECT_EQ(first.gameObject().getComponent<engine::Animator>()->currentStateName(), "Click");
    EXPECT_NEAR(secondsUntilScene("GameScene", 2.0), kFade, 3 * kFrame) << "the fade leads to the game scene";
    EXPECT_NE(GameObject::find("GameMarker"), nullptr);
}

TEST_F(FrontEndScenesTest, DraggingTheListScrollsWithoutPickingASong) {
    openMenu();
    auto* scroll = GameObject::find("SongList")->getComponent<engine::ScrollRect>();
    // The finger goes down on a card, so the drag has to take the touch away from it.
    const engine::Vec2 start = centreOf(cards()[1]->gameObject());
    input().pressTouch(0, start);
    frames(1);
    for (int i = 1; i <= 6; ++i) {
        // Six steps of 60 units, one per frame, reach 360, where the finger is then lifted without
        // a jump.
        input().moveTouch(0, start + engine::Vec2(0, 60.0f * i));
        frames(1);
    }
    input().releaseTouch(0, start + engine::Vec2(0, 360));
    frames(1);
    // Counts on the list opening at position 1.
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f) << "the list moved";
    EXPECT_FALSE(StoredSettings::hasKey("SONG")) << "a drag is not a tap";
    EXPECT_EQ(sceneName(), app::kMenuScene);
}

TEST_F(FrontEndScenesTest, ThePaintingSelectionPanelFollowsTheSwitch) {
    openMenu();
    EXPECT_EQ(GameObject::find("PaintingPanel"), nullptr) << "hidden without the switch";
    // The default of 7 tells a key that was never stored from the stored -1: opening the menu must
    // have written it.
    EXPECT_EQ(StoredSettings::getInt("OVERRIDE_IMAGE_INDEX", 7), -1);
    // The menu is opened again because the panel is made, or left out, while the scene is built.
    DebugFlags::enableImageSelection = true;
    openMenu();
    GameObject* panel = GameObject::find("PaintingPanel");
    ASSERT_NE(panel, nullptr) << "shown with the switch";
    EXPECT_NE(GameObject::find("PaintingLabel"), nullptr);
    tap(centreOf(*GameObject::find("Next")));
    EXPECT_EQ(StoredSettings::getInt("OVERRIDE_IMAGE_INDEX", 7), 1) << "the next button moves on";
}

// Once a song is picked the menu is leaving: further taps start nothing, so no rewarded video
// can begin during the fade and then play over the level.
TEST_F(FrontEndScenesTest, TheMenuTakesNoTapsWhileItFadesOut) {
    openMenu();
    // With a video ready, a missing one cannot be the reason that nothing shows below.
    ASSERT_TRUE(engine().runUntil([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 120));
    tap(centreOf(cards()[0]->gameObject()));
    ASSERT_EQ(StoredSettings::getString("SONG"), SongsList::getSongAt(0));
    // Index 3 is the first locked song, whose tap would otherwise ask for a video.
    tap(centreOf(cards()[3]->gameObject()));
    EXPECT_EQ(ads().showing(), nullptr) << "a locked card tapped during the fade shows no video";
    // The count also catches a video that was shown and has closed again.
    EXPECT_EQ(ads().showCount(), 0u);
    // This card is unlocked, so its tap would otherwise store another song.
    tap(centreOf(cards()[1]->gameObject()));
    EXPECT_EQ(StoredSettings::getString("SONG"), SongsList::getSongAt(0)) << "the first pick holds";
    // The three taps took six frames, 0.1 s, so the half-second fade is still running when this
    // wait starts.
    EXPECT_GT(secondsUntilScene("GameScene", 3.0), 0.0);
}

}  // namespace
