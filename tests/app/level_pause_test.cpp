// The level's pause as a desktop player meets it: P, Escape, a gamepad's Start or the window
// losing its focus freeze the music and the game clock behind a panel; Escape resumes where the
// song stood; Retry and Home leave with a running clock; the result screen is not paused.
#include <string>

#include "app_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_list.h"
#include "engine/ui/rect_transform.h"
#include "app/scenes/sound_panel.h"
#include "gameplay/level_pause.h"

namespace {

using engine::KeyCode;

// A song long enough to pause in.
sctest::level::SongContent pauseSong() {
    sctest::level::SongContent song;
    song.clipSeconds = 8.0f;
    // Steps of 0.25 s from 0.5 s to 7.5 s make 29 notes, the last one half a second before the 8 s
    // clip ends. startPlaying uses about one second of it, so a pause falls well inside the song
    // with notes still to come.
    song.noteTimes = sctest::level::evenNotes(0.5f, 7.5f, 0.25f);
    return song;
}

class LevelPauseTest : public sctest::AppTest {
public:
    // Written once for the whole suite, before its first test. PauseFocusTest inherits this static
    // function, so its suite plays the same song.
    static void SetUpTestSuite() { writeAssets(pauseSong()); }

protected:
    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    // Looked up afresh on each call, because some tests start the scene more than once and a kept
    // reference would belong to the level before. The level's object must carry a LevelPause,
    // since the result is dereferenced at once.
    LevelPause& pause() { return *level().gameObject().getComponent<LevelPause>(); }
    // Down for one frame and up for the next, so two presses of the same key in a row arrive as
    // two separate presses. Each call moves the game on by two frames.
    void press(KeyCode key) {
        input().pressKey(key);
        frames(1);
        input().releaseKey(key);
        frames(1);
    }
    void startPlaying() {
        press(KeyCode::Space);
        seconds(1.0f);
        ASSERT_FALSE(level().instructionsMode);
    }
    float musicTime() { return level().musicSource->time(); }
    // The level runs on its own here; home leads to this stand-in menu.
    void addMenuStandIn() {
        engine().scenes().add("MenuScene", [](engine::Engine&) { engine::GameObject::create("MenuMarker"); });
    }
    std::string sceneName() { return engine().world().activeScene().name(); }
    // Touches the middle of the button's rectangle on the screen, down in one frame and up at the
    // same point in the next. A button at x 100 and 40 wide is touched at x 120.
    void click(engine::Button& button) {
        const engine::Rect r = button.gameObject().getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        input().pressTouch(0, centre);
        frames(1);
        input().releaseTouch(0, centre);
        frames(1);
    }
};

TEST_F(LevelPauseTest, EachPauseKeyFreezesTheLevelAndEscapeResumesIt) {
    // Each key gets a freshly started scene, so a pause left over from the key before cannot count
    // for it. The key's number goes into the trace to tell which round failed.
    for (const KeyCode key : {KeyCode::P, KeyCode::Escape, KeyCode::GamepadStart}) {
        SCOPED_TRACE(static_cast<int>(key));
        startScene();
        frames(2);
        startPlaying();
        press(key);
        ASSERT_TRUE(pause().isPaused());
        EXPECT_TRUE(pause().panel->activeSelf()) << "the panel shows";
        EXPECT_FALSE(level().musicSource->isPlaying()) << "the music stops";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game clock stands";
        // Both values are read after the pause has begun and serve as the mark for what follows.
        // Running on for 3 s would pass 12 notes at 0.25 s apart, so an unmoved counter shows that
        // the level really stands.
        const float at = musicTime();
        const int fired = level().currentShootingNote;
        seconds(3.0f);
        EXPECT_FLOAT_EQ(musicTime(), at) << "the song stays where it was";
        EXPECT_EQ(level().currentShootingNote, fired) << "no ball is fired";
        EXPECT_FALSE(level().audioFinished) << "silent music is not the end of the song";
        EXPECT_EQ(sceneName(), "GameScene") << "Escape did not leave through the exit button";
        press(KeyCode::Escape);
        EXPECT_FALSE(pause().isPaused()) << "Escape on the panel resumes";
        EXPECT_FALSE(pause().panel->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        seconds(0.5f);
        EXPECT_TRUE(level().musicSource->isPlaying());
        EXPECT_GT(musicTime(), at) << "the song goes on from where it stood";
    }
}

TEST_F(LevelPauseTest, LosingTheWindowsFocusPauses) {
    startScene();
    frames(2);
    startPlaying();
    engine().setApplicationPaused(true);
    frames(1);
    EXPECT_TRUE(pause().isPaused());
    engine().setApplicationPaused(false);
    // Getting the focus back must not resume by itself: the pause is checked again after two
    // frames, and it is the click on Resume that ends it.
    frames(2);
    EXPECT_TRUE(pause().isPaused()) << "it waits for the player to resume";
    click(*pause().resumeButton);
    EXPECT_FALSE(pause().isPaused());
}

TEST_F(LevelPauseTest, APauseInTheInstructionsDoesNotStartTheMusic) {
    startScene();
    frames(2);
    press(KeyCode::P);
    ASSERT_TRUE(pause().isPaused());
    press(KeyCode::P);
    EXPECT_FALSE(pause().isPaused());
    // The music has not begun yet here, so resuming has nothing to continue. The extra frames give
    // a wrongly started clip or level time to show before the checks.
    frames(5);
    EXPECT_TRUE(level().instructionsMode);
    EXPECT_FALSE(level().musicSource->isPlaying());
}

TEST_F(LevelPauseTest, RetryAndHomeLeaveWithARunningClock) {
    for (const bool retry : {true, false}) {
        startScene();
        addMenuStandIn();
        frames(2);
        startPlaying();
        press(KeyCode::P);
        ASSERT_TRUE(pause().isPaused());
        click(retry ? *pause().retryButton : *pause().homeButton);
        frames(1);
        // The time scale is read from a static function and does not belong to a scene, so a zero
        // left by the pause would hold up the next scene too. After Retry the name is GameScene as
        // before, which makes the running clock the telling check in that round.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(sceneName(), retry ? "GameScene" : "MenuScene");
    }
}

TEST_F(LevelPauseTest, TheResultScreenIsNotPausedAndEscapeLeavesIt) {
    startScene();
    addMenuStandIn();
    frames(2);
    startPlaying();
    ASSERT_TRUE(engine().runUntil([&] { return app::resultShown(&level()); }, 60 * 15));
    frames(1);
    press(KeyCode::P);
    EXPECT_FALSE(pause().isPaused());
    press(KeyCode::Escape);
    EXPECT_FALSE(pause().isPaused());
    EXPECT_TRUE(engine().runUntil([&] { return sceneName() == "MenuScene"; }, 120))
        << "Escape leaves through the exit button";
}

TEST_F(LevelPauseTest, ThePausePanelOpensTheSoundSettingsAndEscapeClosesThemFirst) {
    startScene();
    frames(2);
    startPlaying();
    press(KeyCode::P);
    ASSERT_TRUE(pause().isPaused());
    engine::Transform* soundKey = pause().panel->transform().find("Card/SoundButton");
    ASSERT_NE(soundKey, nullptr);
    click(*soundKey->gameObject().getComponent<engine::Button>());
    auto& sound = *engine::GameObject::find("SoundSettings")->getComponent<app::SoundPanel>();
    EXPECT_TRUE(sound.isOpen()) << "reached from the pause panel";
    press(KeyCode::Escape);
    EXPECT_FALSE(sound.isOpen()) << "Escape closes the sound settings";
    EXPECT_TRUE(pause().isPaused()) << "and leaves the level paused";
    press(KeyCode::Escape);
    EXPECT_FALSE(pause().isPaused());
}

}  // namespace

namespace {

// The pause panel walked with keys or a pad: the focus shows on Resume as the panel opens, Up and
// Down walk Resume, Sound, Retry and Home, Enter or A presses; the sound settings over it take
// the keys while open.
struct PauseKeys {
    const char* device;
    KeyCode pause;
    KeyCode down;
    KeyCode up;
    KeyCode submit;
    KeyCode back;
};

class PauseFocusTest : public LevelPauseTest, public ::testing::WithParamInterface<PauseKeys> {
protected:
    engine::FocusList& walk() { return *pause().panel->getComponent<engine::FocusList>(); }
};

// The pause focus goes 0, 1, 2 with two presses down and back to 1, which is Sound. While the
// sound settings are open their own list goes from 0 to 1 and the pause list must stay at 1; the
// next Up after closing takes it to 0, where submit resumes.
TEST_P(PauseFocusTest, TheKeysWalkThePanelAndTheSoundSettingsOverIt) {
    const PauseKeys keys = GetParam();
    startScene();
    frames(2);
    startPlaying();
    press(keys.pause);
    ASSERT_TRUE(pause().isPaused());
    EXPECT_EQ(walk().focusedIndex(), 0) << "paused with " << keys.device << ": the focus is on Resume";
    press(keys.down);
    press(keys.down);
    EXPECT_EQ(walk().focusedIndex(), 2);
    EXPECT_EQ(walk().focusedButton(), pause().retryButton.get());
    press(keys.up);
    press(keys.submit);
    auto& sound = *engine::GameObject::find("SoundSettings")->getComponent<app::SoundPanel>();
    ASSERT_TRUE(sound.isOpen()) << "Sound pressed";
    auto& soundWalk = *sound.panel->getComponent<engine::FocusList>();
    EXPECT_EQ(soundWalk.focusedIndex(), 0) << "opened with a key: its focus shows";
    press(keys.down);
    EXPECT_EQ(soundWalk.focusedIndex(), 1);
    EXPECT_EQ(walk().focusedIndex(), 1) << "the pause panel behind takes no keys";
    press(keys.back);
    EXPECT_FALSE(sound.isOpen());
    EXPECT_TRUE(pause().isPaused()) << "Back closes the sound settings first";
    press(keys.up);
    EXPECT_EQ(walk().focusedIndex(), 0) << "the pause panel takes the keys again";
    press(keys.submit);
    EXPECT_FALSE(pause().isPaused()) << "Resume pressed";
}

// GoogleTest allows no spaces in test names, so the device text, such as "a pad", cannot be the
// name itself. Its first letter maps it to Keys or Pad.
INSTANTIATE_TEST_SUITE_P(
    KeysAndPad, PauseFocusTest,
    ::testing::Values(PauseKeys{"keys", KeyCode::P, KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::Return, KeyCode::Escape},
                      PauseKeys{"a pad", KeyCode::GamepadStart, KeyCode::GamepadDpadDown, KeyCode::GamepadDpadUp,
                                KeyCode::GamepadA, KeyCode::GamepadB}),
    [](const ::testing::TestParamInfo<PauseKeys>& info) { return std::string(info.param.device[0] == 'k' ? "Keys" : "Pad"); });

TEST_F(LevelPauseTest, APauseByLosingTheFocusShowsNoKeyFocus) {
    startScene();
    frames(2);
    const engine::Rect r = level().joystick->getComponent<engine::RectTransform>()->screenRect();
    const engine::Vec2 stick{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // startPlaying would press Space and make this a key player, so the level is started by a
    // touch in the middle of the joystick instead.
    input().pressTouch(1, stick);
    frames(1);
    input().releaseTouch(1, stick);
    seconds(0.5f);
    ASSERT_FALSE(level().instructionsMode) << "a touch on the joystick started the level";
    engine().setApplicationPaused(true);
    frames(1);
    ASSERT_TRUE(pause().isPaused());
    EXPECT_EQ(pause().panel->getComponent<engine::FocusList>()->focusedIndex(), -1)
        << "a touch or mouse player sees no focus";
}

}  // namespace
