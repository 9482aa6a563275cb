// splashcanvas: the game. A window by default; --headless runs the same scenes without one.
#include "app/ads/ad_overlay.h"
#include "app/ads/banner_overlay.h"
#include "app/ads/promotion_overlay.h"
#include "app/game/game_options.h"
#include "app/game/window_memory.h"
#include "app/game/window_player_input.h"
#include "app/game/placeholder_scene.h"
#include "app/pilot/frame_time_report.h"
#include "app/pilot/level_run.h"
#include "app/pilot/scene_run.h"
#include "app/scenes/ads_manager_demo.h"
#include "app/scenes/cpro_sample.h"
#include "app/scenes/front_end_scenes.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/publisher_services.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/folder_lock.h"
#include "engine/io/stored_settings.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "gameplay/game_view_controller.h"
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"
#include "sdk/mediation/mediation_module.h"
#include "sdk/video_ads/video_ad_service.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>

namespace {

// Used by the windowed run only; the headless runs hand their folders over in their own run
// options. The headless and wallClock switches keep their defaults here and are set by the caller.
engine::EngineConfig makeConfig(const app::GameOptions& options) {
    engine::EngineConfig config;
    config.writableFolder = app::resolveDataDir(options.dataDir);
    const auto assets = app::resolveAssetsDir(options.assetsDir);
    config.resourceFolder = assets / "Resources";
    config.streamingAssetsFolder = assets / "StreamingAssets";
    config.seed = options.seed;
    return config;
}

// Shared by the window and the headless --scene run, so both know the same scene names. It has to
// run before a scene is looked up or loaded by name.
void addScenes(engine::Engine& engine) {
    app::addPlaceholderScene(engine);
    app::addGameScene(engine);
    app::addMenuScenes(engine);
    app::addAdsManagerDemoScene(engine);
    app::addCProSampleScene(engine);
}

// The interface's text through the packaged font (or a system one, logged), so headless frames show
// labels.
std::filesystem::path fontFile(const app::GameOptions& options) {
    return app::resolveAssetsDir(options.assetsDir) / "Resources" / "Fonts" / "DejaVuSans.ttf";
}

// Why the built assets cannot be used, or empty.
std::string missingAssets(const app::GameOptions& options) {
    // The folders are tested in order and the first one absent is named: with neither present the
    // message speaks of Resources/ only. Passing the error code makes a path that cannot be read
    // count as absent instead of throwing.
    const auto assets = app::resolveAssetsDir(options.assetsDir);
    std::error_code ec;
    for (const char* part : {"Resources", "StreamingAssets"}) {
        if (!std::filesystem::is_directory(assets / part, ec)) {
            return "no built assets in " + assets.string() + " (no " + part + "/ folder; give --assets DIR)";
        }
    }
    return {};
}

// The publisher's services (started by the start-up object), the developer console, and the
// lines given with --console and --console-at, which run once the services have started.
void addDeveloperTools(engine::Engine& engine, const app::GameOptions& options) {
    // Copies the lines in order. A line from --console keeps an empty atSeconds, which is what
    // tells it apart from a timed one.
    std::vector<app::ConsoleLine> lines;
    for (const auto& line : options.consoleLines) lines.push_back({line.atSeconds, line.text});
    app::addLaunchServices(engine, lines);
}

// Runs both preparations, in order.
std::function<void(engine::Engine&)> alsoPrepare(std::function<void(engine::Engine&)> first,
                                                 const app::GameOptions& options) {
    // The options are captured by reference, so they must outlive the returned function; both
    // callers pass options that live until the run is over. The first preparation is moved in and
    // may be empty, and calling an empty std::function would throw, hence the test before the
    // call.
    return [first = std::move(first), &options](engine::Engine& e) {
        if (first) first(e);
        addDeveloperTools(e, options);
    };
}

// Gives the interface's text a font, so headless frames show their labels.
std::function<void(engine::Engine&)> textPreparation(const app::GameOptions& options,
                                                    std::unique_ptr<engine::sdl::TextRenderer>& text) {
    // The caller owns the renderer through its own pointer, because the functions installed below
    // keep only a raw pointer to it. That pointer must stay alive as long as the engine measures
    // or draws text.
    text = std::make_unique<engine::sdl::TextRenderer>(fontFile(options));
    // When the renderer has no usable font, the result is an empty function. Callers have to test
    // it before calling, and the run then goes on without these text hooks.
    if (!text->ok()) return {};
    return [t = text.get()](engine::Engine& e) {
        auto& ui = e.module<engine::UiModule>();
        // Measuring and drawing are set together from one renderer, so the layout is computed with
        // the same font that is later drawn.
        ui.setTextMeasure(
            [t](std::string_view s, float size, engine::FontStyle style) { return t->measure(s, size, style); });
        ui.setTextDrawer([t](engine::RenderTarget& target, const engine::UiDrawItem& item) { t->draw(target, item); });
    };
}

// A named scene on the headless backend for --seconds of game time (5 s when not given).
int runHeadlessScene(const app::GameOptions& options, const std::vector<app::LevelRunOptions::FrameShot>& shots) {
    app::SceneRunOptions run;
    run.scene = options.scene;
    // Only a missing --seconds gives 5; an explicit 0 is kept as 0.
    run.seconds = options.seconds.value_or(5.0);
    run.seed = options.seed;
    run.assetsDir = app::resolveAssetsDir(options.assetsDir);
    // The folder is passed on as given, without resolveDataDir, so it is empty when --data-dir is
    // absent and the player's usual data folder is not filled in here.
    run.writableFolder = options.dataDir;
    run.screenshot = options.screenshot;
    run.frameShots = shots;
    run.addScenes = addScenes;
    std::unique_ptr<engine::sdl::TextRenderer> text;
    std::function<void(engine::Engine&)> prepareText;
    // The font is loaded only when a picture will be saved, since nothing else in this run shows
    // the labels. Otherwise prepareText stays empty and the lambda below skips it.
    if (!shots.empty() || !options.screenshot.empty()) prepareText = textPreparation(options, text);
    // Text hooks come first, then the promotion overlay, and alsoPrepare adds the developer tools
    // last.
    run.prepare = alsoPrepare([prepareText](engine::Engine& e) {
        if (prepareText) prepareText(e);
        app::addPromotionOverlay(e);
    }, options);
    app::SceneRunReport report;
    try {
        report = app::runScene(run);
    } catch (const std::exception& e) {
        std::cerr << "The scene could not run: " << e.what() << "\n";
        return 1;
    }
    // A scene that did not run gives exit code 2 with the report's own reason; an exception above
    // or a picture that could not be saved gives 1.
    if (!report.ran) {
        std::cerr << report.error << "\n";
        return 2;
    }
    if (!options.screenshot.empty() && !report.screenshotWritten) {
        std::cerr << "The screenshot could not be written: " << options.screenshot.string() << "\n";
        return 1;
    }
    std::cout << options.scene << ": " << report.frames << " frames, " << engine::toText(static_cast<float>(report.simulatedSeconds))
              << " s\n";
    return 0;
}

// The level on the headless backend: "GameScene" runs the --song (with the pilot for --autoplay)
// until the result screen shows, or for --frames frames. Without --data-dir the run keeps its
// progress in a temporary folder, so it leaves no trace. Exits 1 with one line when the asked-for
// result was not produced: the level could not play, the result screen never showed, or a file
// could not be written.
int runHeadless(const app::GameOptions& options, const std::vector<app::LevelRunOptions::FrameShot>& shots) {
    // Tested before anything is started, so a wrong --assets folder ends with a message naming the
    // folder and the absent part.
    if (const std::string missing = missingAssets(options); !missing.empty()) {
        std::cerr << "The level could not run: " << missing << "\n";
        return 1;
    }
    app::LevelRunOptions run;
    run.song = options.song;
    run.autoplay = options.autoplay;
    run.playWith = app::playerDeviceFrom(options.playWith);
    run.seed = options.seed;
    run.frames = options.frames;
    run.assetsDir = app::resolveAssetsDir(options.assetsDir);
    // Left unresolved on purpose: an empty path is how the level run learns that no --data-dir was
    // given. Calling resolveDataDir here would point a test run at the player's real progress.
    run.writableFolder = options.dataDir;
    run.canvasScreenshot = options.screenshot;
    run.frameShots = shots;
    std::unique_ptr<engine::sdl::TextRenderer> text;
    // Only whole-frame shots need the font here; --screenshot alone goes to canvasScreenshot and
    // does not load it. Without shots run.prepare stays empty, which alsoPrepare accepts.
    if (!shots.empty()) run.prepare = textPreparation(options, text);
    run.prepare = alsoPrepare(std::move(run.prepare), options);
    app::LevelReport report;
    try {
        report = app::runLevel(run);
    } catch (const std::exception& e) {
        std::cerr << "The level could not run: " << e.what() << "\n";
        return 1;
    }
    const std::string json = report.toJson();
    // The report is written before the checks on the outcome, so a run that ends with exit code 1
    // for a problem or an absent result still leaves its JSON to look at.
    if (!options.report.empty()) {
        std::ofstream out(options.report, std::ios::binary | std::ios::trunc);
        out << json << "\n";
        // A failed open sets the stream's fail state and the output after it leaves that state
        // set, so this one test also covers a path that could not be opened.
        if (!out) {
            std::cerr << "The report could not be written: " << options.report.string() << "\n";
            return 1;
        }
    }
    std::cout << report.song << ": " << report.notes << " notes, " << report.ballsFired << " balls, "
              << engine::toText(report.percentCovered) << "% covered, "
              << (report.resultShown ? report.verdict : std::string("no result yet")) << " (" << report.frames
              << " frames, " << engine::toText(report.wallSeconds) << " s)\n";
    // Tested after the summary line is printed, so the figures of the run appear on standard
    // output even when it counts as failed.
    if (!report.problem.empty()) {
        std::cerr << "The level could not run as made: " << report.problem << "\n";
        return 1;
    }
    // An absent result is a failure only when the run was meant to reach one. With --frames 300
    // the run may stop mid-level and still exit 0; with the default 0 it must have shown the
    // result screen.
    if (options.frames == 0 && !report.resultShown) {
        std::cerr << "The level showed no result in " << report.frames << " frames"
                  << (options.autoplay || run.playWith ? "" : " (nobody played: add --autoplay)") << "\n";
        return 1;
    }
    return 0;
}

// Turns the backend's per-frame times into the JSON report and a one-line summary. Its return
// value becomes the exit code of the windowed run.
int writeFrameTimes(const std::filesystem::path& file, const engine::sdl::Backend& backend,
                    const engine::Engine& engine) {
    std::vector<app::FrameSample> frames;
    for (const auto& t : backend.frameTimes()) {
        // The values are matched by position, so their order has to follow the fields of
        // app::FrameSample.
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

// Builds the window game in a fixed order: folder lock, engine and modules, window, scenes, the
// starting scene or level, overlays and tools, then the frame loop. Each step uses what the
// earlier ones made, and each early return leaves before the loop has started.
int runWindowed(const app::GameOptions& options) {
    engine::EngineConfig config = makeConfig(options);
    // One window per data folder: a second game would overwrite the first one's progress unseen.
    std::string busy;
    // Declared before the engine, so it is destroyed after it: the lock object is still there
    // while the engine shuts down. Moving it below the engine would turn that order round.
    const auto folderLock = engine::FolderLock::acquire(config.writableFolder, busy);
    if (!folderLock) {
        std::cerr << "The data folder " << config.writableFolder.string() << " cannot be used: " << busy
                  << ". Close the other game or give another --data-dir.\n";
        return 1;
    }
    config.headless = false;
    config.wallClock = true;
    engine::Engine engine(config);
    engine::headless::addStandardModules(engine);
    auto& ads = engine.addModule(std::make_unique<sdk::VideoAdsModule>());
    ads.setInteractive(true);
    engine.addModule(std::make_unique<sdk::MediationModule>());
    engine.addModule(std::make_unique<sdk::InHouseAdsPlugin>()).setInteractive(true);
    engine::sdl::WindowOptions window;
    window.fontFile = config.resourceFolder / "Fonts" / "DejaVuSans.ttf";
    // Both sides must be positive for the size to count as given; otherwise the window options
    // keep their own defaults. The flag is also handed to recallWindow, so that it knows when a
    // size was asked for.
    const bool sizeGiven = options.windowWidth > 0 && options.windowHeight > 0;
    if (sizeGiven) {
        window.width = options.windowWidth;
        window.height = options.windowHeight;
    }
    // A pilot's or scripted player's run (measuring, testing) keeps the player's window as it was.
    const bool scripted = options.autoplay || !options.playWith.empty();
    if (!scripted) app::recallWindow(window, sizeGiven);
    // Declared after the engine it refers to, so it is destroyed first. The window options must be
    // complete by now, which is why the remembered window is recalled above.
    engine::sdl::Backend backend(engine, window);
    if (!backend.ok()) {
        std::cerr << "The window could not be opened: " << backend.error() << "\n";
        return 1;
    }
    addScenes(engine);
    // Stays null unless a scripted player or the pilot starts a level. The loop below ends on the
    // result screen only when this is set, so a person's game goes on after a result.
    GameViewController* level = nullptr;
    // The first matching choice wins: --play-with, then --autoplay, --scene, --song, and last the
    // logo. With --autoplay and --scene together, for example, the level is played and the scene
    // name is not used.
    if (const auto device = app::playerDeviceFrom(options.playWith)) {
        // A scripted keyboard or mouse player plays the level through the window's own events.
        app::LevelRunOptions run;
        run.song = options.song;
        run.gameClockForAdSpacing = false;
        run.playWith = device;
        run.playerInput = std::make_shared<app::WindowPlayerInput>(backend);
        level = app::startLevel(engine, run);
    } else if (options.autoplay) {
        // The pilot plays the stored (or given) song's level, and the run ends with its result.
        app::LevelRunOptions run;
        run.song = options.song;
        run.gameClockForAdSpacing = false;
        level = app::startLevel(engine, run);
    } else if (!options.scene.empty()) {
        // The name is looked up before loading, so a mistyped scene ends with exit code 2 and a
        // message. This relies on addScenes having run above.
        if (!engine.scenes().contains(options.scene)) {
            std::cerr << "Unknown scene \"" << options.scene << "\"\n";
            return 2;
        }
        engine.loadScene(options.scene);
    } else if (!options.song.empty()) {
        // Stored as the menu stores a choice (a retry plays it again), and handed to the level so
        // the first level is the one asked for whatever the store says.
        engine::StoredSettings::setString("SONG", options.song);
        engine.loadScene(app::kGameScene);
        // The lookup needs the scene loaded just before, and the song is set before the frame loop
        // starts. If the object or its component is not found, the stored choice is all the level
        // has to go by.
        if (engine::GameObject* holder = engine::GameObject::find("GameViewController")) {
            if (auto* first = holder->getComponent<GameViewController>()) first->requestedSong = options.song;
        }
    } else {
        engine.loadScene(app::kLogoScene);
    }
    app::addAdOverlay(engine);
    app::addBannerOverlay(engine);
    app::addPromotionOverlay(engine);
    // Added last, after the overlays, as in the headless preparation.
    addDeveloperTools(engine, options);
    bool shot = false;
    // A screenshot ends the run unless --quit-after says how long to go on.
    backend.run(
        [&] {
            // Returning true keeps the window running, and the first limit that applies decides
            // alone. With --quit-after 10 and --screenshot-after 3 the picture is due at 3 s and
            // the run goes on to 10 s; a result screen does not end it sooner.
            if (options.quitAfterSeconds) return engine.clock().unscaledTime() < *options.quitAfterSeconds;
            if (options.seconds) return engine.clock().unscaledTime() < *options.seconds;
            if (level && app::resultShown(level)) return false;
            return !(options.screenshotAfterSeconds && shot);
        },
        [&] {
            // The picture is taken on the first frame at or past the asked-for time: for 2 s, with
            // frames at 1.99 and 2.01, it is the one at 2.01. Once shot is true, later frames skip
            // this.
            if (options.screenshotAfterSeconds && !shot &&
                engine.clock().unscaledTime() >= *options.screenshotAfterSeconds) {
                shot = backend.saveWindowScreenshot(options.screenshotAfterFile);
                engine::Log::info(
                    engine::concat("Window screenshot written to ", options.screenshotAfterFile.string()));
            }
        });
    // The same condition as for recallWindow above, so a scripted run neither reads nor changes
    // the remembered window.
    if (!scripted) app::rememberWindow(backend);
    if (!options.frameTimes.empty()) return writeFrameTimes(options.frameTimes, backend, engine);
    return 0;
}

}  // namespace

// Reads the command line in two stages: the parser fills plain variables, then the code after it
// turns them into the optional and paired values of GameOptions. After the song check, one of
// three runs is chosen and its return value is the exit code.
int main(int argc, char** argv) {
    app::GameOptions options;
    // The parser keeps references to the variables given to add_option and add_flag, so each of
    // them has to live until parse has returned.
    CLI::App cli{"Splash Canvas"};
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--song", options.song, "Song identifier to play");
    cli.add_flag("--autoplay", options.autoplay,
                 "Let the pilot play (in a window: the level of --song, then quit)");
    cli.add_option("--play-with", options.playWith,
                   "Let a scripted desktop player play with keys only or the mouse only (in a window: the "
                   "level of --song, then quit)")
        ->check(CLI::IsMember({"keys", "mouse"}));
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_option("--frames", options.frames, "Frames to run (headless; 0: until the result screen)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    cli.add_option("--screenshot", options.screenshot, "Write the final picture to this PNG file");
    cli.add_option("--report", options.report, "Write a JSON report to this file");
    cli.add_option("--data-dir", options.dataDir, "Writable folder");
    cli.add_option("--assets", options.assetsDir, "Folder of the built assets");
    cli.add_option("--frame-times", options.frameTimes,
                   "Window: write the frame times (median, 99th percentile) to this JSON file at the end");
    cli.add_option("--scene", options.scene, "Start this scene (a demo or sample screen) instead of the logo");
    // Stands for "not given", as the option is read into a plain number. The check refuses
    // negative input, so a user cannot produce this value, and 0 counts as given.
    double sceneSeconds = -1;
    cli.add_option("--seconds", sceneSeconds, "How long a --scene run lasts (headless: game time; default 5)")
        ->check(CLI::NonNegativeNumber);
    std::vector<std::string> consoleNow;
    // One value per use keeps --console from swallowing the arguments after it, and TakeAll keeps
    // the lines of repeated uses instead of refusing them. A line with spaces has to be quoted in
    // the shell.
    cli.add_option("--console", consoleNow,
                   "Run a developer-console line once the services have started (repeatable, in order)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::vector<std::string> consoleAt;
    cli.add_option("--console-at", consoleAt,
                   "Run a developer-console line at S seconds of game time: --console-at S LINE (repeatable)")
        ->type_size(2)
        ->expected(1, 64);
    std::vector<int> windowSize;
    cli.add_option("--window-size", windowSize, "Window size in screen points: --window-size W H")
        ->expected(2)
        ->check(CLI::PositiveNumber);
    // A negative value means no limit, whether it is this default or was typed.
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
    // Kept apart from GameOptions and passed to the headless runs only; the windowed run does not
    // receive these shots.
    std::vector<app::LevelRunOptions::FrameShot> shots;
    try {
        // Must come first in the block: the variables read below are filled by this call.
        cli.parse(argc, argv);
        if (quitAfter >= 0) options.quitAfterSeconds = quitAfter;
        if (sceneSeconds >= 0) options.seconds = sceneSeconds;
        // Untimed lines are stored before all timed ones, whatever their order on the command
        // line; within each kind the typed order is kept.
        for (const auto& line : consoleNow) options.consoleLines.push_back({std::nullopt, line});
        // Times and lines arrive in one flat list, two entries per use. For 2, A, 5, B the loop
        // stops at i = 0 and i = 2 and stores A at 2 s and B at 5 s. The bound i + 1 keeps the
        // second read inside the list.
        for (std::size_t i = 0; i + 1 < consoleAt.size(); i += 2) {
            options.consoleLines.push_back({std::stod(consoleAt[i]), consoleAt[i + 1]});
        }
        if (windowSize.size() == 2) {
            options.windowWidth = windowSize[0];
            options.windowHeight = windowSize[1];
        }
        if (!after.empty()) {
            options.screenshotAfterSeconds = std::stod(after.at(0));
            options.screenshotAfterFile = after.at(1);
        }
        // The same pairing as for --console-at: even entries are seconds, odd ones are files.
        for (std::size_t i = 0; i + 1 < frameShots.size(); i += 2) {
            shots.push_back({std::stod(frameShots[i]), frameShots[i + 1]});
        }
    } catch (const CLI::ParseError& e) {
        // Asking for --help also arrives here as an exception; exit prints the help or the error
        // and returns the matching code, 0 for help.
        return cli.exit(e);
    } catch (const std::exception& e) {
        std::cerr << "--screenshot-after takes seconds and a file: " << e.what() << "\n";
        return 2;
    }
    // Tested before the choice of run, so headless and windowed games refuse an unknown song
    // alike, before any engine is built.
    if (const std::string unknown = app::unknownSongMessage(options.song); !unknown.empty()) {
        std::cerr << unknown << "\n";
        return 2;
    }
    // A scene name takes precedence over the level: with --scene, options such as --song,
    // --autoplay, --frames and --report are not used by the headless run.
    if (options.headless) return options.scene.empty() ? runHeadless(options, shots) : runHeadlessScene(options, shots);
    if (!engine::sdl::displayAvailable()) {
        std::cerr << "No display found: running headless. Start it under a desktop session (or xvfb-run) "
                     "to play in a window.\n";
        // The same choice as for --headless. Window-only options such as --quit-after,
        // --screenshot-after and --frame-times have no effect on this path.
        return options.scene.empty() ? runHeadless(options, shots) : runHeadlessScene(options, shots);
    }
    return runWindowed(options);
}
