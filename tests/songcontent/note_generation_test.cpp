/*
 * Checks how MIDI bytes become game notes, from timing and track choice to difficulty and error
 * reporting. Most tests build a file in memory with the midi helpers, pass it through getNotes and
 * inspect the Outcome that its callbacks filled in. A few call NoteExtractor or
 * ContentNoteGenerator directly, for results the callbacks don't carry or for reading from disk.
 * Where a file sets no tempo, the expected times rest on 120 bpm, so at 480 ticks per quarter 960
 * ticks make one second.
 */
#include "songcontent/note_generation.h"

#include "songcontent/content_note_generator.h"
#include "songcontent/midi_builder.h"
#include "songcontent/note_extractor.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace {

using namespace Vekora::ContentReader;
namespace midi = sctest::midi;

// What one GetNotes call reported.
struct Outcome {
    // Counters rather than flags, so that a callback run twice, or both callbacks run for one
    // call, shows up in a test.
    int completions = 0;
    int errors = 0;
    std::vector<NoteData> notes;
    float bpm = 0.0f;
    std::string error;
};

// The callbacks write to the local Outcome by reference, which works only because GetNotes runs
// them before it returns; CallbacksRunOnTheCallingThreadBeforeReturning checks that.
Outcome getNotes(const midi::Bytes& bytes, NoteTab tab) {
    Outcome o;
    NoteGeneration::GetNotes(
        std::span<const std::uint8_t>(bytes), tab,
        [&](std::optional<std::vector<NoteData>> notes, float bpm) {
            ++o.completions;
            if (notes) o.notes = std::move(*notes);
            o.bpm = bpm;
        },
        [&](const std::string& message) {
            ++o.errors;
            o.error = message;
        });
    return o;
}

std::vector<float> times(const std::vector<NoteData>& notes) {
    std::vector<float> out;
    for (const NoteData& n : notes) out.push_back(n.timeAppear);
    return out;
}

// A melody of `count` notes every `step` ticks on channel 0.
midi::Track melody(int count, std::uint64_t step, std::uint8_t key = 65) {
    midi::Track t;
    for (int i = 0; i < count; ++i) t.note(i * step, static_cast<std::uint8_t>(key + i % 7), step / 2);
    return t;
}

TEST(NoteGeneration, WellFormedFileCompletesOnceWithNotesInTimeOrder) {
    midi::Track conductor;
    conductor.tempo(0, 500000).tempo(1000, 300000);
    // The 40 and 30 notes differ in number so that the result's size tells which track was chosen;
    // the conductor track has no notes at all.
    midi::Track a = melody(40, 120), b = melody(30, 170, 40);
    const Outcome o = getNotes(midi::file(1, 480, {conductor, a, b}), NoteTab::Expert);
    EXPECT_EQ(o.completions, 1);
    EXPECT_EQ(o.errors, 0) << o.error;
    ASSERT_EQ(o.notes.size(), 40u) << "the busiest track";
    for (std::size_t i = 1; i < o.notes.size(); ++i) {
        EXPECT_LE(o.notes[i - 1].timeAppear, o.notes[i].timeAppear) << "note " << i;
        EXPECT_EQ(o.notes[i].nodeID, static_cast<int>(i));
    }
}

TEST(NoteGeneration, EmptyInputFailsWithoutCompletion) {
    const Outcome o = getNotes({}, NoteTab::Easy);
    EXPECT_EQ(o.completions, 0);
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.error.find("empty"), std::string::npos) << o.error;
}

// 960 ticks are two quarters of 0.5 s each, and 60000000 / 500000 gives 120 bpm. Both results are
// exact in a float, so plain equality is enough.
TEST(NoteGeneration, Tick960At480TicksPerQuarterAnd500000IsOneSecondAt120Bpm) {
    midi::Track t;
    t.tempo(0, 500000).note(0, 60, 100).note(960, 62, 100);
    const Outcome o = getNotes(midi::file(0, 480, {t}), NoteTab::Easy);
    ASSERT_EQ(o.notes.size(), 2u) << o.error;
    EXPECT_EQ(o.notes[1].timeAppear, 1.0f);
    EXPECT_EQ(o.bpm, 120.0f);
}

