// splashcanvas: the game. A window by default; --headless runs the same scenes without one.
#include "app/ads/ad_overlay.h"
#include "app/game/game_options.h"
#include "app/game/window_memory.h"
#include "app/game/placeholder_scene.h"
#include "app/pilot/frame_time_report.h"
#include "app/pilot/level_run.h"
#include "app/scenes/front_end_scenes.h"
#include "app/scenes/game_scene.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "sdk/video_ads/video_ad_service.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iomanip>
#include <iostream>

namespace {

engine::EngineConfig makeConfig(const app::GameOptions& options) {
    engine::EngineConfig config;
    config.writableFolder = app::resolveDataDir(options.dataDir);
    const auto assets = app::resolveAssetsDir(options.assetsDir);
    config.resourceFolder = assets / "Resources";
    config.streamingAssetsFolder = assets / "StreamingAssets";
    config.seed = options.seed;
    return config;
}

void addScenes(engine::Engine& engine) {
    app::addPlaceholderScene(engine);
    app::addGameScene(engine);
    app::addMenuScenes(engine);
}

// The interface's text through the packaged font (or a system one), so headless frames show labels.
std::filesystem::path fontFile(const app::GameOptions& options) {
    const auto packaged = app::resolveAssetsDir(options.assetsDir) / "Resources" / "Fonts" / "DejaVuSans.ttf";
    if (std::filesystem::exists(packaged)) return packaged;
    return {};
}

// The level on the headless backend: --song is stored under "SONG" and "GameScene" runs (with
// the pilot for --autoplay) until the result screen shows, or for --frames frames. Without
// --data-dir the run keeps its progress in a temporary folder, so it leaves no trace.
int runHeadless(const app::GameOptions& options, const std::vector<app::LevelRunOptions::FrameShot>& shots) {
    app::LevelRunOptions run;
    run.song = options.song;
    run.autoplay = options.autoplay;
    run.seed = options.seed;
    run.frames = options.frames;
    run.assetsDir = app::resolveAssetsDir(options.assetsDir);
    run.writableFolder = options.dataDir;
    run.canvasScreenshot = options.screenshot;
    run.frameShots = shots;
    std::unique_ptr<engine::sdl::TextRenderer> text;
    if (!shots.empty()) {
        text = std::make_unique<engine::sdl::TextRenderer>(fontFile(options));
        if (text->ok()) {
            run.prepare = [t = text.get()](engine::Engine& e) {
                auto& ui = e.module<engine::UiModule>();
                ui.setTextMeasure([t](std::string_view s, float size, engine::FontStyle style) {
                    return t->measure(s, size, style);
                });
                ui.setTextDrawer([t](engine::RenderTarget& target, const engine::UiDrawItem& item) {
                    t->draw(target, item);
                });
            };
        }
    }
    app::LevelReport report;
    try {
        report = app::runLevel(run);
    } catch (const std::exception& e) {
        std::cerr << "The level could not run: " << e.what() << "\n";
        return 1;
    }
    const std::string json = report.toJson();
    if (!options.report.empty()) {
        std::ofstream out(options.report, std::ios::binary | std::ios::trunc);
        out << json << "\n";
        if (!out) {
            std::cerr << "The report could not be written: " << options.report.string() << "\n";
            return 1;
        }
    }
    std::cout << report.song << ": " << report.notes << " notes, " << report.ballsFired << " balls, "
              << engine::toText(report.percentCovered) << "% covered, "
              << (report.resultShown ? report.verdict : std::string("no result yet")) << " (" << report.frames
              << " frames, " << engine::toText(report.wallSeconds) << " s)\n";
    return 0;
}

int writeFrameTimes(const std::filesystem::path& file, const engine::sdl::Backend& backend,
                    const engine::Engine& engine) {
    std::vector<app::FrameSample> frames;
    for (const auto& t : backend.frameTimes()) {
        frames.push_back({t.total, t.engine, t.drawing, t.presenting, t.redrawn});
    }
    const auto report = app::frameTimeReport(frames, engine.screenWidth(), engine.screenHeight());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << report.toJson() << "\n";
    if (!out) {
        std::cerr << "The frame times could not be written: " << file.string() << "\n";
        return 1;
    }
    std::cout << report.frames << " frames at " << report.width << " x " << report.height << ": median "
              << std::fixed << std::setprecision(2) << report.total.median << " ms, 99th percentile "
              << report.total.p99 << " ms\n";
    return 0;
}

int runWindowed(const app::GameOptions& options) {
    engine::EngineConfig config = makeConfig(options);
    config.headless = false;
    config.wallClock = true;
    engine::Engine engine(config);
    engine::headless::addStandardModules(engine);
    auto& ads = engine.addModule(std::make_unique<sdk::VideoAdsModule>());
    ads.setInteractive(true);
    engine::sdl::WindowOptions window;
    window.fontFile = config.resourceFolder / "Fonts" / "DejaVuSans.ttf";
    const bool sizeGiven = options.windowWidth > 0 && options.windowHeight > 0;
    if (sizeGiven) {
        window.width = options.windowWidth;
        window.height = options.windowHeight;
    }
    // A pilot's run (measuring, testing) keeps the player's window as it was.
    if (!options.autoplay) app::recallWindow(window, sizeGiven);
    engine::sdl::Backend backend(engine, window);
    if (!backend.ok()) {
        std::cerr << "The window could not be opened: " << backend.error() << "\n";
        return 1;
    }
    addScenes(engine);
    GameViewController* level = nullptr;
    if (options.autoplay) {
        // The pilot plays the stored (or given) song's level, and the run ends with its result.
        app::LevelRunOptions run;
        run.song = options.song;
        run.gameClockForAdSpacing = false;
        level = app::startLevel(engine, run);
    } else if (!options.song.empty()) {
        engine::StoredSettings::setString("SONG", options.song);
        engine.loadScene(app::kGameScene);
    } else {
        engine.loadScene(app::kLogoScene);
    }
    app::addAdOverlay(engine);
    bool shot = false;
    // A screenshot ends the run unless --quit-after says how long to go on.
    backend.run(
        [&] {
            if (options.quitAfterSeconds) return engine.clock().unscaledTime() < *options.quitAfterSeconds;
            if (level && app::resultShown(level)) return false;
            return !(options.screenshotAfterSeconds && shot);
        },
        [&] {
            if (options.screenshotAfterSeconds && !shot &&
                engine.clock().unscaledTime() >= *options.screenshotAfterSeconds) {
                shot = backend.saveWindowScreenshot(options.screenshotAfterFile);
                engine::Log::info(
                    engine::concat("Window screenshot written to ", options.screenshotAfterFile.string()));
            }
        });
    if (!options.autoplay) app::rememberWindow(backend);
    if (!options.frameTimes.empty()) return writeFrameTimes(options.frameTimes, backend, engine);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::GameOptions options;
    CLI::App cli{"Splash Canvas"};
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--song", options.song, "Song identifier to play");
    cli.add_flag("--autoplay", options.autoplay,
                 "Let the pilot play (in a window: the level of --song, then quit)");
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_option("--frames", options.frames, "Frames to run (headless)");
    cli.add_option("--screenshot", options.screenshot, "Write the final picture to this PNG file");
    cli.add_option("--report", options.report, "Write a JSON report to this file");
    cli.add_option("--data-dir", options.dataDir, "Writable folder");
    cli.add_option("--assets", options.assetsDir, "Folder of the built assets");
    cli.add_option("--frame-times", options.frameTimes,
                   "Window: write the frame times (median, 99th percentile) to this JSON file at the end");
    std::vector<int> windowSize;
    cli.add_option("--window-size", windowSize, "Window size in screen points: --window-size W H")
        ->expected(2)
        ->check(CLI::PositiveNumber);
    double quitAfter = -1;
    cli.add_option("--quit-after", quitAfter, "Close the window after S seconds");
    std::vector<std::string> after;
    cli.add_option("--screenshot-after", after,
                   "Save a window screenshot after S seconds: --screenshot-after S FILE")
        ->expected(2);
    std::vector<std::string> frameShots;
    cli.add_option("--frame-screenshot", frameShots,
                   "Headless: save the whole frame (scene and interface) at S seconds of game time: "
                   "--frame-screenshot S FILE (repeatable)")
        ->type_size(2)
        ->expected(1, 64);
    std::vector<app::LevelRunOptions::FrameShot> shots;
    try {
        cli.parse(argc, argv);
        if (quitAfter >= 0) options.quitAfterSeconds = quitAfter;
        if (windowSize.size() == 2) {
            options.windowWidth = windowSize[0];
            options.windowHeight = windowSize[1];
        }
        if (!after.empty()) {
            options.screenshotAfterSeconds = std::stod(after.at(0));
            options.screenshotAfterFile = after.at(1);
        }
        for (std::size_t i = 0; i + 1 < frameShots.size(); i += 2) {
            shots.push_back({std::stod(frameShots[i]), frameShots[i + 1]});
        }
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "--screenshot-after takes seconds and a file: " << e.what() << "\n";
        return 2;
    }
    if (options.headless) return runHeadless(options, shots);
    if (!engine::sdl::displayAvailable()) {
        std::cerr << "No display found: running headless. Start it under a desktop session (or xvfb-run) "
                     "to play in a window.\n";
        return runHeadless(options, shots);
    }
    return runWindowed(options);
}
