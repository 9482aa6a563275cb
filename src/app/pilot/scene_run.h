// Runs any registered scene on the headless backend for a stretch of game time: demo and sample
// screens are tried this way (`splashcanvas --headless --scene NAME --seconds S`).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/pilot/level_run.h"
#include "engine/core/engine.h"

namespace app {

struct SceneRunOptions {
    std::string scene;
    double seconds = 5.0;  // of game time
    std::uint64_t seed = 1;
    std::filesystem::path assetsDir;
    std::filesystem::path writableFolder;  // empty: a fresh temporary folder, removed afterwards
    std::filesystem::path screenshot;      // the last frame
    std::vector<LevelRunOptions::FrameShot> frameShots;
    // Registers the scenes (the game's own list) once the engine exists.
    std::function<void(engine::Engine&)> addScenes;
    // Called once the engine exists, after the scenes are registered and before the scene loads.
    std::function<void(engine::Engine&)> prepare;
    // Called after every frame.
    std::function<void(engine::Engine&)> afterFrame;
};

struct SceneRunReport {
    bool ran = false;
    std::string error;  // why the scene did not run (unknown name, ...)
    int frames = 0;
    double simulatedSeconds = 0.0;
    bool screenshotWritten = false;
};

SceneRunReport runScene(const SceneRunOptions& options);

}  // namespace app
