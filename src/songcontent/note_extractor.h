// The rules by which a parsed MIDI file becomes the notes of one difficulty: chart tracks in the
// five-lane layout when the file has them, otherwise the busiest melodic track, thinned by difficulty.
#pragma once

#include "songcontent/binary_content_file.h"
#include "songcontent/note_data.h"
#include "songcontent/note_tab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vekora::ContentReader {

struct NoteExtraction {
    std::vector<NoteData> notes;  // in time order; empty on failure
    NoteTab tab = NoteTab::Easy;  // the difficulty whose notes these are (another may stand in)
    bool fromChart = false;       // chart tracks, or else a plain song's busiest track
    std::vector<int> tracks;      // the indices of the tracks the notes came from
    std::string failure;          // why there are no notes, when `notes` is empty
};

class NoteExtractor final {
public:
    // The range of key `note`: 48-59 SupperEasy, 60-71 Easy, 72-83 Medium, 84-95 Hard, 96-107 Expert;
    // keys below 48 answer SupperEasy and keys above 107 Expert (the nearest range).
    static NoteTab tabOfKey(std::uint8_t note);
    // Whether `note` is a chart key: in 48-107 and on one of the five lowest keys of its octave.
    static bool isChartKey(std::uint8_t note);
    // A track with note-ons (velocity above 0) whose every note-on is on a chart key.
    static bool isChartTrack(const Synth::BinaryContent::BinaryContentTrack& track);
    // The least time in seconds between two kept notes when a plain song is thinned for `tab`
    // (0 for Expert, which keeps every note).
    static double thinningSpacing(NoteTab tab);

    static NoteExtraction extract(const Synth::BinaryContent::BinaryContentFile& file, NoteTab tab);
};

}  // namespace Vekora::ContentReader
