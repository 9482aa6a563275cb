// Importing a player's own song: a MIDI file gets its notes, audio rendered once and a painting
// of its own; a chart-pack song folder keeps its chart's difficulties and its parts' audio; bad
// input is refused with one line and leaves nothing in the library.
#include "app/import/drop_folder.h"
#include "app/import/song_identifier.h"
#include "app/import/song_import.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/png_codec.h"
#include "frontend/catalog/player_songs.h"
#include "own_song_files.h"
#include "songcontent/note_generation.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using sctest::level::writeFile;
using Vekora::ContentReader::NoteTab;

// Runs real imports end to end and judges them by what lands on disk. A test writes its input into
// one temporary folder, imports it into a library inside another, then reads the song folder back
// through the song, chart, audio and PNG readers. Steps within a test build on each other, because
// a second import meets the songs, cached audio and drop ledger that the first one left. Bad
// inputs sit in a table of rows that one parameterised test runs through the same import helper.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector rather than an error, so a missing file
    // only shows in what the caller does with the bytes. Binary mode matters here: newline
    // translation would change MIDI, Ogg and PNG data.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int notesOf(const fs::path& chart, NoteTab tab) {
    // Starts at -1 so that a chart that could not be read is told apart from one that was read and
    // has 0 notes.
    int count = -1;
    const auto bytes = readBytes(chart);
    // The callback writes to a local by reference and the value is returned right after the call,
    // so this relies on the callback running before GetNotes returns. Null notes give -1, and the
    // error callback drops its message and leaves the count as it was.
    Vekora::ContentReader::NoteGeneration::GetNotes(
        bytes, tab, [&count](auto notes, float) { count = notes ? static_cast<int>(notes->size()) : -1; },
        [](const std::string&) {});
    return count;
}

// What the library holds besides its own hidden files.
std::vector<std::string> songsIn(const fs::path& library) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code overloads nothing throws. A library folder that does not exist yet ends
    // the loop at once and gives an empty list, which the refusal tests count as "nothing
    // written".
    for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind with position 0 matches only at the start, so each name beginning with
        // ".audio-cache" is skipped, while the ledger has to match in full.
        if (name.rfind(".audio-cache", 0) != 0 && name != app::kDropLedgerFile) names.push_back(name);
    }
    // Directory order is unspecified; sorting lets callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The rows fix the naming rules: runs of spaces, dashes and underscores only separate words, so "
