// Gathers what a track's fields say about its events (note count, length, programs, texts) while
// the events are added one by one, for the tracks of the file and for the combined track alike.
#pragma once

#include "songcontent/binary_content_track.h"

#include <bitset>

namespace Vekora::Synth::BinaryContent {

class TrackSummary final {
public:
    explicit TrackSummary(BinaryContentTrack& track) : track_(track) {}

    // Updates the track's fields for `event`, which the caller has appended or is about to append.
    void add(const BinaryContentEvent& event);

private:
    BinaryContentTrack& track_;
    std::bitset<128> programSeen_;
    std::bitset<128> drumProgramSeen_;
    bool nameSeen_ = false;
};

}  // namespace Vekora::Synth::BinaryContent
