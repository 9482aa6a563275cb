/*
 * Fills in what the command line leaves open: each folder falls back from the given path through
 * environment variables to a default, and a song name is looked up in the catalog to build the
 * refusal text.
 */
#include "app/game/game_options.h"

#include <cstdlib>

#include "frontend/catalog/songs_list.h"

#ifndef SC_BUILT_ASSETS_DIR
#define SC_BUILT_ASSETS_DIR "assets"
#endif

namespace app {

std::filesystem::path resolveDataDir(const std::filesystem::path& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    // A variable set to an empty string counts as unset, so the search goes on to the next one.
    if (const char* env = std::getenv("SPLASHCANVAS_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "splashcanvas";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "splashcanvas";
    }
    // Without a usable HOME the data goes under the system's temporary directory.
    return std::filesystem::temp_directory_path() / "splashcanvas";
}

std::filesystem::path resolveAssetsDir(const std::filesystem::path& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (const char* env = std::getenv("SPLASHCANVAS_ASSETS"); env && *env) return env;
    return SC_BUILT_ASSETS_DIR;
}

std::string unknownSongMessage(const std::string& song) {
    // Index 0 is a real song, so only a negative index means unknown.
    if (song.empty() || SongsList::getIndexFromName(song) >= 0) return {};
    std::string known;
    for (int i = 0; i < SongsList::getSongsCount(); ++i) {
        known += i == 0 ? "" : ", ";
        known += SongsList::getSongAt(i);
    }
    return "Unknown song '" + song + "'. Known songs: " + known;
}

}  // namespace app
