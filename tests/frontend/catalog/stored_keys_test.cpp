// The catalogs write only the progress keys of their table, with only the values it shows.
#include "catalog_test_support.h"
#include "engine/io/stored_settings.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/catalog/user_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using catalogtest::CatalogTest;
using engine::StoredSettings;

TEST_F(CatalogTest, EveryOperationWritesOnlyItsOwnKey) {
    // Every reading operation first: none of them may write.
    for (int i = -1; i <= 25; ++i) {
        // The bounds -1 and 25 lie just outside the list and give an empty name, so the reads
        // below also run with an empty identifier and must not leave a bare _LOCKED or _COMPLETE
        // key behind.
        const std::string song = SongsList::getSongAt(i);
        (void)SongsList::isSongLocked(song);
        (void)SongsList::isSongCompleted(song);
        (void)SongsList::getTitleAt(i);
        (void)SongsList::getArtistAt(i);
        (void)SongsList::getNextSongAfter(song);
        (void)SongsList::getIndexFromName(song);
    }
    (void)ImageList::getNextAvailableImageName();
    (void)UserData::shouldPlayAd();
    UserData::setAdPlayed();
    EXPECT_TRUE(storedKeys().empty()) << "reads and the in-memory ad time store nothing";

    SongsList::unlockSong("JingleBells_Pierpont_30s");
    SongsList::completeSong("OdeToJoy_Beethoven_30s");
    ImageList::markImageAsComplete("Painting-8792");

    // Vectors compare element by element, so the keys must come back in this ascending order, and
    // one extra key would fail the check too.
    const std::vector<std::string> expected = {"JingleBells_Pierpont_30s_LOCKED",
                                               "OdeToJoy_Beethoven_30s_COMPLETE", "Painting-8792_COMPLETE"};
    EXPECT_EQ(storedKeys(), expected);
    // No operation writes -5, so a missing key cannot pass for the 0 that an unlock stores.
    EXPECT_EQ(StoredSettings::getInt("JingleBells_Pierpont_30s_LOCKED", -5), 0);
    EXPECT_EQ(StoredSettings::getInt("OdeToJoy_Beethoven_30s_COMPLETE", -5), 1);
    EXPECT_EQ(StoredSettings::getInt("Painting-8792_COMPLETE", -5), 1);
}

}  // namespace
