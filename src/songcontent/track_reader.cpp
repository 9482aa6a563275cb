/*
 * Turns the bytes of one track chunk into events, appended to the output track in file order. The
 * loop in read() takes a delta time, settles the status byte and lets that value choose the
 * channel, meta or system-exclusive reader; the finished event goes to a TrackSummary and then
 * into the list. The readers share one cursor, `pos`, an offset into the whole input, and leave it
 * just past what they consumed. Malformed input throws out of read() through fail(), and events
 * stored before that point stay in the output.
 */
#include "songcontent/track_reader.h"

#include "songcontent/binary_content_error.h"
#include "songcontent/track_summary.h"

#include <string>

namespace Vekora::Synth::BinaryContent {
namespace {

// The high nibble alone decides, so 0x93 and 0x9F both give Note_On; the low nibble is the
// channel, which readChannelEvent takes out itself.
MidiChannelEvent channelKind(std::uint8_t status) {
    switch (status >> 4) {
        case 0x8:
            return MidiChannelEvent::Note_Off;
        case 0x9:
            return MidiChannelEvent::Note_On;
        case 0xA:
            return MidiChannelEvent::Note_Aftertouch;
        case 0xB:
            return MidiChannelEvent::Controller;
        case 0xC:
            return MidiChannelEvent::Program_Change;
        case 0xD:
            return MidiChannelEvent::Channel_Aftertouch;
        case 0xE:
            return MidiChannelEvent::Pitch_Bend;
        default:
            return MidiChannelEvent::Unknown;
    }
}

// An unlisted type becomes Unknown instead of an error, so readMetaEvent can step over it by its
// length and the track reads on.
MidiMetaEvent metaKind(std::uint8_t type) {
    switch (type) {
        case 0x00:
            return MidiMetaEvent::Sequence_Number;
        case 0x01:
            return MidiMetaEvent::Text_Event;
        case 0x02:
            return MidiMetaEvent::Copyright_Notice;
        case 0x03:
            return MidiMetaEvent::Sequence_Or_Track_Name;
        case 0x04:
            return MidiMetaEvent::Instrument_Name;
        case 0x05:
            return MidiMetaEvent::Lyric_Text;
        case 0x06:
            return MidiMetaEvent::Marker_Text;
        case 0x07:
            return MidiMetaEvent::Cue_Point;
        case 0x20:
            return MidiMetaEvent::Midi_Channel_Prefix_Assignment;
        case 0x2F:
            return MidiMetaEvent::End_of_Track;
        case 0x51:
            return MidiMetaEvent::Tempo;
        case 0x54:
            return MidiMetaEvent::Smpte_Offset;
        case 0x58:
            return MidiMetaEvent::Time_Signature;
        case 0x59:
            return MidiMetaEvent::Key_Signature;
        case 0x7F:
            return MidiMetaEvent::Sequencer_Specific_Event;
        default:
            return MidiMetaEvent::Unknown;
    }
}

}  // namespace

std::string hexByte(std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {'0', 'x', digits[value >> 4], digits[value & 0xF]};
}

void TrackReader::fail(const std::string& what, std::size_t offset) const {
    throw BinaryContentError(what, track_, offset);
}

// At most four bytes, as the file format allows: a longer run of continuation bytes is refused
// instead of being read on without end.
std::uint32_t TrackReader::readVariableLength(std::size_t& pos, std::size_t end, const char* what) const {
    // Kept so that an error names the first byte of the quantity, not the byte where reading
    // stopped.
    const std::size_t start = pos;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= end) fail(std::string(what) + " runs past the end of the track chunk", start);
        const std::uint8_t b = bytes_[pos++];
        // Seven bits per byte, highest first: 0x81 0x48 gives 1, then 1 * 128 + 72 = 200. Four
        // bytes make 28 bits at most, so the shift cannot overflow.
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return value;
    }
    fail(std::string(what) + " is a variable-length quantity longer than 4 bytes", start);
}

