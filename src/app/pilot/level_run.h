// Runs one level of the game scene on the headless backend, optionally with the autoplay pilot,
// and reports what happened: the headless game runner, the validate command, the level
// benchmark and the scene tests all play levels through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pilot/player_input.h"
#include "app/pilot/scripted_player.h"
#include "engine/core/engine.h"

class GameViewController;

namespace app {

struct LevelRunOptions {
    // Played whatever the stored "SONG" says (another game on the same data folder may change it);
    // empty: whatever the store holds (or the default).
    std::string song;
    bool autoplay = true;
    // A scripted desktop player instead of the pilot (autoplay is then ignored), whose events go
    // through `playerInput` (none: straight into the input module).
    std::optional<PlayerDevice> playWith;
    std::shared_ptr<PlayerInput> playerInput;
    std::uint64_t seed = 1;
    int frames = 0;                          // 0: until the result screen shows (or maxFrames)
    int maxFrames = 60 * 180;                // a safe end for a level that never shows its result
    std::filesystem::path assetsDir;         // holds Resources/ and StreamingAssets/
    std::filesystem::path writableFolder;    // empty: a fresh temporary folder, removed afterwards
    std::filesystem::path canvasScreenshot;  // the canvas as the player sees it at the end
    struct FrameShot {
        double seconds = 0.0;  // of game time
        std::filesystem::path file;
    };
    std::vector<FrameShot> frameShots;  // whole frames (scene and interface) during the level
    // Interstitials spaced by the level's own clock (headless runs: independent of the wall
    // clock and of earlier runs); a window keeps the system clock, so a pilot's run leaves no
    // odd times in a player's stored settings.
    bool gameClockForAdSpacing = true;
    // Called once the engine exists, before the scene loads (say, to give text a font).
    std::function<void(engine::Engine&)> prepare;
    // Called after every frame with the running level (timers, probes).
    std::function<void(engine::Engine&, GameViewController*)> afterFrame;
};

struct LevelReport {
    std::string song;
    std::uint64_t seed = 0;
    bool autoplay = false;
    int notes = 0;
    int splashSize = 0;
    int ballsFired = 0;
    int canvasHits = 0;
    int cloudHits = 0;
    float percentCovered = 0.0f;  // as the level shows it (100 once finished)
    bool imageFinished = false;
    int ballsToFinish = 0;  // balls fired when the painting was finished (0: never)
    bool resultShown = false;
    std::string verdict;  // the result screen's label; empty when it never showed
    // Why the level could not play as made (song audio, notes or painting not loadable, or no
    // level at all); empty when it could.
    std::string problem;
    // The logged reason for every resource the level asked for and could not load, sorted.
    std::vector<std::string> missingResources;
    int frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;

    // Keys in this order: song, seed, autoplay, notes, splashSize, ballsFired, canvasHits,
    // cloudHits, percentCovered, imageFinished, ballsToFinish, resultShown, verdict, problem,
    // missingResources, frames, simulatedSeconds, wallSeconds.
    std::string toJson(bool includeWallSeconds = true) const;
};

// The engine configuration of a headless level run over `assets` and `writable`.
engine::EngineConfig headlessLevelConfig(const std::filesystem::path& assets,
                                         const std::filesystem::path& writable, std::uint64_t seed);
// Puts the level's scene, the video advertisement stand-in and (when asked) the pilot into
// `engine`, loads the scene and hands the level the song asked for. Returns the level controller
// (null when the scene has none).
GameViewController* startLevel(engine::Engine& engine, const LevelRunOptions& options);
// Reads the report of the level as it stands.
LevelReport reportOf(engine::Engine& engine, const GameViewController* level, const LevelRunOptions& options);
// Whether the result screen is up.
bool resultShown(const GameViewController* level);
// Writes the canvas as the player sees it (painting through the mask, whatever flies in front),
// square, as a PNG.
bool saveCanvasScreenshot(engine::Engine& engine, const GameViewController& level,
                          const std::filesystem::path& file);

// The whole run: a fresh headless engine, the level played to its result screen (or for
// `frames`), the screenshots written, the report returned. A canvas screenshot that cannot be
// written is a problem of the report.
LevelReport runLevel(const LevelRunOptions& options);

}  // namespace app
