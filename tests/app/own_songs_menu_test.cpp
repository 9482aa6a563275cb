// The player's own songs in the real menu and level, headless: after the catalog's 25, open,
// with their paintings and remembered completion; a song whose files went missing shows why and
// cannot be picked; an imported song played by the pilot reaches "Good Job!".
#include "app/import/song_import.h"
#include "app_fixture.h"
#include "engine/io/stored_settings.h"
#include "front_end_test_support.h"
#include "frontend/catalog/player_songs.h"
#include "frontend/catalog/song_library.h"
#include "gameplay/game_view_controller.h"
#include "own_song_files.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;

// Imports a song folder (no audio to render) with `title` into the writable folder `writable`.
std::string importPack(const fs::path& writable, const fs::path& scratch, const std::string& title) {
    // The list gives 45 Easy notes and 60 Medium ones, and nothing for Hard or Expert. The level
    // test below relies on the 45, so change both together.
    sctest::own::writeChartPack(scratch / title, {45, 60});
    app::ImportOptions o;
    o.source = scratch / title;
    o.title = title;
    o.libraryFolder = writable / PlayerSongs::kLibraryFolder;
    const app::ImportOutcome out = app::importSong(o);
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed import ends
    // the test by an exception carrying the importer's own message.
    if (!out.ok) throw std::runtime_error(out.error);
    return out.id;
}

// Menu tests over songs imported into the fixture's writable folder. PlayerSongs is reached
// through static calls, so it is reset before and after each test to keep one test's songs out of
// the next.
class OwnSongsMenuTest : public apptest::FrontEndTest {
protected:
    OwnSongsMenuTest() { PlayerSongs::resetForTests(); }
    ~OwnSongsMenuTest() override { PlayerSongs::resetForTests(); }
    // Returns the importer's id, which is also the name of the song's folder in the library and
    // the value stored under "SONG" when the song is picked.
    std::string addSong(const std::string& title) { return importPack(writableFolder(), scratch_.path(), title); }

    sctest::TempDir scratch_{"sc-own-menu"};
};

TEST_F(OwnSongsMenuTest, OwnSongsFollowTheCatalogOpenWithTheirPaintings) {
    const std::string first = addSong("Blue Hour");
    const std::string second = addSong("Red Sky");
    // Only the second song is completed, and before the menu opens, so that the two cards can be
    // told apart: card 26 is drawn at full alpha, card 25 at 0.5.
    SongsList::completeSong(second);
    openMenu();
    const auto list = cards();
    // Catalog cards take indices 0 to 24, so the two imports are 25 and 26. A wrong size must stop
    // the test here, since the lines below index the list directly.
    ASSERT_EQ(list.size(), 27u) << "the 25, then the player's two";
    EXPECT_EQ(list[24]->songNameLabel->text, SongsList::getTitleAt(24)) << "the catalog keeps its order";
    for (int i : {25, 26}) {
        SongButton& card = *list[static_cast<std::size_t>(i)];
        SCOPED_TRACE(card.songNameLabel->text);
        EXPECT_EQ(card.artistLabel->text, "The Testers");
        EXPECT_NE(card.playButton->image()->sprite, card.adButtonSprite) << "an own song is open";
        ASSERT_NE(card.image->sprite, nullptr) << "its painting's thumbnail";
        EXPECT_EQ(card.image->sprite->texture()->width(), 256);
        EXPECT_EQ(card.image->color.a, i == 26 ? 1.0f : 0.5f) << "completion is remembered like the others'";
    }
    EXPECT_EQ(list[25]->songNameLabel->text, "Blue Hour") << "in import order";
    // The record is rewritten with three fields only, and a word as its sequence. Reading the
    // folder again must still give an available song.
    const PlayerSong edited = [&] {
        sctest::level::writeFile(writableFolder() / PlayerSongs::kLibraryFolder / second / "song.json",
                                 sctest::own::text("{\"id\": \"" + second + "\", \"title\": \"Red Sky\", \"sequence\": \"late\"}"));
        return PlayerSongs::readSong(writableFolder() / PlayerSongs::kLibraryFolder / second);
    }();
    EXPECT_TRUE(edited.available) << "a record edited by hand still reads: " << edited.problem;

    // The first song is clicked because the second one's record was just rewritten.
    list[25]->playButton->click();
    EXPECT_EQ(StoredSettings::getString("SONG"), first);
    EXPECT_GT(secondsUntilScene("GameScene", 2.0), 0.0) << "picking it leads to the game";
}

