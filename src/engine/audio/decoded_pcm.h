// What the clip decoders hand back before it becomes an AudioClip: interleaved float samples
// with their shape, or the reason the bytes could not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedPcm {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;
};

// Each returns absent and sets `error` to a short reason when the bytes are not readable.
std::optional<DecodedPcm> readWav(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<DecodedPcm> readOggVorbis(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
