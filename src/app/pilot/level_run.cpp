/*
 * Plays one level in a headless engine and sums up how it went. runLevel makes the engine,
 * startLevel loads the scene and attaches a scripted player or the autoplay pilot, and the frame
 * loop runs until a fixed count, the result or a frame limit ends it. reportOf then reads the
 * outcome from the live objects, so it has to run before the engine is gone. The clock for ad
 * spacing is shared by the whole process, so it is replaced again after the run.
 */
#include "app/pilot/level_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/pilot/autoplay_pilot.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/shot_statistics.h"
#include "engine/audio/audio_module.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/io/stored_settings.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_resources.h"
#include "engine/ui/text.h"
#include "frontend/catalog/user_data.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/mask_texture.h"
#include "sdk/video_ads/video_ad_service.h"

#include <unistd.h>

namespace app {
namespace {

namespace fs = std::filesystem;

// Interstitials are spaced by the level's own clock in headless runs, so a run never depends on
// the wall clock or on the runs before it: every run starts far beyond the spacing of the last.
void useGameClockForAdSpacing() {
    using Clock = UserData::Clock;
    // Being static, the base is taken from the wall clock once, an hour ahead, and then moves on
    // by a million seconds (about 11.6 days) with each call. A later run thus starts after the
    // times of the one before, as long as that one lasted less than this in game time.
    static double nextBase = std::chrono::duration<double>(Clock::now().time_since_epoch()).count() + 3600.0;
    const double base = nextBase;
    nextBase += 1.0e6;
    // The base is captured by value because nextBase has already moved on for the next run. The
    // engine is looked up at each call, not captured, since the clock can be asked when there is
    // none; time then stands at the base.
    UserData::setClock([base] {
        const engine::Engine* e = engine::Engine::currentOrNull();
        const double t = base + (e ? e->clock().unscaledTime() : 0.0);
        return Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t)));
    });
}

// A fresh folder under the system's temporary folder.
fs::path makeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "splashcanvas-level-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in place, so `pattern` must
    // be a writable string and is the path to return.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder could be made");
    return pattern;
}

// Null when there is no object of that name or it lacks the component; startLevel and reportOf
// both allow for that.
GameViewController* findLevel() {
    engine::GameObject* holder = engine::GameObject::find("GameViewController");
    return holder ? holder->getComponent<GameViewController>() : nullptr;
}

// Widening a float straight to double brings out its binary tail: 0.1f would be written as
// 0.10000000149011612. Going through the text and back keeps just the digits toText gives.
double shortest(float value) {
    return std::strtod(engine::toText(value).c_str(), nullptr);
}

}  // namespace

std::string LevelReport::toJson(bool includeWallSeconds) const {
    // The ordered variant keeps the keys in the order they are set here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["song"] = song;
    j["seed"] = seed;
    j["autoplay"] = autoplay;
    j["notes"] = notes;
    j["splashSize"] = splashSize;
    j["ballsFired"] = ballsFired;
    j["canvasHits"] = canvasHits;
    j["cloudHits"] = cloudHits;
    j["percentCovered"] = shortest(percentCovered);
    j["imageFinished"] = imageFinished;
    j["ballsToFinish"] = ballsToFinish;
    j["resultShown"] = resultShown;
    j["verdict"] = verdict;
    j["problem"] = problem;
    j["missingResources"] = missingResources;
    j["frames"] = frames;
    j["simulatedSeconds"] = std::round(simulatedSeconds * 1000.0) / 1000.0;
    // Wall time differs between otherwise equal runs, so a caller that compares reports can leave
    // it out.
    if (includeWallSeconds) j["wallSeconds"] = std::round(wallSeconds * 10000.0) / 10000.0;
    return j.dump(2);
}

engine::EngineConfig headlessLevelConfig(const fs::path& assets, const fs::path& writable,
                                         std::uint64_t seed) {
    engine::EngineConfig config;
    config.writableFolder = writable;
    config.resourceFolder = assets / "Resources";
    config.streamingAssetsFolder = assets / "StreamingAssets";
    config.seed = seed;
    config.headless = true;
    return config;
}

GameViewController* startLevel(engine::Engine& engine, const LevelRunOptions& options) {
    // The module and the scene are added only when absent, so an engine that already has them can
    // start a level again.
    if (!engine.findModule<sdk::VideoAdsModule>()) engine.addModule(std::make_unique<sdk::VideoAdsModule>());
    if (!engine.scenes().contains(kGameScene)) addGameScene(engine);
    if (options.gameClockForAdSpacing) useGameClockForAdSpacing();
    engine.loadScene(kGameScene);
    GameViewController* level = findLevel();
    // The level exists only once the scene is loaded, so the song is set here, before the caller
    // runs the next frame.
    if (level) level->requestedSong = options.song;
    // A scripted player takes precedence: with both options set the pilot is not created, and
    // reportOf reports autoplay as false to match.
    if (level && options.playWith) {
        level->recordsProgress = false;  // a scripted player's run is not the player's progress
        std::shared_ptr<PlayerInput> input = options.playerInput;
        if (!input) input = std::make_shared<InputModulePlayerInput>(engine.module<engine::InputModule>());
        engine::GameObject& playerObject = engine::GameObject::create("ScriptedPlayer");
        auto& player = playerObject.addComponent<ScriptedPlayer>();
        player.level = level;
        player.play(*options.playWith, std::move(input));
    } else if (level && options.autoplay) {
        level->recordsProgress = false;  // the pilot's run is not the player's progress
        engine::GameObject& pilotObject = engine::GameObject::create("AutoplayPilot");
        pilotObject.addComponent<AutoplayPilot>().level = level;
    }
    return level;
}

