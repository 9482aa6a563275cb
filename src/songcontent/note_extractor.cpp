/*
 * Picks the note-ons of a parsed file that belong to a difficulty and turns them into timed notes.
 * If the file has chart tracks, only those are used; otherwise it is the one track with the most
 * note-ons outside channel 10. Either way the picked keys are paired with their note-offs track by
 * track, then joined by tick into notes. Only a plain song is thinned afterwards, and the final
 * numbering comes last.
 */
#include "songcontent/note_extractor.h"

#include <algorithm>
#include <array>

namespace Vekora::ContentReader {
namespace {

using Synth::BinaryContent::BinaryContentEvent;
using Synth::BinaryContent::BinaryContentFile;
using Synth::BinaryContent::BinaryContentTrack;

constexpr std::uint8_t percussionChannel = 9;  // MIDI channel 10
constexpr std::uint8_t lowestChartKey = 48;
constexpr std::uint8_t highestChartKey = 107;
// Stands for a key without a note-off; such a key adds nothing to its note's duration.
constexpr std::uint64_t noEnd = UINT64_MAX;

// One note-on picked for the level, before note-ons of the same tick are joined.
struct PickedKey {
    std::uint64_t tick;
    std::uint64_t endTick;
    std::uint8_t key;
};

// The note-ons still waiting for their note-off, per (channel, key), as first-in-first-out lists
// threaded through `next`. Kept across tracks and reset slot by slot, so a file of many small
// tracks costs time in its notes, not in its tracks.
struct PendingNotes {
    static constexpr std::size_t slots = 16 * 128;  // channels x keys
    std::vector<std::int32_t> head = std::vector<std::int32_t>(slots, -1);
    std::vector<std::int32_t> tail = std::vector<std::int32_t>(slots, -1);
    std::vector<std::int32_t> next;
    std::vector<std::size_t> touched;
};

// Appends the note-ons of `track` that `wanted` accepts, each with the tick of its note-off.
template <typename Wanted>
void pickKeys(const BinaryContentTrack& track, Wanted wanted, PendingNotes& pending,
              std::vector<PickedKey>& out) {
    // `out` grows across tracks while the list indices restart at 0 for each, so `first` turns an
    // index into a position in `out`.
    const std::size_t first = out.size();
    pending.next.clear();
    for (const BinaryContentEvent& e : track.midiEvents) {
        if (e.isNoteStart()) {
            // Both filters passed in look only at key or channel, so a slot is accepted or
            // rejected as a whole and the note-off of a skipped note-on finds an empty list.
            if (!wanted(e)) continue;
            const std::size_t slot = e.channel * 128u + (e.parameter1 & 0x7F);
            const auto index = static_cast<std::int32_t>(out.size() - first);
            out.push_back({e.deltaTimeFromStart, noEnd, e.parameter1});
            pending.next.push_back(-1);
            if (pending.tail[slot] < 0) {
                pending.head[slot] = index;
                pending.touched.push_back(slot);
            } else {
                pending.next[pending.tail[slot]] = index;
            }
            pending.tail[slot] = index;
        } else if (e.isNoteEnd()) {
            const std::size_t slot = e.channel * 128u + (e.parameter1 & 0x7F);
            const std::int32_t index = pending.head[slot];
            if (index < 0) continue;
            // Oldest first: note-ons of one key at ticks 0 and 10, with note-offs at 20 and 30,
            // end at 20 and 30.
            out[first + index].endTick = e.deltaTimeFromStart;
            pending.head[slot] = pending.next[index];
            // With a stale tail the next note-on would be linked behind a finished one, leaving
            // `head` at -1 and its own note-off unmatched.
            if (pending.head[slot] < 0) pending.tail[slot] = -1;
        }
    }
    // Notes that were not ended must not leak into the next track, where the same indices mean
    // other notes.
    for (std::size_t slot : pending.touched) pending.head[slot] = pending.tail[slot] = -1;
    pending.touched.clear();
}

int laneOf(std::uint8_t key, bool chart) {
    // Chart keys have key mod 12 below 5, so that is the lane itself. Otherwise multiplying before
    // dividing spreads twelve pitch classes over 0 to 4: key 64 gives 20 / 12 = 1, key 71 gives 55
    // / 12 = 4.
    return chart ? key % 12 : (key % 12) * 5 / 12;
}

// Joins the note-ons of each tick into one note and times them through the tempo map.
std::vector<NoteData> joinByTick(std::vector<PickedKey>& keys, const BinaryContentFile& file, bool chart) {
    // Keys arrive track by track, so those of one tick may lie apart; the loop below needs them
    // adjacent.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const PickedKey& a, const PickedKey& b) { return a.tick < b.tick; });
    std::vector<NoteData> notes;
    std::size_t hint = 0;
    std::size_t endHint = 0;
    for (std::size_t i = 0; i < keys.size();) {
        const std::uint64_t tick = keys[i].tick;
        const double start = file.tempoMap().secondsAt(tick, hint);
        std::uint8_t lowest = keys[i].key;
        double longest = 0.0;
        std::size_t j = i;
        for (; j < keys.size() && keys[j].tick == tick; ++j) {
            lowest = std::min(lowest, keys[j].key);
            if (keys[j].endTick != noEnd) {
                longest = std::max(longest, file.tempoMap().secondsAt(keys[j].endTick, endHint) - start);
            }
        }
        NoteData note;
        note.timeAppear = static_cast<float>(start);
        note.duration = static_cast<float>(longest);
        note.stringIndex = laneOf(lowest, chart);
        note.numberNoteID = static_cast<std::int32_t>(j - i);
        note.noteOrder = static_cast<std::int32_t>(notes.size());
        note.type = j - i >= 2 ? NoteDataType::Multi : NoteDataType::Single;
        notes.push_back(note);
        i = j;
    }
    return notes;
}

// The nearest difficulty with notes, the easier one first at equal distance.
NoteTab standIn(NoteTab wanted, const std::array<std::size_t, noteTabCount>& counts) {
    const int w = static_cast<int>(wanted);
    for (int distance = 0; distance < noteTabCount; ++distance) {
        // For wanted index 2 with notes only at 1 and 3, distance 0 finds nothing and distance 1
        // tries 1 first, so 1 is returned.
        for (int candidate : {w - distance, w + distance}) {
            if (candidate >= 0 && candidate < noteTabCount && counts[candidate] > 0) {
                return static_cast<NoteTab>(candidate);
            }
        }
    }
    return wanted;
}

// Keeps the first note, then each one far enough from the last kept note, not from its neighbour:
// with spacing 0.3, times 0, 0.2, 0.4 and 0.6 leave 0 and 0.4. Works in place, since `kept` never
// passes `i`.
void thin(std::vector<NoteData>& notes, double spacing) {
    if (spacing <= 0.0 || notes.empty()) return;
    std::size_t kept = 1;
    double last = notes.front().timeAppear;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // A hair of tolerance, so notes exactly one spacing apart survive float rounding.
        if (notes[i].timeAppear - last >= spacing - 1e-6) {
            last = notes[i].timeAppear;
            notes[kept++] = notes[i];
        }
    }
    notes.resize(kept);
}

}  // namespace

