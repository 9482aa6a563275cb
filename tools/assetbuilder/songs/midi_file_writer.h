// Writes Standard MIDI Files: tracks of timed channel and meta events, each track sorted by tick
// (controls first, then note-offs, then note-ons at equal ticks) and closed with end-of-track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets::songs {

class MidiTrackWriter final {
public:
    void trackName(const std::string& name) { meta(0, 0x03, {name.begin(), name.end()}); }
    void tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);
    void timeSignature(std::uint32_t tick, int numerator, int denominator);
    void program(std::uint32_t tick, int channel, int program);
    void controller(std::uint32_t tick, int channel, int controller, int value);
    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    void meta(std::uint32_t tick, std::uint8_t type, std::vector<std::uint8_t> data);

    // The "MTrk" chunk.
    std::vector<std::uint8_t> chunk() const;

private:
    struct Event {
        std::uint32_t tick;
        int rank;  // 0 meta and controls, 1 note-off, 2 note-on
        std::size_t order;
        std::vector<std::uint8_t> bytes;
    };
    void add(std::uint32_t tick, int rank, std::vector<std::uint8_t> bytes);
    std::vector<Event> events_;
};

// Format 1 (format 0 for a single track) with the given ticks per quarter note.
std::vector<std::uint8_t> writeMidiFile(const std::vector<MidiTrackWriter>& tracks,
                                        std::uint16_t ticksPerQuarter);

}  // namespace assets::songs