TEST_F(OwnSongsMenuTest, ASongWithMissingOrBrokenFilesIsShownUnavailableWithTheReason) {
    // With `remove` set the file is deleted; otherwise it is overwritten with text that is not
    // valid for its kind. The two give different reasons, "is missing" and "is damaged".
    const struct {
        const char* file;
        bool remove;
        const char* reason;
    } cases[] = {
        {"audio.ogg", true, "Unavailable: its audio file audio.ogg is missing"},
        {"painting-menu.png", false, "Unavailable: its menu painting file painting-menu.png is damaged"},
        {"song.json", false, "Unavailable: its record song.json is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string id = addSong(std::string("Broken ") + c.file);
        const fs::path file = writableFolder() / PlayerSongs::kLibraryFolder / id / c.file;
        if (c.remove) {
            fs::remove(file);
        } else {
            sctest::level::writeFile(file, sctest::own::text("garbage"));
        }
        openMenu();
        const auto list = cards();
        ASSERT_EQ(list.size(), 26u);
        SongButton& card = *list[25];
        // The reason takes the place of the artist's name on the card.
        EXPECT_EQ(card.artistLabel->text, c.reason);
        EXPECT_FALSE(card.playButton->interactable) << "it cannot be picked";
        // The click is sent although the button is not interactable, and two frames pass before
        // the stored choice is checked.
        card.playButton->click();
        frames(2);
        EXPECT_NE(StoredSettings::getString("SONG"), id);
        // Removes the whole song folder, so each pass has one own song. Left in place, it would
        // make the next pass find 27 cards instead of 26.
        fs::remove_all(file.parent_path());
    }
}

TEST_F(OwnSongsMenuTest, TheNextSongOfAnOwnSongIsTheNextOwnOneThenTheCatalogsFirst) {
    const std::string a = addSong("Alpha");
    const std::string b = addSong("Beta");
    // No menu is opened in this test, so the library is told to read the imported songs itself.
    PlayerSongs::reload();
    EXPECT_EQ(SongLibrary::nextAfter(a), b);
    // Own songs lead back into the catalog, but the catalog does not lead into them: Alpha, Beta,
    // song 0 on one side, song 24 to song 0 on the other.
    EXPECT_EQ(SongLibrary::nextAfter(b), SongsList::getSongAt(0));
    EXPECT_EQ(SongLibrary::nextAfter(SongsList::getSongAt(24)), SongsList::getSongAt(0))
        << "the catalog's last song is still followed by its first";
    EXPECT_FALSE(SongLibrary::isLocked(a));
    EXPECT_TRUE(SongLibrary::isLocked(SongsList::getSongAt(3))) << "the catalog's locks stay";
    EXPECT_TRUE(SongLibrary::isKnown(a));
    EXPECT_FALSE(SongLibrary::isKnown("Alpha_TheTesters_30s"));
}

class OwnSongLevelTest : public sctest::AppTest {
protected:
    OwnSongLevelTest() { PlayerSongs::resetForTests(); }
    // The destructor's body runs before the members are destroyed, so PlayerSongs is reset while
    // both temporary folders still exist.
    ~OwnSongLevelTest() override { PlayerSongs::resetForTests(); }
    sctest::TempDir writable_{"sc-own-level"};
    sctest::TempDir scratch_{"sc-own-level-input"};
};

TEST_F(OwnSongLevelTest, ThePilotPaintsAnImportedSongToGoodJob) {
    // The import goes into the same writable folder that the run is given below, which is how the
    // level can find the song by its id.
    const std::string id = importPack(writable_.path(), scratch_.path(), "Night Drive");
    app::LevelRunOptions options = runOptions();
    options.song = id;
    options.writableFolder = writable_.path();
    // The pilot's runs leave the player's progress alone; here its finish stands in for the
    // player's, so the level stores the completion as it would for them.
    options.afterFrame = [](engine::Engine&, GameViewController* level) {
        // The hook is called with a pointer to the level, which is checked before use because a
        // frame may have none.
        if (level) level->recordsProgress = true;
    };
    const app::LevelReport r = app::runLevel(options);
    EXPECT_EQ(r.song, id) << "the stored own song is played, not the default";
    EXPECT_EQ(r.notes, 45) << "its Easy chart";
    // The last Easy note is at tick 480 + 44 * 240 = 11040, or 11.5 s at 960 ticks a second.
    // Passing 14 s shows that the run goes on past the notes, to the end of guitar.ogg, the longer
    // of the two parts.
    EXPECT_GT(r.simulatedSeconds, 14.0) << "to the end of its 14 s of audio";
    EXPECT_EQ(r.verdict, "Good Job!");
    // A new engine over the same writable folder is kept alive while completion is read, so the
    // answer comes from what the finished run left there.
    const auto after = engine::headless::makeEngine(app::headlessLevelConfig(assets(), writable_.path(), 1));
    EXPECT_TRUE(SongsList::isSongCompleted(id)) << "completion is stored under the song's own key";
}

}  // namespace
