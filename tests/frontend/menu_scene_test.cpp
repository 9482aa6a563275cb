// The menu at start (music, song buttons, the painting selection panel) and the tap on an
// unlocked song.
#include "scene_flow_test_support.h"

#include "engine/io/stored_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::StoredSettings;
using flowtest::kFadeSeconds;
using flowtest::kFrame;

constexpr float kMusicFade = 1.0f;  // the promised fade of the menu music

// The constructor only registers the menu's builder; nothing of the menu exists until openMenu
// loads the scene. A test that wants stored settings or resource files to count must therefore
// write them between the two.
class MenuSceneTest : public flowtest::SceneFlowTest {
protected:
    MenuSceneTest() { addMenuScene(); }

    // Runs one frame after the load, so that the checks look at a menu that has had a frame to set
    // itself up. Call it again to rebuild the menu from changed settings.
    void openMenu() {
        engine().loadScene("MenuScene");
        frames(1);
    }
    // Dereferences menu(), which is null while no menu object exists, so this may be called only
    // after openMenu and before the scene changes.
    engine::AudioSource& music() { return *menu()->musicSource; }
    // Compares sprites by identity, not by content. The template gives the play image no sprite
    // and sets adButtonSprite to a real one, so the two are equal only after the button was given
    // the marker.
    static bool hasAdLook(SongButton& b) { return b.playButton->image()->sprite == b.adButtonSprite; }
};

TEST_F(MenuSceneTest, WithEmptySettingsTheFirstSongPlaysAndSongsFourToTwentyFiveCarryTheMarker) {
    writeSongResources();
    openMenu();
    ASSERT_NE(music().clip, nullptr) << "the clip Songs/<first song> was loaded";
    EXPECT_EQ(music().clip->name(), SongsList::getSongAt(0));
    EXPECT_TRUE(music().isPlaying()) << "the background music plays";

    // The size is asserted, not just expected, because the loop below indexes all 25 entries.
    const auto buttons = songButtons();
    ASSERT_EQ(buttons.size(), 25u) << "one button per song, inside the list's content";
    for (int i = 0; i < 25; ++i) {
        SongButton& b = *buttons[static_cast<std::size_t>(i)];
        // The loop counts from 0 and the titles from 1: index 2 is song 3 and open, index 3 is
        // song 4 and the first with the marker, index 24 is song 25.
        EXPECT_EQ(hasAdLook(b), i >= 3) << "song " << i + 1 << ": only songs 4 to 25 are behind a video";
        EXPECT_EQ(b.songNameLabel->text, SongsList::getTitleAt(i)) << "song " << i + 1;
        EXPECT_EQ(b.artistLabel->text, SongsList::getArtistAt(i)) << "song " << i + 1;
        ASSERT_NE(b.image->sprite, nullptr) << "thumbnail of song " << i + 1;
        EXPECT_FLOAT_EQ(b.image->color.a, 0.5f) << "no song is completed yet";
    }
    EXPECT_EQ(buttons[0]->songNameLabel->text, "Ode To Joy");
    EXPECT_EQ(buttons[0]->artistLabel->text, "Beethoven");
}

// Each stored fact touches a different row, so the effects can't hide each other: index 7 is the
// chosen song, 1 the completed one and 4 the unlocked one. All of them are stored before the menu
// opens, since the list is checked as it was built.
TEST_F(MenuSceneTest, StoredProgressShapesTheList) {
    writeSongResources();
    const std::string chosen = SongsList::getSongAt(7);
    StoredSettings::setString("SONG", chosen);
    SongsList::completeSong(SongsList::getSongAt(1));
    SongsList::unlockSong(SongsList::getSongAt(4));
    openMenu();
    ASSERT_NE(music().clip, nullptr);
    EXPECT_EQ(music().clip->name(), chosen) << "the stored song is the background music";
    const auto buttons = songButtons();
    ASSERT_EQ(buttons.size(), 25u);
    EXPECT_FLOAT_EQ(buttons[1]->image->color.a, 1.0f) << "a completed song shows its painting in full";
    EXPECT_FLOAT_EQ(buttons[1]->overlay->color.a, 0.0f);
    EXPECT_FALSE(hasAdLook(*buttons[4])) << "an unlocked fifth song has no marker";
    // Index 5 was left untouched and shows that unlocking index 4 opened that song alone.
    EXPECT_TRUE(hasAdLook(*buttons[5]));
}

