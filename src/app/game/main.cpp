// splashcanvas: the game. A window by default; --headless runs the same scenes without one.
#include "app/game/game_options.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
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

int runHeadless(const app::GameOptions& options) {
    auto engine = engine::headless::makeEngine(makeConfig(options));
    engine->scenes().add("Empty", [](engine::Engine&) {});
    engine->loadScene("Empty");
    const int frames = options.frames > 0 ? options.frames : 60;
    engine->runFrames(frames);
    engine::Log::info(engine::concat("Ran ", frames, " headless frames of an empty scene; the game scenes come later."));
    if (!options.screenshot.empty()) {
        engine->module<engine::RenderModule>().saveScreenshot(options.screenshot);
        engine::Log::info(engine::concat("Screenshot written to ", options.screenshot.string()));
    }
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
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!options.headless) {
        std::cerr << "The window is not built yet; running headless instead.\n";
    }
    return runHeadless(options);
}
