// The menu as a desktop player meets it: Escape asks whether to quit, the song list is walked
// with the keys (a visible focus, Enter picks), the mouse wheel moves it a card per notch, the
// list stands where it stood after a level, the mouse shows which card it is over, and a locked
// song without a video tells the player so.
#include "front_end_test_support.h"

#include "engine/io/stored_settings.h"
#include "app/scenes/sound_panel.h"
#include "frontend/menu_quit_prompt.h"
#include "gameplay/assets/sound_settings.h"
#include "frontend/menu_scene.h"
#include "engine/ui/focus_list.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::KeyCode;

class MenuDesktopTest : public apptest::FrontEndTest {
protected:
    // Switched-off objects are not found by name: reached through who holds them.
    MenuQuitPrompt& prompt() { return *GameObject::find("QuitPrompt")->getComponent<MenuQuitPrompt>(); }
    GameObject& quitPanel() { return *prompt().panel.get(); }
    MenuScene& menu() { return *GameObject::find("MenuScene")->getComponent<MenuScene>(); }
    engine::RectTransform& content() { return *GameObject::find("Content")->getComponent<engine::RectTransform>(); }
    engine::FocusList& focus() { return *GameObject::find("SongList")->getComponent<engine::FocusList>(); }
    float listY() { return content().anchoredPosition().y; }
    engine::Rect viewRect() { return GameObject::find("SongList")->getComponent<engine::RectTransform>()->screenRect(); }
};

TEST_F(MenuDesktopTest, EscapeAsksWhetherToQuit) {
    openMenu();
    // Escape and B both open the question, and Escape closes it again without quitting. In this
    // test it is Return, on the focused Quit button, that asks the engine to stop.
    pressKey(KeyCode::Escape);
    ASSERT_TRUE(quitPanel().activeSelf()) << "the question shows";
    EXPECT_FALSE(engine().quitRequested());
    pressKey(KeyCode::Escape);
    EXPECT_FALSE(quitPanel().activeSelf()) << "Escape again: stay";
    EXPECT_FALSE(engine().quitRequested());
    pressKey(KeyCode::GamepadB);
    ASSERT_TRUE(quitPanel().activeSelf()) << "a gamepad's B asks too";
    pressKey(KeyCode::Return);
    EXPECT_TRUE(engine().quitRequested()) << "Enter quits";
}

TEST_F(MenuDesktopTest, TheQuitQuestionTakesClicks) {
    openMenu();
    pressKey(KeyCode::Escape);
    tap(centreOf(prompt().stayButton->gameObject()));
    EXPECT_FALSE(quitPanel().activeSelf());
    tap(centreOf(cards()[5]->gameObject()));
    pressKey(KeyCode::Escape);
    tap(centreOf(cards()[0]->gameObject()));
    // Picking a song stores it under SONG, so the missing key shows that the tap on the first card
    // did not get through the question.
    EXPECT_FALSE(engine::StoredSettings::hasKey("SONG")) << "the question covers the list";
    tap(centreOf(prompt().quitButton->gameObject()));
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuDesktopTest, TheKeysWalkTheListWithAVisibleFocusAndEnterPicks) {
    openMenu();
    EXPECT_EQ(focus().focusedIndex(), -1) << "no focus until the keys are used";
    GameObject& marker = *focus().marker.get();
    EXPECT_FALSE(marker.activeSelf());
    pressKey(KeyCode::DownArrow);
    EXPECT_EQ(focus().focusedIndex(), 0);
    EXPECT_TRUE(marker.activeInHierarchy()) << "the focus shows";
    EXPECT_EQ(marker.transform().parent(), &cards()[0]->gameObject().transform()) << "on the first card";
    EXPECT_TRUE(cards()[0]->playButton->isFocused());
    // The first Down only shows the focus on card 0, so 20 more reach card 20, and 19 Up lead back
    // to card 1. The pad's and the keyboard's keys move the same focus.
    for (int i = 0; i < 20; ++i) pressKey(KeyCode::GamepadDpadDown);
    ASSERT_EQ(focus().focusedIndex(), 20);
    frames(1);
    // Both edges of the card are held against the list's visible rectangle, with half a pixel
    // allowed for rounding, so a card that is only partly in view does not pass.
    const engine::Rect card = cards()[20]->gameObject().getComponent<engine::RectTransform>()->screenRect();
    const engine::Rect view = viewRect();
    EXPECT_GE(card.y, view.y - 0.5f) << "the list scrolled to show the focused card";
    EXPECT_LE(card.yMax(), view.yMax() + 0.5f);
    for (int i = 0; i < 19; ++i) pressKey(KeyCode::UpArrow);
    ASSERT_EQ(focus().focusedIndex(), 1);
    EXPECT_FALSE(cards()[20]->playButton->isFocused());
    pressKey(KeyCode::Return);
    EXPECT_EQ(engine::StoredSettings::getString("SONG"), SongsList::getSongAt(1)) << "Enter picks the focused song";
    EXPECT_GT(secondsUntilScene("GameScene", 3.0), 0.0);
}

