// A parsed MIDI file (Standard MIDI File, formats 0, 1 and 2, bare or in an RMID wrapper): its
// header, its tracks, all tracks merged into one time-ordered track, and the tempo map.
#pragma once

#include "songcontent/binary_content_header.h"
#include "songcontent/binary_content_track.h"
#include "songcontent/tempo_map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Vekora::Synth::BinaryContent {

class BinaryContentFile final {
public:
    // Called after each track chunk with the share of the bytes read so far, 0 to 1.
    using ProgressListener = std::function<void(float fractionRead)>;

    // The largest input taken (16 MiB; songs are far smaller): memory use grows with the number of
    // events, so a bound on the bytes is the bound on memory (32 bytes an event, at most one event
    // per two bytes, twice that once the combined track is asked for).
    static constexpr std::size_t maxBytes = std::size_t{16} << 20;

    // Reads the whole file (keeping a copy of its bytes). Throws BinaryContentError, which says what
    // is wrong and where, for anything that is not a readable MIDI file. Running status carries across
    // meta and system-exclusive events (older writers rely on it); unknown chunks are skipped; a track
    // may end without an end-of-track event; track chunks past the header's count are ignored.
    explicit BinaryContentFile(std::span<const std::uint8_t> byteArray,
                               const ProgressListener& onProgress = {});

    const BinaryContentHeader& MidiHeader() const { return header_; }
    // Built on first use (the notes of a level are read from the tracks and never need it), so
    // like the rest of a file it is read from one thread at a time.
    const BinaryContentTrack& CombinedTrack() const;
    const std::vector<BinaryContentTrack>& Tracks() const { return tracks_; }

    // The tempo in force at tick 0 (500000, 120 beats per minute, when the file sets none). Setting
    // it replaces that tempo up to the first later tempo change and recomputes every sampleTime.
    std::uint32_t MicroSecondsPerQuarterNote() const { return tempoMap_.initialMicrosecondsPerQuarter(); }
    // Throws std::invalid_argument for 0.
    void setMicroSecondsPerQuarterNote(std::uint32_t value);

    // Ticks to seconds through the tempo changes of all tracks (or the SMPTE rate).
    const TempoMap& tempoMap() const { return tempoMap_; }
    double secondsAt(std::uint64_t tick) const { return tempoMap_.secondsAt(tick); }

    // The events of a kind: those whose channel kind is `eventChannelType` or whose meta kind is
    // `eventMetaType` (`None` selects nothing on its side). With `isRequireOriginal` the events are
    // copied as the file holds them, track by track in file order. Without it they come from the
    // combined track in time order, and a note-on with velocity 0 counts and reads as a `Note_Off`.
    std::vector<BinaryContentEvent> getAllMidiEventsofType(
        BinaryContentHelper::MidiChannelEvent eventChannelType,
        BinaryContentHelper::MidiMetaEvent eventMetaType, bool isRequireOriginal) const;

    // (Re)builds the combined track: every track's events merged by tick, the earlier track first at
    // equal ticks, with delta times recomputed between combined events.
    void CombineTracks();

    // The bytes the file was read from (its own copy), which the events' Parameters() read.
    std::span<const std::uint8_t> bytes() const { return *bytes_; }

private:
    void readTracks(std::span<const std::uint8_t> bytes, std::size_t end, std::size_t pos,
                    const ProgressListener& onProgress);
    std::uint32_t collectTempoChanges();
    void buildTempoMap(std::uint32_t initialTempo);
    void assignSampleTimes();

    void combine(BinaryContentTrack& into) const;

    // Shared by copies of the file, so the events of every copy read the same bytes.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    BinaryContentHeader header_;
    std::vector<BinaryContentTrack> tracks_;
    mutable BinaryContentTrack combined_;
    mutable bool combinedBuilt_ = false;
    std::vector<TempoMap::Change> tempoChanges_;  // every tempo event, in time order
    TempoMap tempoMap_;
};

}  // namespace Vekora::Synth::BinaryContent
