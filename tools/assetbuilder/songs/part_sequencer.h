// Lays out the tokens of one part of a song source in time: notes, rests, chords, ties, bar
// checks and repeats for note parts; chord symbols expanded through a step pattern for chord parts.
#pragma once

#include "assetbuilder/songs/music_notation.h"
#include "assetbuilder/songs/song_source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets::songs {

struct SourceToken {
    std::string text;
    int line = 0;
};

// How a part turns its tokens into notes.
struct PartStyle {
    int velocity = 90;
    double gate = 0.9;  // share of the written length that sounds
    int transpose = 0;
    std::vector<std::string> pattern;  // step tokens of a chord part; empty for a note part
    std::uint32_t stepTicks = kTicksPerQuarter;
    int bassFloor = 40;     // E2: lowest key of "b" and "f"
    int voicingFloor = 55;  // G3: lowest key of the upper chord tones
};

struct BarGrid {
    std::uint32_t barTicks = kTicksPerWhole;
    std::uint32_t pickupTicks = 0;
    std::uint32_t beatTicks = kTicksPerQuarter;  // one metre denominator
};

struct TimedChord {
    std::uint32_t tick = 0;
    std::uint32_t length = 0;
    bool rest = false;
    ChordSymbol chord;
    int line = 0;
};

class PartSequencer final {
public:
    PartSequencer(std::string file, std::string partName, BarGrid grid)
        : file_(std::move(file)), part_(std::move(partName)), grid_(grid) {}

    // Bar lines "|:" and ":|" (":|x3" for three times) repeat what lies between them (from the start
    // of the part when there is no "|:"); the result holds only plain "|" bar lines.
    std::vector<SourceToken> expandRepeats(const std::vector<SourceToken>& tokens) const;
    // A note part: pitches, [chords], rests, "!velocity", ties "~", staccato "'", accents ">".
    std::vector<PartNote> sequenceNotes(const std::vector<SourceToken>& tokens, const PartStyle& style) const;
    // A chord part's symbols in time.
    std::vector<TimedChord> sequenceChords(const std::vector<SourceToken>& tokens) const;
    // The notes a chord part plays: the step pattern restarted at each chord.
    std::vector<PartNote> expandPattern(const std::vector<TimedChord>& chords, const PartStyle& style) const;

    // Pattern steps are checked when the part is declared.
    static bool isPatternStep(const std::string& step);

private:
    [[noreturn]] void fail(int line, const std::string& message) const;
    // Checks a bar line at `pos`; `lastBar` is the position of the previous bar line.
    void checkBar(std::uint32_t pos, std::uint32_t& lastBar, int& barNumber, int line) const;
    int accentFor(std::uint32_t tick) const;

    std::string file_;
    std::string part_;
    BarGrid grid_;
};

// A tick count as a reduced fraction of a whole note ("3/4"), for messages.
std::string wholeNoteFraction(std::uint32_t ticks);

}  // namespace assets::songs
