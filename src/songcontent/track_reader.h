// Reads the events of one MTrk chunk: delta times, running status, channel, meta and
// system-exclusive events. Every failure is a BinaryContentError naming the track and byte offset.
#pragma once

#include "songcontent/binary_content_track.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Vekora::Synth::BinaryContent {

class TrackReader final {
public:
    // `bytes` is the whole input, so offsets in messages count from its start.
    TrackReader(std::span<const std::uint8_t> bytes, int trackIndex) : bytes_(bytes), track_(trackIndex) {}

    // Reads the chunk body [begin, end) up to its end-of-track event or its end.
    void read(std::size_t begin, std::size_t end, BinaryContentTrack& out);

private:
    [[noreturn]] void fail(const std::string& what, std::size_t offset) const;
    std::uint32_t readVariableLength(std::size_t& pos, std::size_t end, const char* what) const;
    void readChannelEvent(std::uint8_t status, std::size_t& pos, std::size_t end,
                          BinaryContentEvent& event) const;
    // Returns false at the end-of-track event.
    bool readMetaEvent(std::size_t& pos, std::size_t end, BinaryContentEvent& event) const;
    // The status byte (0xF0 or 0xF7) stays before the length field, where Parameters() reads it.
    void readSysexEvent(std::size_t& pos, std::size_t end, BinaryContentEvent& event) const;

    std::span<const std::uint8_t> bytes_;
    int track_;
};

// "0x9F": a byte as it appears in messages.
std::string hexByte(std::uint8_t value);

}  // namespace Vekora::Synth::BinaryContent
