// The header chunk of a MIDI file: its format and its time division.
#pragma once

#include "songcontent/binary_content_helper.h"

#include <cstdint>

namespace Vekora::Synth::BinaryContent {

struct BinaryContentHeader final {
    // Ticks per quarter note; 0 when `TimeFormat` is `FamesPerSecond` (see `ticksPerFrame`).
    std::int32_t deltaTicksPerQuarterNote = 0;
    BinaryContentHelper::MidiFormat MidiFormat = BinaryContentHelper::MidiFormat::SingleTrack;
    BinaryContentHelper::MidiTimeFormat TimeFormat = BinaryContentHelper::MidiTimeFormat::TicksPerBeat;
    // SMPTE division only: 24, 25, 29 (29.97 drop-frame) or 30, and ticks per frame; 0 otherwise.
    std::int32_t framesPerSecond = 0;
    std::int32_t ticksPerFrame = 0;
    // The number of track chunks the header announces.
    std::int32_t trackCount = 0;

    // Sets `MidiFormat` from the header's format number 0, 1 or 2; throws std::invalid_argument otherwise.
    void setMidiFormat(std::int32_t format);

    // Ticks per second of an SMPTE division (29 counts as 29.97 frames per second).
    double smpteTicksPerSecond() const;
};

}  // namespace Vekora::Synth::BinaryContent
