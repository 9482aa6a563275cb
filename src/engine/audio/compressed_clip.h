// An Ogg Vorbis clip kept compressed, decoded as it plays: its bytes and what opening them told.
// Shared by the clip and every voice playing it, read-only once made. Internal to the audio module.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct CompressedClip {
    std::vector<std::uint8_t> bytes;
    std::int64_t frames = 0;
    int channels = 0;
    int frequency = 0;
    std::array<float, 8> firstFrame{};  // AudioClip::maxChannels samples
};

// Reads the headers, the length and the first frame, without decoding the rest, and keeps a copy
// of the bytes: absent with a short reason in `error` when they are not a readable stream.
std::optional<CompressedClip> probeOggVorbis(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
