/*
 * Parses small song texts and checks the result field by field or note by note, without compiling
 * or rendering anything. Valid texts come first: header lines, durations, dynamics, repeats and
 * chord patterns, with parts reduced to tick, length and key so that they can be compared with a
 * plain list. A table of faulty texts then runs through one parameterised test that checks the
 * line and wording of each error. Times are in ticks, 480 to a quarter note, so a 4/4 bar lasts
 * 1920.
 */
#include "assetbuilder/songs/song_source_parser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace assets::songs;

const std::string kHeader =
    "title Test Song\n"
    "composer Someone\n"
    "metre 4/4\n"
    "tempo 120\n";

SongSource parse(const std::string& text) {
    return SongSourceParser::parse(text, "test.song");
}

// Returns a reference into the song, so the caller must keep the SongSource in a variable; passing
// the result of parse() directly would leave it dangling. An unknown name throws, which ends the
// test with that name in the message.
const Part& partNamed(const SongSource& song, const std::string& name) {
    for (const Part& p : song.parts) {
        if (p.name == name) return p;
    }
    throw std::runtime_error("no part " + name);
}

// What can be heard of a note apart from its velocity. The defaulted comparison lets whole vectors
// be checked with EXPECT_EQ.
struct Played {
    std::uint32_t tick, length;
    int key;
    bool operator==(const Played&) const = default;
};

std::vector<Played> played(const Part& part) {
    std::vector<Played> out;
    for (const PartNote& n : part.notes) out.push_back({n.tick, n.length, n.key});
    return out;
}

// GoogleTest finds this by argument lookup, so it must share a namespace with Played. Without it,
// a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Played& p) {
    return os << "{" << p.tick << ", " << p.length << ", " << p.key << "}";
}

TEST(SongSourceParser, ReadsHeaderTemposPickupAndPartSettings) {
    const SongSource song = parse(
        "title Ode\ncomposer Beethoven\nmetre 3/4\npickup /4\n"
        "tempo 90\ntempo 60 at 3\ntempo 80 at 2:2\n"
        "chart easy spacing=0.3 fill=0.4\n"
        "part lead program=46 channel=3 volume=101 pan=20 reverb=10 release=0.25 role=lead\n"
        "[lead]\n| C4/4 | D4/2. | E4/2. |\n");
    EXPECT_EQ(song.title, "Ode");
    EXPECT_EQ(song.composer, "Beethoven");
    EXPECT_EQ(song.metreNumerator, 3);
    EXPECT_EQ(song.metreDenominator, 4);
    EXPECT_EQ(song.pickupTicks, 480u);
    // The source gives the tempo for bar 3 before the one for bar 2, beat 2, yet they come back
    // ordered by tick.
    ASSERT_EQ(song.tempos.size(), 3u);
    EXPECT_EQ(song.tempos[0].tick, 0u);
    // 480 + 1440 + 480 = 2400: bar 1 starts after the quarter-note pickup, and a 3/4 bar lasts 3 *
    // 480 ticks.
    EXPECT_EQ(song.tempos[1].tick, 480u + 1440u + 480u) << "bar 2, beat 2: after the pickup and one bar";
    EXPECT_DOUBLE_EQ(song.tempos[1].beatsPerMinute, 80.0);
    EXPECT_EQ(song.tempos[2].tick, 480u + 2 * 1440u) << "bar 3";
    EXPECT_DOUBLE_EQ(song.chart[1].spacing, 0.3);
    EXPECT_DOUBLE_EQ(song.chart[1].fill, 0.4);
    const Part& lead = partNamed(song, "lead");
    EXPECT_EQ(lead.program, 46);
    EXPECT_EQ(lead.channel, 2) << "channels are 1-based in the source, 0-based in the model";
    EXPECT_EQ(lead.volume, 101);
    EXPECT_EQ(lead.pan, 20);
    EXPECT_EQ(lead.reverb, 10);
    EXPECT_DOUBLE_EQ(lead.release, 0.25);
    EXPECT_EQ(lead.role, ChartRole::Lead);
}