// night--drive 2 " gives NightDrive2; an empty title becomes Song and an empty artist Unknown; the
// accented letter is dropped without splitting its word, so "Café del Mar" gives CafDelMar.
TEST(OwnSongIdentifier, IsCamelCaseTitleAndArtistEndingInOwn) {
    const struct {
        const char* title;
        const char* artist;
        const char* id;
    } cases[] = {
        {"Ode to joy", "Beethoven", "OdeToJoy_Beethoven_own"},
        {"  night--drive 2 ", "the_testers", "NightDrive2_TheTesters_own"},
        {"", "", "Song_Unknown_own"},
        {"Caf\xc3\xa9 del Mar", "x", "CafDelMar_X_own"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::ownSongIdentifier(c.title, c.artist), c.id) << c.title;
    // Neither title has a letter that the identifier can keep, so both fall back to the "Song"
    // start. Something taken from the title must still follow it, or the second song would be
    // refused as already imported.
    const std::string a = app::ownSongIdentifier("\xe6\x98\xa5", "x");
    const std::string b = app::ownSongIdentifier("\xe5\xa4\x8f", "x");
    EXPECT_EQ(a.rfind("Song", 0), 0u) << a;
    EXPECT_NE(a, b) << "titles in another script do not collide";
}

// GoogleTest builds a new fixture for each test, so each starts with its own empty folders and no
// cached audio.
class SongImportTest : public ::testing::Test {
protected:
    // The defaults import as a player would with no options: an empty title leaves the naming to
    // the importer, an existing song is not replaced, and no picture is given.
    app::ImportOutcome import(const fs::path& source, std::string title = {}, bool replace = false,
                              fs::path picture = {}) {
        app::ImportOptions o;
        o.source = source;
        o.title = std::move(title);
        o.replace = replace;
        o.picture = std::move(picture);
        o.libraryFolder = library();
        return app::importSong(o);
    }
    // This has to be the folder that importDropFolder uses below the data folder, since the drop
    // folder test reads its results from here. The fixture does not create it.
    fs::path library() const { return data_.path() / "player-songs"; }
    fs::path input(const std::string& name) const { return in_.path() / name; }

    // Inputs and data are kept in separate folders, so a source file can never turn up in the
    // library listing.
    sctest::TempDir data_{"sc-import-data"};
    sctest::TempDir in_{"sc-import-input"};
};

TEST_F(SongImportTest, AMidiFileBecomesAPlayableSongWithRenderedAudioAndAPainting) {
    // The underscore in the file name matters: it becomes the space in the title "evening tune"
    // and the word break in the identifier EveningTune.
    writeFile(input("evening_tune.mid"), sctest::own::melody(48));
    const app::ImportOutcome out = import(input("evening_tune.mid"));
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.id, "EveningTune_Unknown_own") << "title from the file name, artist Unknown";
    EXPECT_EQ(out.title, "evening tune");
    EXPECT_EQ(out.easyNotes, 48) << "notes 0.35 s apart are all kept on Easy";
    EXPECT_FALSE(out.audioFromCache);

    const PlayerSong song = PlayerSongs::readSong(library() / out.id);
    EXPECT_TRUE(song.available) << song.problem;
    EXPECT_EQ(song.kind, "midi");
    EXPECT_EQ(notesOf(song.chartFile(), NoteTab::Easy), 48) << "the level reads the MIDI file itself";
    const auto clip = engine::AudioClip::decodeOggVorbis(song.audioFile());
    ASSERT_TRUE(clip) << "the audio is Ogg Vorbis";
    // 48 notes have 47 gaps between them: 47 * 0.35 = 16.45, and with the other terms the clip
    // should last 19.05 seconds, give or take 0.05.
    EXPECT_NEAR(clip->length(), 0.5 + 47 * 0.35 + 0.1 + 2.0, 0.05) << "the song's length and two seconds to ring";
    // A silent clip could have the right length too, so the largest absolute sample is checked as
    // well.
    float peak = 0;
    for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f) << "the notes are heard";
    // Each painting file has one fixed square size, which is checked on the decoded image and not
    // on the file name.
    for (const auto& [file, side] : {std::pair{song.paintingFile(), 1024}, std::pair{song.smallPaintingFile(), 64},
                                     std::pair{song.menuPaintingFile(), 256}}) {
        std::string error;
        const auto png = engine::png::decode(readBytes(file), error);
        ASSERT_TRUE(png) << file << ": " << error;
        EXPECT_EQ(png->width, side) << file;
        EXPECT_EQ(png->height, side) << file;
    }
    // songsIn leaves out the audio cache and the ledger, so the list must hold just the new song's
    // folder.
    EXPECT_EQ(songsIn(library()), std::vector<std::string>{out.id}) << "nothing else is left behind";
}

TEST_F(SongImportTest, TheSameMidiIsRenderedOnceAndPaintedTheSameWay) {
    writeFile(input("a.mid"), sctest::own::melody(45));
    const app::ImportOutcome first = import(input("a.mid"), "First Name");
    // A different title gives a different identifier, so both songs stand side by side and neither
    // is refused. It also shows that the cached audio is found without regard to the title.
    const app::ImportOutcome second = import(input("a.mid"), "Second Name");
    ASSERT_TRUE(first.ok && second.ok) << first.error << second.error;
    EXPECT_TRUE(second.audioFromCache) << "the cached audio serves the second import";
    EXPECT_EQ(readBytes(library() / first.id / "audio.ogg"), readBytes(library() / second.id / "audio.ogg"));
    EXPECT_EQ(readBytes(library() / first.id / "painting-menu.png"),
              readBytes(library() / second.id / "painting-menu.png"))
        << "the same song gets the same painting";

    // Same number of notes and same spacing as a.mid; only the third argument sets this melody
    // apart, and that must be enough to change the painting.
    writeFile(input("b.mid"), sctest::own::melody(45, 0.35, 62));
    const app::ImportOutcome other = import(input("b.mid"));
    ASSERT_TRUE(other.ok) << other.error;
    EXPECT_NE(readBytes(library() / first.id / "painting.png"), readBytes(library() / other.id / "painting.png"))
        << "another song gets another painting";
}

