/*
 * Drives one mixer along two paths and checks what can be read back through voice ids. The
 * headless path feeds advance() with seconds and looks at positions and at when voices end; the
 * device path pulls buffers through mix() and looks at the samples too. Both move the same kind of
 * voice, so a test starts with play(), steps or mixes, then reads position, volume or playing
 * state. Order matters within a test, because each step or buffer carries on from the last.
 * Expected values are worked out by hand from clip length, sample rate and step.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "engine/audio/audio_clip.h"

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::VoiceId;

// A clip whose every sample is `value`.
std::shared_ptr<AudioClip> constantClip(int frames, int channels, int frequency, float value) {
    // Samples are interleaved, so the clip needs frames * channels of them. The cast comes first
    // so that the product is computed in std::size_t and not in int.
    auto clip = AudioClip::create("constant", frames, channels, frequency);
    std::vector<float> s(static_cast<std::size_t>(frames) * channels, value);
    clip->setData(s, 0);
    return clip;
}

// A mono clip whose sample i is i / frames: reading the output tells where the voice was.
std::shared_ptr<AudioClip> rampClip(int frames, int frequency) {
    // Mono makes the sample index equal to the frame index. With 1000 frames, output 0.599 means
    // clip frame 599. The cast to float matters: dividing two ints would give 0 throughout.
    auto clip = AudioClip::create("ramp", frames, 1, frequency);
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) / frames;
    clip->setData(s, 0);
    return clip;
}

// The fill value 7 lies outside full scale, so a sample that mix() skipped can't pass for silence
// or signal. Each call moves the playing voices on, so two calls in a row return consecutive
// stretches of sound.
std::vector<float> mixed(Mixer& m, int frames, int channels, int frequency) {
    std::vector<float> out(static_cast<std::size_t>(frames) * channels, 7.0f);  // mix() must overwrite
    m.mix(out.data(), frames, channels, frequency);
    return out;
}

// Headless: advance ---------------------------------------------------------------------------

TEST(MixerAdvance, FrameStepsAddUpToExactPositions) {
    struct Case {
        const char* what;
        int frequency;
        double step;
        int steps;
        std::int64_t frames;
        double seconds;
    };
    // Frames expected are steps * step * frequency. At 22.05 kHz a 1/60 s step is 367.5 frames, so
    // the half frame has to be carried over: 120 steps give 44100, where dropping it each time
    // would give 44040.
    const Case cases[] = {
        {"60 frames of 1/60 s at 44.1 kHz", 44100, 1.0 / 60.0, 60, 44100, 1.0},
        {"600 frames of 1/60 s at 44.1 kHz", 44100, 1.0 / 60.0, 600, 441000, 10.0},
        {"30 frames of 1/30 s at 48 kHz", 48000, 1.0 / 30.0, 30, 48000, 1.0},
        {"120 frames of 1/60 s at 22.05 kHz (367.5 frames each)", 22050, 1.0 / 60.0, 120, 44100, 2.0},
        {"7 frames of 0.1 s at 44.1 kHz", 44100, 0.1, 7, 30870, 0.7},
        {"1000 frames of 1 ms at 44.1 kHz", 44100, 0.001, 1000, 44100, 1.0},
        // Sums that round just below a whole frame without the snap:
        {"144 frames of 1/144 s at 48 kHz", 48000, 1.0 / 144.0, 144, 48000, 1.0},
        {"11 frames of 1/11 s at 44.1 kHz", 44100, 1.0 / 11.0, 11, 44100, 1.0},
        {"7 frames of 1/7 s at 48 kHz", 48000, 1.0 / 7.0, 7, 48000, 1.0},
        {"90 frames of 1/90 s at 32 kHz", 32000, 1.0 / 90.0, 90, 32000, 1.0},
    };
    for (const auto& c : cases) {
        Mixer m;
        // Sixty seconds is longer than the longest case, 10 s, so no voice ends before it is read.
        // The clip gets no sample data, since this test reads positions only.
        auto clip = AudioClip::create("song", c.frequency * 60, 2, c.frequency);
        VoiceId v = m.play(clip);
        for (int i = 0; i < c.steps; ++i) m.advance(c.step);
        EXPECT_EQ(m.positionFrames(v), c.frames) << c.what;
        // Exact comparison of doubles is intended: a sum that is off by its last bit fails here.
        EXPECT_EQ(m.positionSeconds(v), c.seconds) << c.what;
        EXPECT_TRUE(m.isPlaying(v)) << c.what;
    }
}

TEST(MixerAdvance, SinglePrecisionFrameStepsStayWithinTheirOwnRounding) {
    // A clock that keeps its delta as a float steps 1/60 s as 0.0166666675: the position follows
    // that delta, and still reads as exactly one second in single precision.
    Mixer m;
    // Sixty float steps sum to about 1.00000005 s. That is 0.002 of a frame past 44100, within the
    // 1e-7 allowed below, and less than half a float step above 1, so the cast to float gives
    // exactly 1.
    VoiceId v = m.play(AudioClip::create("song", 44100 * 60, 1, 44100));
    for (int i = 0; i < 60; ++i) m.advance(1.0f / 60.0f);
    EXPECT_EQ(m.positionFrames(v), 44100);
    EXPECT_NEAR(m.positionSeconds(v), 1.0, 1e-7);
    EXPECT_EQ(static_cast<float>(m.positionSeconds(v)), 1.0f);
}

TEST(MixerAdvance, TheSameStepsGiveTheSamePositionsEveryRun) {
    // Each run builds its own mixer and clip, so nothing carries over between them. Steps cycle
    // through about 16.7, 17.4 and 18.1 ms, and 500 of them come to under 9 s of a 30 s clip, so
    // the voice plays throughout.
    auto run = [] {
        Mixer m;
        auto clip = AudioClip::create("song", 44100 * 30, 1, 44100);
        VoiceId v = m.play(clip);
        std::vector<double> seen;
        for (int i = 0; i < 500; ++i) {
            m.advance(1.0 / 60.0 + (i % 3) * 0.0007);
            seen.push_back(m.positionSeconds(v));
        }
        return seen;
    };
    EXPECT_EQ(run(), run());
}

TEST(MixerAdvance, ANonLoopingVoiceEndsAtTheClipsEndAndRewinds) {
    Mixer m;
    auto clip = AudioClip::create("sfx", 4410, 1, 44100);  // 0.1 s
    VoiceId v = m.play(clip);
    // Five steps make 0.0995 s, which is 4387.95 frames. The position reads 4387 because a part
    // frame is cut off, not rounded up. The next 0.0005 s brings it to 4410, the clip's length,
    // and that ends the voice.
    for (int i = 0; i < 5; ++i) m.advance(0.0199);
    EXPECT_TRUE(m.isPlaying(v)) << "0.0995 s into a 0.1 s clip";
    EXPECT_EQ(m.positionFrames(v), 4387);
    m.advance(0.0005);
    EXPECT_FALSE(m.isPlaying(v)) << "a clip played to its end stops";
    EXPECT_FALSE(m.exists(v));
    EXPECT_EQ(m.positionFrames(v), 0) << "a voice that stopped by itself reads as rewound";
    EXPECT_EQ(m.positionSeconds(v), 0.0);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(MixerAdvance, AClipEndsOnTheFrameStepThatReachesItsLength) {
    // 144 steps of 1/144 s sum to a hair under 48000 frames in double precision.
    Mixer m;
    VoiceId v = m.play(AudioClip::create("one second", 48000, 1, 48000));
    // After 143 steps the voice is near frame 47666.7, well short of the end. If the last step's
    // sum were left a hair below 48000, the voice would live one step too long.
    for (int i = 0; i < 143; ++i) m.advance(1.0 / 144.0);
    EXPECT_TRUE(m.isPlaying(v));
    m.advance(1.0 / 144.0);
    EXPECT_FALSE(m.isPlaying(v)) << "one second of steps ends a one-second clip";
}

TEST(MixerAdvance, ALongStepEndsANonLoopingVoiceAtOnce) {
    Mixer m;
    VoiceId v = m.play(AudioClip::create("sfx", 100, 1, 8000));
    // One step of 28.8 million frames against a clip of 100: the overshoot is dropped and the
    // voice simply ends.
    m.advance(3600.0);
    EXPECT_FALSE(m.isPlaying(v));
}

TEST(MixerAdvance, ALoopingVoiceWrapsAndKeepsPlaying) {
    Mixer m;
    auto clip = AudioClip::create("loop", 44100, 2, 44100);  // 1 s
    VoiceId v = m.play(clip, 1.0f, true);
    // 90 steps are 66150 frames; less one round of 44100 that leaves 22050.
    for (int i = 0; i < 90; ++i) m.advance(1.0 / 60.0);
    EXPECT_TRUE(m.isPlaying(v));
    EXPECT_EQ(m.positionFrames(v), 22050) << "1.5 s into a 1 s loop";
    EXPECT_EQ(m.positionSeconds(v), 0.5);
    // From 0.5 s this step reaches 3600.75 s. A single step may span many rounds, so the wrap has
    // to remove all 3600 of them, not just one.
    m.advance(3600.25);
    EXPECT_TRUE(m.isPlaying(v));
    EXPECT_EQ(m.positionSeconds(v), 0.75) << "an hour later, whole rounds dropped";
}

TEST(MixerAdvance, TurningLoopOffLetsTheVoiceEndAtTheNextEnd) {
    Mixer m;
    VoiceId v = m.play(AudioClip::create("loop", 1000, 1, 1000), 1.0f, true);
    m.advance(1.5);
    ASSERT_TRUE(m.isPlaying(v));
    // The voice is at frame 500 of its second round here. Clearing the loop flag doesn't cut that
    // round short: 0.4 s more reaches frame 900, and the last 0.1 s reaches 1000 and ends it.
    m.setLoop(v, false);
    EXPECT_FALSE(m.loop(v));
    m.advance(0.4);
    EXPECT_TRUE(m.isPlaying(v));
    m.advance(0.1);
    EXPECT_FALSE(m.isPlaying(v));
}

TEST(MixerAdvance, PausedVoicesHoldTheirPositionAndUselessStepsDoNothing) {
    Mixer m;
    VoiceId v = m.play(AudioClip::create("song", 44100 * 10, 1, 44100));
    m.advance(0.5);
    m.pause(v);
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_TRUE(m.isPaused(v));
    EXPECT_TRUE(m.exists(v));
    m.advance(2.0);
    EXPECT_EQ(m.positionSeconds(v), 0.5) << "paused";
    // The voice must be playing again before the bad steps, or its pause alone would explain why
    // the position holds.
    m.resume(v);
    for (double bad :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        m.advance(bad);
    }
    EXPECT_EQ(m.positionSeconds(v), 0.5) << "zero, negative and non-finite steps are ignored";
    m.advance(0.25);
    EXPECT_EQ(m.positionSeconds(v), 0.75);
}

// Voices and their ids ---------------------------------------------------------------------------

TEST(MixerVoices, SeeksAreClampedIntoTheClip) {
    Mixer m;
    VoiceId v = m.play(AudioClip::create("song", 44100 * 2, 1, 44100));
    struct Case {
        double seconds;
        std::int64_t frames;
    };
    // The clip has 88200 frames, so the highest position is 88199, one below the length. One voice
    // takes the cases in order: the NaN seek follows the one to the last frame, so reading 0 shows
    // that it moved the position and wasn't just ignored.
    const Case cases[] = {
        {1.25, 55125}, {-3.0, 0}, {5.0, 88199}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        m.setPositionSeconds(v, c.seconds);
        EXPECT_EQ(m.positionFrames(v), c.frames) << "seek to " << c.seconds << " s";
    }
    m.setPositionFrames(v, 1000);
    EXPECT_EQ(m.positionFrames(v), 1000);
    // The frame setter clamps to the same last frame as the setter in seconds.
    m.setPositionFrames(v, 1 << 30);
    EXPECT_EQ(m.positionFrames(v), 88199);
    m.setPositionSeconds(v, 0.5);
    m.advance(0.25);
    EXPECT_EQ(m.positionSeconds(v), 0.75) << "playing goes on from a seek";
}

TEST(MixerVoices, StoppedVoicesAreGoneAndTheirIdsNeverReachANewVoice) {
    Mixer m;
    auto clip = AudioClip::create("c", 44100, 1, 44100);
    VoiceId a = m.play(clip, 0.3f);
    m.advance(0.1);
    // Stopping frees the slot at once, which lets the next play() take it.
    m.stop(a);
    EXPECT_FALSE(m.isPlaying(a));
    EXPECT_EQ(m.positionFrames(a), 0);
    VoiceId b = m.play(clip, 0.9f);
    // Equal indexes with unequal ids show that an id holds more than its slot. That difference is
    // what lets the mixer tell a stale id from a live one.
    EXPECT_EQ(a.index, b.index) << "the slot is reused";
    EXPECT_NE(a, b);
    // Calls through the stale id are accepted and have no effect. Had they reached the slot, b
    // would read volume 0, sit at frame 22050 or be gone.
    m.setVolume(a, 0.0f);
    m.setPositionSeconds(a, 0.5);
    m.stop(a);
    EXPECT_TRUE(m.isPlaying(b)) << "a stale id must not touch the new voice";
    EXPECT_EQ(m.volume(b), 0.9f);
    EXPECT_EQ(m.positionFrames(b), 0);
    EXPECT_EQ(m.voiceCount(), 1);
    m.stopAll();
    EXPECT_EQ(m.voiceCount(), 0);
    EXPECT_FALSE(m.isPlaying(b));
}

TEST(MixerVoices, NoClipOrNoIdMeansNoVoice) {
    Mixer m;
    // A null clip yields an id that tests false. Reads through an empty id are allowed and return
    // false or 0, so callers needn't check first.
    VoiceId none = m.play(nullptr);
    EXPECT_FALSE(none);
    EXPECT_FALSE(m.isPlaying(VoiceId{}));
    EXPECT_EQ(m.volume(VoiceId{}), 0.0f);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(MixerVoices, VolumesAreClampedToZeroToOne) {
    Mixer m;
    // Clamping applies to the volume given to play() as well as to later changes, and to the
    // master volume. NaN reads back as 0.
    VoiceId v = m.play(AudioClip::create("c", 100, 1, 8000), 2.0f);
    EXPECT_EQ(m.volume(v), 1.0f);
    m.setVolume(v, -0.01f);
    EXPECT_EQ(m.volume(v), 0.0f) << "a fade that steps below zero reads 0";
    m.setVolume(v, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m.volume(v), 0.0f);
    m.setMasterVolume(1.5f);
    EXPECT_EQ(m.masterVolume(), 1.0f);
}

// Device: mix ------------------------------------------------------------------------------------

TEST(MixerMix, SilenceWithoutVoices) {
    // With no voice at all the buffer still has to be written with zeros.
    Mixer m;
    for (float s : mixed(m, 64, 2, 48000)) ASSERT_EQ(s, 0.0f);
}

TEST(MixerMix, AConstantClipAtHalfVolumeGivesHalf) {
    Mixer m;
    // The first buffer is at 0.5 from its first frame: a new voice starts at its own volume and
    // doesn't glide up to it.
    m.play(constantClip(4800, 1, 48000, 1.0f), 0.5f);
    for (float s : mixed(m, 512, 2, 48000)) ASSERT_EQ(s, 0.5f);
}

TEST(MixerMix, ChannelsAreMappedBetweenClipAndDevice) {
    auto stereo = AudioClip::create("lr", 100, 2, 48000);
    std::vector<float> lr;
    for (int i = 0; i < 100; ++i) lr.insert(lr.end(), {0.2f, 0.6f});
    stereo->setData(lr, 0);
    struct Case {
        const char* what;
        std::shared_ptr<AudioClip> clip;
        int outChannels;
        std::vector<float> frame;
    };
    // Folding stereo to mono takes the mean, (0.2 + 0.6) / 2 = 0.4, not the sum. Output channels
    // beyond the clip's own stay silent, while a mono clip fills both sides of a stereo device.
    const Case cases[] = {
        {"mono to stereo copies", constantClip(100, 1, 48000, 0.3f), 2, {0.3f, 0.3f}},
        {"mono to mono", constantClip(100, 1, 48000, 0.3f), 1, {0.3f}},
        {"stereo to stereo", stereo, 2, {0.2f, 0.6f}},
        {"stereo to mono averages", stereo, 1, {0.4f}},
        {"stereo to four channels", stereo, 4, {0.2f, 0.6f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        Mixer m;
        m.play(c.clip);
        auto out = mixed(m, 10, c.outChannels, 48000);
        for (int i = 0; i < 10; ++i) {
            for (int k = 0; k < c.outChannels; ++k) {
                ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(i * c.outChannels + k)], c.frame[k])
                    << c.what << ", frame " << i << " channel " << k;
            }
        }
    }
}

TEST(MixerMix, VoicesAddUpScaledByMasterVolumeAndClampAtFullScale) {
    Mixer m;
    m.play(constantClip(1000, 1, 48000, 0.25f));
    m.play(constantClip(1000, 1, 48000, 0.5f));
    m.setMasterVolume(0.5f);
    // (0.25 + 0.5) * 0.5 = 0.375.
    for (float s : mixed(m, 16, 1, 48000)) ASSERT_FLOAT_EQ(s, 0.375f);
    m.setMasterVolume(1.0f);
    m.play(constantClip(1000, 1, 48000, 0.75f));
    // This voice is at volume 0 and must add nothing. If it leaked in at full strength, the sum
    // would be 1.5 - 1.0 = 0.5 and the clamp would not be reached.
    m.play(constantClip(1000, 2, 48000, -1.0f), 0.0f);
    auto out = mixed(m, 512, 1, 48000);
    // Only the last sample is checked, which leaves room for the master volume to move from 0.5 to
    // 1 within the buffer.
    EXPECT_EQ(out.back(), 1.0f) << "0.25 + 0.5 + 0.75 is clamped to full scale";
}

TEST(MixerMix, PositionFollowsTheFramesMixedAndAVoiceEndsWhenItsClipDoes) {
    Mixer m;
    VoiceId v = m.play(rampClip(1000, 48000));
    EXPECT_EQ(m.positionFrames(v), 0) << "nothing mixed yet";
    auto first = mixed(m, 600, 1, 48000);
    EXPECT_EQ(m.positionFrames(v), 600);
    EXPECT_FLOAT_EQ(first[599], 0.599f);
    // Only 400 clip frames are left for these 600, so the voice ends inside the buffer and the
    // other 200 frames must be silence.
    auto second = mixed(m, 600, 1, 48000);
    EXPECT_FLOAT_EQ(second[0], 0.6f) << "the next buffer carries on where the last ended";
    EXPECT_FLOAT_EQ(second[399], 0.999f);
    EXPECT_EQ(second[400], 0.0f) << "silence after the clip's end";
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_EQ(m.positionFrames(v), 0);
}

TEST(MixerMix, ALoopingVoiceWrapsWithinABuffer) {
    Mixer m;
    VoiceId v = m.play(rampClip(100, 48000), 1.0f, true);
    // 250 frames are two full rounds of 100 and 50 more. Frame 100 is therefore clip frame 0
    // again, and the last output frame is clip frame 49.
    auto out = mixed(m, 250, 1, 48000);
    EXPECT_FLOAT_EQ(out[99], 0.99f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    EXPECT_FLOAT_EQ(out[249], 0.49f);
    EXPECT_TRUE(m.isPlaying(v));
    EXPECT_EQ(m.positionFrames(v), 50);
}

TEST(MixerMix, ResamplingKeepsTheClipsLength) {
    struct Case {
        int clipFrequency, outFrequency, outFramesToEnd;
    };
    // A 1 s clip lasts one second of output, give or take the final step.
    const Case cases[] = {
        {22050, 48000, 48000}, {44100, 48000, 48000}, {48000, 44100, 44100}, {96000, 48000, 48000}};
    for (const auto& c : cases) {
        Mixer m;
        VoiceId v = m.play(constantClip(c.clipFrequency, 2, c.clipFrequency, 0.5f));
        // 48000 is not a multiple of 441, so on the 48 kHz devices the clip ends partway through a
        // buffer.
        const int buffer = 441;
        int mixedFrames = 0;
        int lastSounding = -1;
        // The frame limit stops the loop after four seconds of output if a voice never ends.
        while (m.isPlaying(v) && mixedFrames < 4 * c.outFrequency) {
            auto out = mixed(m, buffer, 2, c.outFrequency);
            for (int i = 0; i < buffer; ++i) {
                if (out[static_cast<std::size_t>(i) * 2] != 0.0f) lastSounding = mixedFrames + i;
            }
            mixedFrames += buffer;
        }
        // The clip is 0.5 throughout, so the last non-zero frame marks its end, and adding 1 turns
        // that index into a count.
        EXPECT_NEAR(lastSounding + 1, c.outFramesToEnd, 1)
            << c.clipFrequency << " Hz clip on a " << c.outFrequency << " Hz device";
    }
}

TEST(MixerMix, ResampledPositionIsInClipFramesAndInterpolates) {
    Mixer m;
    VoiceId v = m.play(rampClip(22050, 22050));
    // 24000 output frames * 22050 / 48000 = 11025 clip frames.
    auto out = mixed(m, 24000, 1, 48000);  // half a second
    EXPECT_NEAR(m.positionSeconds(v), 0.5, 1e-9);
    EXPECT_EQ(m.positionFrames(v), 11025);
    // Output frame 1 sits 22050/48000 of the way from clip frame 0 to 1.
    EXPECT_NEAR(out[1], (22050.0 / 48000.0) / 22050.0, 1e-7);
    // The ramp only rises, so interpolated output may repeat a value but must not step back.
    for (int i = 1; i < 24000; ++i)
        ASSERT_GE(out[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(i - 1)]);
}

TEST(MixerMix, ReportedPositionIsLessTheOutputLatencyButNotBelowZero) {
    Mixer m;
    // 0.02 s at 48 kHz is 960 frames, which are taken off the mixed position when it is read. 512
    // - 960 would be negative and reads as 0; 1536 - 960 = 576, or 0.012 s.
    m.setOutputLatency(0.02);
    EXPECT_EQ(m.outputLatency(), 0.02);
    VoiceId v = m.play(constantClip(48000, 2, 48000, 0.1f));
    mixed(m, 512, 2, 48000);
    EXPECT_EQ(m.positionFrames(v), 0) << "512 frames mixed, 960 still on their way";
    EXPECT_EQ(m.positionSeconds(v), 0.0);
    mixed(m, 1024, 2, 48000);
    EXPECT_EQ(m.positionFrames(v), 576) << "1536 frames mixed less 960 of latency";
    EXPECT_NEAR(m.positionSeconds(v), 0.012, 1e-12);
    // Negative latency is stored as 0, and the position then reads the full 1536 frames. The
    // latency alters the reading, not the voice's own place.
    m.setOutputLatency(-1.0);
    EXPECT_EQ(m.outputLatency(), 0.0);
    EXPECT_EQ(m.positionFrames(v), 1536);
}

TEST(MixerMix, LatencyAfterAWrapReachesBackIntoThePreviousRound) {
    Mixer m;
    VoiceId v = m.play(constantClip(1000, 1, 48000, 0.1f), 1.0f, true);
    m.setOutputLatency(200.0 / 48000.0);
    mixed(m, 1100, 1, 48000);  // wrapped, 100 frames into the second round
    // 100 - 200 is below zero, but for a voice that has wrapped the round's length is added: 1000
    // - 100 = 900. Clamping to 0 would be wrong here.
    EXPECT_EQ(m.positionFrames(v), 900) << "the listener still hears the first round";
}

TEST(MixerMix, AVolumeChangeGlidesAcrossOneBuffer) {
    Mixer m;
    VoiceId v = m.play(constantClip(48000, 1, 48000, 1.0f), 1.0f);
    // This buffer settles the voice at volume 1, so the next one has a previous volume to glide
    // from.
    mixed(m, 100, 1, 48000);
    m.setVolume(v, 0.0f);
    auto out = mixed(m, 100, 1, 48000);
    // Over 100 frames the gain at frame i is 1 - (i + 1) / 100. The first frame has already moved
    // one step, to 0.99, and the last lands on 0, so the next buffer starts without a jump.
    EXPECT_NEAR(out[0], 0.99f, 1e-5) << "the glide starts from the previous volume";
    EXPECT_NEAR(out[49], 0.5f, 1e-5);
    EXPECT_NEAR(out[99], 0.0f, 1e-5) << "and reaches the new one at the buffer's end";
    for (int i = 1; i < 100; ++i)
        ASSERT_LT(out[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(i - 1)]);
    for (float s : mixed(m, 100, 1, 48000)) ASSERT_EQ(s, 0.0f);
}

TEST(MixerMix, PausedVoicesAreSilentAndHoldTheirPosition) {
    Mixer m;
    VoiceId v = m.play(constantClip(48000, 1, 48000, 0.5f));
    mixed(m, 100, 1, 48000);
    m.pause(v);
    // A paused voice adds nothing, yet the buffer is still filled with zeros and the position
    // stays at 100.
    for (float s : mixed(m, 100, 1, 48000)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(m.positionFrames(v), 100);
    m.resume(v);
    mixed(m, 100, 1, 48000);
    EXPECT_EQ(m.positionFrames(v), 200);
}

TEST(MixerMix, AVoiceOutlivesTheClipHandleItWasStartedWith) {
    Mixer m;
    VoiceId v;
    {
        // The test's only handle to the clip dies with this block, so the voice must hold its own
        // share of the clip for mix() to read from.
        auto clip = constantClip(1000, 2, 44100, 0.25f);
        v = m.play(clip);
    }
    auto out = mixed(m, 100, 2, 44100);
    EXPECT_EQ(out[199], 0.25f);
    EXPECT_TRUE(m.isPlaying(v));
}

TEST(MixerMix, UnusableBuffersAreLeftAloneOrSilenced) {
    Mixer m;
    m.play(constantClip(1000, 1, 48000, 0.5f));
    m.mix(nullptr, 100, 2, 48000);
    std::vector<float> out(8, 7.0f);
    m.mix(out.data(), 0, 2, 48000);
    EXPECT_EQ(out[0], 7.0f) << "zero frames: nothing written";
    // A voice is playing, so zeros here come from the missing frequency. All 4 * 2 samples must be
    // written.
    m.mix(out.data(), 4, 2, 0);
    for (float s : out) EXPECT_EQ(s, 0.0f) << "a device without a frequency gets silence";
}

}  // namespace
