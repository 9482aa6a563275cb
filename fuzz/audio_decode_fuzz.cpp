// Outside bytes into the audio clip decoders (WAV, Ogg Vorbis and the sniffing front door);
// whatever decodes is also played through the mixer once, to reach odd shapes there too, and the
// Ogg Vorbis reading kept compressed is played (decoding as it goes) and then decoded whole.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

// libvorbisfile 1.3.7 drops an 8-byte serial number list when a stream's first header is good and
// a later one is not (ov_open1 frees it only on success). It is the library's, small and bounded.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setStderr(false);
        return true;
    }();
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);
    auto wav = engine::AudioClip::decodeWav(bytes);
    auto ogg = engine::AudioClip::decodeOggVorbis(bytes);
    auto any = engine::AudioClip::decode(bytes);
    auto streamed = engine::AudioClip::openOggVorbis(bytes);
    engine::Mixer mixer;
    for (const auto& clip : {wav, ogg, any, streamed}) {
        if (clip) mixer.play(clip, 1.0f, size % 2 == 0);
    }
    float out[128 * 2];
    mixer.mix(out, 128, 2, 44100);
    if (streamed) {
        // A seek near the end and a loop back over the start, then the whole clip.
        const engine::VoiceId voice = mixer.play(streamed, 1.0f, true);
        mixer.setPositionFrames(voice, streamed->frames() - 1);
        mixer.mix(out, 128, 2, 48000);
        (void)streamed->data();
    }
    mixer.advance(0.25);
    return 0;
}
