/*
 * Turns the bytes of a MIDI file into a header, tracks and a tempo map, and merges the tracks on
 * request. The constructor copies the bytes, looks inside a RIFF wrapper if there is one, and
 * reads the header and then the track chunks. Sample times come last, because a tempo event on a
 * later track can move the events of an earlier one. Offsets count from the start of the copied
 * bytes, wrapper included, so an error names a position in the content as given. The merged track
 * holds copies of the events, so a new tempo has to be applied to both sets.
 */
#include "songcontent/binary_content_file.h"

#include "songcontent/binary_content_error.h"
#include "songcontent/track_reader.h"
#include "songcontent/track_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Vekora::Synth::BinaryContent {
namespace {

// MIDI chunks store numbers high byte first, RIFF chunks low byte first, hence the two readers.
// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The caller makes sure that four bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

bool isId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// "'MTrk'" for printable identifiers, their bytes in hex otherwise.
std::string chunkName(const std::uint8_t* p) {
    bool printable = std::all_of(p, p + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
    if (printable) return "'" + std::string(reinterpret_cast<const char*>(p), 4) + "'";
    std::string out;
    for (int i = 0; i < 4; ++i) out += (i ? " " : "") + hexByte(p[i]);
    return out;
}

[[noreturn]] void fail(const std::string& what, std::size_t offset, int track = BinaryContentError::noTrack) {
    throw BinaryContentError(what, track, offset);
}

// A half-open range: `end` is the offset just past the last byte.
struct Region {
    std::size_t begin;
    std::size_t end;
};

// The Standard MIDI File inside an RMID wrapper: the body of its "data" chunk.
Region unwrapRiff(std::span<const std::uint8_t> bytes) {
    // The 12 bytes are the 'RIFF' mark, the outer length and the form type, which the next check
    // reads at offset 8.
    if (bytes.size() < 12)
        fail("RIFF file too short for a RIFF header (" + std::to_string(bytes.size()) + " bytes)", 0);
    if (!isId(bytes.data() + 8, "RMID"))
        fail("RIFF file of form " + chunkName(bytes.data() + 8) + ", not RMID", 8);
    // Writers disagree on the outer length, so the file's end bounds the subchunks instead.
    std::size_t pos = 12;
    // `pos` never passes the end, so this unsigned subtraction cannot wrap; the `min` at the foot
    // of the loop keeps that true when the last pad byte is absent.
    while (bytes.size() - pos >= 8) {
        const std::uint32_t length = le32(bytes.data() + pos + 4);
        if (length > bytes.size() - pos - 8) {
            fail("RIFF chunk " + chunkName(bytes.data() + pos) + " claims " + std::to_string(length) +
                     " bytes but only " + std::to_string(bytes.size() - pos - 8) + " remain",
                 pos);
        }
        if (isId(bytes.data() + pos, "data")) return {pos + 8, pos + 8 + length};
        // Odd chunks carry a pad byte, which a file may leave out at its very end.
        pos = std::min(bytes.size(), pos + 8 + std::size_t{length} + (length & 1));
    }
    fail("RMID file without a 'data' chunk", pos);
}

// Checks the size before each group of fields it reads, and leaves in `next` the offset of the
// first chunk after the header.
void readHeader(std::span<const std::uint8_t> bytes, Region smf, BinaryContentHeader& header,
                std::size_t& next) {
    const std::size_t size = smf.end - smf.begin;
    const std::uint8_t* p = bytes.data() + smf.begin;
    if (size < 4 || !isId(p, "MThd")) {
        fail("not a MIDI file: it starts with neither 'MThd' nor 'RIFF'", smf.begin);
    }
    if (size < 14)
        fail("header chunk cut short: " + std::to_string(size) + " bytes where 14 are needed", smf.begin);
    const std::uint32_t length = be32(p + 4);
    if (length < 6) fail("header chunk of " + std::to_string(length) + " bytes (it needs 6)", smf.begin + 4);
    // `size` is at least 14 here, so `size - 8` cannot wrap.
    if (length > size - 8) {
        fail("header chunk claims " + std::to_string(length) + " bytes but only " + std::to_string(size - 8) +
                 " remain",
             smf.begin + 4);
    }
    const std::uint16_t format = be16(p + 8);
    if (format > 2) fail("unknown MIDI file format " + std::to_string(format), smf.begin + 8);
    header.setMidiFormat(format);
    header.trackCount = be16(p + 10);
    const std::uint16_t division = be16(p + 12);
    // With the top bit set, the high byte is the frame rate as a negative number and the low byte
    // the ticks per frame: 0xE728 gives 0xE7 = -25, so 25 frames per second, and 0x28 = 40 ticks
    // per frame.
    if (division & 0x8000) {
        const int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30) {
            fail(
                "SMPTE division of " + std::to_string(fps) + " frames per second (24, 25, 29 or 30 expected)",
                smf.begin + 12);
        }
        if ((division & 0xFF) == 0) fail("SMPTE division of 0 ticks per frame", smf.begin + 13);
        header.TimeFormat = MidiTimeFormat::FamesPerSecond;
        header.framesPerSecond = fps;
        header.ticksPerFrame = division & 0xFF;
        header.deltaTicksPerQuarterNote = 0;
    } else {
        if (division == 0) fail("time division of 0 ticks per quarter note", smf.begin + 12);
        header.TimeFormat = MidiTimeFormat::TicksPerBeat;
        header.deltaTicksPerQuarterNote = division;
    }
    // Steps by the stated length, not a fixed 14 bytes, so extra fields of a longer header are
    // skipped.
    next = smf.begin + 8 + length;
}

// Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest sample: 0.5 s
// gives 22050.5 and so 22050. The negated comparison also sends NaN to the largest value, so the
// cast never sees a number out of range.
std::uint32_t saturatedSamples(double seconds) {
    const double samples = seconds * BinaryContentEvent::sampleRate + 0.5;
    if (!(samples < 4294967295.0)) return UINT32_MAX;
    return samples > 0 ? static_cast<std::uint32_t>(samples) : 0;
}

// For a Tempo event only. The bytes 07 A1 20 give 500000 microseconds per quarter note.
std::uint32_t tempoValue(const BinaryContentEvent& e) {
    const auto data = e.payload();  // three bytes, checked by the track reader
    return (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
}

}  // namespace

BinaryContentFile::BinaryContentFile(std::span<const std::uint8_t> byteArray,
                                     const ProgressListener& onProgress) {
    if (byteArray.empty()) fail("the content is empty (0 bytes)", 0);
    // Refused before the copy below, so oversized input costs no memory.
    if (byteArray.size() > maxBytes) {
        fail("the content is " + std::to_string(byteArray.size()) + " bytes, more than the limit of " +
                 std::to_string(maxBytes),
             0);
    }
    // The events point into these bytes instead of copying their data.
    bytes_ = std::make_shared<const std::vector<std::uint8_t>>(byteArray.begin(), byteArray.end());
    // From here on the copy is read, not `byteArray`: the events keep pointers into these bytes
    // and may outlive the caller's buffer.
    const std::span<const std::uint8_t> bytes(*bytes_);
    Region smf{0, bytes.size()};
    if (bytes.size() >= 4 && isId(bytes.data(), "RIFF")) smf = unwrapRiff(bytes);
    std::size_t pos = 0;
    readHeader(bytes, smf, header_, pos);
    readTracks(bytes, smf.end, pos, onProgress);
    // The collecting step fills `tempoChanges_`, which building the map then reads. It appends, so
    // it runs just once per file.
    buildTempoMap(collectTempoChanges());
    assignSampleTimes();
}

const BinaryContentTrack& BinaryContentFile::CombinedTrack() const {
    // The flag is set only after the merge succeeds, so if it throws, the next call starts over.
    if (!combinedBuilt_) {
        combine(combined_);
        combinedBuilt_ = true;
    }
    return combined_;
}

// The header's count is only a claim: tracks are added as their chunks are found.
void BinaryContentFile::readTracks(std::span<const std::uint8_t> bytes, std::size_t end, std::size_t pos,
                                   const ProgressListener& onProgress) {
    const auto wanted = static_cast<std::size_t>(header_.trackCount);
    // Counts tracks, not chunks, so a skipped unknown chunk does not use up one of the announced
    // tracks.
    while (tracks_.size() < wanted) {
        // `pos` stays at or below `end` because each chunk's length is checked before it is
        // stepped over, so the subtraction cannot wrap.
        if (end - pos < 8) {
            fail("the header announces " + std::to_string(wanted) + " tracks but the file ends after " +
                     std::to_string(tracks_.size()),
                 pos);
        }
        const std::uint8_t* p = bytes.data() + pos;
        const std::uint32_t length = be32(p + 4);
        const bool isTrack = isId(p, "MTrk");
        const int trackIndex = isTrack ? static_cast<int>(tracks_.size()) : BinaryContentError::noTrack;
        if (length > end - pos - 8) {
            fail("chunk " + chunkName(p) + " claims " + std::to_string(length) + " bytes but only " +
                     std::to_string(end - pos - 8) + " remain",
                 pos, trackIndex);
        }
        if (isTrack) {
            BinaryContentTrack track;
            TrackReader(bytes, trackIndex).read(pos + 8, pos + 8 + length, track);
            tracks_.push_back(std::move(track));
        }
        pos += 8 + std::size_t{length};
        // The share is of the whole content, so bytes after the last track chunk, or after the
        // wrapped data, leave the last report below 1.
        if (onProgress) onProgress(static_cast<float>(pos) / static_cast<float>(bytes.size()));
    }
}

// Tempo events may sit on any track; at equal ticks the later track's event wins. Returns the
// tempo in force at tick 0.
std::uint32_t BinaryContentFile::collectTempoChanges() {
    for (const BinaryContentTrack& track : tracks_) {
        for (const BinaryContentEvent& e : track.midiEvents) {
            if (e.midiMetaEvent == MidiMetaEvent::Tempo) {
                tempoChanges_.push_back({e.deltaTimeFromStart, tempoValue(e)});
            }
        }
    }
    // Changes were appended track by track and the stable sort keeps that order at equal ticks. If
    // track 0 sets 500000 and track 2 sets 400000 at tick 0, the loop below ends with 400000.
    std::stable_sort(tempoChanges_.begin(), tempoChanges_.end(),
                     [](const TempoMap::Change& a, const TempoMap::Change& b) { return a.tick < b.tick; });
    std::uint32_t initial = TempoMap::defaultMicrosecondsPerQuarter;
    for (const TempoMap::Change& c : tempoChanges_) {
        if (c.tick != 0) break;
        initial = c.microsecondsPerQuarter;
    }
    return initial;
}

void BinaryContentFile::setMicroSecondsPerQuarterNote(std::uint32_t value) {
    if (value == 0) throw std::invalid_argument("a tempo of 0 microseconds per quarter note");
    buildTempoMap(value);
    assignSampleTimes();
    std::size_t hint = 0;
    for (BinaryContentEvent& e : combined_.midiEvents) {  // empty until first asked for
        e.sampleTime = saturatedSamples(tempoMap_.secondsAt(e.deltaTimeFromStart, hint));
    }
}

void BinaryContentFile::buildTempoMap(std::uint32_t initialTempo) {
    // SMPTE ticks last a fixed time, so the tempo changes are not passed on here.
    if (header_.TimeFormat == MidiTimeFormat::FamesPerSecond) {
        tempoMap_ = TempoMap::smpte(header_.smpteTicksPerSecond(), initialTempo);
    } else {
        tempoMap_ = TempoMap::ticksPerQuarter(header_.deltaTicksPerQuarterNote, initialTempo, tempoChanges_);
    }
}

void BinaryContentFile::assignSampleTimes() {
    for (BinaryContentTrack& track : tracks_) {
        // One hint serves a whole track, whose ticks never go back; the next track starts again
        // with a fresh one.
        std::size_t hint = 0;
        for (BinaryContentEvent& e : track.midiEvents) {
            e.sampleTime = saturatedSamples(tempoMap_.secondsAt(e.deltaTimeFromStart, hint));
        }
    }
}

// Merges again even if the combined track exists, which invalidates pointers and iterators into
// its earlier events.
void BinaryContentFile::CombineTracks() {
    combine(combined_);
    combinedBuilt_ = true;
}

void BinaryContentFile::combine(BinaryContentTrack& into) const {
    into = BinaryContentTrack{};
    std::size_t total = 0;
    for (const BinaryContentTrack& t : tracks_) total += t.midiEvents.size();
    into.midiEvents.reserve(total);
    TrackSummary summary(into);

    // A k-way merge over the tracks' cursors (each track is already in time order), on a binary
    // min-heap whose top is replaced in place, taking each track's run up to the next cursor at once.
    struct Cursor {
        std::uint64_t tick;
        std::uint32_t track;
        std::uint32_t index;
        // The track index breaks ties, which puts the earlier track first at equal ticks. A track
        // has at most one cursor in the heap, so no two compare equal.
        bool before(const Cursor& o) const { return tick != o.tick ? tick < o.tick : track < o.track; }
    };
    std::vector<Cursor> heap;
    heap.reserve(tracks_.size());
    for (std::uint32_t t = 0; t < tracks_.size(); ++t) {
        if (!tracks_[t].midiEvents.empty())
            heap.push_back({tracks_[t].midiEvents.front().deltaTimeFromStart, t, 0});
    }
    auto siftDown = [&heap](std::size_t i) {
        const std::size_t n = heap.size();
        while (true) {
            std::size_t least = i;
            for (std::size_t child = 2 * i + 1; child <= 2 * i + 2 && child < n; ++child) {
                if (heap[child].before(heap[least])) least = child;
            }
            if (least == i) return;
            std::swap(heap[i], heap[least]);
            i = least;
        }
    };
    // Sifting from the last cursor to the first makes a heap of the unordered list, as both
    // subtrees of a position are in order when its turn comes.
    for (std::size_t i = heap.size(); i-- > 0;) siftDown(i);
    std::uint64_t previousTick = 0;
    while (!heap.empty()) {
        Cursor& top = heap.front();
        // The next cursor after the top is the lesser of its children.
        const Cursor* next = nullptr;
        // `top` and `next` point into the heap, so it must stay unchanged until the run below is
        // finished.
        if (heap.size() > 1) next = &heap[1];
        if (heap.size() > 2 && heap[2].before(heap[1])) next = &heap[2];
        const auto& events = tracks_[top.track].midiEvents;
        std::uint32_t i = top.index;
        for (; i < events.size(); ++i) {
            const std::uint64_t tick = events[i].deltaTimeFromStart;
            // Ends the run once another track's cursor comes first. With track 0 at ticks 0, 240
            // and 480 and track 1 at 240, the run takes 0 and 240, then stops at 480 to let track
            // 1 in. With no other cursor left, the track is copied to its end.
            if (next != nullptr && !Cursor{tick, top.track, 0}.before(*next)) break;
            BinaryContentEvent& out = into.midiEvents.emplace_back(events[i]);
            out.deltaTime =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(tick - previousTick, UINT32_MAX));
            previousTick = tick;
            summary.add(out);
        }
        if (i < events.size()) {
            top.tick = events[i].deltaTimeFromStart;
            top.index = i;
        } else {
            // The track is used up, so the last cursor takes its place and is sifted down; if it
            // was the only one, the heap becomes empty and the merge ends.
            top = heap.back();
            heap.pop_back();
        }
        if (!heap.empty()) siftDown(0);
    }
    // Set after the merge, so the first track's name is used, even an empty one, whichever name
    // event came earliest.
    if (!tracks_.empty()) into.trackName = tracks_.front().trackName;
}

