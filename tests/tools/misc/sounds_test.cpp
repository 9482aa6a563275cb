// The sound effects: length, level (not silent, never clipping, also after Ogg Vorbis), no click
// at the ends, the pitches the recipes ask for, identical bytes per build, and broken recipes.
#include "assetbuilder/sounds/sound_effects.h"
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using namespace assets;

// Loaded on the first call and kept until the program ends, so the references that recipe() hands
// out stay valid. If loading throws, the static stays uninitialised and the next call tries again.
const sounds::SoundSet& set() {
    static const sounds::SoundSet s =
        sounds::loadSoundSet(std::filesystem::path(SC_CONTENT_DIR) / "sounds" / "sounds.json");
    return s;
}

// Searches in file order, so the first of two equal names wins. A missing name throws, which fails
// the calling test with the name in the message instead of handing back a null.
const sounds::SoundRecipe& recipe(const std::string& name) {
    for (const auto& r : set().sounds) {
        if (r.name == name) {
            return r;
        }
    }
    throw std::runtime_error("no sound " + name);
}

// Covers the half-open range from..to, without bounds checks: to must not exceed the size. An
// empty range gives 0, because the divisor is held at 1 or more.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double{s[i]} * s[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

// Power of one frequency in a window (Goertzel).
double powerAt(const std::vector<float>& s, double start, double length, double hz, int rate) {
    // Seconds become sample counts with the fraction dropped; 0.2 s at 44100 Hz is about 8820
    // samples.
    const auto from = static_cast<std::size_t>(start * rate), n = static_cast<std::size_t>(length * rate);
    // Coefficient of the recurrence below: 1000 Hz at 44100 Hz gives about 1.98.
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double a = 0, b = 0;
    // A window that runs past the end of the sound is cut short there, not read out of bounds.
    for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
        // A Hann window fades the slice in and out. Without it a slice that holds a broken number
        // of cycles would leak power into neighbouring notes and blur the comparisons.
        const double w =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        const double c = s[from + i] * w + k * a - b;
        b = a;
        a = c;
    }
    // Squared magnitude from the last two states. It is not divided by n, so compare only results
    // taken with the same window length and rate.
    return a * a + b * b - k * a * b;
}

// Equal temperament: note 69 is 440 Hz, 12 notes higher doubles it to 880 Hz, and note 60 is about
// 261.6 Hz.
double hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The name is both the key for recipe() and the suffix of the test name, so it must be unique and
// made of characters a test name may hold. Both bounds are inclusive.
struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
};

class SoundEffectTest : public ::testing::TestWithParam<Expected> {};

TEST_P(SoundEffectTest, LengthLevelAndEnds) {
    const Expected e = GetParam();
    const sounds::SoundRecipe& r = recipe(e.name);
    const sounds::SoundBuffer b = sounds::synthesize(r, set().sampleRate);
    EXPECT_GE(b.seconds(), e.minSeconds) << e.name;
    EXPECT_LE(b.seconds(), e.maxSeconds) << e.name;
    EXPECT_EQ(b.samples().size(), static_cast<std::size_t>(std::lround(r.duration * set().sampleRate)));
    EXPECT_NEAR(b.peak(), r.peak, 1e-4) << e.name << " is normalised to its peak";
    // This limit lies below the 0.98 allowed after decoding, since lossy coding can lift a peak a
    // little.
    EXPECT_LT(b.peak(), 0.95) << e.name << " leaves headroom";
    EXPECT_GT(rms(b.samples(), 0, b.samples().size()), 0.02) << e.name << " is not silent";
    const auto& s = b.samples();
    // 3 ms, which is 132 samples at 44100 Hz.
    const std::size_t tail = static_cast<std::size_t>(0.003 * set().sampleRate);
    EXPECT_LT(rms(s, s.size() - tail, s.size()), 0.01)
        << e.name << " fades out instead of ending with a click";
    EXPECT_LT(std::abs(s.front()), 0.05f) << e.name << " starts from silence";
}

