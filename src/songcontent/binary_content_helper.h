// The enumerations of the MIDI parse model. Their numbers are the reader's own, not the status
// bytes of the file; each value stands for the event or setting of the same name in a Standard MIDI File.
#pragma once

#include <cstdint>

namespace Vekora::Synth::BinaryContent {

struct BinaryContentHelper final {
    BinaryContentHelper() = delete;

    // The header's format 0, 1 and 2.
    enum class MidiFormat : std::uint8_t { SingleTrack = 0, MultiTrack = 1, MultiSong = 2 };

    // Whether the header's division counts ticks per quarter note or SMPTE frames per second.
    enum class MidiTimeFormat : std::uint8_t { TicksPerBeat = 0, FamesPerSecond = 1 };

    // `Unknown` marks the system-exclusive events (F0 and F7), which are neither channel nor meta events.
    enum class MidiChannelEvent : std::uint8_t {
        None = 0,
        Note_On = 1,
        Note_Off = 2,
        Note_Aftertouch = 3,
        Controller = 4,
        Program_Change = 5,
        Channel_Aftertouch = 6,
        Pitch_Bend = 7,
        Unknown = 8,
    };

    // `Unknown` marks a meta event of a type the file format does not define.
    enum class MidiMetaEvent : std::uint8_t {
        None = 0,
        Sequence_Number = 1,
        Text_Event = 2,
        Copyright_Notice = 3,
        Sequence_Or_Track_Name = 4,
        Instrument_Name = 5,
        Lyric_Text = 6,
        Marker_Text = 7,
        Cue_Point = 8,
        Midi_Channel_Prefix_Assignment = 9,
        End_of_Track = 10,
        Tempo = 11,
        Smpte_Offset = 12,
        Time_Signature = 13,
        Key_Signature = 14,
        Sequencer_Specific_Event = 15,
        Unknown = 16,
    };
};

using MidiFormat = BinaryContentHelper::MidiFormat;
using MidiTimeFormat = BinaryContentHelper::MidiTimeFormat;
using MidiChannelEvent = BinaryContentHelper::MidiChannelEvent;
using MidiMetaEvent = BinaryContentHelper::MidiMetaEvent;

}  // namespace Vekora::Synth::BinaryContent
