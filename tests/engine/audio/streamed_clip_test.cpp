// Clips kept compressed and decoded as they play: the same shape and samples as the clip decoded
// whole, the same mixer output sample for sample, and the same refusals of unreadable bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_vorbis_encoder.h"
#include "audio_fixtures.h"
#include "streamed_clip_fixture.h"

namespace {

using audiotest::ErrorCapture;
using engine::AudioClip;
using engine::Mixer;
using engine::VoiceId;

// Both clips come from the same Ogg bytes. whole is the reference with its samples in memory,
// streamed is the one under test, and a test expects nothing but the storage to tell them apart.
struct ClipPair {
    std::shared_ptr<AudioClip> whole;
    std::shared_ptr<AudioClip> streamed;
};

ClipPair sweepPair() {
    const auto& bytes = audiotest::sweepOgg();
    auto whole = AudioClip::decodeOggVorbisWhole(bytes, "sweep");
    auto streamed = AudioClip::openOggVorbis(bytes, "sweep");
    return {whole, streamed};
}

TEST(StreamedClip, HasTheShapeAndSamplesOfTheClipDecodedWhole) {
    const ClipPair clips = sweepPair();
    ASSERT_NE(clips.whole, nullptr);
    ASSERT_NE(clips.streamed, nullptr);
    EXPECT_FALSE(clips.whole->streamed()) << "three seconds are decoded whole";
    EXPECT_TRUE(clips.streamed->streamed());
    EXPECT_EQ(clips.streamed->frames(), clips.whole->frames());
    EXPECT_EQ(clips.streamed->channels(), 2);
    EXPECT_EQ(clips.streamed->frequency(), 22050);
    // Has to stay above the data() calls: asking for samples forces decoding, and this check is
    // about the state before that.
    EXPECT_EQ(clips.streamed->sampleBlock(), nullptr) << "nothing decoded before it is asked for";

    const std::vector<float> want(clips.whole->data().begin(), clips.whole->data().end());
    EXPECT_EQ(std::vector<float>(clips.streamed->data().begin(), clips.streamed->data().end()), want);
    // The offset counts frames while the buffer counts single floats: 20 floats are 10 stereo
    // frames, and frame 5000 starts at sample 5000 * 2 = 10000, hence the range 10000 to 10020
    // below.
    std::vector<float> part(10 * 2);
    ASSERT_TRUE(clips.streamed->getData(part, 5000));
    EXPECT_EQ(part, std::vector<float>(want.begin() + 10000, want.begin() + 10020));
}

TEST(StreamedClip, SongsLongerThanTheThresholdStayCompressed) {
    constexpr int frequency = 8000;
    // Half a second either side of the limit is 0.5 * 8000 = 4000 frames, far more than the cast
    // can round away. Taken from the constant, both lengths follow when the limit changes.
    const auto longer = static_cast<int>(frequency * (AudioClip::streamAfterSeconds + 0.5));
    const auto shorter = static_cast<int>(frequency * (AudioClip::streamAfterSeconds - 0.5));
    for (const auto& [frames, streamed] : {std::pair{longer, true}, std::pair{shorter, false}}) {
        const auto bytes = engine::OggVorbisEncoder::encode(audiotest::tone(frames, 1, frequency, 330.0), 1, frequency);
        ASSERT_TRUE(bytes.has_value());
        const auto clip = AudioClip::decodeOggVorbis(*bytes, "song");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->streamed(), streamed) << frames << " frames";
        EXPECT_EQ(clip->frames(), frames);
    }
}

TEST(StreamedClip, UnreadableBytesGiveNoClipAndOneError) {
    const auto& good = audiotest::sweepOgg();
    auto flipped = good;
    // The first 60 bytes stay as they were, so the data still begins like an Ogg stream and the
    // damage is met further in.
    for (std::size_t i = 60; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"only the capture pattern", {'O', 'g', 'g', 'S'}},
        {"headers cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
        {"a WAV file", audiotest::makeWav({}, std::vector<float>(100, 0.0f))},
        {"damaged throughout", flipped},
    };
    for (const auto& [what, bytes] : cases) {
        // A capture per case keeps the count of one apart from earlier cases. The size is
        // asserted, not just expected, because errors[0] is read next.
        ErrorCapture log;
        EXPECT_EQ(AudioClip::openOggVorbis(bytes, "bad"), nullptr) << what;
        ASSERT_EQ(log.errors.size(), 1u) << what;
        EXPECT_NE(log.errors[0].find("'bad'"), std::string::npos) << log.errors[0];
    }
}

TEST(StreamedClip, ACutStreamPlaysWhatItHoldsAndThenSilence) {
    const auto& good = audiotest::sweepOgg();
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const auto whole = AudioClip::decodeOggVorbisWhole(cut, "cut");
    const auto streamed = AudioClip::openOggVorbis(cut, "cut");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->frames(), whole->frames()) << "the length of the pages that are there";
    // The full sweep has 22050 * 3 + 123 = 66273 frames, so a length under 66150 shows that the
    // missing half was not counted.
    EXPECT_LT(streamed->frames(), 22050 * 3);
    EXPECT_EQ(std::vector<float>(streamed->data().begin(), streamed->data().end()),
              std::vector<float>(whole->data().begin(), whole->data().end()));
}