NoteTab NoteExtractor::tabOfKey(std::uint8_t note) {
    if (note < lowestChartKey) return NoteTab::SupperEasy;
    if (note > highestChartKey) return NoteTab::Expert;
    // Integer division by octave: 83 gives 35 / 12 = 2, Medium, and 84 gives 36 / 12 = 3, Hard.
    return static_cast<NoteTab>((note - lowestChartKey) / 12);
}

bool NoteExtractor::isChartKey(std::uint8_t note) {
    // The top octave starts at 96, so 100 is the highest key that passes.
    return note >= lowestChartKey && note <= highestChartKey && note % 12 < 5;
}

bool NoteExtractor::isChartTrack(const BinaryContentTrack& track) {
    // `all_of` is true for a track without note-ons, so a track of tempo events alone would
    // otherwise count as a chart.
    if (track.notesPlayed == 0) return false;
    return std::all_of(track.midiEvents.begin(), track.midiEvents.end(), [](const BinaryContentEvent& e) {
        return !e.isNoteStart() || isChartKey(e.parameter1);
    });
}

double NoteExtractor::thinningSpacing(NoteTab tab) {
    switch (tab) {
        case NoteTab::SupperEasy:
            return 0.5;
        case NoteTab::Easy:
            return 0.3;
        case NoteTab::Medium:
            return 0.2;
        case NoteTab::Hard:
            return 0.12;
        case NoteTab::Expert:
            return 0.0;
    }
    return 0.0;
}

NoteExtraction NoteExtractor::extract(const BinaryContentFile& file, NoteTab tab) {
    NoteExtraction result;
    result.tab = tab;
    const auto& tracks = file.Tracks();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (isChartTrack(tracks[t])) result.tracks.push_back(static_cast<int>(t));
    }
    std::vector<PickedKey> keys;
    PendingNotes pending;
    if (!result.tracks.empty()) {
        result.fromChart = true;
        std::array<std::size_t, noteTabCount> counts{};
        for (int t : result.tracks) {
            for (const BinaryContentEvent& e : tracks[t].midiEvents) {
                if (e.isNoteStart()) ++counts[static_cast<int>(tabOfKey(e.parameter1))];
            }
        }
        // Another difficulty may step in here, so the pick below goes by `result.tab`, not by
        // `tab`.
        result.tab = standIn(tab, counts);
        for (int t : result.tracks) {
            auto inTab = [&](const BinaryContentEvent& e) { return tabOfKey(e.parameter1) == result.tab; };
            pickKeys(tracks[t], inTab, pending, keys);
        }
        result.notes = joinByTick(keys, file, true);
    } else {
        auto melodic = [](const BinaryContentEvent& e) { return e.channel != percussionChannel; };
        std::size_t best = 0;
        int busiest = -1;
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const auto& events = tracks[t].midiEvents;
            const auto count = static_cast<std::size_t>(
                std::count_if(events.begin(), events.end(),
                              [&](const BinaryContentEvent& e) { return e.isNoteStart() && melodic(e); }));
            // Strictly greater, so the first of equally busy tracks wins, and a file without
            // melodic note-ons leaves `busiest` at -1.
            if (count > best) {
                best = count;
                busiest = static_cast<int>(t);
            }
        }
        if (busiest >= 0) {
            result.tracks.push_back(busiest);
            pickKeys(tracks[busiest], melodic, pending, keys);
            result.notes = joinByTick(keys, file, false);
            thin(result.notes, thinningSpacing(tab));
        }
    }
    // Numbered after thinning so that `nodeID` has no gaps, while `noteOrder` keeps the earlier
    // position.
    for (std::size_t i = 0; i < result.notes.size(); ++i)
        result.notes[i].nodeID = static_cast<std::int32_t>(i);
    if (result.notes.empty()) {
        result.failure = "the file holds no notes for difficulty " + std::string(noteTabName(tab)) +
                         ": none of its " + std::to_string(tracks.size()) +
                         " tracks is a chart track or has a note-on outside channel 10";
    }
    return result;
}

}  // namespace Vekora::ContentReader