TEST(SongSourceParser, HarderDifficultiesNeverSpaceWiderThanEasierOnes) {
    const SongSource song = parse(kHeader +
                                  "chart easy spacing=0.1 fill=0.1\nchart expert spacing=0.3 fill=0.3\n"
                                  "part a program=0 channel=1 role=lead\n[a]\nC4/1\n");
    // Easy asks for 0.1, which caps each harder level, even expert with its own 0.3. The cap
    // doesn't reach down to the easiest level, checked below.
    for (std::size_t tab = 2; tab < 5; ++tab) {
        EXPECT_LE(song.chart[tab].spacing, 0.1) << "difficulty " << tab;
        EXPECT_LE(song.chart[tab].fill, 0.1) << "difficulty " << tab;
    }
    EXPECT_DOUBLE_EQ(song.chart[0].spacing, 0.6) << "the easiest keeps its default";
}

TEST(SongSourceParser, NotesRestsChordsTiesAndStickyDurations) {
    const SongSource song = parse(kHeader +
                                  "part a program=0 channel=1 gate=1 role=lead\n"
                                  "[a]\n"
                                  "| C4/4 D4 r/8 E4 [G4 C5]/4 | F4/2~ F4/4 G4/8' A4/8 |\n"
                                  "| B3/12 C4 D4 E4/4 r/2 |\n");
    // With gate=1 a note sounds for its full written length unless marked. The eighth rest moves
    // E4 to 960 + 240 = 1200, and the tie joins 960 + 480 into one note of 1440. The quote mark
    // halves G4 to 120, but A4 still starts a full eighth later, at 3600. A /12 is 1920 / 12 = 160
    // ticks, a triplet eighth.
    const std::vector<Played> want{
        {0, 480, 60},    {480, 480, 62},  {1200, 240, 64}, {1440, 480, 67}, {1440, 480, 72}, {1920, 1440, 65},
        {3360, 120, 67}, {3600, 240, 69}, {3840, 160, 59}, {4000, 160, 60}, {4160, 160, 62}, {4320, 480, 64},
    };
    EXPECT_EQ(played(partNamed(song, "a")), want);
}

TEST(SongSourceParser, GateAccentsVelocityAndTranspose) {
    const SongSource song = parse(kHeader +
                                  "part a program=0 channel=1 velocity=80 gate=0.5 transpose=12 role=lead\n"
                                  "[a]\n| C4/4 D4> !100 E4 F4/8 G4 |\n");
    const Part& a = partNamed(song, "a");
    ASSERT_EQ(a.notes.size(), 5u);
    EXPECT_EQ(a.notes[0].key, 72) << "transposed an octave";
    // 480 * 0.5 = 240. The gate shortens only the sound; the next note still starts a full quarter
    // later.
    EXPECT_EQ(a.notes[0].length, 240u) << "half of a quarter sounds";
    EXPECT_EQ(a.notes[0].velocity, 86) << "80 and the downbeat's +6";
    EXPECT_EQ(a.notes[1].velocity, 100) << "80 and the accent's +20 on a plain beat";
    EXPECT_EQ(a.notes[2].velocity, 100) << "!100 from here on";
    // G4 starts at tick 1680, halfway through beat 4, and builds on the new 100 instead of the
    // part's 80.
    EXPECT_EQ(a.notes[4].velocity, 97) << "an off-beat note gets -3";
}

TEST(SongSourceParser, RepeatsPlayTheirSectionAgain) {
    // The number after x counts all passes, not extra ones: E4 is written once and sounds three
    // times. A plain :| means two passes.
    const SongSource song = parse(kHeader +
                                  "part a program=0 channel=1 role=lead\n"
                                  "[a]\n| C4/1 |: D4/1 :| E4/1 :|x3\n");
    std::vector<int> keys;
    for (const PartNote& n : partNamed(song, "a").notes) keys.push_back(n.key);
    // C D D E, then ":|x3" goes back to the end of the previous repeat: E twice more.
    EXPECT_EQ(keys, (std::vector<int>{60, 62, 62, 64, 64, 64}));
    // Repeats take up time like written notes, so the sixth whole note starts after five full
    // bars, at 9600.
    EXPECT_EQ(partNamed(song, "a").notes.back().tick, 5u * 1920u);
}

