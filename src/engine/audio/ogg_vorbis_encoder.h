// Encodes interleaved float PCM to Ogg Vorbis bytes with libvorbisenc: the asset builder's song
// and sound output, and the way tests make Ogg fixtures. Same input, same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class AudioClip;

class OggVorbisEncoder final {
public:
    struct Settings {
        // Variable bit rate quality from -0.1 (smallest) to 1.0 (best); 0.4 is about 128 kbit/s stereo.
        float quality = 0.4f;
        // The Ogg stream serial number; fixed so that builds are reproducible.
        int serial = 1;
    };

    // Absent (with an error in the log) when the shape is not encodable or the encoder fails.
    static std::optional<std::vector<std::uint8_t>> encode(std::span<const float> interleaved, int channels,
                                                           int frequency, const Settings& settings);
    static std::optional<std::vector<std::uint8_t>> encode(std::span<const float> interleaved, int channels,
                                                           int frequency) {
        return encode(interleaved, channels, frequency, Settings{});
    }
    static std::optional<std::vector<std::uint8_t>> encode(const AudioClip& clip, const Settings& settings);
    static std::optional<std::vector<std::uint8_t>> encode(const AudioClip& clip) {
        return encode(clip, Settings{});
    }
};

}  // namespace engine