bool resultShown(const GameViewController* level) {
    const engine::GameObject* result = level ? level->resultButton.get() : nullptr;
    return result && result->activeSelf();
}

// Fills in what can be read from the engine and the level at this moment. Without a level only the
// engine's figures, the requested song and a problem are set. The balls needed to finish and the
// wall time are known only to the loop in runLevel, which adds them afterwards.
LevelReport reportOf(engine::Engine& engine, const GameViewController* level,
                     const LevelRunOptions& options) {
    LevelReport r;
    r.seed = options.seed;
    r.autoplay = options.autoplay && !options.playWith;
    r.frames = static_cast<int>(engine.clock().frameCount());
    for (const auto& failures : {engine::TextureResources::failures(), engine::AudioModule::failures()}) {
        for (const auto& [path, reason] : failures) r.missingResources.push_back(reason);
    }
    // Sorted so that the list does not depend on the order in which the failures were collected.
    std::sort(r.missingResources.begin(), r.missingResources.end());
    r.simulatedSeconds = engine.clock().time();
    if (!level) {
        r.song = options.song;
        r.problem = "the game scene has no level";
        return r;
    }
    r.song = level->songName;
    r.problem = level->contentProblem;
    r.notes = level->notes ? static_cast<int>(level->notes->size()) : 0;
    if (const MaskTexture* mask = level->maskTexture.get(); mask && !mask->splashes_pixels.empty()) {
        for (const auto& shape : mask->splashes) {
            // Keeps the longest side over all the shapes: 64 x 48 and 50 x 70 give 70. Empty
            // entries are skipped.
            if (shape) r.splashSize = std::max({r.splashSize, shape->width(), shape->height()});
        }
    }
    // This is the index of the next note to fire, which equals the number of balls fired so far.
    r.ballsFired = level->currentShootingNote;
    if (const auto* tally = level->gameObject().getComponent<ShotStatistics>()) {
        r.canvasHits = tally->canvasHits;
        r.cloudHits = tally->cloudHits;
    }
    r.percentCovered = level->percentCovered;
    r.imageFinished = level->imageFinished;
    r.resultShown = resultShown(level);
    if (r.resultShown) {
        const engine::GameObject* result = level->resultButton.get();
        if (const auto* label = result->getComponentInChildren<engine::Text>(true)) r.verdict = label->text;
    }
    return r;
}

// Draws the canvas alone through a camera of its own and writes it as a square image as wide as
// the screen. Returns false when the level has no canvas renderer, the engine has no render
// module, the screen is wider than high or the file cannot be saved.
bool saveCanvasScreenshot(engine::Engine& engine, const GameViewController& level, const fs::path& file) {
    const GameInputManager* aiming = level.inputManager.get();
    const engine::GameObject* surface = aiming ? aiming->drawingSurface.get() : nullptr;
    const auto* renderer = surface ? surface->getComponent<engine::Renderer>() : nullptr;
    auto* drawing = engine.findModule<engine::RenderModule>();
    if (!renderer || !drawing) return false;
    const engine::Bounds bounds = renderer->bounds();
    const int w = engine.screenWidth();
    const int h = engine.screenHeight();
    // The square is cut from the height of the picture, so the height must be at least the width.
    if (w <= 0 || h <= 0 || w > h) return false;

    // A camera square in front of the canvas whose view is exactly the canvas's width.
    engine::GameObject& holder = engine::GameObject::create("CanvasScreenshotCamera");
    holder.setActive(false);  // never the main camera
    auto& camera = holder.addComponent<engine::Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.1f;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // Half the view's width at a distance d is d * tan(30°) * aspect, solved here for d. On a 1080
    // x 1920 screen the aspect is 0.5625, so a canvas 10 units wide needs 5 / (0.5774 * 0.5625),
    // about 15.4 units. The 60 has to stay equal to the fieldOfView set above.
    const float distance = bounds.size.x * 0.5f / (std::tan(0.5f * 60.0f * 3.1415927f / 180.0f) * aspect);
    // The distance counts from the canvas's face at the lowest z, the one turned to the camera.
    holder.transform().setPosition({bounds.center.x, bounds.center.y, bounds.min().z - distance});

    engine::RenderTarget target(w, h);
    drawing->renderScene(target, &camera);
    // The camera is needed for this one picture only and must not stay behind in the level's
    // scene.
    holder.destroy();

    // The canvas fills the middle w x w square.
    engine::Texture2D shot(w, w, engine::TextureFormat::RGBA32, false);
    std::vector<engine::Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(w));
    // At 1080 x 1920 this is 420, so rows 420 to 1499 are copied.
    const int first = (h - w) / 2;
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                target.pixel(x, first + y);
        }
    }
    shot.setPixels(std::move(pixels));
    shot.apply(false);
    return shot.savePng(file);
}

