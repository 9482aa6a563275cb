// The 25 song sources of content/songs: they compile, and their charts keep the rules the game
// relies on. Compiling needs no rendering, so every song is checked.
#include "assetbuilder/songs/song_compiler.h"
#include "assetbuilder/songs/song_source_parser.h"
#include "songcontent/binary_content_file.h"
#include "songcontent/note_extractor.h"
#include "tools/songs/song_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace assets::songs;
using Vekora::ContentReader::NoteTab;

// Compiles a song on first request and hands the same result to the later tests in this process.
// References into a std::map survive insertions, so a returned song stays valid while others are
// added. Should parsing or compiling throw, nothing is cached and the next call tries again.
const CompiledSong& compiled(const std::string& id) {
    static std::map<std::string, CompiledSong> cache;
    auto it = cache.find(id);
    if (it == cache.end()) {
        const SongSource source = SongSourceParser::parse(songtest::readSongSource(id), id + ".song");
        it = cache.emplace(id, SongCompiler::compile(source, id + ".song", CompileSettings{})).first;
    }
    return it->second;
}

// Compared as sets in both directions: a source the catalog does not list fails, and so does a
// catalog song without a source.
TEST(SongContent, TheSourcesAreExactlyTheCatalogsSongs) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(songtest::songSourceDir())) {
        if (entry.path().extension() == ".song") files.insert(entry.path().stem().string());
    }
    const std::set<std::string> ids(songtest::songIds().begin(), songtest::songIds().end());
    EXPECT_EQ(files, ids);
}

class EachSong : public testing::TestWithParam<std::string> {};

TEST_P(EachSong, EasyHoldsSixtyToTwoHundredFiftyEvenlySpacedNotes) {
    const CompiledSong& song = compiled(GetParam());
    // Parsed a second time because the spacing demanded of the Easy chart is read from the source
    // below.
    const SongSource source = SongSourceParser::parse(songtest::readSongSource(GetParam()), "s");
    const auto easy = songtest::readerNotes(song.midi, NoteTab::Easy);
    EXPECT_GE(easy.size(), 60u);
    EXPECT_LE(easy.size(), 250u);
    // Stops the test here, since front() and back() on an empty list would be undefined.
    ASSERT_GE(easy.size(), 2u);
    double least = 1e9, most = 0;
    for (std::size_t i = 1; i < easy.size(); ++i) {
        // Notes out of time order give a negative gap, which the check of the least gap then
        // catches.
        const double gap = easy[i].timeAppear - easy[i - 1].timeAppear;
        least = std::min(least, gap);
        most = std::max(most, gap);
    }
    // The source's spacing counts only above 0.1 s: a spacing of 0.3 demands gaps of at least
    // 0.2999 s, one of 0.05 demands 0.0999 s.
    EXPECT_GE(least, std::max(0.1, source.chart[1].spacing) - 1e-4) << "the least gap between Easy notes";
    EXPECT_LE(most, 1.5) << "no long silence in the Easy chart while the music plays";
    EXPECT_GE(easy.front().timeAppear, 0.25f) << "the first ball is fired 0.125 s before its note";
    EXPECT_GT(easy.back().timeAppear, 24.0f) << "the chart spans the 30-second song";
    EXPECT_LT(easy.back().timeAppear, 29.0f) << "nothing in the fade";
}

TEST_P(EachSong, EveryChartNoteLiesOnANoteOfTheMusic) {
    const CompiledSong& song = compiled(GetParam());
    const Vekora::Synth::BinaryContent::BinaryContentFile file(song.midi);
    // Matching is done on ticks, so a chart note must share its exact tick with a sounding note;
    // no rounding of seconds enters.
    std::set<std::uint64_t> onsets;
    std::size_t chartTracks = 0;
    for (const auto& track : file.Tracks()) {
        // The chart track is left out of the onsets, or every chart note would vouch for itself.
        if (Vekora::ContentReader::NoteExtractor::isChartTrack(track)) {
            ++chartTracks;
            continue;
        }
        for (const auto& e : track.midiEvents) {
            // Channel 9, counted from zero, is General MIDI percussion: a drum hit alone does not
            // support a chart note.
            if (e.isNoteStart() && e.channel != 9) onsets.insert(e.deltaTimeFromStart);
        }
    }
    EXPECT_EQ(chartTracks, 1u) << "exactly the chart track reads as a chart";
    for (std::size_t tab = 0; tab < 5; ++tab) {
        for (const ChartNote& n : song.charts[tab]) {
            EXPECT_TRUE(onsets.count(n.tick)) << "difficulty " << tab << " tick " << n.tick << " ("
                                              << n.seconds << " s) has no note of the music under it";
        }
    }
}

TEST_P(EachSong, HarderDifficultiesHoldAtLeastAsManyNotes) {
    const CompiledSong& song = compiled(GetParam());
    std::size_t previous = 0;
    for (std::size_t tab = 0; tab < 5; ++tab) {
        const auto notes = songtest::readerNotes(song.midi, static_cast<NoteTab>(tab));
        // Ties the two views together: what the reader takes from the built file must equal in
        // number the charts the compiler reports.
        EXPECT_EQ(notes.size(), song.charts[tab].size()) << "difficulty " << tab;
        EXPECT_GE(notes.size(), previous) << "difficulty " << tab;
        previous = notes.size();
    }
}

TEST_P(EachSong, EachHarderChartFromEasyOnHoldsItsEasierNeighboursNotesAndMore) {
    const CompiledSong& song = compiled(GetParam());
    // Pairs 1-2, 2-3 and 3-4 are compared; difficulty 0 is not required to be a subset of Easy.
    for (std::size_t tab = 2; tab < 5; ++tab) {
        std::set<std::uint32_t> harder;
        for (const ChartNote& n : song.charts[tab]) harder.insert(n.tick);
        for (const ChartNote& n : song.charts[tab - 1])
            EXPECT_TRUE(harder.count(n.tick)) << "difficulty " << tab << " lacks tick " << n.tick;
        // The subset check alone would accept two identical charts.
        EXPECT_GT(song.charts[tab].size(), song.charts[tab - 1].size()) << "difficulty " << tab;
    }
    // Multiplied out to stay in whole numbers: 100 Easy notes need at least 125 Expert notes (500
    // <= 500), and 124 would fail.
    EXPECT_LE(song.charts[1].size() * 5, song.charts[4].size() * 4) << "Easy holds at most 4/5 of Expert";
}

// The identifiers become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Catalog, EachSong, testing::ValuesIn(songtest::songIds()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Songs are picked by catalog position, so reordering the catalog changes which ones these limits
// apply to.
TEST(SongContent, TheThirdSongIsTheDensestAndTheDefaultSongIsCalm) {
    const auto& ids = songtest::songIds();
    std::map<std::string, std::size_t> easy;
    for (const auto& id : ids) easy[id] = compiled(id).charts[1].size();
    const std::size_t bumblebee = easy[ids[2]];
    for (const auto& id : ids) {
        if (id != ids[2]) {
            EXPECT_GT(bumblebee, easy[id]) << ids[2] << " should have more Easy notes than " << id;
        }
    }
    EXPECT_LE(easy[ids[3]], 110u) << ids[3] << " is the default song: bigger splashes, an easy start";
}

}  // namespace
