/*
 * Compiles short song texts in memory and reads the MIDI bytes back with BinaryContentFile and
 * NoteExtractor, so writer and reader are checked against each other. Several tests share one
 * tune, which compile() parses and compiles with default settings before they look at its tracks,
 * chart notes or raw events. One test goes around the compiler and drives the MIDI writer directly
 * to fix the order of events at equal ticks. The last two feed in music that must be refused and
 * check the line and reason of the error.
 */
#include "assetbuilder/songs/song_compiler.h"
#include "assetbuilder/songs/midi_file_writer.h"
#include "assetbuilder/songs/song_source_parser.h"
#include "songcontent/binary_content_file.h"
#include "songcontent/note_extractor.h"
#include "tools/songs/song_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace assets::songs;
using Vekora::ContentReader::NoteDataType;
using Vekora::ContentReader::NoteExtractor;
using Vekora::ContentReader::NoteTab;
using Vekora::Synth::BinaryContent::BinaryContentFile;
using Vekora::Synth::BinaryContent::MidiChannelEvent;

// Two 4/4 bars. A duration holds until the next one is given, so [E5 G5] is a quarter and G7 a
// whole note. Only the melody sets a release, which the NRPN test uses to compare the two parts.
const std::string kSong =
    "title Little Tune\nmetre 4/4\ntempo 120\n"
    "part melody program=0 channel=1 release=0.25 role=lead\n"
    "part left program=0 channel=2 role=fill pattern=\"b 3\" steps=/8\n"
    "[melody]\n| C5/4 [E5 G5] D5/2 | E5/8 F5 G5 A5 [G4 B4 D5 G5]/2 |\n"
    "[left]\n| C/1 | G7 |\n";

// A SongSourceError from either step reaches the caller, so a test needn't know which step refuses
// the text.
CompiledSong compile(const std::string& text) {
    return SongCompiler::compile(SongSourceParser::parse(text, "tune.song"), "tune.song", CompileSettings{});
}

TEST(SongCompiler, WritesFormatOneWithPartsAndTheChartTrackLast) {
    const CompiledSong song = compile(kSong);
    const BinaryContentFile file(song.midi);
    EXPECT_EQ(file.MidiHeader().MidiFormat, Vekora::Synth::BinaryContent::MidiFormat::MultiTrack);
    EXPECT_EQ(file.MidiHeader().deltaTicksPerQuarterNote, 480);
    // Stops here on a wrong count, because the checks below index tracks 0 to 3.
    ASSERT_EQ(file.Tracks().size(), 4u) << "conductor, two parts, chart";
    EXPECT_EQ(file.Tracks()[0].trackName, "Little Tune");
    EXPECT_EQ(file.Tracks()[1].trackName, "melody");
    EXPECT_EQ(file.Tracks()[3].trackName, "Chart");
    EXPECT_TRUE(NoteExtractor::isChartTrack(file.Tracks()[3]));
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_FALSE(NoteExtractor::isChartTrack(file.Tracks()[t])) << "track " << t;
    // 60000000 microseconds per minute / 120 beats = 500000.
    EXPECT_EQ(file.MicroSecondsPerQuarterNote(), 500000u);
}

TEST(SongCompiler, TheReaderGetsEveryDifficultyAsCharted) {
    const CompiledSong song = compile(kSong);
    // The index into charts is also the NoteTab value, so both sides speak of the same difficulty.
    for (std::size_t tab = 0; tab < 5; ++tab) {
        const auto notes = songtest::readerNotes(song.midi, static_cast<NoteTab>(tab));
        const auto& chart = song.charts[tab];
        ASSERT_EQ(notes.size(), chart.size()) << "difficulty " << tab;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_NEAR(notes[i].timeAppear, chart[i].seconds, 1e-5) << "difficulty " << tab << " note " << i;
            // The reader gives one lane for each note, the first of the chart's lanes. Further
            // lanes show only in the type, checked next.
            EXPECT_EQ(notes[i].stringIndex, chart[i].lanes.front()) << "difficulty " << tab << " note " << i;
            EXPECT_EQ(notes[i].type, chart[i].lanes.size() > 1 ? NoteDataType::Multi : NoteDataType::Single)
                << "difficulty " << tab << " note " << i;
        }
    }
}

TEST(SongCompiler, TheMusicStartsAfterTheLeadIn) {
    const CompiledSong song = compile(kSong);
    // At 120 beats per minute a sixteenth is 0.125 s: two of them make the 0.25 s lead-in.
    const auto easy = songtest::readerNotes(song.midi, NoteTab::Easy);
    ASSERT_FALSE(easy.empty());
    EXPECT_FLOAT_EQ(easy.front().timeAppear, 0.25f);
    const BinaryContentFile file(song.midi);
    // Starts at the largest value, so a track without notes fails the check instead of passing as
    // tick 0.
    std::uint64_t first = UINT64_MAX;
    for (const auto& e : file.Tracks()[1].midiEvents) {
        if (e.isNoteStart()) first = std::min(first, e.deltaTimeFromStart);
    }
    // The same instant as the chart's 0.25 s: a sixteenth is 480 / 4 = 120 ticks, and the lead-in
    // is two of them.
    EXPECT_EQ(first, 240u);
}

