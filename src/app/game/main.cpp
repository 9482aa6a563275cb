// splashcanvas: the game. A window by default; --headless runs the same scenes without one.
#include "app/game/game_options.h"
#include "app/game/placeholder_scene.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"
#include "sdk/video_ads/video_ad_service.h"

#include <CLI/CLI.hpp>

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

void addScenes(engine::Engine& engine) { app::addPlaceholderScene(engine); }

int runHeadless(const app::GameOptions& options) {
    auto engine = engine::headless::makeEngine(makeConfig(options));
    engine->addModule(std::make_unique<sdk::VideoAdsModule>());
    addScenes(*engine);
    engine->loadScene(app::kPlaceholderScene);
    const int frames = options.frames > 0 ? options.frames : 60;
    engine->runFrames(frames);
    engine::Log::info(engine::concat("Ran ", frames, " headless frames of the title scene."));
    if (!options.screenshot.empty()) {
        if (!engine->module<engine::RenderModule>().saveScreenshot(options.screenshot)) return 1;
        engine::Log::info(engine::concat("Screenshot written to ", options.screenshot.string()));
    }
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
    engine::sdl::Backend backend(engine, window);
    if (!backend.ok()) {
        std::cerr << "The window could not be opened: " << backend.error() << "\n";
        return 1;
    }
    addScenes(engine);
    engine.loadScene(app::kPlaceholderScene);
    bool shot = false;
    backend.run(
        [&] {
            return !(options.screenshotAfterSeconds && shot);
        },
        [&] {
            if (options.screenshotAfterSeconds && !shot &&
                engine.clock().unscaledTime() >= *options.screenshotAfterSeconds) {
                shot = backend.saveWindowScreenshot(options.screenshotAfterFile);
                engine::Log::info(engine::concat("Window screenshot written to ", options.screenshotAfterFile.string()));
            }
        });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::GameOptions options;
    CLI::App cli{"Splash Canvas"};
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--song", options.song, "Song identifier to play");
    cli.add_flag("--autoplay", options.autoplay, "Let the pilot play");
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_option("--frames", options.frames, "Frames to run (headless)");
    cli.add_option("--screenshot", options.screenshot, "Write the final picture to this PNG file");
    cli.add_option("--report", options.report, "Write a JSON report to this file");
    cli.add_option("--data-dir", options.dataDir, "Writable folder");
    cli.add_option("--assets", options.assetsDir, "Folder of the built assets");
    std::vector<std::string> after;
    cli.add_option("--screenshot-after", after, "Save a window screenshot after S seconds: --screenshot-after S FILE")
        ->expected(2);
    try {
        cli.parse(argc, argv);
        if (!after.empty()) {
            options.screenshotAfterSeconds = std::stod(after.at(0));
            options.screenshotAfterFile = after.at(1);
        }
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "--screenshot-after takes seconds and a file: " << e.what() << "\n";
        return 2;
    }
    if (options.headless) return runHeadless(options);
    if (!engine::sdl::displayAvailable()) {
        std::cerr << "No display found: running headless. Start it under a desktop session (or xvfb-run) "
                     "to play in a window.\n";
        return runHeadless(options);
    }
    return runWindowed(options);
}