void TrackReader::read(std::size_t begin, std::size_t end, BinaryContentTrack& out) {
    TrackSummary summary(out);
    // An estimate, not a limit: a one-byte delta and two data bytes under running status take
    // three bytes. `begin` must not exceed `end`, or the unsigned difference wraps.
    out.midiEvents.reserve((end - begin) / 3);
    std::uint64_t tick = 0;
    // Zero means no channel event yet; a real status byte has its high bit set and cannot be zero.
    std::uint8_t runningStatus = 0;
    std::size_t pos = begin;
    while (pos < end) {
        const std::size_t eventStart = pos;
        BinaryContentEvent event;
        event.deltaTime = readVariableLength(pos, end, "delta time");
        // A delta is below 2^28 and each event takes at least two bytes, so no input that fits in
        // memory can carry the sum past 64 bits; the check keeps that true by construction.
        if (tick > UINT64_MAX - event.deltaTime) fail("the sum of delta times overflows", eventStart);
        tick += event.deltaTime;
        event.deltaTimeFromStart = tick;
        if (pos >= end) fail("the track chunk ends after a delta time, inside an event", eventStart);
        std::uint8_t status = bytes_[pos];
        // A clear high bit marks a data byte, so the event reuses the last channel status. The
        // cursor stays put, because this byte is the first parameter: after 90 3C 40, a delta and
        // then 3E 40 is another Note_On.
        if (status < 0x80) {
            if (runningStatus == 0) {
                fail("data byte " + hexByte(status) + " where a status byte was expected (no running status)",
                     pos);
            }
            status = runningStatus;
        } else {
            ++pos;
        }
        bool more = true;
        // Only channel events update the running status. Meta and system-exclusive events leave it
        // alone, so a channel event after them may still omit its status byte.
        if (status < 0xF0) {
            runningStatus = status;
            readChannelEvent(status, pos, end, event);
        } else if (status == 0xFF) {
            more = readMetaEvent(pos, end, event);
        } else if (status == 0xF0 || status == 0xF7) {
            readSysexEvent(pos, end, event);
        } else {
            fail("status byte " + hexByte(status) + " (a real-time or system-common message) in a track",
                 pos - 1);
        }
        // Must come before the push_back, which moves the event away.
        summary.add(event);
        out.midiEvents.push_back(std::move(event));
        // The end-of-track event itself is already stored; bytes after it in the chunk are not
        // read. A chunk without one simply ends at `end`.
        if (!more) break;
    }
}

void TrackReader::readChannelEvent(std::uint8_t status, std::size_t& pos, std::size_t end,
                                   BinaryContentEvent& event) const {
    event.midiChannelEvent = channelKind(status);
    event.channel = status & 0x0F;
    // Program changes and channel aftertouch carry one data byte, so `parameter2` keeps its
    // initial value for them.
    const std::size_t dataBytes = (status >> 4) == 0xC || (status >> 4) == 0xD ? 1 : 2;
    if (end - pos < dataBytes)
        fail("channel event " + hexByte(status) + " runs past the end of the track chunk", pos);
    for (std::size_t i = 0; i < dataBytes; ++i) {
        // A set high bit here means the event was cut short by a new status byte. Refusing it also
        // keeps both parameters within 0 to 127.
        if (bytes_[pos + i] & 0x80) {
            fail("status byte " + hexByte(bytes_[pos + i]) + " where a data byte of " + hexByte(status) +
                     " was expected",
                 pos + i);
        }
    }
    event.parameter1 = bytes_[pos];
    if (dataBytes == 2) event.parameter2 = bytes_[pos + 1];
    pos += dataBytes;
}

bool TrackReader::readMetaEvent(std::size_t& pos, std::size_t end, BinaryContentEvent& event) const {
    if (pos >= end) fail("meta event without a type runs past the end of the track chunk", pos);
    const std::uint8_t type = bytes_[pos++];
    const std::size_t lengthAt = pos;
    const std::uint32_t length = readVariableLength(pos, end, "meta event length");
    // Compared with the bytes left, which cannot wrap because `pos` never passes `end`.
    if (length > end - pos) {
        fail("meta event " + hexByte(type) + " of " + std::to_string(length) +
                 " bytes runs past the end of the track chunk",
             lengthAt);
    }
    const std::uint8_t* data = bytes_.data() + pos;
    pos += length;
    // The data stays in the file's bytes; Parameters() decodes it when asked.
    event.encoded = bytes_.data() + lengthAt;
    event.midiMetaEvent = metaKind(type);
    if (event.midiMetaEvent == MidiMetaEvent::End_of_Track) return false;
    if (event.midiMetaEvent == MidiMetaEvent::Tempo) {
        if (length != 3) {
            // The type byte sits just before the length and 0xFF before that, so `lengthAt - 2` is
            // where the event's status byte stands.
            fail("tempo meta event of " + std::to_string(length) + " bytes (a tempo has 3)", lengthAt - 2);
        }
        // Big-endian: 07 A1 20 is 500000 microseconds, or 120 beats per minute. The value is only
        // checked here, not stored.
        const std::uint32_t tempo = (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
        if (tempo == 0) fail("tempo of 0 microseconds per quarter note", lengthAt - 2);
    }
    return true;
}

void TrackReader::readSysexEvent(std::size_t& pos, std::size_t end, BinaryContentEvent& event) const {
    const std::size_t lengthAt = pos;
    const std::uint32_t length = readVariableLength(pos, end, "system-exclusive length");
    if (length > end - pos) {
        fail("system-exclusive event of " + std::to_string(length) +
                 " bytes runs past the end of the track chunk",
             lengthAt);
    }
    // TrackSummary::add treats None as a meta event and asks for its text; Unknown makes it return
    // after updating the total time.
    event.midiChannelEvent = MidiChannelEvent::Unknown;
    event.encoded = bytes_.data() + lengthAt;
    pos += length;
}

}  // namespace Vekora::Synth::BinaryContent
