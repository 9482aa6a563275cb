// A real song as the level plays it: built by the song builder, kept compressed by the clip
// loader, and heard through the mixer exactly as the same song decoded whole.
#include "assetbuilder/songs/song_builder.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "tools/songs/song_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace assets::songs;

TEST(SongStreaming, ABuiltSongSoundsTheSameDecodedAsItPlays) {
    const std::string id = "FurElise_Beethoven_30s";
    const BuiltSong song = SongBuilder().build(songtest::readSongSource(id), id + ".song");
    const auto streamed = engine::AudioClip::decodeOggVorbis(song.ogg, id);
    const auto whole = engine::AudioClip::decodeOggVorbisWhole(song.ogg, id);
    ASSERT_NE(streamed, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(streamed->streamed()) << "a song is longer than " << engine::AudioClip::streamAfterSeconds << " s";
    EXPECT_EQ(streamed->frames(), whole->frames());
    // A device at 48 kHz (the song is resampled), the level's looping-free play with a seek back
    // as a restart does, then the end reached and a loop over it.
    engine::Mixer a;
    engine::Mixer b;
    const engine::VoiceId va = a.play(whole, 0.9f);
    const engine::VoiceId vb = b.play(streamed, 0.9f);
    std::vector<float> outA(1024 * 2);
    std::vector<float> outB(1024 * 2);
    const long buffers = static_cast<long>(whole->length() * 48000 / 1024) + 200;
    for (long i = 0; i < buffers; ++i) {
        if (i == 300) {
            a.setPositionSeconds(va, 3.5);
            b.setPositionSeconds(vb, 3.5);
            a.setLoop(va, true);
            b.setLoop(vb, true);
        }
        a.mix(outA.data(), 1024, 2, 48000);
        b.mix(outB.data(), 1024, 2, 48000);
        ASSERT_EQ(outB, outA) << "buffer " << i;
    }
    EXPECT_FALSE(streamed->sampleBlock()) << "playing never decoded the song whole";
}

}  // namespace