TEST_F(SongImportTest, ATakenNameIsRefusedUnlessReplaced) {
    writeFile(input("tune.mid"), sctest::own::melody(45));
    ASSERT_TRUE(import(input("tune.mid")).ok);
    // Read before the replacement, because the later import overwrites this record and its
    // sequence is needed for the comparison.
    const auto before = PlayerSongs::readSong(library() / "Tune_Unknown_own");

    const app::ImportOutcome again = import(input("tune.mid"));
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.error.find("already imported"), std::string::npos) << again.error;
    EXPECT_NE(again.error.find("--replace"), std::string::npos) << again.error;

    // The input keeps its file name, so it leads to the same identifier. Going from 45 to 50 notes
    // makes it visible that the chart was really exchanged.
    writeFile(input("tune.mid"), sctest::own::melody(50));
    const app::ImportOutcome replaced = import(input("tune.mid"), {}, true);
    ASSERT_TRUE(replaced.ok) << replaced.error;
    EXPECT_TRUE(replaced.replaced);
    const auto after = PlayerSongs::readSong(library() / "Tune_Unknown_own");
    EXPECT_EQ(after.easyNotes, 50) << "the new file's notes";
    EXPECT_EQ(after.sequence, before.sequence) << "a replaced song keeps its place in the menu";
    EXPECT_EQ(songsIn(library()), std::vector<std::string>{"Tune_Unknown_own"});
}

TEST_F(SongImportTest, ASongFolderKeepsItsChartDifficultiesAndMixesItsParts) {
    // The counts run from Easy to Expert. They all differ, so a difficulty read from the wrong
    // lanes would show up as a wrong count.
    sctest::own::writeChartPack(input("Night Drive"), {45, 60, 80, 100});
    const app::ImportOutcome out = import(input("Night Drive"));
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.title, "Night Drive") << "from song.ini";
    EXPECT_EQ(out.artist, "The Testers");
    EXPECT_EQ(out.id, "NightDrive_TheTesters_own");
    EXPECT_EQ(out.part, "PART GUITAR");
    EXPECT_EQ(out.easyNotes, 45);
    const PlayerSong song = PlayerSongs::readSong(library() / out.id);
    ASSERT_TRUE(song.available) << song.problem;
    EXPECT_EQ(song.kind, "chart");
    // The written chart holds the lanes only (no overdrive, forcing or vocal notes), so the
    // reader charts it with each difficulty's own notes.
    for (const auto& [tab, count] : {std::pair{NoteTab::Easy, 45}, std::pair{NoteTab::Medium, 60},
                                     std::pair{NoteTab::Hard, 80}, std::pair{NoteTab::Expert, 100}}) {
        EXPECT_EQ(notesOf(song.chartFile(), tab), count) << "difficulty " << static_cast<int>(tab);
    }
    const auto clip = engine::AudioClip::decodeOggVorbis(song.audioFile());
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 14.0, 0.05) << "the parts mixed: as long as the longest";
}

TEST_F(SongImportTest, AGivenPictureIsCroppedToItsCentreAndScaled) {
    writeFile(input("tune.mid"), sctest::own::melody(45));
    // Of 300 x 200 the centre square is 200 x 200, from x = 50 to 250. Scaled to 64, one small
    // pixel covers 3.125 source pixels, so column 8 comes from about x = 77 and column 56 from
    // about x = 227, well to either side of the middle at 150.
    writeFile(input("wide.png"), sctest::own::halvesPng(300, 200));
    const app::ImportOutcome out = import(input("tune.mid"), {}, false, input("wide.png"));
    ASSERT_TRUE(out.ok) << out.error;
    std::string error;
    const auto small = engine::png::decode(readBytes(library() / out.id / "painting-small.png"), error);
    ASSERT_TRUE(small) << error;
    // Reads the red byte in row 32, the middle of the 64 x 64 image, at four bytes a pixel: for x
    // = 8 that is index (32 * 64 + 8) * 4 = 8224. The loose limits of 200 and 60 leave room for
    // scaling.
    auto red = [&](int x) { return small->rgba[(static_cast<std::size_t>(32) * 64 + x) * 4]; };
    EXPECT_GT(red(8), 200) << "the left of the centre square is red";
    EXPECT_LT(red(56), 60) << "the right is blue";
    EXPECT_EQ(out.picture, "picture wide.png");
}