TEST_F(MenuDesktopTest, OneWheelNotchMovesTheListByOneCard) {
    openMenu();
    // Compared as a difference, so the list's starting offset does not matter: one notch must add
    // 176 + 14 = 190.
    const float top = listY();
    input().setMousePosition(centreOf(cards()[1]->gameObject()));
    input().addMouseScroll({0, -1});
    frames(2);
    EXPECT_NEAR(listY() - top, 176.0f + 14.0f, 0.5f) << "a card and its gap";
}

TEST_F(MenuDesktopTest, TheListStandsWhereItStoodAfterALevel) {
    openMenu();
    input().setMousePosition(centreOf(cards()[1]->gameObject()));
    for (int i = 0; i < 6; ++i) {
        input().addMouseScroll({0, -1});
        frames(1);
    }
    const float before = listY();
    // Without this guard a list that never moved would pass the last check, with the same offset
    // before and after. Six notches of 190 come to 1140, so 500 is well within reach.
    ASSERT_GT(before, 500.0f);
    engine().loadScene("GameScene");
    frames(2);
    openMenu();
    frames(2);
    EXPECT_NEAR(listY(), before, 0.5f);
}

TEST_F(MenuDesktopTest, TheMouseShowsWhichCardItIsOver) {
    // Hover is for a pointer that can rest on a card without pressing, so finger 0 is declared to
    // be the mouse before the menu opens.
    input().setFingerZeroIsMouse(true);
    openMenu();
    input().setMousePosition(centreOf(cards()[2]->gameObject()));
    frames(1);
    EXPECT_TRUE(cards()[2]->playButton->isHovered());
    EXPECT_FALSE(cards()[1]->playButton->isHovered());
    input().setMousePosition(centreOf(cards()[1]->gameObject()));
    frames(1);
    EXPECT_FALSE(cards()[2]->playButton->isHovered());
    EXPECT_TRUE(cards()[1]->playButton->isHovered());
}

TEST_F(MenuDesktopTest, ALockedSongWithoutAVideoTellsThePlayer) {
    // Switched off before the menu opens, so the tap on the locked card finds no video and has to
    // end in the notice instead.
    ads().settings().placements["rewardedVideo"].available = false;
    openMenu();
    GameObject& notice = *menu().notice.get();
    EXPECT_FALSE(notice.activeSelf());
    tap(centreOf(cards()[3]->gameObject()));
    ASSERT_TRUE(notice.activeSelf()) << "the player sees why nothing happens";
    EXPECT_NE(menu().noticeText->text.find("No video is available"),
              std::string::npos);
    EXPECT_EQ(ads().showing(), nullptr);
    // The notice has to close without any input within 3 s. The song must still be locked
    // afterwards, since no video was watched.
    engine().runSeconds(3.0f);
    EXPECT_FALSE(notice.activeSelf()) << "and it goes away by itself";
    EXPECT_TRUE(SongsList::isSongLocked(SongsList::getSongAt(3)));
}

}  // namespace

