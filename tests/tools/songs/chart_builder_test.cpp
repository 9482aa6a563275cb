/*
 * Feeds short songs written as text through the parser and checks what ChartBuilder makes of them.
 * build() returns five charts, index 0 the easiest and 4 the hardest; its second argument is a
 * time in seconds that cuts off the song's end. At the tempo of 120 used throughout, a quarter
 * note is 480 ticks or 0.5 s, which is how the expected ticks, times and counts are worked out.
 */
#include "assetbuilder/songs/chart_builder.h"
#include "assetbuilder/songs/song_source_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace assets::songs;

SongSource parse(const std::string& text) {
    return SongSourceParser::parse(text, "chart.song");
}

std::vector<double> times(const std::vector<ChartNote>& notes) {
    std::vector<double> out;
    for (const ChartNote& n : notes) out.push_back(n.seconds);
    return out;
}

TEST(ChartBuilder, MetricWeightFollowsTheBar) {
    // A 4/4 bar has 1920 ticks: its start weighs 5, its middle 4, other beats 3, eighths 2,
    // sixteenths 1, anything finer 0. In 6/8 the middle is at 720 and the eighths weigh 3. A 3/4
    // bar has no beat in its middle, so 480 and 960 both weigh 3. A quarter-note pickup moves the
    // first bar's start to tick 480, leaving tick 0 as an ordinary beat.
    const struct {
        const char* metre;
        const char* pickup;
        std::uint32_t tick;
        int weight;
    } cases[] = {
        {"4/4", "", 0, 5},   {"4/4", "", 1920, 5}, {"4/4", "", 960, 4},   {"4/4", "", 480, 3},
        {"4/4", "", 240, 2}, {"4/4", "", 120, 1},  {"4/4", "", 60, 0},    {"3/4", "", 0, 5},
        {"3/4", "", 480, 3}, {"3/4", "", 960, 3},  {"6/8", "", 720, 4},   {"6/8", "", 240, 3},
        {"6/8", "", 120, 2}, {"6/8", "", 60, 1},   {"4/4", "/4", 480, 5}, {"4/4", "/4", 0, 3},
    };
    for (const auto& c : cases) {
        std::string text = std::string("metre ") + c.metre + "\ntempo 120\n";
        if (*c.pickup) text += std::string("pickup ") + c.pickup + "\n";
        // The song holds one very short note; the tick being weighed need not have a note on it.
        text += "part a program=0 channel=1 role=lead\n[a]\nC4/32\n";
        EXPECT_EQ(ChartBuilder::metricWeight(parse(text), c.tick), c.weight)
            << c.metre << " pickup '" << c.pickup << "' tick " << c.tick;
    }
}

TEST(ChartBuilder, LanesSpreadAPartsPitchesByRank) {
    EXPECT_EQ(ChartBuilder::laneOf({60}, 60), 2) << "a single pitch sits in the middle";
    EXPECT_EQ(ChartBuilder::laneOf({60, 72}, 60), 0);
    EXPECT_EQ(ChartBuilder::laneOf({60, 72}, 72), 4);
    const std::vector<int> five{60, 62, 64, 65, 67};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ChartBuilder::laneOf(five, five[static_cast<std::size_t>(i)]), i);
    const std::vector<int> nine{60, 61, 62, 63, 64, 65, 66, 67, 68};
    // The lane matches rank * 4 / (count - 1), halves rounded up: of nine pitches, rank 1 gives
    // 0.5 and so lane 1, rank 3 gives 1.5 and so lane 2.
    const int want[] = {0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ChartBuilder::laneOf(nine, 60 + i), want[i]) << "rank " << i;
}

// Sixteen eighths, 240 ticks or 0.25 s apart, over two bars. Tests put their own chart line in
// front to set the spacing.
const std::string kEighths =
    "metre 4/4\ntempo 120\n"
    "part a program=0 channel=1 role=lead\n"
    "[a]\n| C4/8 D4 E4 F4 G4 A4 B4 C5 | C5 B4 A4 G4 F4 E4 D4 C4 |\n";