TEST(StreamedClip, WritingSamplesMakesItAClipInMemory) {
    const ClipPair clips = sweepPair();
    Mixer mixer;
    const VoiceId before = mixer.play(clips.streamed);
    const std::vector<float> loud(4, 0.75f);
    // Four floats are two stereo frames, so writing at frame 100 covers samples 200 to 203. Sample
    // 199, the right channel of frame 99, is the last one before them and must keep its decoded
    // value.
    ASSERT_TRUE(clips.streamed->setData(loud, 100));
    EXPECT_FALSE(clips.streamed->streamed());
    EXPECT_EQ(clips.streamed->data()[200], 0.75f);
    EXPECT_EQ(clips.streamed->data()[199], clips.whole->data()[199]) << "the rest as decoded";
    EXPECT_TRUE(mixer.exists(before)) << "a voice already playing goes on with the stream";
}

// The mixer's output for a clip, buffer after buffer, with a script acting between buffers.
struct Scenario {
    const char* what;
    int outChannels;
    int outFrequency;
    int buffers;
    // Called before the buffer with that number is mixed, so a play at 0 is part of the first
    // buffer and later changes land on 512-frame boundaries.
    std::function<void(Mixer&, const std::shared_ptr<AudioClip>&, int buffer)> act;
};

std::vector<float> render(const Scenario& s, const std::shared_ptr<AudioClip>& clip) {
    Mixer mixer;
    std::vector<float> all;
    std::vector<float> out(static_cast<std::size_t>(512) * s.outChannels);
    for (int b = 0; b < s.buffers; ++b) {
        s.act(mixer, clip, b);
        mixer.mix(out.data(), 512, s.outChannels, s.outFrequency);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

TEST(StreamedClip, TheMixerPlaysItSampleForSampleAsTheClipDecodedWhole) {
    // Static so that the lambdas can use it without a capture, and a voice started in one buffer
    // can be paused or moved in a later one of the same render.
    static VoiceId voice;
    // The buffer counts decide what is reached. 300 buffers of 512 at 48000 Hz last 3.2 s, past
    // the clip's 3.006 s. 400 at 44100 Hz last about 4.64 s, which from 2.9 s meets the end after
    // 0.11 s and again after 3.11 s. 80 at 44100 Hz last 0.93 s, so the mono case stops inside the
    // clip.
    const std::vector<Scenario> scenarios = {
        {"from the start at the clip's own rate", 2, 22050, 140,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) m.play(clip, 0.8f);
         }},
        {"from the start, resampled to 48 kHz, to the end and past it", 2, 48000, 300,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) m.play(clip);
         }},
        {"from a set time, down to mono", 1, 44100, 80,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) m.setPositionSeconds(voice = m.play(clip), 1.37);
         }},
        {"looping across the end, twice", 2, 44100, 400,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) m.setPositionSeconds(voice = m.play(clip, 1.0f, true), 2.9);
         }},
        {"looping at the clip's rate, from the last frames", 2, 22050, 200,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) m.setPositionFrames(voice = m.play(clip, 1.0f, true), clip->frames() - 300);
         }},
        {"two voices of one clip, the second started later and seeking", 2, 48000, 150,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) m.play(clip, 0.5f);
             if (b == 20) voice = m.play(clip, 0.4f, true);
             if (b == 90) m.setPositionSeconds(voice, 0.25);
         }},
        {"volume glides, pauses and seeks back while playing", 2, 48000, 160,
         [](Mixer& m, const auto& clip, int b) {
             if (b == 0) voice = m.play(clip, 1.0f);
             if (b == 10) m.setVolume(voice, 0.2f);
             if (b == 30) m.pause(voice);
             if (b == 40) m.resume(voice);
             // About 50 buffers have played by now, some 11760 clip frames, so frame 100 lies
             // behind the voice and cannot be reached by decoding onwards.
             if (b == 60) m.setPositionFrames(voice, 100);
             if (b == 70) m.setMasterVolume(0.6f);
             if (b == 100) m.setLoop(voice, true);
         }},
    };
    const ClipPair clips = sweepPair();
    for (const Scenario& s : scenarios) {
        const std::vector<float> whole = render(s, clips.whole);
        const std::vector<float> streamed = render(s, clips.streamed);
        ASSERT_EQ(streamed.size(), whole.size()) << s.what;
        std::size_t firstDifference = whole.size();
        for (std::size_t i = 0; i < whole.size() && firstDifference == whole.size(); ++i) {
            if (streamed[i] != whole[i]) firstDifference = i;
        }
        EXPECT_EQ(firstDifference, whole.size()) << s.what << ": first differing sample";
        // Two silent outputs would match as well, so the scenario must also make itself heard.
        float peak = 0.0f;
        for (float v : whole) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << s.what << ": the scenario makes sound";
    }
    // Checked after the loop because one clip serves the whole list: a scenario that turned it
    // into a clip in memory would show here.
    EXPECT_TRUE(clips.streamed->streamed()) << "mixing never decoded the clip whole";
    EXPECT_EQ(clips.streamed->sampleBlock(), nullptr);
}

TEST(StreamedClip, AdvancingTheHeadlessMixerDecodesNothingAndMovesAsForTheWholeClip) {
    const ClipPair clips = sweepPair();
    Mixer whole;
    Mixer streamed;
    const VoiceId a = whole.play(clips.whole, 1.0f, true);
    const VoiceId b = streamed.play(clips.streamed, 1.0f, true);
    // 400 steps of 1/60 s are about 6.67 s, so the looping voice wraps twice in a clip of 3.006 s
    // and the positions are compared across both wraps.
    for (int frame = 0; frame < 400; ++frame) {
        whole.advance(1.0 / 60.0);
        streamed.advance(1.0 / 60.0);
        ASSERT_EQ(streamed.positionFrames(b), whole.positionFrames(a)) << "frame " << frame;
    }
    EXPECT_EQ(clips.streamed->sampleBlock(), nullptr);
}

}  // namespace
