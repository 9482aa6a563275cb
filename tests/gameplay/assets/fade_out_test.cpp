/*
 * Runs the fade as a routine against a playing source and counts the frames until that source
 * stops. The fixture puts the source and the hosting behaviour on one object, so a test can
 * destroy the host alone and keep the source. Each test sets the volume before it starts the
 * routine, because the fade takes both its rate and the value it restores from there.
 */
#include "gameplay/assets/fade_out.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

// Stands for the menu behaviour that hosts the fade on the music's object.
class FadeHost final : public engine::Behaviour {};

class FadeOutTest : public sctest::EngineTest {
protected:
    FadeOutTest() {
        engine::GameObject& object = engine::GameObject::create("Music");
        music = &object.addComponent<engine::AudioSource>();
        host = &object.addComponent<FadeHost>();
        music->playOnAwake = false;
        // 441000 samples at 44100 per second make 10 s, far longer than the fades expected here,
        // so a source that stops was stopped by the fade and not by the end of its clip.
        music->clip = engine::AudioClip::create("song", 44100 * 10, 1, 44100);
        music->play();
        frames(2);  // the first frame has no length; from here on each lasts 1/60 s
    }

    engine::AudioSource* music = nullptr;
    FadeHost* host = nullptr;
};

TEST_F(FadeOutTest, HalfVolumeOverOneSecondAtSixtyFramesPerSecond) {
    music->setVolume(0.5f);
    host->startRoutine(FadeOut(*music, 1.0f));
    float previous = music->volume();
    // Starting the routine already runs its first step, so one sixtieth of the volume, about
    // 0.0083, is gone before a frame passes.
    EXPECT_NEAR(previous, 0.5f - 0.5f / 60.0f, 1e-5f) << "the first step comes at once";
    int framesRun = 0;
    // The frame limit ends the loop if the fade never stops the source; the checks below then
    // fail.
    while (music->isPlaying() && framesRun < 200) {
        frames(1);
        ++framesRun;
        // The last step or two only take what float rounding left over.
        if (framesRun > 55) continue;
        EXPECT_NEAR(previous - music->volume(), 0.5f / 60.0f, 1e-5f) << "frame " << framesRun;
        previous = music->volume();
    }
    EXPECT_FALSE(music->isPlaying()) << "the fade stops the source";
    EXPECT_GE(framesRun, 58) << "stopped after about one second";
    EXPECT_LE(framesRun, 62) << "stopped after about one second";
    EXPECT_FLOAT_EQ(music->volume(), 0.5f) << "the volume is restored";
}

struct LengthCase {
    float volume;
    float duration;
    float timeScale;
    int expectedFrames;
};

class FadeOutLengthTest : public FadeOutTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(FadeOutLengthTest, LastsTheDurationInGameTime) {
    const auto& c = GetParam();
    engine::Time::setTimeScale(c.timeScale);
    // Lets one frame pass at the new scale, so that the fade's immediate first step does not use a
    // length from before the change.
    frames(1);
    music->setVolume(c.volume);
    host->startRoutine(FadeOut(*music, c.duration));
    int framesRun = 0;
    while (music->isPlaying() && framesRun < 1000) {
        frames(1);
        ++framesRun;
    }
    // At scale 0.5 a frame carries 1/120 s of game time, so a 1 s fade takes 120 frames. The
    // starting volume changes the size of a step, not the number of steps.
    EXPECT_NEAR(framesRun, c.expectedFrames, 2)
        << "volume " << c.volume << ", duration " << c.duration << " s, time scale " << c.timeScale;
    EXPECT_FLOAT_EQ(music->volume(), c.volume);
}

INSTANTIATE_TEST_SUITE_P(Fades, FadeOutLengthTest,
                         ::testing::Values(LengthCase{1.0f, 1.0f, 1.0f, 60},
                                           LengthCase{0.5f, 2.0f, 1.0f, 120},
                                           LengthCase{0.5f, 1.0f, 0.5f, 120},
                                           LengthCase{0.2f, 0.5f, 1.0f, 30}));

TEST_F(FadeOutTest, StoppingTheHostLeavesTheVolumeWhereItWas) {
    music->setVolume(0.5f);
    host->startRoutine(FadeOut(*music, 1.0f));
    frames(29);
    host->destroy();
    frames(1);  // the host goes at the end of this frame, after the fade's step in it
    const float halfway = music->volume();
    // One step at the start, 29 frames and the frame of the destruction make 31 steps: 0.5 - 31 x
    // 0.5/60 is about 0.242, inside the tolerance.
    EXPECT_NEAR(halfway, 0.25f, 0.01f);
    frames(60);
    EXPECT_TRUE(music->isPlaying()) << "an interrupted fade does not stop the source";
    EXPECT_FLOAT_EQ(music->volume(), halfway);
}

TEST_F(FadeOutTest, SilentOrNonPositiveDurationStopsAtOnce) {
    struct Case {
        float volume;
        float duration;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 0.0f}, Case{0.5f, -1.0f}}) {
        // The case before has stopped the source, so it must play again for the next check to mean
        // anything.
        music->play();
        music->setVolume(c.volume);
        host->startRoutine(FadeOut(*music, c.duration));
        // No frame is run in between: the source has to be stopped by the time startRoutine
        // returns.
        EXPECT_FALSE(music->isPlaying()) << "volume " << c.volume << ", duration " << c.duration;
        EXPECT_FLOAT_EQ(music->volume(), c.volume);
    }
}

}  // namespace
