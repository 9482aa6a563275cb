// One event of a MIDI track as the parse model keeps it: a channel event, a meta event or a
// system-exclusive event, with its time in ticks and in audio samples. A small fixed-size record:
// the data of a meta or system-exclusive event stays in the file's bytes and is decoded into
// Parameters() only when asked for.
#pragma once

#include "songcontent/binary_content_helper.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vekora::Synth::BinaryContent {

struct BinaryContentEvent final {
    // A decoded value of a meta or system-exclusive event: a number, a text or raw bytes.
    using Parameter = std::variant<std::int64_t, std::string, std::vector<std::uint8_t>>;

    // Ticks since the start of the track.
    std::uint64_t deltaTimeFromStart = 0;
    // The event's time on the song's time line (through the tempo map) in samples at
    // `sampleRate`, rounded, saturating at the largest 32-bit value.
    std::uint32_t sampleTime = 0;
    // Ticks since the previous event of its track (the file's delta time); in the combined
    // track, ticks since the previous combined event.
    std::uint32_t deltaTime = 0;
    // Kind of meta event; `None` for a channel or system-exclusive event.
    BinaryContentHelper::MidiMetaEvent midiMetaEvent = BinaryContentHelper::MidiMetaEvent::None;
    // Kind of channel event; `None` for a meta event, `Unknown` for a system-exclusive event.
    BinaryContentHelper::MidiChannelEvent midiChannelEvent = BinaryContentHelper::MidiChannelEvent::None;
    // First data byte of a channel event (note number, controller, program, low 7 bits of a bend).
    std::uint8_t parameter1 = 0;
    // Second data byte of a channel event (velocity, controller value, high 7 bits of a bend); 0 if none.
    std::uint8_t parameter2 = 0;
    // MIDI channel 0 to 15 of a channel event; 0 otherwise.
    std::uint8_t channel = 0;

    static constexpr std::uint32_t sampleRate = 44100;

    // The decoded values of a meta or system-exclusive event; empty for channel events. Meta
    // events: Sequence_Number {number}; the text kinds {text}; Midi_Channel_Prefix_Assignment
    // {channel}; End_of_Track {}; Tempo {microseconds per quarter}; Smpte_Offset {hours, minutes,
    // seconds, frames, hundredths}; Time_Signature {numerator, denominator power of two, clocks
    // per click, 32nds per quarter}; Key_Signature {sharps (negative for flats), 0 major / 1
    // minor}; Sequencer_Specific_Event {bytes}; Unknown {type, bytes}. System-exclusive events:
    // {status byte 0xF0 or 0xF7, bytes}.
    // The data is read from the bytes of the BinaryContentFile the event came from, so an event
    // is read while that file (or a copy of it) lives.
    std::vector<Parameter> Parameters() const;
    // The data bytes of a meta or system-exclusive event (the text of a text event), empty for
    // channel events; a view into the file's bytes, valid as long as Parameters().
    std::span<const std::uint8_t> payload() const;
    std::string_view text() const {
        const auto bytes = payload();
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

    bool isChannelEvent() const {
        return midiChannelEvent != BinaryContentHelper::MidiChannelEvent::None &&
               midiChannelEvent != BinaryContentHelper::MidiChannelEvent::Unknown;
    }
    // A note-on with a velocity above 0 (a note-on with velocity 0 is a note-off).
    bool isNoteStart() const {
        return midiChannelEvent == BinaryContentHelper::MidiChannelEvent::Note_On && parameter2 > 0;
    }
    bool isNoteEnd() const {
        return midiChannelEvent == BinaryContentHelper::MidiChannelEvent::Note_Off ||
               (midiChannelEvent == BinaryContentHelper::MidiChannelEvent::Note_On && parameter2 == 0);
    }

    // Set by the track reader: the event's length field in the file's bytes (the byte before it
    // is the meta type or the system-exclusive status). Null for channel events.
    const std::uint8_t* encoded = nullptr;
};

}  // namespace Vekora::Synth::BinaryContent
