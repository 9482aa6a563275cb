/*
 * Answers questions about songs by position or by identifier from one static list, filled from a
 * fixed table on first use. Locked and completed states live in the stored settings under keys
 * built from the identifier, so they outlast the list. Titles and artists are not stored anywhere:
 * they are cut out of the identifier each time. The "next song" methods turn a name into a
 * position, step it, and then use the same lookups by position.
 */
#include "frontend/catalog/songs_list.h"

#include "engine/io/stored_settings.h"

#include <algorithm>
#include <array>

namespace {

// The identifier plus one of these suffixes is the stored key, so renaming a song or a suffix
// leaves its saved state unread.
constexpr std::string_view kLockedSuffix = "_LOCKED";
constexpr std::string_view kCompleteSuffix = "_COMPLETE";

// The first four stand in their own order (the first three open from the start, the third the
// fast one, the fourth the level's default); the other 21 follow in byte order.
constexpr std::array<std::string_view, 25> kSongs = {
    "OdeToJoy_Beethoven_30s",
    "TwinkleTwinkle_Traditional_30s",
    "FlightOfTheBumblebee_RimskyKorsakov_30s",
    "CanonInD_Pachelbel_30s",
    "AirOnTheGString_Bach_30s",
    "AmazingGrace_Traditional_30s",
    "BlueDanube_Strauss_30s",
    "BridalChorus_Wagner_30s",
    "CanCan_Offenbach_30s",
    "ClairDeLune_Debussy_30s",
    "EineKleineNachtmusik_Mozart_30s",
    "FurElise_Beethoven_30s",
    "Greensleeves_Traditional_30s",
    "Habanera_Bizet_30s",
    "HallOfTheMountainKing_Grieg_30s",
    "HungarianDance_Brahms_30s",
    "JingleBells_Pierpont_30s",
    "MinuteWaltz_Chopin_30s",
    "MorningMood_Grieg_30s",
    "RondoAllaTurca_Mozart_30s",
    "ScarboroughFair_Traditional_30s",
    "Spring_Vivaldi_30s",
    "SugarPlumFairy_Tchaikovsky_30s",
    "TheSwan_SaintSaens_30s",
    "WilliamTell_Rossini_30s",
};

// Raising or lowering this affects only songs with no stored lock value, because a stored one
// takes precedence.
constexpr int kOpenFromStart = 3;

std::string keyOf(std::string_view name, std::string_view suffix) {
    std::string key(name);
    key += suffix;
    return key;
}

}  // namespace

void SongsList::initialize() {
    // Filling twice would repeat the catalog and break the count and the wrap-around.
    if (initialized) return;
    songs.insert(songs.end(), kSongs.begin(), kSongs.end());
    initialized = true;
}

void SongsList::ensureInitialized() {
    if (!initialized) initialize();
}

int SongsList::getSongsCount() {
    ensureInitialized();
    return static_cast<int>(songs.size());
}

std::string SongsList::getSongAt(int index) {
    ensureInitialized();
    // The empty text returned here also makes getTitleAt and getArtistAt answer with empty text
    // for a bad index.
    if (index < 0 || index >= static_cast<int>(songs.size())) return {};
    return songs[static_cast<std::size_t>(index)];
}

bool SongsList::isSongLocked(std::string_view songName) {
    ensureInitialized();
    // The open songs are the range [0, 3); std::min keeps its end inside a shorter list.
    const auto openEnd = songs.begin() + std::min<std::ptrdiff_t>(kOpenFromStart, std::ssize(songs));
    const bool openFromStart = std::find(songs.begin(), openEnd, songName) != openEnd;
    // "CanonInD_Pachelbel_30s" is at position 3, outside the open range, so it defaults to 1 and
    // is locked. Once unlockSong stores 0, the default no longer matters.
    return engine::StoredSettings::getInt(keyOf(songName, kLockedSuffix), openFromStart ? 0 : 1) == 1;
}

void SongsList::unlockSong(std::string_view songName) {
    engine::StoredSettings::setInt(keyOf(songName, kLockedSuffix), 0);
}

void SongsList::completeSong(std::string_view songName) {
    engine::StoredSettings::setInt(keyOf(songName, kCompleteSuffix), 1);
}

// Only an exact 1 counts as completed, which is the value completeSong writes.
bool SongsList::isSongCompleted(std::string_view songName) {
    return engine::StoredSettings::getInt(keyOf(songName, kCompleteSuffix), 0) == 1;
}

int SongsList::getIndexFromName(std::string_view songName) {
    ensureInitialized();
    const auto it = std::find(songs.begin(), songs.end(), songName);
    return it == songs.end() ? -1 : static_cast<int>(it - songs.begin());
}

std::string SongsList::getTitleAt(int index) {
    return segmentInWords(index, 0);
}

std::string SongsList::getArtistAt(int index) {
    return segmentInWords(index, 1);
}

// Skips `which` underscores, then takes the text up to the next one or to the end. For
// "HallOfTheMountainKing_Grieg_30s" and segment 1, the first underscore is at 21, so begin is 22;
// the next is at 27, and the five characters between give "Grieg".
std::string SongsList::segmentInWords(int index, std::size_t which) {
    const std::string song = getSongAt(index);
    if (song.empty()) return {};
    std::size_t begin = 0;
    for (std::size_t i = 0; i < which; ++i) {
        const std::size_t cut = song.find('_', begin);
        if (cut == std::string::npos) return {};
        begin = cut + 1;
    }
    const std::size_t end = song.find('_', begin);
    return splitCamelCase(std::string_view(song).substr(begin, end == std::string::npos ? end : end - begin));
}

std::string SongsList::splitCamelCase(std::string_view source) {
    std::string out;
    out.reserve(source.size() + source.size() / 4);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        // "AirOnTheGString" becomes "Air On The G String": adjacent capitals are each split off,
        // and the check on i avoids a leading space.
        if (i > 0 && c >= 'A' && c <= 'Z') out += ' ';
        out += c;
    }
    return out;
}

// With 25 songs, position 23 gives 24 and position 24 wraps to 0. An unknown name goes from -1 to
// 0 and so gives 1.
int SongsList::nextIndexAfter(std::string_view song) {
    const int count = getSongsCount();
    int p = getIndexFromName(song);
    if (p < 0) p = 0;
    return p < count - 1 ? p + 1 : 0;
}

std::string SongsList::getNextSongAfter(std::string_view song) {
    return getSongAt(nextIndexAfter(song));
}

std::string SongsList::getNextTitleAfter(std::string_view song) {
    return getTitleAt(nextIndexAfter(song));
}

std::string SongsList::getNextArtistAfter(std::string_view song) {
    return getArtistAt(nextIndexAfter(song));
}

void SongsList::resetForTests() {
    songs.clear();
    initialized = false;
}