TEST(NoteGeneration, ReportsTheTempoAtTickZeroOr120WhenTheFileSetsNone) {
    midi::Track withTempo, without;
    // The change to 1000000 at tick 480 would be 60 bpm; the expected 150 is 60000000 / 400000,
    // from the tempo at tick 0.
    withTempo.tempo(0, 400000).tempo(480, 1000000).note(960, 60, 10);
    without.note(960, 60, 10);
    EXPECT_EQ(getNotes(midi::file(0, 480, {withTempo}), NoteTab::Easy).bpm, 150.0f);
    EXPECT_EQ(getNotes(midi::file(0, 480, {without}), NoteTab::Easy).bpm, 120.0f);
}

TEST(NoteGeneration, TempoChangesMidSongOnAnyTrackMoveLaterNotes) {
    midi::Track conductor, notes;
    conductor.tempo(0, 500000);  // 0.5 s per quarter for the first two quarters
    notes
        .tempo(960, 1000000)  // then 1 s per quarter, set on the note track
        .note(0, 60, 10)
        .note(960, 62, 10)
        .note(1440, 64, 10)
        .note(1920, 60, 10);
    // The first 960 ticks take 1 s at the conductor's tempo. Each further 480 ticks take 1 s at
    // the tempo set on the other track, which puts the last two notes at 2 s and 3 s.
    const Outcome o = getNotes(midi::file(1, 480, {conductor, notes}), NoteTab::Easy);
    EXPECT_EQ(times(o.notes), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f})) << o.error;
}

TEST(NoteGeneration, SmpteDivisionTimesNotesInFrames) {
    struct Case {
        std::uint16_t division;
        std::uint64_t tick;
        double seconds;
    };
    // The high byte of the division is the negative frame rate and the low byte the ticks per
    // frame: 0xE7 is -25 and 0x28 is 40, so a second has 1000 ticks and tick 2500 falls at 2.5 s.
    // A rate of -29 stands for 30000/1001 frames per second, hence the 1001 in the last case.
    const Case cases[] = {
        {0xE728, 2500, 2.5},                      // 25 fps x 40 ticks
        {0xE850, 3840, 2.0},                      // 24 fps x 80 ticks
        {0xE364, 2997, 2997.0 * 1001 / 3000000},  // 29.97 fps x 100 ticks
    };
    for (const Case& c : cases) {
        midi::Track t;
        t.tempo(0, 1000000).note(0, 60, 1).note(c.tick, 62, 1);  // the tempo does not move SMPTE time
        const Outcome o = getNotes(midi::file(0, c.division, {t}), NoteTab::Easy);
        ASSERT_EQ(o.notes.size(), 2u) << o.error;
        EXPECT_FLOAT_EQ(o.notes[1].timeAppear, static_cast<float>(c.seconds)) << "division " << c.division;
    }
}

TEST(NoteGeneration, RunningStatusFilesGiveTheSameNotes) {
    midi::Track plain = melody(12, 240), running = melody(12, 240);
    // Both switches are needed for a real test. With separate note-offs the status would alternate
    // between 0x90 and 0x80 and no byte could be left out; with velocity-0 endings every event
    // after the first omits it.
    running.runningStatus = true;
    running.zeroVelocityOffs = true;
    const Outcome a = getNotes(midi::file(0, 480, {plain}), NoteTab::Expert);
    const Outcome b = getNotes(midi::file(0, 480, {running}), NoteTab::Expert);
    ASSERT_EQ(a.notes.size(), 12u);
    EXPECT_EQ(times(a.notes), times(b.notes));
    EXPECT_FLOAT_EQ(b.notes[0].duration, 0.125f) << "a velocity-0 note-on ends the note";
}

TEST(NoteGeneration, AChordBecomesOneMultiNote) {
    midi::Track t;
    // Key 67 is not among the five lowest of its octave, so the track is read as a plain song. Key
    // 72 starts while 64 still sounds, yet stays a note of its own because only keys that start
    // together form a chord.
    t.note(0, 60, 480).note(0, 64, 960).note(0, 67, 240).note(480, 72, 240);
    const Outcome o = getNotes(midi::file(0, 480, {t}), NoteTab::Expert);
    ASSERT_EQ(o.notes.size(), 2u) << o.error;
    EXPECT_EQ(o.notes[0].type, NoteDataType::Multi);
    EXPECT_EQ(o.notes[0].numberNoteID, 3);
    EXPECT_FLOAT_EQ(o.notes[0].duration, 1.0f) << "the longest key of the chord";
    EXPECT_EQ(o.notes[1].type, NoteDataType::Single);
    EXPECT_EQ(o.notes[1].numberNoteID, 1);
    EXPECT_FALSE(o.notes[0].isSlash || o.notes[0].isShake);
}

