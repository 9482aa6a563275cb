// Derives the five difficulty charts of a song from its music: lead-part onsets by metric weight
// under a least spacing, fill-part onsets only where the lead leaves a gap, chords as two lanes,
// lanes from the pitch of the charted note within its part; from Easy up each harder chart holds
// its easier neighbour's notes and more. Rules in content/songs/README.md.
#pragma once

#include "assetbuilder/songs/song_source.h"
#include "songcontent/tempo_map.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets::songs {

struct ChartNote {
    std::uint32_t tick = 0;
    double seconds = 0.0;
    std::uint32_t length = 1;
    std::vector<int> lanes;  // one lane, or two for a chord (Multi)
    std::size_t part = 0;    // index of the part whose onset it marks
    bool fill = false;
};

using SongCharts = std::array<std::vector<ChartNote>, 5>;  // SupperEasy ... Expert

// Microseconds per quarter note as the file stores it.
std::uint32_t microsecondsPerQuarter(double beatsPerMinute);
// The tempo map of the source, exactly as a reader of the written file sees it.
Vekora::Synth::BinaryContent::TempoMap songTempoMap(const SongSource& song);

class ChartBuilder final {
public:
    ChartBuilder() = delete;
    // Onsets at or after `chartEndSeconds` (the start of the fade) are not charted.
    static SongCharts build(const SongSource& song, double chartEndSeconds);
    // 5 on a downbeat, 4 mid-bar (even metres), 3 on a beat, 2 on its half, 1 on its quarter, else 0.
    static int metricWeight(const SongSource& song, std::uint32_t tick);
    // Lane 0-4 of `key` among the distinct keys of a part, spread over the five lanes by rank.
    static int laneOf(const std::vector<int>& distinctKeys, int key);
};

}  // namespace assets::songs
