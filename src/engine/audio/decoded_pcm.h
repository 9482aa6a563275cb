// What the clip decoders hand back before it becomes an AudioClip: interleaved float samples
// with their shape, or the reason the bytes could not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/compressed_clip.h"

namespace engine {

struct DecodedPcm {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;
};

// Each returns absent and sets `error` to a short reason when the bytes are not readable.
std::optional<DecodedPcm> readWav(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<DecodedPcm> readOggVorbis(std::span<const std::uint8_t> bytes, std::string& error);
// As far as the stream decodes: all of it with `error` empty, or the samples before the point
// where it breaks with `error` saying why.
DecodedPcm readOggVorbisUntilBroken(std::span<const std::uint8_t> bytes, std::string& error);

// Ogg Vorbis read with one opening of the stream: decoded whole when it lasts at most
// `keepAfterSeconds`, else kept compressed as probeOggVorbis does. Neither is set when the bytes
// are not readable.
struct OggVorbisReading {
    std::optional<DecodedPcm> pcm;
    std::optional<CompressedClip> compressed;
};
OggVorbisReading readOrKeepOggVorbis(std::span<const std::uint8_t> bytes, double keepAfterSeconds,
                                     std::string& error);

}  // namespace engine