namespace {

// The dialogs' focus walks: the quit question and the sound settings.
class MenuDialogFocusTest : public apptest::FrontEndTest {
protected:
    MenuQuitPrompt& prompt() { return *GameObject::find("QuitPrompt")->getComponent<MenuQuitPrompt>(); }
    // The quit question, the song list and the sound settings each have a FocusList of their own.
    // The tests compare them to show that the dialog on top takes the keys while the list behind
    // stays put.
    engine::FocusList& quitWalk() { return *prompt().panel->getComponent<engine::FocusList>(); }
    engine::FocusList& songWalk() { return *GameObject::find("SongList")->getComponent<engine::FocusList>(); }
    app::SoundPanel& sound() { return *GameObject::find("SoundSettings")->getComponent<app::SoundPanel>(); }
    engine::FocusList& soundWalk() { return *sound().panel->getComponent<engine::FocusList>(); }
    // The focus frame is the walk's marker, shown over the focused item.
    static bool framed(engine::FocusList& walk, GameObject& item) {
        GameObject* marker = walk.marker.get();
        // Being attached to the item is not enough: the marker must also be visible. A walk
        // without a marker gives false instead of a null access.
        return marker && marker->activeInHierarchy() && marker->transform().parent() == &item.transform();
    }
};

TEST_F(MenuDialogFocusTest, TheQuitQuestionOpensFocusedOnQuitAndTheKeysWalkIt) {
    openMenu();
    pressKey(KeyCode::Escape);
    ASSERT_TRUE(prompt().isAsking());
    EXPECT_EQ(quitWalk().focusedIndex(), 0) << "opened with a key, the focus shows on Quit";
    EXPECT_TRUE(framed(quitWalk(), prompt().quitButton->gameObject()));
    pressKey(KeyCode::RightArrow);
    EXPECT_EQ(quitWalk().focusedIndex(), 1);
    EXPECT_TRUE(framed(quitWalk(), prompt().stayButton->gameObject()));
    pressKey(KeyCode::UpArrow);
    EXPECT_EQ(quitWalk().focusedIndex(), 0) << "Up and Down walk the two as well";
    // This Down puts the focus on Stay, index 1, so the Return below presses Stay and not Quit.
    pressKey(KeyCode::DownArrow);
    EXPECT_EQ(songWalk().focusedIndex(), -1) << "the list behind takes no keys";
    pressKey(KeyCode::Return);
    EXPECT_FALSE(prompt().isAsking()) << "Enter on Stay stays";
    EXPECT_FALSE(engine().quitRequested());
    // The question was closed with the focus on index 1, so an index of 0 now shows that opening
    // it sets the focus anew.
    pressKey(KeyCode::GamepadB);
    EXPECT_EQ(quitWalk().focusedIndex(), 0) << "asked again, the focus starts on Quit again";
    pressKey(KeyCode::GamepadDpadRight);
    pressKey(KeyCode::GamepadB);
    EXPECT_FALSE(prompt().isAsking()) << "Back still stays, whatever has the focus";
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(MenuDialogFocusTest, TheQuitQuestionOpenedByAClickShowsNoFocus) {
    openMenu();
    // The tap makes the pointer the last thing used, and ask() is then called directly so that no
    // key press comes in between.
    tap(centreOf(cards()[1]->gameObject()));
    prompt().ask();
    frames(1);
    EXPECT_EQ(quitWalk().focusedIndex(), -1);
    EXPECT_FALSE(quitWalk().marker->activeSelf());
}

TEST_F(MenuDialogFocusTest, TheSoundPanelWalksItsRowsStepsVolumesAndKeepsTheListFromTheKeys) {
    openMenu();
    tap(centreOf(*GameObject::find("SoundButton")));
    ASSERT_TRUE(sound().isOpen());
    EXPECT_EQ(soundWalk().focusedIndex(), -1) << "opened by a click: no focus yet";
    // The first key after a click only brings the focus to the first row; the volumes change from
    // the next key on.
    pressKey(KeyCode::DownArrow);
    EXPECT_EQ(soundWalk().focusedIndex(), app::SoundPanel::kMusicRow) << "the first key shows the focus";
    EXPECT_EQ(songWalk().focusedIndex(), -1) << "the song list behind takes no keys";
    // Each press is a step of 0.1: two to the left take the music from 1.0 to 0.8, shown as 80%,
    // and one to the right gives 0.9.
    pressKey(KeyCode::LeftArrow);
    pressKey(KeyCode::LeftArrow);
    EXPECT_EQ(sound().musicValue->text, "80%") << "Left steps the music down";
    pressKey(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(SoundSettings::musicVolume(), 0.9f) << "Right steps it up";
    pressKey(KeyCode::DownArrow);
    // The effects drop from 1.0 to 0.9 while the music must keep its 0.9, which shows that the
    // step goes to the focused row alone.
    pressKey(KeyCode::GamepadDpadLeft);
    EXPECT_FLOAT_EQ(SoundSettings::effectsVolume(), 0.9f) << "the d-pad steps the effects row";
    EXPECT_FLOAT_EQ(SoundSettings::musicVolume(), 0.9f);
    pressKey(KeyCode::DownArrow);
    pressKey(KeyCode::Return);
    EXPECT_TRUE(SoundSettings::muted()) << "Enter presses Mute";
    pressKey(KeyCode::DownArrow);
    EXPECT_TRUE(framed(soundWalk(), *GameObject::find("DoneButton")));
    pressKey(KeyCode::GamepadA);
    EXPECT_FALSE(sound().isOpen()) << "A presses Done";
    // The list has had no focus so far, so its first key shows it at 0 and not at 1; the keys
    // pressed in the dialog have left no mark on it.
    pressKey(KeyCode::DownArrow);
    EXPECT_EQ(songWalk().focusedIndex(), 0) << "closed, the list takes the keys again";
}

TEST_F(MenuDialogFocusTest, EscapeClosesTheSoundPanelWhateverHasTheFocus) {
    openMenu();
    tap(centreOf(*GameObject::find("SoundButton")));
    pressKey(KeyCode::DownArrow);
    // The sound panel must use up this Escape: if the menu got it too, the quit question would
    // open as well.
    pressKey(KeyCode::Escape);
    EXPECT_FALSE(sound().isOpen());
    EXPECT_FALSE(prompt().isAsking()) << "and does nothing else";
    pressKey(KeyCode::Return);
    EXPECT_FALSE(engine::StoredSettings::hasKey("SONG")) << "Enter shows the list's focus, it picks nothing yet";
}

}  // namespace