TEST(SongCompiler, ReleaseIsSentAsASoundFontNrpn) {
    const BinaryContentFile file(compile(kSong).midi);
    std::vector<std::pair<int, int>> controls;
    for (const auto& e : file.Tracks()[1].midiEvents) {
        if (e.midiChannelEvent == MidiChannelEvent::Controller)
            controls.emplace_back(e.parameter1, e.parameter2);
    }
    // 0.25 is two octaves of release time: -2400 timecents, data 8192 - 1200 = 6992 = 54 * 128 + 80.
    const std::vector<std::pair<int, int>> nrpn{{99, 120}, {98, 38}, {38, 80}, {6, 54}};
    // Looks for the four controllers as one unbroken run. Controllers 99 and 98 select the
    // parameter and must come before its data in 38 and 6; other controllers may stand before or
    // after the run.
    EXPECT_NE(std::search(controls.begin(), controls.end(), nrpn.begin(), nrpn.end()), controls.end())
        << "the melody track should carry NRPN 120/38 with data 6992";
    for (const auto& e : file.Tracks()[2].midiEvents) {
        if (e.midiChannelEvent == MidiChannelEvent::Controller) {
            EXPECT_NE(e.parameter1, 99) << "release=1 sends none";
        }
    }
}

TEST(MidiFileWriter, EndsAKeyBeforeStartingItAgainAtTheSameTick) {
    MidiTrackWriter track;
    track.trackName("t");
    // The later note is added first, so the writer has to sort by time. Both notes use key 60 on
    // channel 0 and meet at tick 480: if the new note-on came before the old note-off, that
    // note-off would end the new note at once.
    track.note(480, 480, 0, 60, 100);
    track.note(0, 480, 0, 60, 90);
    track.controller(480, 0, 7, 100);
    const BinaryContentFile file(writeMidiFile({track}, 480));
    EXPECT_EQ(file.MidiHeader().MidiFormat, Vekora::Synth::BinaryContent::MidiFormat::SingleTrack);
    std::vector<std::pair<std::uint64_t, MidiChannelEvent>> events;
    for (const auto& e : file.Tracks()[0].midiEvents) {
        // Leaves out events that belong to no channel, such as the track name.
        if (e.isChannelEvent()) events.emplace_back(e.deltaTimeFromStart, e.midiChannelEvent);
    }
    const std::vector<std::pair<std::uint64_t, MidiChannelEvent>> want{{0, MidiChannelEvent::Note_On},
                                                                       {480, MidiChannelEvent::Controller},
                                                                       {480, MidiChannelEvent::Note_Off},
                                                                       {480, MidiChannelEvent::Note_On},
                                                                       {960, MidiChannelEvent::Note_Off}};
    EXPECT_EQ(events, want) << "controls, then note-offs, then note-ons at equal ticks";
}

TEST(SongCompiler, RefusesMusicThatWouldReadAsAChart) {
    try {
        compile(
            "metre 4/4\ntempo 120\npart a program=0 channel=1 role=lead\npart b program=0 channel=2\n"
            "[a]\nC3 B5\n[b]\n| C4/4 D4 E4 C5 |\n");
        FAIL() << "a part on chart keys only must be refused";
    } catch (const SongSourceError& e) {
        EXPECT_EQ(e.line(), 4) << e.what();
        EXPECT_NE(e.reason().find("chart track"), std::string::npos) << e.what();
    }
}

TEST(SongCompiler, RefusesNotesPastTheCut) {
    try {
        compile(
            "metre 4/4\ntempo 60\npart a program=0 channel=1 role=lead\n[a]\n"
            "| G4/1 | G4 | G4 | G4 |\n| G4 | G4 | G4 | G4 | G4 |\n");
        FAIL() << "a note starting after 30 s must be refused";
    } catch (const SongSourceError& e) {
        // At 60 beats per minute a whole note lasts 4 s. After the 0.25 s lead-in the eighth
        // starts at 28.25 s, still before the cut, and the ninth at 0.25 + 8 * 4 = 32.25 s.
        EXPECT_EQ(e.line(), 6) << "the ninth whole note, at 32.25 s: " << e.what();
        EXPECT_NE(e.reason().find("cut at 30.00 s"), std::string::npos) << e.what();
    }
}

}  // namespace
