// Imports a player's own song into the library folder of the writable folder: a Standard MIDI
// File (its notes as the reader gives them, its audio rendered with FluidSynth once and cached)
// or a chart-pack song folder (its chart and its own audio), with a painting from the picture
// given or painted from the song. Bad input is refused with one line and leaves nothing behind:
// the song is assembled in a hidden folder and moved into place only when complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::uintmax_t kMaxMidiBytes = 16u * 1024 * 1024;
inline constexpr std::uintmax_t kMaxAudioBytes = 200u * 1024 * 1024;
// Rendering keeps the whole song in memory (about 21 MB a minute), so MIDI songs stop here.
inline constexpr double kMaxRenderedSeconds = 15.0 * 60.0;
// The Easy chart, which the level plays, must lie in these bounds.
inline constexpr int kFewestEasyNotes = 40;
inline constexpr int kMostEasyNotes = 1000;

struct ImportOptions {
    std::filesystem::path source;         // a MIDI file or a song folder
    std::string title;                    // empty: from the song folder's ini or the file name
    std::string artist;                   // empty: from the ini, else "Unknown"
    std::filesystem::path picture;        // empty: the folder's album picture, else painted
    bool replace = false;                 // replace a song of the same identifier
    std::filesystem::path libraryFolder;  // <writable folder>/player-songs
    std::filesystem::path soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    // Steps of a long import ("rendering audio", share 0 to 1).
    std::function<void(std::string_view step, double share)> progress;
};

struct ImportOutcome {
    bool ok = false;
    std::string error;  // one line, when not ok
    std::string id;
    std::string title;
    std::string artist;
    std::string kind;  // "midi" or "chart"
    int easyNotes = 0;
    double seconds = 0.0;
    bool audioFromCache = false;
    bool replaced = false;
    std::string picture;  // how the painting was made
    std::string part;     // the chart's part (song folders)
    std::filesystem::path folder;
};

ImportOutcome importSong(const ImportOptions& options);

}  // namespace app