TEST(ChartBuilder, SpacingThinsTheLeadKeepingStrongBeats) {
    const auto all = ChartBuilder::build(parse("chart easy spacing=0.25 fill=0.25\n" + kEighths), 29.0);
    EXPECT_EQ(all[4].size(), 16u) << "eighths 0.25 s apart all pass a spacing of 0.25 s";
    EXPECT_EQ(all[1].size(), 12u) << "and Easy leaves a fifth of them to the harder charts";
    const auto thin = ChartBuilder::build(parse("chart easy spacing=0.3 fill=0.3\n" + kEighths), 29.0);
    // Neighbours 0.25 s apart cannot both stay at a spacing of 0.3 s, so the 8 beats remain, 0.5 s
    // apart. Easy holds none of these back, since only off-beats are given up.
    ASSERT_EQ(thin[1].size(), 8u) << "a wider spacing keeps every other eighth";
    for (const ChartNote& n : thin[1]) EXPECT_EQ(n.tick % 480, 0u) << "the kept eighths are the beats";
    // Beats 0.5 s apart are too close for this chart, while half notes, 1 s or 960 ticks apart,
    // fit.
    for (std::size_t i = 1; i < thin[0].size(); ++i) {
        EXPECT_GE(thin[0][i].seconds - thin[0][i - 1].seconds, 0.6) << "SupperEasy keeps 0.6 s apart";
        EXPECT_EQ(thin[0][i - 1].tick % 960, 0u) << "the half notes come first";
    }
}

// A set keeps the ticks sorted, which std::includes needs. Charts are compared by tick alone, not
// by lane or part.
std::set<std::uint32_t> ticks(const std::vector<ChartNote>& notes) {
    std::set<std::uint32_t> out;
    for (const ChartNote& n : notes) out.insert(n.tick);
    return out;
}

TEST(ChartBuilder, EachHarderChartHoldsTheEasierOnesNotesAndMore) {
    // The lead alone: Easy's spacing would keep all 16 eighths, leaving Expert nothing to add.
    const auto charts = ChartBuilder::build(parse("chart easy spacing=0.25 fill=0.25\n" + kEighths), 29.0);
    // The first entry only fills the slot: the loop starts at 1, comparing each chart with the one
    // before it.
    const std::size_t want[] = {charts[0].size(), 12, 14, 15, 16};
    for (std::size_t tab = 1; tab < 5; ++tab) {
        EXPECT_EQ(charts[tab].size(), want[tab]) << "difficulty " << tab;
        const auto easier = ticks(charts[tab - 1]);
        const auto harder = ticks(charts[tab]);
        EXPECT_TRUE(std::includes(harder.begin(), harder.end(), easier.begin(), easier.end()))
            << "difficulty " << tab << " holds every note of difficulty " << tab - 1;
    }
    // Looks at the notes Expert has and Easy lacks; each must lie off the beat.
    for (std::uint32_t t : ticks(charts[4])) {
        if (!ticks(charts[1]).count(t)) {
            EXPECT_NE(t % 480, 0u) << "Easy gives up off-beats, never a beat";
        }
    }
}

TEST(ChartBuilder, UnchartedPartsGiveTheHarderChartsTheirExtraNotes) {
    const auto charts = ChartBuilder::build(parse("metre 4/4\ntempo 120\n"
                                                  "part a program=0 channel=1 role=lead\n"
                                                  "part b program=0 channel=2 role=none\n"
                                                  "part d program=0 channel=10 role=none\n"
                                                  "[a]\n| C5/2 D5 | E5 F5 | G5 A5 | B5 C6 |\n"
                                                  "[b]\n| C4/8 D4 E4 F4 G4 A4 B4 C5 | C5 B4 A4 G4 F4 E4 D4 C4 | C4/1 | C4 |\n"
                                                  "[d]\n| C2/16 C2 C2 C2 C2 C2 C2 C2 C2 C2 C2 C2 C2 C2 C2 C2 | C2/1 | C2 | C2 |\n"),
                                            29.0);
    EXPECT_EQ(charts[1].size(), 8u) << "Easy charts the lead's half notes";
    // Part b has 16 eighths in the first two bars; 4 of them fall on the lead's half notes,
    // leaving 12. Its two whole notes also start where the lead plays and add nothing.
    EXPECT_EQ(charts[4].size(), 8u + 12u) << "Expert adds the other part's eighths between them, never drums";
    // Parts are numbered from 0 in source order, so 2 is part d, on channel 10.
    for (const ChartNote& n : charts[4]) EXPECT_NE(n.part, 2u) << "tick " << n.tick;
}

