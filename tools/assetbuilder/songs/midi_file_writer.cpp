/*
 * Builds the bytes of a Standard MIDI File in memory. The event methods encode a message at once
 * and store it with its tick and a rank; they may be called in any tick order, because chunk sorts
 * before turning absolute ticks into delta times. writeMidiFile then joins the finished chunks
 * behind a header.
 */
#include "assetbuilder/songs/midi_file_writer.h"

#include <algorithm>
#include <stdexcept>

namespace assets::songs {

namespace {

// Writes 7 bits per byte, highest group first, with the top bit set on all bytes but the last: 480
// becomes 0x83 0x60. The 28-bit limit is what fits the four-byte buffer.
void putVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    if (value > 0x0FFFFFFF) throw std::length_error("a MIDI delta time over 28 bits");
    std::uint8_t buf[4];
    int n = 0;
    buf[n++] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint8_t data7(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 127));
}
std::uint8_t status(int kind, int channel) {
    return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}

}  // namespace

void MidiTrackWriter::add(std::uint32_t tick, int rank, std::vector<std::uint8_t> bytes) {
    events_.push_back({tick, rank, events_.size(), std::move(bytes)});
}

void MidiTrackWriter::meta(std::uint32_t tick, std::uint8_t type, std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> bytes{0xFF, type};
    putVarLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    add(tick, 0, std::move(bytes));
}

// Three bytes, high first: 500000 is stored as 07 A1 20. The value must fit in 24 bits.
void MidiTrackWriter::tempo(std::uint32_t tick, std::uint32_t us) {
    meta(tick, 0x51,
         {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
          static_cast<std::uint8_t>(us)});
}

void MidiTrackWriter::timeSignature(std::uint32_t tick, int numerator, int denominator) {
    // The format stores the denominator as a power of two, so 8 becomes 3.
    std::uint8_t power = 0;
    while ((1 << power) < denominator) ++power;
    meta(tick, 0x58, {static_cast<std::uint8_t>(numerator), power, 24, 8});
}

void MidiTrackWriter::program(std::uint32_t tick, int channel, int program) {
    add(tick, 0, {status(0xC0, channel), data7(program)});
}

void MidiTrackWriter::controller(std::uint32_t tick, int channel, int controller, int value) {
    add(tick, 0, {status(0xB0, channel), data7(controller), data7(value)});
}

// Velocity stays at 1 or more because a note-on with velocity 0 means note-off. The length is at
// least one tick, since at equal ticks a note-off sorts first and would come before its own
// note-on.
void MidiTrackWriter::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    add(tick, 2,
        {status(0x90, channel), data7(key), static_cast<std::uint8_t>(std::clamp(velocity, 1, 127))});
    add(tick + std::max<std::uint32_t>(1, length), 1, {status(0x80, channel), data7(key), 64});
}

std::vector<std::uint8_t> MidiTrackWriter::chunk() const {
    std::vector<const Event*> order;
    for (const Event& e : events_) order.push_back(&e);
    // The insertion number settles the remaining ties, so the order is fully defined although
    // std::sort is not stable.
    std::sort(order.begin(), order.end(), [](const Event* a, const Event* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        if (a->rank != b->rank) return a->rank < b->rank;
        return a->order < b->order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event* e : order) {
        putVarLength(body, e->tick - now);
        now = e->tick;
        body.insert(body.end(), e->bytes.begin(), e->bytes.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
    putBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> writeMidiFile(const std::vector<MidiTrackWriter>& tracks,
                                        std::uint16_t ticksPerQuarter) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    putBigEndian(out, tracks.size() == 1 ? 0 : 1, 2);
    putBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    // The value must stay below 0x8000, as a set top bit marks time-code based timing.
    putBigEndian(out, ticksPerQuarter, 2);
    for (const MidiTrackWriter& t : tracks) {
        const auto chunk = t.chunk();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace assets::songs