// One row of the table. The input is written by a function because the temporary folder exists
// only once the test runs, long after the table is built. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct Refusal {
    const char* name;
    std::function<fs::path(const fs::path& in)> write;  // writes the input, returns what to import
    const char* reason;                                  // a part of the one line
};

// Deriving from the import fixture gives each row its own folders, so no row sees what another has
// written.
class SongImportRefusalTest : public SongImportTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SongImportRefusalTest, IsRefusedWithOneLineAndNothingWritten) {
    const Refusal& r = GetParam();
    const app::ImportOutcome out = import(r.write(in_.path()));
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find(r.reason), std::string::npos) << "got: " << out.error;
    EXPECT_EQ(out.error.find('\n'), std::string::npos) << "one line";
    // Holds both when the library was never created and when it was created and left without
    // songs.
    EXPECT_TRUE(songsIn(library()).empty()) << "nothing half-written stays in the library";
}

// Returns the path it wrote, so that a table row can write its input and name it in one
// expression.
fs::path put(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    writeFile(file, bytes);
    return file;
}

// Starts from a complete chart pack; the rows then damage one thing in it, so that the refusal has
// a single cause.
fs::path packWith(const fs::path& in, const std::vector<int>& perTab) {
    sctest::own::writeChartPack(in / "pack", perTab);
    return in / "pack";
}

const Refusal kRefusals[] = {
    {"NotMidi", [](const fs::path& in) { return put(in / "a.mid", sctest::own::text("just some text")); },
     "is not a MIDI file"},
    {"DamagedMidi",
     [](const fs::path& in) {
         auto bytes = sctest::own::melody(45);
         // The first 30 bytes keep the 14-byte MIDI header chunk but cut off the track, so the
         // file is recognised as MIDI and fails later than the plain text above, with another
         // reason.
         bytes.resize(30);
         return put(in / "a.mid", bytes);
     },
     "is not a readable MIDI file"},
    {"NoNotes", [](const fs::path& in) { return put(in / "a.mid", sctest::own::melody(0)); }, "holds no notes"},
    {"TooFewNotes", [](const fs::path& in) { return put(in / "a.mid", sctest::own::melody(39)); },
     "the Easy chart has 39 notes; a song needs 40 to 1000"},
    {"TooManyNotes", [](const fs::path& in) { return put(in / "a.mid", sctest::own::melody(1001, 0.31)); },
     "the Easy chart has 1001 notes"},
    {"OverTheSizeLimit",
     [](const fs::path& in) {
         const fs::path file = put(in / "a.mid", sctest::own::melody(45));
         // Growing the file pads it with zeros after a valid tune, to one byte over the limit. Its
         // start would pass as MIDI, so the size is what must be refused.
         fs::resize_file(file, app::kMaxMidiBytes + 1);
         return file;
     },
     "over the size limit of 16 MiB"},
    {"NoSuchFile", [](const fs::path& in) { return in / "missing.mid"; }, "there is no file or folder"},
    {"FolderWithoutChart",
     [](const fs::path& in) {
         const fs::path pack = packWith(in, {45});
         fs::remove(pack / "notes.mid");
         return pack;
     },
     "has no notes.mid chart"},
    {"ChartWithoutPlayableDifficulty", [](const fs::path& in) { return packWith(in, {}); },
     "no playable difficulty"},
    {"ChartWithTooFewEasyNotes", [](const fs::path& in) { return packWith(in, {10, 60}); },
     "the Easy chart has 10 notes"},
    {"FolderWithoutAudio",
     [](const fs::path& in) {
         const fs::path pack = packWith(in, {45});
         // Both parts have to go, because either one left behind would still be audio to import.
         fs::remove(pack / "song.ogg");
         fs::remove(pack / "guitar.ogg");
         return pack;
     },
     "has no Ogg Vorbis audio"},
    {"AudioThatDoesNotDecode",
     [](const fs::path& in) {
         const fs::path pack = packWith(in, {45});
         // Begins with the four letters that open an Ogg page, so a look at the start of the file
         // is not enough and decoding has to fail. The intact song.ogg does not save the import:
         // one bad part refuses the whole song.
         put(pack / "guitar.ogg", sctest::own::text("OggS but not really"));
         return pack;
     },
     "guitar.ogg cannot be decoded"},
    {"PictureThatCannotBeRead",
     [](const fs::path& in) {
         const fs::path pack = packWith(in, {45});
         // Opens like a PNG but has no valid content, so it is taken for a picture and then fails
         // to decode. A bad picture refuses the song instead of being replaced by a painting.
         put(pack / "album.png", sctest::own::text("\x89PNG broken"));
         return pack;
     },
     "the picture cannot be read"},
    {"PictureOfAnotherKind",
     [](const fs::path& in) {
         const fs::path pack = packWith(in, {45});
         // GIF content under a .jpg name: the kind is judged by the bytes, not by the extension.
         put(pack / "album.jpg", sctest::own::text("GIF89a"));
         return pack;
     },
     "neither a PNG nor a JPEG"},
};

