// The player's own songs, imported into the writable folder: one folder each under
// "player-songs/", holding the song's record (song.json), its chart, its audio and its painting in
// three sizes. Read in import order; a song whose files went missing or broke stays in the list,
// marked unavailable with the reason, so the menu can say so instead of failing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct PlayerSong {
    std::string id;  // "Title_Artist_own": camel case like the catalog's, never one of its names
    std::string title;
    std::string artist;
    std::string kind;  // "midi" (audio rendered at import) or "chart" (a song folder's own audio)
    std::filesystem::path folder;
    long long sequence = 0;  // import order
    int easyNotes = 0;
    bool available = false;
    std::string problem;  // why the song cannot be played; empty when available

    std::filesystem::path chartFile() const;
    std::filesystem::path audioFile() const;
    std::filesystem::path paintingFile() const;
    std::filesystem::path smallPaintingFile() const;
    std::filesystem::path menuPaintingFile() const;
};

class PlayerSongs final {
public:
    PlayerSongs() = delete;

    static constexpr std::string_view kLibraryFolder = "player-songs";
    // Files dropped here are imported when the menu starts.
    static constexpr std::string_view kDropFolder = "songs";
    static constexpr std::string_view kRecordFile = "song.json";
    static constexpr std::string_view kChartFile = "chart.mid";
    static constexpr std::string_view kAudioFile = "audio.ogg";
    static constexpr std::string_view kPaintingFile = "painting.png";
    static constexpr std::string_view kSmallPaintingFile = "painting-small.png";
    static constexpr std::string_view kMenuPaintingFile = "painting-menu.png";
    // The third segment of a player's song identifier; the catalog's songs end in "30s".
    static constexpr std::string_view kIdSuffix = "own";

    static std::filesystem::path libraryFolder();
    static std::filesystem::path dropFolder();

    // Reads the library folder again (the menu calls it at start, after importing new files).
    static void reload();
    static int count();
    // The song at `index` in import order, or nullptr.
    static const PlayerSong* at(int index);
    static const PlayerSong* find(std::string_view id);
    // The next available player's song after `id`, or the empty text after the last one.
    static std::string nextAvailableAfter(std::string_view id);

    // The song's record as read from `folder`, with `available` and `problem` filled in.
    static PlayerSong readSong(const std::filesystem::path& folder);

    static void resetForTests();

private:
    static void ensureLoaded();

    static inline std::vector<PlayerSong> songs{};
    static inline std::filesystem::path loadedFrom{};
    static inline bool loaded = false;
};
