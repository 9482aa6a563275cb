// Turns a parsed song source into its content file: a Standard MIDI File (format 1, 480 ticks per
// quarter) with a conductor track, one track per part and the chart track of all five difficulties.
#pragma once

#include "assetbuilder/songs/chart_builder.h"
#include "assetbuilder/songs/song_source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets::songs {

struct CompileSettings {
    double songSeconds = 30.0;  // the audio is cut here
    double fadeSeconds = 1.0;   // and fades out over this; no chart note lies in the fade
    // Silence before the first note, rounded up to whole sixteenths: the level fires each ball
    // 0.125 s before its note, and the renderer starts each note a little before its tick.
    double leadInSeconds = 0.25;
};

struct CompiledSong {
    std::vector<std::uint8_t> midi;
    SongCharts charts;
};

class SongCompiler final {
public:
    SongCompiler() = delete;
    // Throws SongSourceError (with the line of the offending part or note) when the music runs past
    // the cut, when a music track would read as a chart track, or when a difficulty gets no notes.
    static CompiledSong compile(const SongSource& song, const std::string& file,
                                const CompileSettings& settings);
    // The chart key of a lane: 48 + 12 * difficulty + lane.
    static int chartKey(std::size_t tab, int lane) { return 48 + 12 * static_cast<int>(tab) + lane; }
    // The song moved later by the lead-in (notes, tempo changes and the bar grid alike).
    static SongSource withLeadIn(const SongSource& song, double leadInSeconds);
};

}  // namespace assets::songs