// A chart with 1, 2, 3, 4 and 5 notes in the five difficulties, each at its own times, on two
// chart tracks, plus a melodic track that is not a chart and must be ignored.
std::vector<midi::Track> chart() {
    midi::Track guitar, bass, strings;
    for (int tab = 0; tab < 5; ++tab) {
        for (int i = 0; i <= tab; ++i) {
            // Each difficulty has its own octave from 48 up, and i picks the lane within it. Odd
            // notes go to the second track, so a difficulty with two or more notes is complete
            // only when both chart tracks are merged.
            const auto key = static_cast<std::uint8_t>(48 + 12 * tab + i % 5);
            (i % 2 ? bass : guitar).note(1000 * tab + 100 * i, key, 50);
        }
    }
    // Key 66 is the seventh key of its octave, outside the lanes. With 50 notes this is the
    // busiest track, so choosing by note count alone would pick it.
    for (int i = 0; i < 50; ++i) strings.note(i * 10, 66, 5);
    return {guitar, bass, strings};
}

TEST(NoteGeneration, ChartDifficultiesSelectTheirOwnNotes) {
    const midi::Bytes bytes = midi::file(1, 480, chart());
    const NoteTab tabs[] = {NoteTab::SupperEasy, NoteTab::Easy, NoteTab::Medium, NoteTab::Hard,
                            NoteTab::Expert};
    for (int tab = 0; tab < 5; ++tab) {
        const Outcome o = getNotes(bytes, tabs[tab]);
        ASSERT_EQ(o.notes.size(), static_cast<std::size_t>(tab + 1))
            << noteTabName(tabs[tab]) << ": " << o.error;
        for (int i = 0; i <= tab; ++i) {
            // At the default tempo 960 ticks last a second, so note 1 of Medium, at tick 2100, is
            // expected at 2.1875 s.
            const double seconds = (1000.0 * tab + 100.0 * i) / 960.0;
            EXPECT_FLOAT_EQ(o.notes[i].timeAppear, static_cast<float>(seconds))
                << noteTabName(tabs[tab]) << " note " << i;
            EXPECT_EQ(o.notes[i].stringIndex, i % 5) << "the lane of the key";
        }
    }
}

