// The command line of the game and where its folders are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct GameOptions {
    bool headless = false;
    std::string song;
    bool autoplay = false;
    std::string playWith;  // "keys" or "mouse": a scripted desktop player plays the level
    std::uint64_t seed = 1;
    int frames = 0;  // 0: until the level (or the window) ends
    std::filesystem::path screenshot;
    std::filesystem::path report;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::optional<double> screenshotAfterSeconds;
    std::optional<double> quitAfterSeconds;
    std::filesystem::path screenshotAfterFile;
    int windowWidth = 0;  // 0: the default window size
    int windowHeight = 0;
    std::filesystem::path frameTimes;  // windowed: the frame-time report (JSON)
    std::string scene;                 // a scene to start with instead of the logo (demo screens)
    std::optional<double> seconds;     // how long a --scene run lasts (headless: game time)
    struct ConsoleLine {
        std::optional<double> atSeconds;  // --console-at S; none: --console
        std::string text;
    };
    std::vector<ConsoleLine> consoleLines;  // developer-console lines to run
};

// The writable folder: --data-dir, else SPLASHCANVAS_DATA_DIR, else $XDG_DATA_HOME/splashcanvas,
// else ~/.local/share/splashcanvas.
std::filesystem::path resolveDataDir(const std::filesystem::path& fromCommandLine);
// The built assets (Resources/ and StreamingAssets/): --assets, else SPLASHCANVAS_ASSETS, else the
// folder the build wrote them to.
std::filesystem::path resolveAssetsDir(const std::filesystem::path& fromCommandLine);
// The one line refusing a --song that names no song of the catalog, with the known ids; empty for
// a known song or none.
std::string unknownSongMessage(const std::string& song);

}  // namespace app
