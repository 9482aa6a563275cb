/*
 * Plays generated clips and checks that sources follow the game clock and their object's active
 * state.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_module.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class AudioSourceTest : public sctest::EngineTest {
protected:
    std::shared_ptr<engine::AudioClip> clip(double seconds) {
        // Arguments after the name are length in samples, channels and rate: 2.0 s gives 88200
        // samples.
        return engine::AudioClip::create("tone", static_cast<int>(seconds * 44100), 1, 44100);
    }
};

TEST_F(AudioSourceTest, PlaybackPositionFollowsTheGameClockExactly) {
    // Starts the clock, so the next 60 frames add exactly one second.
    frames(1);
    auto& source = engine::GameObject::create("music").addComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = clip(2.0);
    source.play();
    frames(60);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 1.0f, 1e-6f) << "60 frames of 1/60 s";
    // In total 121 frames, about 2.017 s, one frame past the clip's end.
    frames(61);
    EXPECT_FALSE(source.isPlaying()) << "a two-second clip has ended";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenSwitchedOnAndStopsWhenSwitchedOff) {
    engine::GameObject& go = engine::GameObject::create("sfx");
    // Switched off first, so the clip is in place before the source wakes and starts playing by
    // itself.
    go.setActive(false);
    auto& source = go.addComponent<engine::AudioSource>();
    source.clip = clip(1.0);
    EXPECT_FALSE(source.isPlaying());
    go.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    go.setActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, MissingClipResourceIsAbsent) {
    EXPECT_EQ(engine::AudioModule::loadClip("Audio/none"), nullptr);
}

}  // namespace
