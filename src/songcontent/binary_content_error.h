// The failure of reading a MIDI file: what is wrong and where (track and byte offset).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Vekora::Synth::BinaryContent {

class BinaryContentError final : public std::runtime_error {
public:
    // Not in a track (the header, the RIFF wrapper, the chunk list).
    static constexpr int noTrack = -1;

    // `track` is the 0-based track index or noTrack; `byteOffset` counts from the start of the bytes
    // given to the reader (so inside an RMID wrapper it includes the wrapper).
    BinaryContentError(const std::string& what, int track, std::size_t byteOffset);

    int track() const { return track_; }
    std::size_t byteOffset() const { return byteOffset_; }

private:
    int track_;
    std::size_t byteOffset_;
};

}  // namespace Vekora::Synth::BinaryContent
