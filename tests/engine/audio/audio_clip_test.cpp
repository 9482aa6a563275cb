/*
 * Checks that audio clips are created, filled and decoded with the right shape and samples, and
 * that unusable input is refused. Inputs are made in memory: WAV bytes come from a fixture that
 * writes a chosen layout, and Ogg Vorbis bytes from the engine's own encoder, so decoded clips can
 * be compared with the samples that went in. Refusals follow one contract throughout: the call
 * returns null, false or an empty optional and logs exactly one error. An error capture is
 * therefore opened just before the failing calls and its lines are counted after them. The last
 * tests cover choosing a decoder by content and reading from disk.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <fstream>

#include "audio_fixtures.h"
#include "engine/audio/ogg_vorbis_encoder.h"
#include "support/temp_dir.h"

namespace {

using audiotest::ErrorCapture;
using audiotest::makeWav;
using audiotest::WavEncoding;
using audiotest::WavShape;
using engine::AudioClip;

TEST(AudioClipCreate, MakesASilentClipOfTheGivenShape) {
    auto clip = AudioClip::create("tone", 22050, 2, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->frames(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    // The data holds interleaved samples, so its size is frames x channels: 22050 x 2 = 44100. The
    // length uses frames alone: 22050 / 44100 Hz = 0.5 s.
    ASSERT_EQ(clip->data().size(), 44100u);
    for (float s : clip->data()) ASSERT_EQ(s, 0.0f) << "a new clip is silent";
}

TEST(AudioClipCreate, RejectsUnusableShapesWithAnError) {
    struct Case {
        int frames, channels, frequency;
    };
    // Each case spoils one value and keeps the other two usable, so the refusal can be put down to
    // that value: frames of zero or less, channels of 0 or 9, and rates of 0, 999 or 400000.
    const Case cases[] = {{0, 1, 44100}, {-5, 1, 44100}, {100, 0, 44100}, {100, 9, 44100},
                          {100, 1, 0},   {100, 1, 999},  {100, 1, 400000}};
    for (const auto& c : cases) {
        // A fresh capture for each case keeps errors of earlier cases out of the count.
        ErrorCapture log;
        EXPECT_EQ(AudioClip::create("bad", c.frames, c.channels, c.frequency), nullptr)
            << c.frames << " frames, " << c.channels << " channels, " << c.frequency << " Hz";
        EXPECT_EQ(log.errors.size(), 1u)
            << "one error line expected for " << c.frames << "/" << c.channels << "/" << c.frequency;
    }
}

TEST(AudioClipData, SetDataWritesFramesAtAnOffsetAndGetDataReadsThemBack) {
    auto clip = AudioClip::create("c", 4, 2, 8000);
    ASSERT_NE(clip, nullptr);
    const std::vector<float> two = {0.1f, 0.2f, 0.3f, 0.4f};
    // The offset counts frames, not samples. Offset 1 in a stereo clip skips two floats, so the
    // four values fill frames 1 and 2 and leave frames 0 and 3 silent.
    ASSERT_TRUE(clip->setData(two, 1));
    const std::vector<float> want = {0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0, 0};
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()), want);
    // The size of the buffer tells getData how much to read: four floats are two stereo frames.
    std::vector<float> back(4);
    ASSERT_TRUE(clip->getData(back, 1));
    EXPECT_EQ(back, two);
}

TEST(AudioClipData, RangesOutsideTheClipOrOfPartFramesAreRefused) {
    auto clip = AudioClip::create("c", 4, 2, 8000);
    ASSERT_NE(clip, nullptr);
    struct Case {
        std::size_t samples;
        int offset;
    };
    // In a clip of 4 stereo frames these are, in order: 5 frames into 4, frames 3 and 4 where 3 is
    // the last, one and a half frames, a negative start, and a start past the end.
    const Case cases[] = {{10, 0}, {4, 3}, {3, 0}, {2, -1}, {2, 5}};
    for (const auto& c : cases) {
        ErrorCapture log;
        std::vector<float> buf(c.samples, 1.0f);
        EXPECT_FALSE(clip->setData(buf, c.offset)) << c.samples << " samples at frame " << c.offset;
        EXPECT_FALSE(clip->getData(buf, c.offset)) << c.samples << " samples at frame " << c.offset;
        // One error comes from the refused write and one from the refused read.
        EXPECT_EQ(log.errors.size(), 2u);
    }
    // The buffers were full of ones, so even a partly done write would show here.
    for (float s : clip->data()) EXPECT_EQ(s, 0.0f) << "a refused write changes nothing";
}

TEST(AudioClipData, ASampleBlockTakenEarlierKeepsItsSamples) {
    auto clip = AudioClip::create("c", 2, 1, 8000);
    ASSERT_NE(clip, nullptr);
    // Holding the block while the clip is rewritten shows that setData puts a new block in place
    // instead of changing the one already handed out.
    auto before = clip->sampleBlock();
    const std::vector<float> ones = {1.0f, 1.0f};
    ASSERT_TRUE(clip->setData(ones, 0));
    EXPECT_EQ((*before)[0], 0.0f) << "a playing voice's block must not change under it";
    EXPECT_EQ((*clip->sampleBlock())[0], 1.0f);
}

// WAV ------------------------------------------------------------------------------------------

TEST(AudioClipWav, DecodesEachSupportedLayout) {
    struct Case {
        const char* what;
        WavShape shape;
        int frames;
        // 16-bit storage rounds a sample to steps of 1/32768, so that much error is allowed; float
        // samples must come back bit for bit equal, hence 0.0.
        double tolerance;
    };
    // The first optional flag of a shape selects the extensible format header, and the second puts
    // another chunk before the format chunk, which the decoder has to skip.
    const Case cases[] = {
        {"16-bit mono 44.1 kHz", {WavEncoding::Pcm16, 1, 44100}, 44100, 1.0 / 32768},
        {"16-bit stereo 22.05 kHz", {WavEncoding::Pcm16, 2, 22050}, 11025, 1.0 / 32768},
        {"float mono 48 kHz", {WavEncoding::Float32, 1, 48000}, 4800, 0.0},
        {"float stereo extensible", {WavEncoding::Float32, 2, 44100, true}, 1000, 0.0},
        {"16-bit extensible, chunk before format",
         {WavEncoding::Pcm16, 2, 32000, true, true},
         320,
         1.0 / 32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto samples = audiotest::tone(c.frames, c.shape.channels, c.shape.frequency, 440.0);
        auto clip = AudioClip::decodeWav(makeWav(c.shape, samples), "w");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), "w");
        EXPECT_EQ(clip->frames(), c.frames);
        EXPECT_EQ(clip->channels(), c.shape.channels);
        EXPECT_EQ(clip->frequency(), c.shape.frequency);
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.shape.frequency);
        ASSERT_EQ(clip->data().size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_NEAR(clip->data()[i], samples[i], c.tolerance) << "sample " << i;
        }
    }
}

TEST(AudioClipWav, SixteenBitExtremesMapOntoMinusOneToJustBelowOne) {
    // 16-bit values run from -32768 to 32767 and are divided by 32768. So -1.0 survives exactly,
    // while 1.0 has no exact value and is held at 32767.
    auto bytes = makeWav({WavEncoding::Pcm16, 1, 8000}, {-1.0f, 0.0f, 1.0f});
    auto clip = AudioClip::decodeWav(bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->data()[0], -1.0f);
    EXPECT_EQ(clip->data()[1], 0.0f);
    EXPECT_EQ(clip->data()[2], 32767.0f / 32768.0f);
}

TEST(AudioClipWav, NonFiniteFloatSamplesBecomeSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The ordinary 0.5 between the two bad samples shows that they are replaced one by one,
    // without rejecting the clip or touching their neighbour.
    auto clip = AudioClip::decodeWav(makeWav({WavEncoding::Float32, 1, 8000}, {nan, 0.5f, -inf}));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->data()[0], 0.0f);
    EXPECT_EQ(clip->data()[1], 0.5f);
    EXPECT_EQ(clip->data()[2], 0.0f);
}

TEST(AudioClipWav, ADataSizePastTheEndKeepsTheWholeFramesPresent) {
    auto bytes = makeWav({WavEncoding::Pcm16, 2, 8000}, std::vector<float>(20, 0.25f));
    // Ten stereo 16-bit frames take 40 bytes. Cutting 3 leaves 37, which is 9 whole frames of 4
    // bytes and one stray byte, while the header still announces 40.
    bytes.resize(bytes.size() - 3);  // cut into the last frame
    auto clip = AudioClip::decodeWav(bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 9) << "10 frames written, the last one cut short";
}

TEST(AudioClipWav, UnreadableBytesGiveNoClipAndOneError) {
    const auto good = makeWav({WavEncoding::Pcm16, 1, 8000}, std::vector<float>(8, 0.1f));
    // Every patch starts from a new copy of the good file and overwrites bytes in place, so the
    // length and all other fields stay valid.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> with) {
        auto b = good;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets into the plain header: 20 format tag, 22 channels, 24 rate, 32 block, 34 bits, 36 "data".
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The sample-width patches write the block size and the bit depth together (1 and 8, 3 and
    // 24), so the two agree and the width itself is what gets refused. The block size case does
    // the reverse: 4 bytes where 16-bit mono needs 2. Cutting at byte 44 keeps the full header but
    // no samples; unlike a file with some whole frames left, that gives no clip.
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", patched(0, {'R', 'I', 'F', 'X'})},
        {"not WAVE", patched(8, {'A', 'V', 'I', ' '})},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
        {"format chunk cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"no data chunk", patched(36, {'j', 'u', 'n', 'k'})},
        {"no frames", std::vector<std::uint8_t>(good.begin(), good.begin() + 44)},
        {"8-bit samples", patched(32, {1, 0, 8, 0})},
        {"24-bit samples", patched(32, {3, 0, 24, 0})},
        {"compressed format", patched(20, {2, 0})},
        {"three channels", patched(22, {3, 0})},
        {"no channels", patched(22, {0, 0})},
        {"zero frequency", patched(24, {0, 0, 0, 0})},
        {"huge frequency", patched(24, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"block size mismatch", patched(32, {4, 0})},
    };
    for (const auto& c : cases) {
        ErrorCapture log;
        EXPECT_EQ(AudioClip::decodeWav(c.bytes, "bad"), nullptr) << c.what;
        ASSERT_EQ(log.errors.size(), 1u) << c.what;
        EXPECT_NE(log.errors[0].find("'bad'"), std::string::npos)
            << "the error names the clip: " << log.errors[0];
    }
}

// Ogg Vorbis ------------------------------------------------------------------------------------

class AudioClipOgg : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(AudioClipOgg, ARoundTripKeepsShapeLengthAndSound) {
    const auto [channels, frequency] = GetParam();
    // Half the frequency is half a second of frames, so the expected length is 0.5 for every
    // parameter pair, such as 11025 frames at 22050 Hz.
    const int frames = frequency / 2;
    const auto samples = audiotest::tone(frames, channels, frequency, 440.0);
    auto bytes = engine::OggVorbisEncoder::encode(samples, channels, frequency);
    ASSERT_TRUE(bytes.has_value());
    auto clip = AudioClip::decodeOggVorbis(*bytes, "song");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "song");
    EXPECT_EQ(clip->channels(), channels);
    EXPECT_EQ(clip->frequency(), frequency);
    EXPECT_EQ(clip->frames(), frames) << "the stream's end position trims the last block";
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    // Lossy, but a plain tone comes back close: compare the error's energy with the signal's.
    double error = 0.0;
    double signal = 0.0;
    // The frame count check above does not end the test when it fails, so the shorter length keeps
    // the loop within both buffers.
    const std::size_t n = std::min(samples.size(), clip->data().size());
    for (std::size_t i = 0; i < n; ++i) {
        error += std::pow(clip->data()[i] - samples[i], 2.0);
        signal += std::pow(samples[i], 2.0);
    }
    // The ratio compares energies, so 0.01 is 10 x log10(0.01) = -20 dB, or an error of about a
    // tenth of the signal's amplitude.
    EXPECT_LT(error / signal, 0.01) << "decoded tone differs from the encoded one by more than -20 dB";
}

INSTANTIATE_TEST_SUITE_P(Shapes, AudioClipOgg,
                         ::testing::Values(std::pair{1, 44100}, std::pair{2, 44100}, std::pair{2, 22050},
                                           std::pair{1, 48000}));

TEST(AudioClipOggEncoder, TheSameInputGivesTheSameBytes) {
    const auto samples = audiotest::tone(4410, 1, 44100, 440.0);
    auto a = engine::OggVorbisEncoder::encode(samples, 1, 44100);
    auto b = engine::OggVorbisEncoder::encode(samples, 1, 44100);
    ASSERT_TRUE(a && b);
    // Ogg pages carry a stream serial number. An encoder that took it from a clock or a random
    // source would fail here even with identical audio.
    EXPECT_EQ(*a, *b) << "builds must be reproducible";
}

TEST(AudioClipOggEncoder, EncodesAClipAndRefusesBadShapes) {
    auto clip = AudioClip::create("c", 1000, 2, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(engine::OggVorbisEncoder::encode(*clip).has_value());
    ErrorCapture log;
    const std::vector<float> three(3, 0.0f);
    EXPECT_FALSE(engine::OggVorbisEncoder::encode(three, 2, 44100))
        << "3 samples are not whole stereo frames";
    // Three samples are whole frames in mono, so only the frequency can be the cause this time.
    EXPECT_FALSE(engine::OggVorbisEncoder::encode(three, 1, 10)) << "10 Hz is not a usable frequency";
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST(AudioClipOgg, UnreadableBytesGiveNoClipAndOneError) {
    auto good = engine::OggVorbisEncoder::encode(audiotest::tone(4410, 1, 44100, 440.0), 1, 44100);
    ASSERT_TRUE(good.has_value());
    auto flipped = *good;
    // XOR with a non-zero value changes every byte it touches. The first 60 bytes stay intact, so
    // the data still begins as an Ogg stream and the decoder has to notice the damage further in.
    for (std::size_t i = 60; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The cases fail at different depths: nothing to read, a bare page marker, a stream that ends
    // before its headers are complete, another container, and damaged pages.
    const Case cases[] = {
        {"empty", {}},
        {"only the capture pattern", {'O', 'g', 'g', 'S'}},
        {"headers cut short", std::vector<std::uint8_t>(good->begin(), good->begin() + 100)},
        {"a WAV file", makeWav({}, std::vector<float>(100, 0.0f))},
        {"damaged throughout", flipped},
    };
    for (const auto& c : cases) {
        ErrorCapture log;
        EXPECT_EQ(AudioClip::decodeOggVorbis(c.bytes, "bad"), nullptr) << c.what;
        EXPECT_EQ(log.errors.size(), 1u) << c.what;
    }
}

// Choosing the decoder and reading files -------------------------------------------------------

TEST(AudioClipDecode, PicksTheDecoderFromTheFirstBytes) {
    auto ogg = engine::OggVorbisEncoder::encode(audiotest::tone(2205, 2, 22050, 440.0), 2, 22050);
    ASSERT_TRUE(ogg.has_value());
    auto fromOgg = AudioClip::decode(*ogg, "o");
    ASSERT_NE(fromOgg, nullptr);
    // The two inputs have different rates, 22050 and 16000, so the rate confirms that each was
    // read by the matching decoder.
    EXPECT_EQ(fromOgg->frequency(), 22050);
    auto fromWav = AudioClip::decode(makeWav({WavEncoding::Pcm16, 1, 16000}, std::vector<float>(16, 0.0f)));
    ASSERT_NE(fromWav, nullptr);
    EXPECT_EQ(fromWav->frequency(), 16000);
    ErrorCapture log;
    // These bytes open like an ID3 tag, as many MP3 files do, and match neither the Ogg nor the
    // WAV signature. With no decoder to choose, the call itself must report the error.
    const std::vector<std::uint8_t> mp3ish = {'I', 'D', '3', 4, 0, 0};
    EXPECT_EQ(AudioClip::decode(mp3ish), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(AudioClipDecode, FilesAreNamedAfterTheirStemAndAMissingFileIsAnError) {
    sctest::TempDir dir;
    const auto wavPath = dir.path() / "back.wav";
    const auto oggPath = dir.path() / "song01.ogg";
    auto write = [](const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
        // Binary mode stops newline translation from altering the bytes on Windows. The stream is
        // a temporary, so it is flushed and closed at the end of this statement, before a decoder
        // opens the file.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    write(wavPath, makeWav({WavEncoding::Pcm16, 1, 44100}, std::vector<float>(441, 0.1f)));
    auto ogg = engine::OggVorbisEncoder::encode(audiotest::tone(4410, 1, 44100, 440.0), 1, 44100);
    ASSERT_TRUE(ogg.has_value());
    write(oggPath, *ogg);

    // Given a path instead of bytes, the decoder takes the clip's name from the file name without
    // its extension.
    auto wav = AudioClip::decodeWav(wavPath);
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(wav->name(), "back");
    EXPECT_EQ(wav->frames(), 441);
    auto song = AudioClip::decodeOggVorbis(oggPath);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->name(), "song01");
    EXPECT_EQ(song->frames(), 4410);

    // The capture starts after the successful reads, so the two errors belong to the two missing
    // files, one each.
    ErrorCapture log;
    EXPECT_EQ(AudioClip::decodeWav(dir.path() / "missing.wav"), nullptr);
    EXPECT_EQ(AudioClip::decodeOggVorbis(dir.path() / "missing.ogg"), nullptr);
    EXPECT_EQ(log.errors.size(), 2u);
}

}  // namespace
