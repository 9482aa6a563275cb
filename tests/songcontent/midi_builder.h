// Builds small Standard MIDI Files in code for the reader's tests: tracks of timed events in
// absolute ticks, written with or without running status, and raw chunks for malformed files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace sctest::midi {

using Bytes = std::vector<std::uint8_t>;

// Splits the value into groups of 7 bits, lowest first in buf, then writes them out in reverse,
// with the top bit set on each byte but the last. For example, 480 gives 0x60 with 3 left over,
// written as 83 60. Zero still gives one byte, and 32 bits need at most five groups, the size of
// buf.
inline void appendVariableLength(Bytes& out, std::uint32_t value) {
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = value & 0x7F;
    while (value >>= 7) buf[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

inline void appendBe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The length field is taken from the body, so it matches even when the body itself is malformed.
// The id is written as given, so it must be four characters long for a valid chunk.
inline Bytes chunk(const std::string& id, const Bytes& body) {
    Bytes out(id.begin(), id.end());
    appendBe(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The values are written unchecked, so a header may announce a track count that differs from the
// chunks a test joins to it.
inline Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    Bytes body;
    appendBe(body, format, 2);
    appendBe(body, tracks, 2);
    appendBe(body, division, 2);
    return chunk("MThd", body);
}

// A track of events placed by absolute tick; events of one tick keep the order they were added
// in, except that note-offs come first (so a note may end where the next one starts).
class Track {
public:
    // The note-on has rank 1 and the note-off rank 0, which is what lets body() put offs first
    // within a tick. Length must be above 0, or the off would sort before its own note-on.
    // Channels count from 0 and must stay below 16, since they are ORed into the status byte.
    Track& note(std::uint64_t tick, std::uint8_t key, std::uint64_t length, std::uint8_t channel = 0,
                std::uint8_t velocity = 100) {
        add(tick, 1, {static_cast<std::uint8_t>(0x90 | channel), key, velocity});
        if (zeroVelocityOffs) {
            add(tick + length, 0, {static_cast<std::uint8_t>(0x90 | channel), key, 0});
        } else {
            add(tick + length, 0, {static_cast<std::uint8_t>(0x80 | channel), key, 64});
        }
        return *this;
    }
    Track& noteOnOnly(std::uint64_t tick, std::uint8_t key, std::uint8_t channel = 0,
                      std::uint8_t velocity = 100) {
        return add(tick, 1, {static_cast<std::uint8_t>(0x90 | channel), key, velocity});
    }
    Track& channelEvent(std::uint64_t tick, Bytes statusAndData) {
        return add(tick, 1, std::move(statusAndData));
    }
    Track& program(std::uint64_t tick, std::uint8_t channel, std::uint8_t program) {
        return add(tick, 1, {static_cast<std::uint8_t>(0xC0 | channel), program});
    }
    Track& meta(std::uint64_t tick, std::uint8_t type, const Bytes& data) {
        Bytes e{0xFF, type};
        appendVariableLength(e, static_cast<std::uint32_t>(data.size()));
        e.insert(e.end(), data.begin(), data.end());
        return add(tick, 1, std::move(e));
    }
    Track& text(std::uint64_t tick, std::uint8_t type, const std::string& s) {
        return meta(tick, type, Bytes(s.begin(), s.end()));
    }
    // The tempo is stored as three bytes, high byte first: 500000 is 0x07A120 and becomes 07 A1
    // 20. Bits above the 24th are dropped.
    Track& tempo(std::uint64_t tick, std::uint32_t microsecondsPerQuarter) {
        return meta(tick, 0x51,
                    {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                     static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                     static_cast<std::uint8_t>(microsecondsPerQuarter)});
    }
    Track& sysex(std::uint64_t tick, std::uint8_t status, const Bytes& data) {
        Bytes e{status};
        appendVariableLength(e, static_cast<std::uint32_t>(data.size()));
        e.insert(e.end(), data.begin(), data.end());
        return add(tick, 1, std::move(e));
    }

    // Leaves out repeated channel status bytes.
    bool runningStatus = false;
    // Ends notes with note-on velocity 0 instead of note-off.
    bool zeroVelocityOffs = false;
    // Closes the track with an end-of-track meta event.
    bool endOfTrack = true;

    // Sorts a copy, so the track stays unchanged and can be written again or extended. The sort
    // must be stable to keep events of equal tick and rank in the order they were added.
    Bytes body() const {
        std::vector<Event> sorted = events_;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
        });
        Bytes out;
        std::uint64_t last = 0;
        // Zero matches no channel status, so the first channel event is written in full even with
        // running status on.
        std::uint8_t status = 0;
        for (const Event& e : sorted) {
            // Each event stores its distance from the one before it, which the sort keeps from
            // being negative. The distance is cut to 32 bits, so larger gaps can't be expressed.
            appendVariableLength(out, static_cast<std::uint32_t>(e.tick - last));
            last = e.tick;
            const bool channel = e.bytes[0] < 0xF0;
            const bool skip = runningStatus && channel && e.bytes[0] == status;
            out.insert(out.end(), e.bytes.begin() + (skip ? 1 : 0), e.bytes.end());
            if (channel) status = e.bytes[0];
        }
        // A delta of 0 followed by FF 2F 00 ends the track at the tick of its last event.
        if (endOfTrack) out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
        return out;
    }
    Bytes chunk() const { return midi::chunk("MTrk", body()); }

private:
    struct Event {
        std::uint64_t tick;
        int rank;
        Bytes bytes;
    };
    Track& add(std::uint64_t tick, int rank, Bytes bytes) {
        events_.push_back({tick, rank, std::move(bytes)});
        return *this;
    }
    std::vector<Event> events_;
};

inline Bytes file(std::uint16_t format, std::uint16_t division, const std::vector<Track>& tracks) {
    Bytes out = header(format, static_cast<std::uint16_t>(tracks.size()), division);
    for (const Track& t : tracks) {
        Bytes c = t.chunk();
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// Joins byte strings: a header, chunks, raw pieces.
inline Bytes join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The same file in an RMID (RIFF) wrapper.
inline Bytes rmid(const Bytes& smf) {
    auto le = [](Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes data{'d', 'a', 't', 'a'};
    le(data, static_cast<std::uint32_t>(smf.size()));
    data.insert(data.end(), smf.begin(), smf.end());
    if (smf.size() & 1) data.push_back(0);
    Bytes out{'R', 'I', 'F', 'F'};
    le(out, static_cast<std::uint32_t>(4 + data.size()));
    out.insert(out.end(), {'R', 'M', 'I', 'D'});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace sctest::midi
