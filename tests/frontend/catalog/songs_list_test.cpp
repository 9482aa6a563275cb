/*
 * Checks the song catalog: its fixed order, the title and artist words cut from each identifier,
 * the successor of a song, and the locked and completed marks. Identifiers have the form
 * Title_Artist_30s, and the same text serves as lookup name and as the stem of the _LOCKED and
 * _COMPLETE keys in the stored settings. CatalogTest empties the static list around each test, and
 * the first reading operation fills it again. SongsListTestAccess goes past the public operations
 * to call the word splitting alone or to put a short list of its own in place.
 */
#include "frontend/catalog/songs_list.h"

#include "catalog_test_support.h"
#include "engine/io/stored_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Reaches the private word splitting and lets a test put its own identifiers in the list.
struct SongsListTestAccess {
    static std::string split(std::string_view s) { return SongsList::splitCamelCase(s); }
    static void useSongs(std::vector<std::string> songs) {
        SongsList::songs = std::move(songs);
        // Marks the list as filled, so that the next reading operation keeps these songs instead
        // of loading the standard catalog. The fixture's resetAll ends the replacement after the
        // test.
        SongsList::initialized = true;
    }
};

namespace {

using catalogtest::CatalogTest;
using engine::StoredSettings;

class SongsListTest : public CatalogTest {};

TEST_F(SongsListTest, HoldsTwentyFiveSongsInTheFixedOrder) {
    ASSERT_EQ(SongsList::getSongsCount(), 25);
    EXPECT_EQ(SongsList::getSongAt(0), "OdeToJoy_Beethoven_30s");
    EXPECT_EQ(SongsList::getSongAt(1), "TwinkleTwinkle_Traditional_30s");
    EXPECT_EQ(SongsList::getSongAt(2), "FlightOfTheBumblebee_RimskyKorsakov_30s") << "the fast song is third";
    EXPECT_EQ(SongsList::getSongAt(3), "CanonInD_Pachelbel_30s") << "the level's default song is fourth";
    EXPECT_EQ(SongsList::getSongAt(4), "AirOnTheGString_Bach_30s");
    EXPECT_EQ(SongsList::getSongAt(24), "WilliamTell_Rossini_30s");
    // Starting at 5 makes the first pair 4 and 5. The earlier positions are not sorted:
    // TwinkleTwinkle at 1 stands before FlightOfTheBumblebee at 2. The comparison is strict, so
    // two equal neighbors would fail as well.
    for (int i = 5; i < 25; ++i) {
        EXPECT_LT(SongsList::getSongAt(i - 1), SongsList::getSongAt(i))
            << "positions 4 to 24 must be in ascending byte order, broken at " << i;
    }
}

TEST_F(SongsListTest, IdentifiersAreTitleArtistAndThirtySecondsInCamelCase) {
    // regex_match must cover the whole identifier, so extra text before the title or after _30s
    // fails. Title and artist must each start with a capital and may hold no further underscore,
    // which keeps the cut into segments unambiguous.
    const std::regex form("[A-Z][A-Za-z0-9]*_[A-Z][A-Za-z0-9]*_30s");
    std::set<std::string> seen;
    for (int i = 0; i < SongsList::getSongsCount(); ++i) {
        const std::string song = SongsList::getSongAt(i);
        EXPECT_TRUE(std::regex_match(song, form)) << "identifier at " << i << " has the wrong form: " << song;
        EXPECT_TRUE(seen.insert(song).second) << "identifier at " << i << " is repeated: " << song;
        // The way from index to name and back holds only while names are unique; a repeated name
        // could lead back to just one of its positions.
        EXPECT_EQ(SongsList::getIndexFromName(song), i) << song;
    }
}

TEST_F(SongsListTest, FillsOnFirstUseAndOnlyOnce) {
    // Nothing has called initialize yet, so this read has to fill the list itself. The two
    // explicit calls below must then leave the count at 25 rather than add the songs again.
    EXPECT_EQ(SongsList::getSongAt(0), "OdeToJoy_Beethoven_30s") << "a reading operation fills the list";
    SongsList::initialize();
    SongsList::initialize();
    EXPECT_EQ(SongsList::getSongsCount(), 25) << "an explicit second initialize must not repeat the catalog";
}

TEST_F(SongsListTest, IndexOutsideTheListGivesEmptyTexts) {
    // 25 is the first index past the end. Unlike the painting list, which throws for such an
    // index, the song list answers with empty strings, so callers have to check for an empty
    // result themselves.
    for (int index : {-1, 25, 26, INT_MIN, INT_MAX}) {
        EXPECT_EQ(SongsList::getSongAt(index), "") << "index " << index;
        EXPECT_EQ(SongsList::getTitleAt(index), "") << "index " << index;
        EXPECT_EQ(SongsList::getArtistAt(index), "") << "index " << index;
    }
}

TEST_F(SongsListTest, IndexFromNameIsExactOrMinusOne) {
    EXPECT_EQ(SongsList::getIndexFromName("CanonInD_Pachelbel_30s"), 3);
    // Neither a difference in case nor a missing _30s suffix is forgiven, so callers must pass the
    // full identifier.
    EXPECT_EQ(SongsList::getIndexFromName("canonind_pachelbel_30s"), -1) << "names compare exactly";
    EXPECT_EQ(SongsList::getIndexFromName("CanonInD_Pachelbel"), -1);
    EXPECT_EQ(SongsList::getIndexFromName(""), -1);
}

struct TitleArtistCase {
    int index;
    const char* title;
    const char* artist;
};

class SongsListTitleTest : public CatalogTest, public ::testing::WithParamInterface<TitleArtistCase> {};

// The first underscore segment becomes the title and the second the artist, each cut into words.
// FlightOfTheBumblebee_RimskyKorsakov_30s gives "Flight Of The Bumblebee" and "Rimsky Korsakov";
// the 30s segment appears in neither.
TEST_P(SongsListTitleTest, SplitsTitleAndArtistIntoWords) {
    const auto& c = GetParam();
    EXPECT_EQ(SongsList::getTitleAt(c.index), c.title) << "title of " << SongsList::getSongAt(c.index);
    EXPECT_EQ(SongsList::getArtistAt(c.index), c.artist) << "artist of " << SongsList::getSongAt(c.index);
}

INSTANTIATE_TEST_SUITE_P(Catalog, SongsListTitleTest,
                         ::testing::Values(TitleArtistCase{0, "Ode To Joy", "Beethoven"},
                                           TitleArtistCase{2, "Flight Of The Bumblebee", "Rimsky Korsakov"},
                                           TitleArtistCase{3, "Canon In D", "Pachelbel"},
                                           TitleArtistCase{4, "Air On The G String", "Bach"},
                                           TitleArtistCase{12, "Greensleeves", "Traditional"},
                                           TitleArtistCase{14, "Hall Of The Mountain King", "Grieg"},
                                           TitleArtistCase{23, "The Swan", "Saint Saens"},
                                           TitleArtistCase{24, "William Tell", "Rossini"}));

struct SplitCase {
    const char* source;
    const char* words;
};

class SplitCamelCaseTest : public ::testing::TestWithParam<SplitCase> {};

// A space goes in before each capital except one at position 0, so "SaintSaens" becomes "Saint
// Saens" with no leading space. Digits and small letters never start a word, which leaves
// "lower30s" whole, and an empty text stays empty.
TEST_P(SplitCamelCaseTest, CutsBeforeEveryCapitalButTheFirstCharacter) {
    EXPECT_EQ(SongsListTestAccess::split(GetParam().source), GetParam().words)
        << "source \"" << GetParam().source << "\"";
}

INSTANTIATE_TEST_SUITE_P(Words, SplitCamelCaseTest,
                         ::testing::Values(SplitCase{"HallOfTheMountainKing", "Hall Of The Mountain King"},
                                           SplitCase{"SaintSaens", "Saint Saens"},
                                           SplitCase{"AHello", "A Hello"},  // a lone capital is a word
                                           SplitCase{"ABC", "A B C"},       // so is each capital of a run
                                           SplitCase{"lower30s", "lower30s"}, SplitCase{"30s", "30s"},
                                           SplitCase{"camelCase", "camel Case"}, SplitCase{"Word", "Word"},
                                           SplitCase{"A", "A"}, SplitCase{"", ""}));

TEST_F(SongsListTest, IdentifierWithoutArtistSegmentHasAnEmptyArtist) {
    // SoloPiece has no underscore, so the whole identifier is the title and there is no artist
    // segment to read.
    SongsListTestAccess::useSongs({"SoloPiece", "Title_Artist_30s"});
    EXPECT_EQ(SongsList::getTitleAt(0), "Solo Piece");
    EXPECT_EQ(SongsList::getArtistAt(0), "") << "no second segment";
    EXPECT_EQ(SongsList::getArtistAt(1), "Artist");
}

struct NextCase {
    const char* song;
    int expectedIndex;
};

class SongsListNextTest : public CatalogTest, public ::testing::WithParamInterface<NextCase> {};

// A known song at index i leads to i + 1, and index 24 wraps to 0. An unknown name counts as index
// 0 and so gives index 1; adding one to the -1 of getIndexFromName would give 0 instead.
TEST_P(SongsListNextTest, FollowsWithWrapAndTreatsUnknownNamesAsTheFirstSong) {
    const auto& c = GetParam();
    EXPECT_EQ(SongsList::getNextSongAfter(c.song), SongsList::getSongAt(c.expectedIndex))
        << "after \"" << c.song << "\"";
    EXPECT_EQ(SongsList::getNextTitleAfter(c.song), SongsList::getTitleAt(c.expectedIndex));
    EXPECT_EQ(SongsList::getNextArtistAfter(c.song), SongsList::getArtistAt(c.expectedIndex));
}

INSTANTIATE_TEST_SUITE_P(
    Catalog, SongsListNextTest,
    ::testing::Values(NextCase{"OdeToJoy_Beethoven_30s", 1}, NextCase{"CanonInD_Pachelbel_30s", 4},
                      NextCase{"TheSwan_SaintSaens_30s", 24},
                      NextCase{"WilliamTell_Rossini_30s", 0},  // the last wraps to the first
                      NextCase{"NotASong_Nobody_30s", 1},      // unknown: after the first
                      NextCase{"", 1}));

TEST_F(SongsListTest, NextAfterTheLastSongGivesTheFirstSongsWords) {
    // Literal words are used here because the parameterized test compares two results of the list
    // with each other, and a mistake shared by both would pass there.
    EXPECT_EQ(SongsList::getNextTitleAfter("WilliamTell_Rossini_30s"), "Ode To Joy");
    EXPECT_EQ(SongsList::getNextArtistAfter("WilliamTell_Rossini_30s"), "Beethoven");
    EXPECT_EQ(SongsList::getNextTitleAfter("unknown"), "Twinkle Twinkle");
    EXPECT_EQ(SongsList::getNextArtistAfter("unknown"), "Traditional");
}

TEST_F(SongsListTest, NewPlayerFindsTheFirstThreeOpenAndNothingCompleted) {
    for (int i = 0; i < SongsList::getSongsCount(); ++i) {
        const std::string song = SongsList::getSongAt(i);
        // With nothing stored, the answer comes from the default: positions 0, 1 and 2 are open,
        // and the rest are locked until a 0 is stored for them.
        EXPECT_EQ(SongsList::isSongLocked(song), i >= 3) << song << " at position " << i;
        EXPECT_FALSE(SongsList::isSongCompleted(song)) << song;
    }
    EXPECT_TRUE(SongsList::isSongLocked("NotASong_Nobody_30s"))
        << "a name outside the list defaults to locked";
    // The defaults must be worked out on each read and not saved, or a mere look at the menu would
    // fix them in the player's settings.
    EXPECT_TRUE(storedKeys().empty()) << "reading progress writes nothing";
}

TEST_F(SongsListTest, UnlockAndCompleteLastAcrossARestart) {
    // Position 10 is locked by default, so the unlock is a real change that only a stored value
    // can carry over the restart.
    const std::string song = SongsList::getSongAt(10);
    ASSERT_TRUE(SongsList::isSongLocked(song));
    SongsList::unlockSong(song);
    SongsList::completeSong(song);
    EXPECT_FALSE(SongsList::isSongLocked(song));
    EXPECT_TRUE(SongsList::isSongCompleted(song));

    restartEngine();
    // The catalogs are static and are not tied to one engine, so they are emptied separately. What
    // the checks below find can then come only from the stored settings.
    resetAll();
    EXPECT_FALSE(SongsList::isSongLocked(song)) << "the unlock is stored";
    EXPECT_TRUE(SongsList::isSongCompleted(song)) << "the completion is stored";
    EXPECT_TRUE(SongsList::isSongLocked(SongsList::getSongAt(11))) << "only that song changed";
}

TEST_F(SongsListTest, NamesOutsideTheListStillGetProgressKeys) {
    // The key is built from the name without asking whether the list holds it. This name would be
    // locked by default, so the open result proves that the 0 was stored and read back.
    SongsList::unlockSong("Custom_Song_30s");
    SongsList::completeSong("Custom_Song_30s");
    EXPECT_FALSE(SongsList::isSongLocked("Custom_Song_30s"));
    EXPECT_TRUE(SongsList::isSongCompleted("Custom_Song_30s"));
}

struct StoredValueCase {
    int position;
    int lockedValue;
    bool locked;
};

class SongsListLockValueTest : public CatalogTest, public ::testing::WithParamInterface<StoredValueCase> {};

// A stored value overrides the default in both directions: position 0 is open by default and 1
// locks it, while position 5 is locked by default and 0, 2 or -1 opens it.
TEST_P(SongsListLockValueTest, OnlyAStoredOneLocks) {
    const auto& c = GetParam();
    const std::string song = SongsList::getSongAt(c.position);
    StoredSettings::setInt(song + "_LOCKED", c.lockedValue);
    EXPECT_EQ(SongsList::isSongLocked(song), c.locked) << song << " with _LOCKED = " << c.lockedValue;
}

INSTANTIATE_TEST_SUITE_P(Values, SongsListLockValueTest,
                         ::testing::Values(StoredValueCase{0, 1, true},  // an open song can be locked
                                           StoredValueCase{0, 2, false}, StoredValueCase{5, 0, false},
                                           StoredValueCase{5, 1, true}, StoredValueCase{5, 2, false},
                                           StoredValueCase{5, -1, false}));

struct CompleteValueCase {
    int completeValue;
    bool completed;
};

class SongsListCompleteValueTest : public CatalogTest,
                                   public ::testing::WithParamInterface<CompleteValueCase> {};

// Only exactly 1 means completed, so 2 does not count. This differs from the painting list, where
// any of the tested values other than 0 takes a painting out of the choice.
TEST_P(SongsListCompleteValueTest, OnlyAStoredOneCompletes) {
    const auto& c = GetParam();
    StoredSettings::setInt("OdeToJoy_Beethoven_30s_COMPLETE", c.completeValue);
    EXPECT_EQ(SongsList::isSongCompleted("OdeToJoy_Beethoven_30s"), c.completed)
        << "_COMPLETE = " << c.completeValue;
}

INSTANTIATE_TEST_SUITE_P(Values, SongsListCompleteValueTest,
                         ::testing::Values(CompleteValueCase{0, false}, CompleteValueCase{1, true},
                                           CompleteValueCase{2, false}));

TEST_F(SongsListTest, LockingDefaultFollowsTheNamesOfTheFirstThree) {
    // The open-from-start rule is by name: with another list the new first three are open.
    SongsListTestAccess::useSongs({"C_C_30s", "A_A_30s", "B_B_30s", "D_D_30s"});
    // B_B_30s is at index 2 and open, D_D_30s at index 3 and locked. OdeToJoy is open in the
    // standard list but absent from this one, so it gets the locked default of an unknown name.
    EXPECT_FALSE(SongsList::isSongLocked("B_B_30s"));
    EXPECT_TRUE(SongsList::isSongLocked("D_D_30s"));
    EXPECT_TRUE(SongsList::isSongLocked("OdeToJoy_Beethoven_30s"));
}

}  // namespace