// No resource is written here, so the lookup of the first song's clip finds nothing. The list must
// still have its full length, because a button doesn't depend on its thumbnail or on the music.
TEST_F(MenuSceneTest, AMissingClipLeavesTheMenuSilentButComplete) {
    openMenu();
    EXPECT_EQ(music().clip, nullptr);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(songButtons().size(), 25u) << "the list is built without the resources";
}

// The fixture resets the selection switch to off, so this test needn't set it. Storing 7 first
// proves that the menu itself writes the -1, and the fallback of 99 tells a stored -1 from a
// missing key.
TEST_F(MenuSceneTest, WithTheSelectionSwitchOffTheOverrideIsClearedAndThePanelHidden) {
    StoredSettings::setInt("OVERRIDE_IMAGE_INDEX", 7);
    openMenu();
    EXPECT_EQ(StoredSettings::getInt("OVERRIDE_IMAGE_INDEX", 99), -1) << "stored -1 over the earlier 7";
    EXPECT_FALSE(menu()->panel->activeSelf());
    EXPECT_FALSE(menu()->label->activeSelf());
    EXPECT_EQ(menu()->image->sprite, nullptr) << "no painting is loaded for a hidden panel";
}

// The switch is set in this constructor because the base fixture's constructor, which runs
// earlier, turns it off. Only both ends of the catalog and their neighbours, positions 0, 1, 49
// and 50, get a texture; the other positions stay without one.
class ImageSelectionTest : public MenuSceneTest {
protected:
    ImageSelectionTest() {
        DebugFlags::enableImageSelection = true;
        for (int i : {0, 1, 49, 50})
            flowtest::writePng(resources() / "Paintings" / (ImageList::getImageAt(i) + ".png"), 8, 8);
    }
    void openAt(int stored) {
        StoredSettings::setInt("OVERRIDE_IMAGE_INDEX", stored);
        openMenu();
    }
    // 99 is neither a catalog position nor the -1 of a hidden panel, so reading it back means that
    // nothing was stored.
    int stored() { return StoredSettings::getInt("OVERRIDE_IMAGE_INDEX", 99); }
    bool previousEnabled() { return menu()->previous->interactable; }
    bool nextEnabled() { return menu()->next->interactable; }
};