// A player's own song may last longer than the safe end: the end then waits for its music,
// with a minute to spare for the wait before the result.
static int frameLimitFor(const GameViewController* level, int maxFrames) {
    const engine::AudioSource* music = level ? level->musicSource.get() : nullptr;
    if (!music || !music->clip) return maxFrames;
    constexpr double kFramesPerSecond = 60.0;
    constexpr double kSpareSeconds = 60.0;
    // A song of 240 s gives (240 + 60) * 60 = 18000 frames; a larger maxFrames still wins.
    return std::max(maxFrames, static_cast<int>((music->clip->length() + kSpareSeconds) * kFramesPerSecond));
}

LevelReport runLevel(const LevelRunOptions& options) {
    // Only a folder made here is removed at the end; one named by the caller is left with its
    // files.
    const bool temporary = options.writableFolder.empty();
    const fs::path writable = temporary ? makeTemporaryFolder() : options.writableFolder;
    LevelReport report;
    {
        // The engine lives only inside this block, so it is gone before its writable folder is
        // deleted below.
        auto engine =
            engine::headless::makeEngine(headlessLevelConfig(options.assetsDir, writable, options.seed));
        // Runs before the scene is loaded, so whatever it sets up on the engine is in place when
        // the level starts.
        if (options.prepare) options.prepare(*engine);
        const auto wallStart = std::chrono::steady_clock::now();
        const engine::Ref<GameViewController> level = startLevel(*engine, options);
        std::vector<bool> taken(options.frameShots.size(), false);
        int ballsToFinish = 0;
        fs::path failedShot;
        for (int frame = 0;; ++frame) {
            // With `frames` set, the run lasts exactly that many frames, even past the result.
            // Otherwise the result or the limit ends it, and the limit is worked out anew each
            // frame because the music clip may arrive only after the level has started.
            if (options.frames > 0 ? frame >= options.frames
                                   : (resultShown(level.get()) || frame >= frameLimitFor(level.get(), options.maxFrames))) {
                break;
            }
            engine->runFrame();
            // Noted at the first frame that finds the image finished, so later balls do not change
            // it. Zero in the report means it was not seen finished.
            if (ballsToFinish == 0 && level && level->imageFinished)
                ballsToFinish = level->currentShootingNote;
            for (std::size_t i = 0; i < options.frameShots.size(); ++i) {
                // Each picture is taken once, at the first frame that reaches its time. The small
                // allowance covers a clock summed from frame steps that ends a hair short of the
                // requested second.
                if (taken[i] || engine->clock().time() + 1e-9 < options.frameShots[i].seconds) continue;
                taken[i] = true;
                if (!engine->module<engine::RenderModule>().saveScreenshot(options.frameShots[i].file))
                    failedShot = options.frameShots[i].file;
            }
            if (options.afterFrame) options.afterFrame(*engine, level.get());
        }
        const auto wallEnd = std::chrono::steady_clock::now();
        report = reportOf(*engine, level.get(), options);
        report.ballsToFinish = ballsToFinish;
        report.wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
        if (!options.canvasScreenshot.empty() && level) {
            if (!saveCanvasScreenshot(*engine, *level.get(), options.canvasScreenshot)) {
                const std::string why = engine::concat("the canvas screenshot could not be written: ",
                                                       options.canvasScreenshot.string());
                engine::Log::error(why);
                // A problem already reported by the level is kept, as it is likely to matter more
                // than a picture that failed; the log has this one in either case.
                if (report.problem.empty()) report.problem = why;
            }
        }
        // Pictures whose time did not come before the run ended show the last state instead, so
        // each requested file is attempted.
        for (std::size_t i = 0; i < options.frameShots.size(); ++i) {
            if (!taken[i] &&
                !engine->module<engine::RenderModule>().saveScreenshot(options.frameShots[i].file))
                failedShot = options.frameShots[i].file;
        }
        if (!failedShot.empty() && report.problem.empty())
            report.problem = "the frame screenshot could not be written: " + failedShot.string();
    }
    // Takes out the run's shifted clock so that it does not carry over into what the process does
    // next. This happens whether or not the option had set one.
    UserData::setClock({});
    if (temporary) {
        std::error_code ignored;
        // A folder that cannot be removed must not spoil a finished run, so the error is dropped.
        fs::remove_all(writable, ignored);
    }
    return report;
}

}  // namespace app