// Names each case after its row, so a failure reads as NotMidi or TooFewNotes instead of an index.
INSTANTIATE_TEST_SUITE_P(BadInput, SongImportRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongImportTest, TheDropFolderImportsEachFileOnceUntilItChanges) {
    const fs::path drop = data_.path() / "songs";
    writeFile(drop / "drop_tune.mid", sctest::own::melody(45));
    writeFile(drop / "drop_tune.png", sctest::own::halvesPng(64, 64));
    writeFile(drop / "broken.mid", sctest::own::text("nope"));
    writeFile(drop / "notes.txt", sctest::own::text("not a song"));

    const auto first = app::importDropFolder(data_.path());
    ASSERT_EQ(first.size(), 2u) << "the MIDI files; the picture goes with its song, other files stay";
    // The results come in name order, with "broken.mid" before "drop_tune.mid", and the checks by
    // index depend on that.
    EXPECT_EQ(first[0].entry, "broken.mid");
    EXPECT_FALSE(first[0].ok);
    EXPECT_EQ(first[1].entry, "drop_tune.mid");
    EXPECT_TRUE(first[1].ok) << first[1].message;
    EXPECT_EQ(first[1].message, "DropTune_Unknown_own");
    const auto record = nlohmann::json::parse(readBytes(library() / "DropTune_Unknown_own" / "song.json"));
    EXPECT_EQ(record["painting"], "picture drop_tune.png") << "the picture of the same name";

    // The refused broken.mid is remembered as well, so a bad file is not reported again on each
    // run.
    EXPECT_TRUE(app::importDropFolder(data_.path()).empty()) << "nothing new: nothing is tried again";

    // A ledger damaged by hand only means trying again.
    writeFile(library() / app::kDropLedgerFile, sctest::own::text("{\"broken.mid\": 7, \"drop_tune.mid\": [1]}"));
    // The ledger text is valid JSON, but its values are a number and a list holding a number. Both
    // files are tried again, and this run must also mend the ledger, or the next step would find
    // two files to import instead of one.
    EXPECT_EQ(app::importDropFolder(data_.path()).size(), 2u);

    writeFile(drop / "drop_tune.mid", sctest::own::melody(52));
    const auto changed = app::importDropFolder(data_.path());
    ASSERT_EQ(changed.size(), 1u) << "only the changed file";
    EXPECT_TRUE(changed[0].ok) << changed[0].message;
    // The drop folder replaces a changed song by itself, whereas a plain import of a taken name is
    // refused.
    EXPECT_EQ(PlayerSongs::readSong(library() / "DropTune_Unknown_own").easyNotes, 52) << "it replaced its song";
}

}  // namespace