TEST(SongSourceParser, ChordPartsExpandTheirPatternAtEveryChord) {
    const SongSource song = parse(
        kHeader +
        "part ch program=0 channel=1 gate=1 pattern=\"b 1+3 - .\" steps=/4 bass=E2 voicing=G3 role=lead\n"
        "part fo program=0 channel=2 gate=1 pattern=\"c\" steps=/2 voicing=C4 follow=ch\n"
        "[ch]\n| C/1 | G7@B/2 r/2 |\n");
    // C: bass C3 (48); upper tones from G3 up: G3 C4 E4, so 1+3 is G3 and E4, held a second step,
    // then silence. G7@B restarts the pattern: bass B2 (47); upper G3 B3 D4 F4, so 1+3 is G3 and
    // D4, cut short where the chord ends.
    const std::vector<Played> want{{0, 480, 48},    {480, 960, 55},  {480, 960, 64},
                                   {1920, 480, 47}, {2400, 480, 55}, {2400, 480, 62}};
    // Four quarter steps fill the bar of C once. G7@B lasts 960 ticks, room for just two steps, so
    // the hold in the third step adds nothing there.
    EXPECT_EQ(played(partNamed(song, "ch")), want);
    // This part has no block of its own and takes its chords from ch, but voices them from C4 up:
    // C4 E4 G4, then D4 F4 G4 B4. Half-note steps strike C twice and G7 once, and the half rest
    // stays silent here too.
    const std::vector<Played> follow{{0, 960, 60},    {0, 960, 64},   {0, 960, 67},    {960, 960, 60},
                                     {960, 960, 64},  {960, 960, 67}, {1920, 960, 62}, {1920, 960, 65},
                                     {1920, 960, 67}, {1920, 960, 71}};
    EXPECT_EQ(played(partNamed(song, "fo")), follow);
}

// One faulty text and the error it must raise. The line counts from 1 in the whole text, and the
// fragment need only occur somewhere in the reason. The description also becomes the test's name,
// so it must stay unique after other characters are replaced.
struct BadSource {
    const char* what;
    std::string text;
    int line;
    const char* fragment;
};

class SongSourceErrors : public testing::TestWithParam<BadSource> {};

TEST_P(SongSourceErrors, NameTheLineAndTheFault) {
    const BadSource& c = GetParam();
    try {
        parse(c.text);
        // Reached only if the text was accepted. FAIL records the failure and returns, it doesn't
        // throw, so the handler below never sees it.
        FAIL() << c.what << ": expected an error";
    } catch (const SongSourceError& e) {
        EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
        EXPECT_NE(e.reason().find(c.fragment), std::string::npos)
            << c.what << ": the message '" << e.reason() << "' should mention '" << c.fragment << "'";
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with file and line, as in "test.song:7: ".
        EXPECT_EQ(std::string(e.what()).rfind("test.song:" + std::to_string(c.line) + ": ", 0), 0u)
            << e.what();
    }
}