TEST_F(ImageSelectionTest, ThePanelShowsTheStoredPainting) {
    openAt(1);
    EXPECT_TRUE(menu()->panel->activeSelf());
    EXPECT_TRUE(menu()->label->activeSelf());
    EXPECT_EQ(menu()->currentImageIndex, 1);
    ASSERT_NE(menu()->image->sprite, nullptr) << "Paintings/" << ImageList::getImageAt(1) << " is shown";
    // The width of 8 is that of the PNG written in the constructor.
    EXPECT_EQ(menu()->image->sprite->rect().width, 8.0f) << "the sprite spans the whole texture";
    EXPECT_EQ(menu()->image->sprite->pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(stored(), 1);
}

TEST_F(ImageSelectionTest, AtTheFirstPaintingPreviousIsDisabledAndDoesNothing) {
    openAt(0);
    EXPECT_FALSE(previousEnabled()) << "previous is off at position 0";
    EXPECT_TRUE(nextEnabled());
    // The handler is called directly, past the disabled button, so this checks its own lower
    // bound. The step forward below goes through click() instead and so checks the binding as
    // well.
    menu()->previousButtonClicked();
    EXPECT_EQ(menu()->currentImageIndex, 0);
    menu()->next->click();
    EXPECT_EQ(menu()->currentImageIndex, 1) << "the next button is bound";
    EXPECT_EQ(stored(), 1) << "every painting shown is stored";
    EXPECT_TRUE(previousEnabled());
}

TEST_F(ImageSelectionTest, AtTheLastPaintingNextIsDisabledAndDoesNothing) {
    openAt(50);
    EXPECT_FALSE(nextEnabled()) << "next is off at position 50";
    EXPECT_TRUE(previousEnabled());
    // Kept to compare by identity: a reload of the same painting at position 50 would give another
    // sprite object and fail the check below.
    const auto sprite = menu()->image->sprite;
    menu()->nextButtonClicked();
    EXPECT_EQ(menu()->currentImageIndex, 50) << "tapping next at 50 changes nothing";
    EXPECT_EQ(menu()->image->sprite, sprite);
    EXPECT_EQ(stored(), 50);
    menu()->previous->click();
    EXPECT_EQ(menu()->currentImageIndex, 49);
    EXPECT_EQ(stored(), 49);
    EXPECT_TRUE(nextEnabled());
}

// The position and the picture part ways here: the step from 1 to 2 is stored although the sprite
// of position 1 stays on screen.
TEST_F(ImageSelectionTest, AMissingPaintingKeepsThePictureAndStillStoresThePosition) {
    openAt(1);
    const auto sprite = menu()->image->sprite;
    menu()->nextButtonClicked();  // position 2 has no texture in this test
    EXPECT_EQ(menu()->image->sprite, sprite);
    EXPECT_EQ(stored(), 2);
}

TEST_F(ImageSelectionTest, AStoredPositionOutsideTheCatalogStartsAtTheNearestPainting) {
    // -1 is what a build without the panel stores; it must not stop the menu from building.
    struct Case {
        int stored;
        int shown;
    };
    // Positions run from 0 to 50, so -1 is raised to 0 while 51 and 1000 are both lowered to 50.
    // The corrected position is also written back, replacing the stored value that was out of
    // range.
    for (const Case c : {Case{-1, 0}, Case{51, 50}, Case{1000, 50}}) {
        openAt(c.stored);
        EXPECT_EQ(menu()->currentImageIndex, c.shown) << "stored " << c.stored;
        EXPECT_EQ(stored(), c.shown) << "stored " << c.stored;
        EXPECT_EQ(songButtons().size(), 25u) << "stored " << c.stored << ": the list is still built";
    }
}

TEST_F(MenuSceneTest, TappingAnUnlockedSongStoresItFadesAndLeavesForTheGame) {
    writeSongResources();
    openMenu();
    SongButton& first = *songButtons()[0];
    engine::Animator* buttonAnimator = first.gameObject().getComponent<engine::Animator>();
    // The volume is read before the tap, as the starting point for the check that it has dropped a
    // frame later.
    const float volume = music().volume();
    first.playButton->click();
    // This is checked before any frame has run, so storing the song can't be left to the fade or
    // to a later update.
    EXPECT_EQ(StoredSettings::getString("SONG"), SongsList::getSongAt(0)) << "the song is stored at once";
    frames(1);
    EXPECT_EQ(buttonAnimator->currentStateName(), "Click") << "the button plays its click";
    EXPECT_EQ(fadeAnimatorOf("MenuFade")->currentStateName(), "FadeOut") << "the menu fades out";
    EXPECT_LT(music().volume(), volume) << "the music fades";
    // The count begins one frame after the tap, so it may fall short of the whole 0.5 second fade
    // by about that frame. The tolerance of three frames, 0.05 seconds, covers it.
    const double left = secondsUntilScene("GameScene");
    EXPECT_NEAR(left, kFadeSeconds, 3 * kFrame) << "the fade's end loads the game scene";
    EXPECT_NE(engine::GameObject::find("GameMarker"), nullptr);
}

TEST_F(MenuSceneTest, TheMusicFadesOverOneSecondAndStops) {
    writeSongResources();
    openMenu();
    // A held fade keeps the menu (and its music) on screen past the music's fade.
    fadeAnimatorOf("MenuFade")->speed = 0.0f;
    // The fades differ in length, 0.5 seconds for the scene and 1 second for the music, which is
    // why the scene's fade has to be held to see the music reach its end.
    const float volume = music().volume();
    songButtons()[1]->playButton->click();
    engine().runSeconds(kMusicFade * 0.5f);
    EXPECT_NEAR(music().volume(), volume * 0.5f, 0.05f) << "half way down after half a second";
    EXPECT_TRUE(music().isPlaying());
    // Half a second has already run, so this brings the total to one second plus three frames of
    // slack.
    engine().runSeconds(kMusicFade * 0.5f + 3 * kFrame);
    EXPECT_FALSE(music().isPlaying()) << "stopped after a second";
    EXPECT_FLOAT_EQ(music().volume(), volume) << "and its volume put back";
}

// Index 2 is the last song that is open from the start. A handler bound to the wrong index would
// store another song, and one step further would already ask for a video.
TEST_F(MenuSceneTest, TappingThroughTheListReachesTheSongsButton) {
    writeSongResources();
    openMenu();
    // The click bound to the third button carries the third song.
    songButtons()[2]->playButton->click();
    EXPECT_EQ(StoredSettings::getString("SONG"), SongsList::getSongAt(2));
    EXPECT_EQ(ads().showCount(), 0u) << "an open song shows no advertisement";
}

}  // namespace
