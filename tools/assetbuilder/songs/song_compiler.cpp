/*
 * Moves the parsed song later by the lead-in, checks it, builds the charts and writes everything
 * out as MIDI tracks. After the shift compile uses only the moved copy, so checks, charts, tempo
 * changes and notes share one time base. Both the music checks and the check for empty charts
 * throw before the first track is written.
 */
#include "assetbuilder/songs/song_compiler.h"

#include "assetbuilder/songs/midi_file_writer.h"
#include "assetbuilder/songs/song_source_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace assets::songs {

namespace {

constexpr std::array<const char*, 5> kTabNames{"SupperEasy", "Easy", "Medium", "Hard", "Expert"};

// The reader's rule for a chart track, applied to a music part before it is written.
bool readsAsChart(const Part& part) {
    // One key outside the pattern is enough to make a part music: 60 fits (60 % 12 is 0), 65 does
    // not (remainder 5). A part without notes counts as a chart, because all_of is true for an
    // empty range.
    return std::all_of(part.notes.begin(), part.notes.end(),
                       [](const PartNote& n) { return n.key >= 48 && n.key <= 107 && n.key % 12 < 5; });
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

void checkMusic(const SongSource& song, const std::string& file, const CompileSettings& settings) {
    const auto map = songTempoMap(song);
    for (const Part& part : song.parts) {
        if (readsAsChart(part)) {
            throw SongSourceError(file, part.line,
                                  "part '" + part.name +
                                      "' plays only keys 48-107 with key mod 12 below 5, so a reader would "
                                      "take it for a chart track; give it another note");
        }
        for (const PartNote& n : part.notes) {
            const double t = map.secondsAt(n.tick);
            // Times include the lead-in. Only the start of a note is checked, so a note may begin
            // before the cut and ring past it; one starting exactly at the cut is refused.
            if (t >= settings.songSeconds) {
                throw SongSourceError(file, n.line,
                                      "part '" + part.name + "' starts a note at " + seconds(t) +
                                          " s; the song is cut at " + seconds(settings.songSeconds) + " s");
            }
        }
    }
}

}  // namespace

SongSource SongCompiler::withLeadIn(const SongSource& source, double leadInSeconds) {
    SongSource song = source;
    // 120 is the tempo a MIDI file has when it sets none.
    const double bpm = song.tempos.empty() ? 120.0 : song.tempos.front().beatsPerMinute;
    const std::uint32_t sixteenth = kTicksPerQuarter / 4;
    const double sixteenthSeconds = 60.0 / bpm / 4.0;
    // At 120 bpm a sixteenth lasts 0.125 s, so 0.25 s gives 2 sixteenths, 240 ticks. At 100 bpm it
    // lasts 0.15 s, and 1.67 rounds up to 2, a lead of 0.3 s. The small subtraction keeps a
    // rounding error from adding a sixteenth to an exact fit.
    const auto lead =
        static_cast<std::uint32_t>(std::ceil(leadInSeconds / sixteenthSeconds - 1e-9)) * sixteenth;
    // A longer pickup moves the bar lines along with the notes.
    song.pickupTicks += lead;
    for (TempoChange& t : song.tempos) {
        // A tempo at tick 0 stays there, so the lead-in runs at the tempo its length was computed
        // from.
        if (t.tick > 0) t.tick += lead;
    }
    for (Part& part : song.parts) {
        for (PartNote& n : part.notes) n.tick += lead;
    }
    return song;
}

CompiledSong SongCompiler::compile(const SongSource& source, const std::string& file,
                                   const CompileSettings& settings) {
    const SongSource song = withLeadIn(source, settings.leadInSeconds);
    checkMusic(song, file, settings);
    CompiledSong out;
    // With the default settings the charts get 30 - 1 = 29 s.
    out.charts = ChartBuilder::build(song, settings.songSeconds - settings.fadeSeconds);
    for (std::size_t tab = 0; tab < out.charts.size(); ++tab) {
        if (out.charts[tab].empty()) {
            throw SongSourceError(file, 1, std::string("the ") + kTabNames[tab] + " chart has no notes");
        }
    }

    std::vector<MidiTrackWriter> tracks;
    // This reference holds only until the next emplace_back, which may move the vector's storage,
    // so the conductor's events are all written before a part track is added.
    MidiTrackWriter& conductor = tracks.emplace_back();
    conductor.trackName(song.title);
    if (!song.composer.empty()) {
        const std::string text = song.composer + " - arranged for Splash Canvas";
        conductor.meta(0, 0x01, {text.begin(), text.end()});
    }
    conductor.timeSignature(0, song.metreNumerator, song.metreDenominator);
    for (const TempoChange& t : song.tempos)
        conductor.tempo(t.tick, microsecondsPerQuarter(t.beatsPerMinute));

    for (const Part& part : song.parts) {
        MidiTrackWriter& track = tracks.emplace_back();
        track.trackName(part.name);
        track.program(0, part.channel, part.program);
        track.controller(0, part.channel, 7, part.volume);
        track.controller(0, part.channel, 10, part.pan);
        track.controller(0, part.channel, 91, part.reverb);
        track.controller(0, part.channel, 93, 0);
        if (part.release < 1.0) {
            // SoundFont NRPN (MSB 120) on the volume envelope's release (generator 38): data
            // 8192 + timecents / 2, so a factor f is 8192 + 600 * log2(f).
            const int data =
                std::clamp(8192 + static_cast<int>(std::lround(600.0 * std::log2(part.release))), 0, 16383);
            // Controllers 99 and 98 select the parameter, then 38 and 6 carry the low and high
            // seven bits. The low half goes first because FluidSynth applies the value when
            // controller 6 arrives. A release of 0.5 gives 8192 - 600 = 7592, sent as 40 and 59.
            track.controller(0, part.channel, 99, 120);
            track.controller(0, part.channel, 98, 38);
            track.controller(0, part.channel, 38, data & 0x7F);
            track.controller(0, part.channel, 6, data >> 7);
        }
        for (const PartNote& n : part.notes) track.note(n.tick, n.length, part.channel, n.key, n.velocity);
    }

    MidiTrackWriter& chart = tracks.emplace_back();
    chart.trackName("Chart");
    for (std::size_t tab = 0; tab < out.charts.size(); ++tab) {
        for (const ChartNote& n : out.charts[tab]) {
            // A chord becomes one MIDI note per lane at the same tick. Lane 3 of difficulty index
            // 2 has key 48 + 24 + 3 = 75.
            for (int lane : n.lanes) chart.note(n.tick, n.length, kChartChannel, chartKey(tab, lane), 100);
        }
    }
    out.midi = writeMidiFile(tracks, static_cast<std::uint16_t>(kTicksPerQuarter));
    return out;
}

}  // namespace assets::songs