std::vector<BinaryContentEvent> BinaryContentFile::getAllMidiEventsofType(MidiChannelEvent eventChannelType,
                                                                          MidiMetaEvent eventMetaType,
                                                                          bool isRequireOriginal) const {
    // The `None` tests matter because meta events have a channel kind of `None`: without them,
    // asking for no channel kind would return every meta event.
    auto matches = [&](MidiChannelEvent channelKind, MidiMetaEvent metaKind) {
        return (eventChannelType != MidiChannelEvent::None && channelKind == eventChannelType) ||
               (eventMetaType != MidiMetaEvent::None && metaKind == eventMetaType);
    };
    std::vector<BinaryContentEvent> out;
    if (isRequireOriginal) {
        for (const BinaryContentTrack& track : tracks_) {
            for (const BinaryContentEvent& e : track.midiEvents) {
                if (matches(e.midiChannelEvent, e.midiMetaEvent)) out.push_back(e);
            }
        }
        return out;
    }
    for (const BinaryContentEvent& e : CombinedTrack().midiEvents) {
        // The kind is settled before matching, so a request for `Note_On` leaves out note-ons with
        // velocity 0. Only the returned copy is relabelled; the combined track keeps its own kind.
        const MidiChannelEvent kind = e.isNoteEnd() ? MidiChannelEvent::Note_Off : e.midiChannelEvent;
        if (!matches(kind, e.midiMetaEvent)) continue;
        out.push_back(e);
        out.back().midiChannelEvent = kind;
    }
    return out;
}

}  // namespace Vekora::Synth::BinaryContent
