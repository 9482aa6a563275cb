// The ordered catalog of the 25 songs, with the rules for which songs are locked or completed
// (kept in the stored settings) and which song follows another. Filled on first use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SongsList final {
public:
    SongsList() = delete;

    // Appends the 25 identifiers in catalog order; a second call changes nothing.
    static void initialize();
    static int getSongsCount();
    // The identifier at `index`, or the empty text outside the list.
    static std::string getSongAt(int index);

    // Locked while the value under songName + "_LOCKED" is 1; absent, it reads 0 for the
    // first three songs of the list and 1 for every other name.
    static bool isSongLocked(std::string_view songName);
    static void unlockSong(std::string_view songName);
    static void completeSong(std::string_view songName);
    static bool isSongCompleted(std::string_view songName);
    // Position of the first identifier equal to songName, or -1.
    static int getIndexFromName(std::string_view songName);

    // Title and artist in words ("HallOfTheMountainKing" -> "Hall Of The Mountain King"); the
    // empty text when there is no song at `index` (or, for the artist, no second segment).
    static std::string getTitleAt(int index);
    static std::string getArtistAt(int index);

    // The song after `song`, the last one followed by the first; a name outside the list counts
    // as the first song, so it is followed by the second.
    static std::string getNextSongAfter(std::string_view song);
    static std::string getNextTitleAfter(std::string_view song);
    static std::string getNextArtistAfter(std::string_view song);

    // Empties the list so the next use fills it again (each test runs as a fresh program).
    static void resetForTests();

private:
    friend struct SongsListTestAccess;

    static void ensureInitialized();
    static int nextIndexAfter(std::string_view song);
    // The identifier's underscore-separated segment `which`, in words; empty when absent.
    static std::string segmentInWords(int index, std::size_t which);
    // Cuts `source` before every ASCII capital that is not its first character and joins the
    // pieces with single spaces.
    static std::string splitCamelCase(std::string_view source);

    static inline std::vector<std::string> songs{};
    static inline bool initialized = false;
};
