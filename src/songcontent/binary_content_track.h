// One track of a MIDI file: its events in file order and what the reader gathered from them.
#pragma once

#include "songcontent/binary_content_event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vekora::Synth::BinaryContent {

struct BinaryContentTrack final {
    // Note-ons with a velocity above 0.
    std::uint32_t notesPlayed = 0;
    // The track's length in ticks: the time of its last event.
    std::uint64_t totalTime = 0;
    // Programs chosen on channels other than 10, each once, in order of first use.
    std::vector<std::uint8_t> programs;
    // Programs (drum kits) chosen on channel 10, each once, in order of first use.
    std::vector<std::uint8_t> drumPrograms;
    // The track's events in file order (in time order for the combined track).
    std::vector<BinaryContentEvent> midiEvents;
    // The text of the first track-name meta event.
    std::string trackName;
    // The texts of the lyric meta events, joined as they come.
    std::string lyricText;
    // The texts of the marker meta events, one per line.
    std::string markerText;
};

}  // namespace Vekora::Synth::BinaryContent