TEST(ChartBuilder, FillNotesOnlyFillTheGapsTheLeadLeaves) {
    const std::string source =
        "metre 4/4\ntempo 120\n%s\n"
        "part a program=0 channel=1 role=lead\n"
        "part b program=0 channel=2 role=fill pattern=\"1\" steps=/8\n"
        "[a]\n| C5/2 D5 | E5 F5 |\n"
        "[b]\n| C/1 | C |\n";
    // Puts a chart line in place of the %s marker and returns the Easy chart.
    auto with = [&](const std::string& chart) {
        std::string s = source;
        s.replace(s.find("%s"), 2, chart);
        return ChartBuilder::build(parse(s), 29.0)[1];
    };
    const auto wide = with("chart easy spacing=0.25 fill=0.5");
    // The lead plays once a second and the fill part offers every eighth. Only the point midway is
    // at least 0.5 s from the lead notes on both sides. These times are multiples of 0.5, so
    // comparing doubles exactly works.
    EXPECT_EQ(times(wide), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}));
    for (std::size_t i = 0; i < wide.size(); ++i) {
        EXPECT_EQ(wide[i].fill, i % 2 == 1)
            << "the half notes are the lead's, the quarters between them fills";
    }
    // The wider value, 0.25 s, applies, so each eighth of the 4 s is a candidate: 16 notes, less
    // the 4 held back.
    const auto close = with("chart easy spacing=0.25 fill=0.2");
    EXPECT_EQ(close.size(), 12u) << "a fill spacing under the spacing means the spacing (16 notes, of which "
                                    "Easy leaves a fifth to the harder charts)";
    for (const ChartNote& n : close) {
        if (n.tick % 960 == 0) {
            EXPECT_FALSE(n.fill) << "where the lead plays, the lead is charted";
        }
    }
}

TEST(ChartBuilder, ChordsTakeTwoLanesAndTheFadeIsLeftOut) {
    const SongSource song = parse(
        "metre 4/4\ntempo 120\n"
        "part a program=0 channel=1 role=lead\n"
        "[a]\n| C4/4 [E4 G4] [C4 E4 G4 C5] G4 | C5/1 |\n");
    // The four quarters start at 0, 0.5, 1 and 1.5 s, inside the limit of 1.9 s.
    const auto charts = ChartBuilder::build(song, 1.9);
    const auto& easy = charts[4];  // Expert: Easy leaves a fifth of these few notes to the harder charts
    ASSERT_EQ(easy.size(), 4u) << "the whole note at 2 s lies in the fade";
    EXPECT_EQ(easy[0].lanes, (std::vector<int>{0}));
    // The part's keys are C4 E4 G4 C5: lanes 0, 1, 3, 4.
    EXPECT_EQ(easy[1].lanes, (std::vector<int>{1, 3})) << "a two-note chord: its two keys' lanes";
    // A chord never takes more than two lanes here; the inner keys E4 and G4 are dropped.
    EXPECT_EQ(easy[2].lanes, (std::vector<int>{0, 4})) << "a four-note chord: its lowest and highest";
    EXPECT_EQ(easy[3].lanes, (std::vector<int>{3}));
    // A quarter of 480 ticks sounds for 432.
    EXPECT_EQ(easy[0].length, 480u * 9 / 10) << "the note's own sounding length (gate 0.9)";
}

TEST(ChartBuilder, AChordOnOneLaneUsesTheNextLane) {
    // Nine distinct keys C4..G#4 over five lanes: C#4 and D4 (ranks 1 and 2) share lane 1.
    const SongSource song = parse(
        "metre 4/4\ntempo 120\npart a program=0 channel=1 role=lead\n"
        "[a]\n| [C#4 D4]/4 C4 D#4 E4 | F4 F#4 G4 G#4 |\n");
    // Easy is enough here: the chord stands on the bar's first beat, which is not given up.
    const auto easy = ChartBuilder::build(song, 29.0)[1];
    ASSERT_FALSE(easy.empty());
    // Both keys map to lane 1, so the second moves up to lane 2.
    EXPECT_EQ(easy[0].lanes, (std::vector<int>{1, 2})) << "a Multi note needs two different keys";
}

}  // namespace