TEST_P(SoundEffectTest, OggFileDecodesToTheSameLengthWithoutClipping) {
    const Expected e = GetParam();
    const sounds::SoundRecipe& r = recipe(e.name);
    // Encoded twice from the same recipe, so anything that varies between runs, such as a random
    // stream number, shows as a byte difference.
    const std::vector<std::uint8_t> bytes = sounds::encodeSound(r, set());
    EXPECT_EQ(bytes, sounds::encodeSound(r, set())) << e.name << ": same recipe, same bytes";
    EXPECT_LT(bytes.size(), 64u * 1024u) << e.name << " stays small";
    const auto clip = engine::AudioClip::decodeOggVorbis(bytes, e.name);
    // Must be an ASSERT: the lines below dereference the clip.
    ASSERT_NE(clip, nullptr) << e.name << " decodes";
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), r.duration, 0.001) << e.name;
    float peak = 0;
    for (float v : clip->data()) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_LT(peak, 0.98f) << e.name << ": the lossy coding must not push samples to full scale";
    EXPECT_GT(peak, 0.3f) << e.name << " is clearly audible";
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundEffectTest,
                         ::testing::Values(Expected{"back", 0.05, 0.25}, Expected{"success", 1.2, 1.8},
                                           Expected{"failure", 0.8, 1.2}, Expected{"drop", 0.08, 0.3},
                                           Expected{"fireworks", 1.7, 2.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundPitchTest, SuccessRisesAndFailureFalls) {
    const int rate = set().sampleRate;
    const auto& success = recipe("success");
    // The buffer is a temporary, but auto without a reference copies the samples, so they outlive
    // it.
    const auto s = sounds::synthesize(success, rate).samples();
    const int first = success.notes.front(), last = success.notes.back();
    // Notes start one step apart, so the last of 4 notes with a step of 0.1 s starts at 0.3 s.
    const double lastStart = success.step * static_cast<double>(success.notes.size() - 1);
    EXPECT_GT(powerAt(s, 0.0, 0.06, hz(first), rate), 4 * powerAt(s, 0.0, 0.06, hz(last), rate))
        << "the jingle opens on its lowest note";
    EXPECT_GT(powerAt(s, lastStart, 0.06, hz(last), rate), powerAt(s, lastStart, 0.06, hz(first) * 1.5, rate))
        << "and climbs to its top note";
    EXPECT_LT(first, last);

    const auto& failure = recipe("failure");
    const auto f = sounds::synthesize(failure, rate).samples();
    const double a = hz(failure.notes[0]), b = hz(failure.notes[1]);
    EXPECT_LT(b, a) << "the second note is lower";
    EXPECT_GT(powerAt(f, 0.05, 0.2, a, rate), 10 * powerAt(f, 0.05, 0.2, b, rate)) << "first note";
    // Starts 0.1 s after the split so that the first note has died down; a factor of 10 in power
    // is 10 dB.
    EXPECT_GT(powerAt(f, failure.split + 0.1, 0.25, b, rate),
              10 * powerAt(f, failure.split + 0.1, 0.25, a, rate))
        << "second note";
}

TEST(SoundPitchTest, FireworksBangAtTheirBurstTimes) {
    const auto& r = recipe("fireworks");
    const auto b = sounds::synthesize(r, set().sampleRate);
    const auto& s = b.samples();
    for (double t : r.bursts) {
        const auto at = static_cast<std::size_t>(t * set().sampleRate);
        const std::size_t window = 2205;  // 50 ms
        // A burst in the first 50 ms has no full window before it and is measured against silence.
        // For a level of 0.05 before, the bang must exceed 0.12. Each burst also needs 50 ms of
        // sound after it.
        const double before = at >= window ? rms(s, at - window, at) : 0.0;
        EXPECT_GT(rms(s, at, at + window), 2 * before + 0.02) << "a bang starts at " << t << " s";
    }
}

TEST(SoundRecipeTest, RejectsBrokenRecipes) {
    // In order: unknown kind, peak at full scale, blip without a frequency, falling with one note,
    // jingle without notes, slash in the name, zero duration, very low sample rate, and text in
    // place of the list.
    const char* cases[] = {
        R"({"sounds": [{"name": "a", "kind": "hum"}]})",
        R"({"sounds": [{"name": "a", "kind": "blip", "frequency": 500, "peak": 1.0}]})",
        R"({"sounds": [{"name": "a", "kind": "blip"}]})",
        R"({"sounds": [{"name": "a", "kind": "falling", "notes": [60]}]})",
        R"({"sounds": [{"name": "a", "kind": "jingle"}]})",
        R"({"sounds": [{"name": "a/b", "kind": "fireworks"}]})",
        R"({"sounds": [{"name": "a", "kind": "fireworks", "duration": 0}]})",
        R"({"sampleRate": 100, "sounds": []})",
        R"({"sounds": "none"})",
    };
    for (const char* text : cases) {
        EXPECT_THROW(sounds::parseSoundSet(text), std::runtime_error) << text;
    }
}

TEST(SynthTest, ToneFrequencyAndGlide) {
    sounds::SoundBuffer b(0.5, 44100);
    sounds::Tone t;
    t.duration = 0.5;
    t.frequency = 1000;
    t.gain = 0.5;
    b.add(t);
    int crossings = 0;
    // Starts at 1 because each sample is compared with the one before; a sample of exactly 0
    // counts as positive.
    for (std::size_t i = 1; i < b.samples().size(); ++i) {
        crossings += (b.samples()[i - 1] < 0) != (b.samples()[i] < 0);
    }
    EXPECT_NEAR(crossings, 1000, 4) << "two zero crossings per cycle of 1000 Hz over half a second";
    EXPECT_NEAR(b.peak(), 0.5, 0.01);
    b.normalize(0.25);
    EXPECT_NEAR(b.peak(), 0.25, 1e-6);
    // With a peak of 0 a plain target/peak factor would be infinite and turn the zeros into NaN,
    // so silence needs its own case.
    sounds::SoundBuffer silent(0.1, 44100);
    silent.normalize(0.5);
    EXPECT_EQ(silent.peak(), 0.0) << "normalising silence keeps it silent";
}

}  // namespace
