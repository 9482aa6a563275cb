/*
 * Decodes the data of one MIDI event on demand from the file's own bytes. encoded points at the
 * event's length field, and the byte just before it tells the kind of event. payload steps over
 * the length and returns a view, valid only while those bytes live; Parameters turns that view
 * into typed values that are copies.
 */
#include "songcontent/binary_content_event.h"

namespace Vekora::Synth::BinaryContent {
namespace {

// The length field was checked when the track was read (at most four bytes, data inside the chunk).
std::span<const std::uint8_t> dataAfterLength(const std::uint8_t* p) {
    // Each byte gives seven bits, high part first, and a set top bit means another follows: 81 48
    // is (1 << 7) | 72 = 200. p ends on the first data byte.
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t b = *p++;
        length = (length << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) break;
    }
    return {p, length};
}

}  // namespace

std::span<const std::uint8_t> BinaryContentEvent::payload() const {
    if (encoded == nullptr) return {};
    return dataAfterLength(encoded);
}

std::vector<BinaryContentEvent::Parameter> BinaryContentEvent::Parameters() const {
    std::vector<Parameter> out;
    if (encoded == nullptr) return out;
    const std::span<const std::uint8_t> data = payload();
    const std::size_t length = data.size();
    // Short data gives fewer values rather than reading past the end.
    auto numbers = [&](std::size_t count) {
        for (std::size_t i = 0; i < count && i < length; ++i) out.emplace_back(std::int64_t{data[i]});
    };
    auto bytes = [&] { out.emplace_back(std::vector<std::uint8_t>(data.begin(), data.end())); };
    if (midiChannelEvent == MidiChannelEvent::Unknown) {  // system exclusive
        out.emplace_back(std::int64_t{encoded[-1]});
        bytes();
        return out;
    }
    switch (midiMetaEvent) {
        case MidiMetaEvent::Sequence_Number:
            // High byte first: 01 02 gives 258.
            if (length >= 2) out.emplace_back(std::int64_t{(data[0] << 8) | data[1]});
            break;
        case MidiMetaEvent::Text_Event:
        case MidiMetaEvent::Copyright_Notice:
        case MidiMetaEvent::Sequence_Or_Track_Name:
        case MidiMetaEvent::Instrument_Name:
        case MidiMetaEvent::Lyric_Text:
        case MidiMetaEvent::Marker_Text:
        case MidiMetaEvent::Cue_Point:
            out.emplace_back(std::string(text()));
            break;
        case MidiMetaEvent::Midi_Channel_Prefix_Assignment:
            numbers(1);
            break;
        case MidiMetaEvent::End_of_Track:
        case MidiMetaEvent::None:
            break;
        case MidiMetaEvent::Tempo:
            // Microseconds per quarter note: 07 A1 20 gives 500000, or 120 beats a minute.
            out.emplace_back(std::int64_t{(data[0] << 16) | (data[1] << 8) | data[2]});
            break;
        case MidiMetaEvent::Smpte_Offset:
            numbers(5);
            break;
        case MidiMetaEvent::Time_Signature:
            // Raw bytes: the denominator stays a power of two, so 6/8 gives 6 and 3.
            numbers(4);
            break;
        case MidiMetaEvent::Key_Signature:
            // Signed, as flats are negative: FD gives -3, three flats.
            if (length >= 1) out.emplace_back(std::int64_t{static_cast<std::int8_t>(data[0])});
            if (length >= 2) out.emplace_back(std::int64_t{data[1]});
            break;
        case MidiMetaEvent::Sequencer_Specific_Event:
            bytes();
            break;
        case MidiMetaEvent::Unknown:
            // The type byte goes first so the caller can tell which event it was.
            out.emplace_back(std::int64_t{encoded[-1]});
            bytes();
            break;
    }
    return out;
}

}  // namespace Vekora::Synth::BinaryContent
