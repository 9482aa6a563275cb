// The player's sound settings: the panel in the menu sets the music's and the effects' volume in
// steps and mutes, the values are stored, and the menu's music and the sound effects follow them
// (on top of their own volumes).
#include "front_end_test_support.h"

#include "app/scenes/sound_panel.h"
#include "frontend/menu_quit_prompt.h"
#include "engine/audio/audio_source.h"
#include "engine/io/stored_settings.h"
#include "gameplay/assets/sound_settings.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// Works the menu's sound panel through taps and keys and follows each change from the label to the
// settings, the stored values and the audio sources. A source's gain carries the player's setting,
// while its volume stays its own, so the tests check the two apart. The second test goes the other
// way: it sets the values first, then opens the menu. The helpers look objects up by name without
// a null check, so the menu must be open before they are used.
class SoundSettingsTest : public apptest::FrontEndTest {
protected:
    app::SoundPanel& sound() { return *GameObject::find("SoundSettings")->getComponent<app::SoundPanel>(); }
    engine::AudioSource& menuMusic() { return *GameObject::find("MenuScene")->getComponent<engine::AudioSource>(); }
    void press(const char* button) {
        engine::Transform* t = sound().panel->transform().find(std::string("Card/") + button);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(t, nullptr) << button;
        tap(centreOf(t->gameObject()));
    }
};

TEST_F(SoundSettingsTest, ThePanelSetsAndStoresTheVolumes) {
    openMenu();
    EXPECT_FALSE(sound().isOpen());
    tap(centreOf(*GameObject::find("SoundButton")));
    ASSERT_TRUE(sound().isOpen()) << "reached from the menu";
    EXPECT_EQ(sound().musicValue->text, "100%");
    // Each press takes off 10 %, so three lead from 100 % to 70 %.
    for (int i = 0; i < 3; ++i) press("MusicDown");
    EXPECT_EQ(sound().musicValue->text, "70%");
    EXPECT_FLOAT_EQ(SoundSettings::musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(engine::StoredSettings::getFloat("MUSIC_VOLUME"), 0.7f) << "stored at once";
    EXPECT_FLOAT_EQ(menuMusic().gain(), 0.7f) << "the menu's music follows";
    EXPECT_FLOAT_EQ(menuMusic().volume(), 0.8f) << "on top of its own volume";
    // Ten presses reach 0 %; the last two must change nothing. The single step up afterwards gives
    // 0.1, which shows that no presses were counted below zero.
    for (int i = 0; i < 12; ++i) press("EffectsDown");
    EXPECT_EQ(sound().effectsValue->text, "0%") << "not below nothing";
    press("EffectsUp");
    EXPECT_FLOAT_EQ(SoundSettings::effectsVolume(), 0.1f);
    press("MuteButton");
    EXPECT_TRUE(SoundSettings::muted());
    EXPECT_EQ(sound().muteLabel->text, "Sound: off");
    EXPECT_FLOAT_EQ(menuMusic().gain(), 0.0f) << "mute silences the music";
    // Escape also concerns the menu's quit prompt, so the open panel has to keep the key press to
    // itself.
    pressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(sound().isOpen()) << "Escape closes it";
    EXPECT_FALSE(GameObject::find("QuitPrompt")->getComponent<MenuQuitPrompt>()->isAsking())
        << "and does nothing else";
}

TEST_F(SoundSettingsTest, TheMenuStartsWithTheStoredSettingsAndEffectsFollowThem) {
    // Set before the menu opens, so the music's gain must come from the settings at the start and
    // not from a later change.
    SoundSettings::setMusicVolume(0.4f);
    SoundSettings::setEffectsVolume(0.5f);
    openMenu();
    EXPECT_FLOAT_EQ(menuMusic().gain(), 0.4f);
    GameObject& effect = GameObject::create("Effect");
    auto& source = effect.addComponent<engine::AudioSource>();
    source.setVolume(0.75f);
    effect.addComponent<SoundChannel>().kind = SoundKind::Effects;
    // The source only takes over the setting when a frame runs, so one is needed here and again
    // after muting.
    frames(1);
    EXPECT_FLOAT_EQ(source.gain(), 0.5f) << "a sound effect takes the effects volume";
    EXPECT_FLOAT_EQ(source.volume(), 0.75f) << "on top of its own";
    SoundSettings::setMuted(true);
    frames(1);
    EXPECT_FLOAT_EQ(source.gain(), 0.0f) << "and is silent when muted";
    EXPECT_FLOAT_EQ(menuMusic().gain(), 0.0f);
}

}  // namespace
