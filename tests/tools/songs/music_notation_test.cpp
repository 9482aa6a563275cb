/*
 * Pins down the text notation for pitches, durations and chord symbols, one parser at a time. Each
 * parser has a table of accepted spellings with exact results and a list of malformed ones that
 * must throw std::invalid_argument. The parsers are called directly on single tokens, so a failure
 * here points at the notation and not at the song format around it.
 */
#include "assetbuilder/songs/music_notation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace assets::songs;

// The octave number belongs to the letter and the accidental is applied afterwards, so Cb4 is 60 -
// 1 = 59 and B#3 is 59 + 1 = 60, across the octave boundary.
TEST(MusicNotation, PitchesAreScientificWithMiddleCAt60) {
    const struct {
        const char* text;
        int key;
    } cases[] = {{"C4", 60},  {"A4", 69},  {"C-1", 0},   {"G9", 127},  {"F#5", 78}, {"Bb3", 58},
                 {"Cb4", 59}, {"B#3", 60}, {"E##4", 66}, {"Dbb4", 60}, {"B0", 23}};
    for (const auto& c : cases) EXPECT_EQ(parsePitch(c.text), c.key) << c.text;
}

// G#9 would be 128 and C-2 would be -12, both outside 0 to 127. Two accidentals are the limit.
TEST(MusicNotation, MalformedPitchesAreRefused) {
    for (const char* text : {"H4", "C", "C10", "G#9", "Cbbb4", "c4", "C4x", "", "#4", "C-2"}) {
        EXPECT_THROW(parsePitch(text), std::invalid_argument)
            << "'" << text << "' should not read as a pitch";
    }
}

// A whole note is 1920 ticks and /n is 1920 / n. Each dot adds half of the previous addition: /2..
// is 960 + 480 + 240 = 1680.
TEST(MusicNotation, DurationsCountTicksAt480PerQuarter) {
    const struct {
        const char* text;
        std::uint32_t ticks;
    } cases[] = {{"/4", 480},  {"/1", 1920}, {"/2", 960},    {"/8", 240}, {"/16", 120}, {"/32", 60},
                 {"/4.", 720}, {"/8.", 360}, {"/2..", 1680}, {"/3", 640}, {"/12", 160}, {"/24", 80}};
    for (const auto& c : cases) EXPECT_EQ(parseDuration(c.text), c.ticks) << c.text;
}

// Lengths must be whole ticks: 1920 does not divide by 7, /3840 would be half a tick, and so would
// the dot on /1920.
TEST(MusicNotation, MalformedDurationsAreRefused) {
    for (const char* text : {"4", "/", "/0", "/7", "/4x", "/-4", "/3840", "/1920.", "/4.x"}) {
        EXPECT_THROW(parseDuration(text), std::invalid_argument)
            << "'" << text << "' should not read as a duration";
    }
}

// Root and bass are pitch classes with C as 0, and the bass equals the root unless @ names
// another. Intervals are semitones above the root and are not folded into one octave, so the added
// ninth is 14. The fifth follows the chord's alteration: 6 when diminished, 8 when augmented.
TEST(MusicNotation, ChordSymbolsGiveRootBassAndTones) {
    const struct {
        const char* text;
        int root;
        int bass;
        std::vector<int> intervals;
        int fifth;
    } cases[] = {
        {"C", 0, 0, {0, 4, 7}, 7},         {"Am", 9, 9, {0, 3, 7}, 7},
        {"G7@B", 7, 11, {0, 4, 7, 10}, 7}, {"Bbm7b5", 10, 10, {0, 3, 6, 10}, 6},
        {"F#dim7", 6, 6, {0, 3, 6, 9}, 6}, {"Eaug", 4, 4, {0, 4, 8}, 8},
        {"Dsus4", 2, 2, {0, 5, 7}, 7},     {"Fmaj7@E", 5, 4, {0, 4, 7, 11}, 7},
        {"Ebm6", 3, 3, {0, 3, 7, 9}, 7},   {"Cadd9", 0, 0, {0, 4, 7, 14}, 7},
    };
    for (const auto& c : cases) {
        const ChordSymbol chord = parseChordSymbol(c.text);
        EXPECT_EQ(chord.rootClass, c.root) << c.text;
        EXPECT_EQ(chord.bassClass, c.bass) << c.text;
        EXPECT_EQ(chord.intervals, c.intervals) << c.text;
        EXPECT_EQ(chord.fifthInterval, c.fifth) << c.text;
    }
}

TEST(MusicNotation, MalformedChordSymbolsAreRefused) {
    // After @ only a bare note name is allowed, so C@E7 is refused.
    for (const char* text : {"H", "Cxyz", "C@", "C@H", "C@E7", "m7", ""}) {
        EXPECT_THROW(parseChordSymbol(text), std::invalid_argument)
            << "'" << text << "' should not read as a chord";
    }
}

}  // namespace