TEST(NoteGeneration, AMissingChartDifficultyTakesTheNearestEasierFirst) {
    midi::Track t;
    // The differing note counts show which difficulty was used: 2 means Medium and 1 means Expert.
    t.note(0, 72, 10).note(100, 73, 10);  // Medium: 2 notes
    t.note(0, 96, 10);                    // Expert: 1 note
    const midi::Bytes bytes = midi::file(0, 480, {t});
    struct Case {
        NoteTab asked;
        std::size_t count;
    };
    const Case cases[] = {
        {NoteTab::SupperEasy, 2}, {NoteTab::Easy, 2}, {NoteTab::Hard, 2}, {NoteTab::Expert, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(getNotes(bytes, c.asked).notes.size(), c.count) << noteTabName(c.asked);
    }
    // The callbacks don't report which difficulty stood in, so the extractor is asked directly.
    // Hard lies one step from both Medium and Expert, which makes this the tie.
    const auto extraction = NoteExtractor::extract(
        Vekora::Synth::BinaryContent::BinaryContentFile(std::span<const std::uint8_t>(bytes)), NoteTab::Hard);
    EXPECT_EQ(extraction.tab, NoteTab::Medium) << "at equal distance the easier difficulty stands in";
}

TEST(NoteGeneration, ChartTracksAreTheFiveLowestKeysOfOctavesFrom48To107) {
    struct Case {
        std::uint8_t key;
        bool chart;
    };
    // The cases sit on both sides of each limit: 100 is the fifth key of the top octave and 101
    // the sixth. 0 and 108 are the lowest keys of their octaves but lie outside the range.
    const Case cases[] = {{47, false}, {48, true},   {52, true},   {53, false},  {59, false}, {60, true},
                          {100, true}, {101, false}, {107, false}, {108, false}, {0, false}};
    for (const Case& c : cases) {
        midi::Track t;
        // Key 60 alone would make a chart, so the second key decides, and a single key outside the
        // lanes is enough to rule the track out.
        t.note(0, 60, 10).note(10, c.key, 10);
        // The span doesn't own its bytes, so the file is held in a variable that outlives the
        // parsed object.
        const auto file = midi::file(0, 480, {t});
        const Vekora::Synth::BinaryContent::BinaryContentFile parsed{std::span<const std::uint8_t>(file)};
        EXPECT_EQ(NoteExtractor::isChartTrack(parsed.Tracks()[0]), c.chart) << "key " << int(c.key);
    }
}

TEST(NoteGeneration, GetNoteTabMapsOctavesAndClampsOutsideThem) {
    struct Case {
        std::uint8_t key;
        NoteTab tab;
    };
    // Within the range the tab is (key - 48) / 12, so 84 gives 3, Hard. Keys below 48 take the
    // easiest tab and keys above 107 the hardest.
    const Case cases[] = {{0, NoteTab::SupperEasy},  {47, NoteTab::SupperEasy}, {48, NoteTab::SupperEasy},
                          {59, NoteTab::SupperEasy}, {60, NoteTab::Easy},       {71, NoteTab::Easy},
                          {72, NoteTab::Medium},     {84, NoteTab::Hard},       {95, NoteTab::Hard},
                          {96, NoteTab::Expert},     {107, NoteTab::Expert},    {108, NoteTab::Expert},
                          {127, NoteTab::Expert}};
    for (const Case& c : cases)
        EXPECT_EQ(ContentNoteGenerator::GetNoteTab(c.key), c.tab) << "key " << int(c.key);
}

TEST(NoteGeneration, PlainSongUsesTheBusiestNonPercussionTrack) {
    midi::Track drums, lead, pad;
    for (int i = 0; i < 100; ++i) drums.note(i * 60, 36, 10, 9);  // channel 10 only: not counted
    for (int i = 0; i < 30; ++i) lead.note(i * 240, 70, 100);
    for (int i = 0; i < 10; ++i) pad.note(i * 480, 53, 400);
    // These bring pad to 35 notes in all, more than lead's 30, so pad would win if its percussion
    // were counted.
    for (int i = 0; i < 25; ++i) pad.note(i * 5, 36, 2, 9);  // drums on a melodic track do not count
    const Outcome o = getNotes(midi::file(1, 480, {drums, pad, lead}), NoteTab::Expert);
    ASSERT_EQ(o.notes.size(), 30u) << o.error;
    // A second note at 0.25 s is tick 240, which belongs to lead; pad's second melodic note is at
    // 0.5 s.
    EXPECT_FLOAT_EQ(o.notes[1].timeAppear, 0.25f);
    EXPECT_FLOAT_EQ(o.notes[1].duration, 100.0f / 960.0f);
    // A plain song spreads the twelve keys of an octave over five strings: 70 % 12 is 10, and 10 *
    // 5 / 12 gives string 4.
    EXPECT_EQ(o.notes[0].stringIndex, (70 % 12) * 5 / 12);
}

TEST(NoteGeneration, PlainSongsThinEasierDifficultiesByTheirSpacing) {
    midi::Track t;
    for (int i = 0; i < 200; ++i) t.note(i * 48, 60 + i % 12, 24);  // a note every 0.05 s: 10 s
    const midi::Bytes bytes = midi::file(0, 480, {t});
    // One more than the 200 notes in the file, so the strict comparison also holds for the hardest
    // tab, which keeps them all.
    std::size_t previous = 201;
    for (int tab = 4; tab >= 0; --tab) {
        const auto noteTab = static_cast<NoteTab>(tab);
        const Outcome o = getNotes(bytes, noteTab);
        const double spacing = NoteExtractor::thinningSpacing(noteTab);
        EXPECT_LT(o.notes.size(), previous)
            << noteTabName(noteTab) << " keeps fewer notes than the next harder";
        previous = o.notes.size();
        for (std::size_t i = 1; i < o.notes.size(); ++i) {
            // The small allowance absorbs the rounding of times stored as floats.
            ASSERT_GE(o.notes[i].timeAppear - o.notes[i - 1].timeAppear, spacing - 1e-5)
                << noteTabName(noteTab) << " note " << i;
            EXPECT_EQ(o.notes[i].nodeID, static_cast<int>(i));
        }
        // Greedy thinning keeps the first note, then the first one at least a spacing later: on a
        // grid of 0.05 s that is every ceil(spacing / 0.05)-th note.
        const std::size_t every = tab == 4 ? 1 : static_cast<std::size_t>(std::ceil(spacing / 0.05 - 1e-9));
        EXPECT_EQ(o.notes.size(), (200 + every - 1) / every) << noteTabName(noteTab);
        if (tab < 4) {
            EXPECT_EQ(o.notes[1].noteOrder, static_cast<int>(every))
                << "noteOrder counts the unthinned notes";
        }
    }
}

TEST(NoteGeneration, NoNotesForTheDifficultyIsAFailureSayingSo) {
    midi::Track drums, empty;
    drums.note(0, 36, 10, 9);
    empty.tempo(0, 500000);
    // Three ways to have nothing to play: only percussion, no tracks at all, and a track holding
    // just a tempo.
    for (const auto& bytes :
         {midi::file(1, 480, {drums, empty}), midi::file(1, 480, {}), midi::file(0, 480, {empty})}) {
        const Outcome o = getNotes(bytes, NoteTab::Easy);
        EXPECT_EQ(o.completions, 0);
        ASSERT_EQ(o.errors, 1);
        EXPECT_NE(o.error.find("holds no notes for difficulty Easy"), std::string::npos) << o.error;
    }
}

TEST(NoteGeneration, MalformedFileReachesTheErrorCallbackWithItsPlace) {
    // The chunk length is truthful, but the note-on lacks its velocity byte. The header takes 14
    // bytes and the track's id and length 8, so the body starts at offset 22 and the data of the
    // note-on at 24, the place the error must name.
    const midi::Bytes bytes = midi::join({midi::header(1, 1, 480), midi::chunk("MTrk", {0x00, 0x90, 60})});
    const Outcome o = getNotes(bytes, NoteTab::Easy);
    EXPECT_EQ(o.completions, 0);
    EXPECT_EQ(o.errors, 1);
    EXPECT_NE(o.error.find("in track 0, at byte offset 24"), std::string::npos) << o.error;
}

TEST(NoteGeneration, CallbacksRunOnTheCallingThreadBeforeReturning) {
    const std::thread::id caller = std::this_thread::get_id();
    // The first file reaches the completion callback and the empty one the error callback, so both
    // paths are checked.
    for (const midi::Bytes& bytes : {midi::file(0, 480, {melody(3, 100)}), midi::Bytes{}}) {
        std::thread::id seen;
        int calls = 0;
        NoteGeneration::GetNotes(
            std::span<const std::uint8_t>(bytes), NoteTab::Easy,
            [&](std::optional<std::vector<NoteData>>, float) {
                seen = std::this_thread::get_id();
                ++calls;
            },
            [&](const std::string&) {
                seen = std::this_thread::get_id();
                ++calls;
            });
        EXPECT_EQ(calls, 1) << "one callback before GetNotes returned";
        EXPECT_EQ(seen, caller);
    }
}

TEST(ContentNoteGenerator, ReadsFilesAndReportsProgressUpToTheNotes) {
    sctest::TempDir dir("sc-songcontent");
    const auto path = dir.path() / "Song_Artist_30s.bin";
    const midi::Bytes bytes =
        midi::rmid(midi::file(1, 480, {midi::Track{}.tempo(0, 600000), melody(8, 480)}));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the generator opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    std::vector<std::pair<float, std::size_t>> progress;
    std::vector<NoteData> notes;
    float bpm = 0.0f;
    std::string error;
    ContentNoteGenerator().GetNotes(
        path, NoteTab::Expert,
        [&](float p, const std::vector<NoteData>& n) { progress.emplace_back(p, n.size()); },
        [&](std::vector<NoteData> n, float b) {
            notes = std::move(n);
            bpm = b;
        },
        [&](const std::string& m) { error = m; });
    EXPECT_EQ(error, "");
    EXPECT_EQ(notes.size(), 8u);
    EXPECT_EQ(bpm, 100.0f);
    // Progress runs once per track and stays at or below 0.9 until the final call, which reports
    // 1.0 together with all 8 notes.
    ASSERT_EQ(progress.size(), 3u) << "two tracks, then the result";
    EXPECT_LT(progress[0].first, progress[1].first);
    EXPECT_LE(progress[1].first, 0.9f);
    EXPECT_EQ(progress[2], (std::pair<float, std::size_t>{1.0f, 8u}));

    std::string missing;
    // Progress may be null here, and the error must name the file that could not be read.
    ContentNoteGenerator().GetNotes(
        dir.path() / "missing.bin", NoteTab::Easy, nullptr,
        [&](std::vector<NoteData>, float) { ADD_FAILURE(); }, [&](const std::string& m) { missing = m; });
    EXPECT_NE(missing.find("missing.bin"), std::string::npos) << missing;
}

}  // namespace