const std::string kPart = "part a program=0 channel=1 role=lead\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SongSourceErrors,
    testing::Values(
        BadSource{"a short bar", kHeader + kPart + "[a]\n| C4/4 D4 |\n", 7, "bar 1 lasts 1/2"},
        BadSource{"a long bar on a later line", kHeader + kPart + "[a]\n| C4/1 |\n| C4/2 D4/4 E4/2 |\n", 8,
                  "bar 2 lasts 5/4"},
        BadSource{"the pickup bar", "metre 3/4\npickup /4\ntempo 90\n" + kPart + "[a]\n| C4/2 | D4/2. |\n", 6,
                  "the pickup bar lasts 1/2"},
        BadSource{"a bad pitch", kHeader + kPart + "[a]\nC4/4 H4\n", 7, "'H4'"},
        BadSource{"a bad duration", kHeader + kPart + "[a]\n\nC4/7\n", 8, "'/7'"},
        BadSource{"an unknown token", kHeader + kPart + "[a]\nC4 x\n", 7, "'x' is not a note"},
        BadSource{"a tie to another pitch", kHeader + kPart + "[a]\nC4/4~ D4\n", 7, "tied pitch"},
        BadSource{"a part ending on a tie", kHeader + kPart + "[a]\nC4/4 D4~\n", 7, "ends on a tie"},
        BadSource{"a tied rest", kHeader + kPart + "[a]\nr/4~\n", 7, "rest cannot be tied"},
        BadSource{"a repeated pitch in a chord", kHeader + kPart + "[a]\n[C4 C4]\n", 7, "same pitch twice"},
        BadSource{"an unclosed chord", kHeader + kPart + "[a]\n[C4 E4\n", 7, "not closed"},
        BadSource{"a velocity out of range", kHeader + kPart + "[a]\n!130 C4\n", 7, "velocity"},
        BadSource{"nested repeats", kHeader + kPart + "[a]\n|: C4/1 |: D4/1 :| :|\n", 7, "do not nest"},
        BadSource{"an unclosed repeat", kHeader + kPart + "[a]\n|: C4/1 |\nD4/1\n", 8, "never closed"},
        BadSource{"a block of no part", kHeader + kPart + "[b]\nC4\n", 6, "[b] names no declared part"},
        BadSource{"an unknown header line", kHeader + "tune 4\n" + kPart + "[a]\nC4\n", 5,
                  "unknown header line"},
        BadSource{"an unknown part setting", kHeader + "part a program=0 channel=1 colour=3\n[a]\nC4\n", 5,
                  "unknown part setting 'colour'"},
        BadSource{"the chart's channel", kHeader + "part a program=0 channel=16 role=lead\n[a]\nC4\n", 5,
                  "channel"},
        BadSource{"a shared channel", kHeader + kPart + "part b program=1 channel=1\n[a]\nC4\n[b]\nC4\n", 6,
                  "shares channel 1"},
        BadSource{"a missing program", kHeader + "part a channel=1 role=lead\n[a]\nC4\n", 5,
                  "needs program="},
        BadSource{"a bad pattern step",
                  kHeader + "part a program=0 channel=1 pattern=\"b x\" role=lead\n[a]\nC\n", 5,
                  "pattern step 'x'"},
        BadSource{"an unknown chord quality",
                  kHeader + "part a program=0 channel=1 pattern=\"c\" role=lead\n[a]\n| C/2 Cxyz/2 |\n", 7,
                  "unknown chord quality"},
        BadSource{"following a note part",
                  kHeader + kPart + "part b program=0 channel=2 pattern=\"c\" follow=a\n[a]\nC4\n", 6,
                  "must name a chord part"},
        BadSource{"no metre", "tempo 100\n" + kPart + "[a]\nC4\n", 1, "needs a 'metre' line"},
        BadSource{"no starting tempo", "metre 4/4\ntempo 90 at 2\n" + kPart + "[a]\nC4\n", 1, "'tempo' line"},
        BadSource{"no lead part", kHeader + "part a program=0 channel=1\n[a]\nC4\n", 1, "role=lead"},
        BadSource{"a part without notes", kHeader + kPart + "[a]\nr/1\n", 5, "has no notes"},
        BadSource{"a tempo at a beat the bar lacks",
                  "metre 3/4\ntempo 90\ntempo 80 at 2:4\n" + kPart + "[a]\nC4\n", 3, "only 3 beats"},
        BadSource{"a transposition off the keyboard",
                  kHeader + "part a program=0 channel=1 transpose=48 role=lead\n[a]\nC4\nG9\n", 8,
                  "outside the keys"}),
    [](const testing::TestParamInfo<BadSource>& info) {
        // GoogleTest accepts only letters, digits and underscores, so "the chart's channel"
        // becomes the_chart_s_channel. The cast in the loop is needed because isalnum is undefined
        // for negative char values.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
