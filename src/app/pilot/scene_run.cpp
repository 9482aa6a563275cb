/*
 * Builds a headless engine, loads one scene by name and steps frames until the game clock reaches
 * the requested time or the engine asks to quit, saving screenshots on the way. runScene owns the
 * engine and the data folder, while runFor does the stepping and fills in the report's figures.
 * Order matters: the scenes must be registered before the name is looked up, and the scene is
 * loaded before the advertisement overlays are added.
 */
#include "app/pilot/scene_run.h"

#include <cstdlib>
#include <system_error>

#include "engine/backend/headless/headless_engine.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"
#include "app/ads/ad_overlay.h"
#include "app/ads/banner_overlay.h"
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"
#include "sdk/mediation/mediation_module.h"
#include "sdk/video_ads/video_ad_service.h"

#include <unistd.h>

namespace app {
namespace {

namespace fs = std::filesystem;

fs::path makeTemporarySceneFolder() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string;
    // afterwards it holds the name of the folder made.
    std::string pattern = (fs::temp_directory_path() / "splashcanvas-scene-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder could be made");
    return pattern;
}

std::string knownScenes(const engine::SceneRegistry& scenes) {
    std::string out;
    for (const auto& name : scenes.names()) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

void runFor(engine::Engine& engine, const SceneRunOptions& options, SceneRunReport& report) {
    std::vector<bool> taken(options.frameShots.size(), false);
    auto& drawing = engine.module<engine::RenderModule>();
    // The small margin absorbs rounding in the clock: at 4.9999999999 of 5 seconds the run is over
    // and no extra frame is played.
    while (engine.clock().time() + 1e-9 < options.seconds && !engine.quitRequested()) {
        engine.runFrame();
        for (std::size_t i = 0; i < options.frameShots.size(); ++i) {
            // A shot is taken once, after the first frame that reaches its time; several shots may
            // fall on the same frame.
            if (taken[i] || engine.clock().time() + 1e-9 < options.frameShots[i].seconds) continue;
            taken[i] = true;
            drawing.saveScreenshot(options.frameShots[i].file);
        }
        if (options.afterFrame) options.afterFrame(engine);
    }
    // Shots timed past the end of the run get the last frame, so each requested file is still
    // attempted.
    for (std::size_t i = 0; i < options.frameShots.size(); ++i) {
        if (!taken[i]) drawing.saveScreenshot(options.frameShots[i].file);
    }
    report.frames = static_cast<int>(engine.clock().frameCount());
    report.simulatedSeconds = engine.clock().time();
    if (!options.screenshot.empty()) report.screenshotWritten = drawing.saveScreenshot(options.screenshot);
}

}  // namespace

SceneRunReport runScene(const SceneRunOptions& options) {
    SceneRunReport report;
    const bool temporary = options.writableFolder.empty();
    const fs::path writable = temporary ? makeTemporarySceneFolder() : options.writableFolder;
    {
        // The engine lives only inside this block, so it is destroyed before a temporary data
        // folder is deleted below.
        auto engine = engine::headless::makeEngine(headlessLevelConfig(options.assetsDir, writable, options.seed));
        if (!engine->findModule<sdk::VideoAdsModule>()) engine->addModule(std::make_unique<sdk::VideoAdsModule>());
        if (!engine->findModule<sdk::MediationModule>()) engine->addModule(std::make_unique<sdk::MediationModule>());
        if (!engine->findModule<sdk::InHouseAdsPlugin>()) engine->addModule(std::make_unique<sdk::InHouseAdsPlugin>());
        if (options.addScenes) options.addScenes(*engine);
        if (!engine->scenes().contains(options.scene)) {
            report.error = "Unknown scene \"" + options.scene + "\"; the scenes are: " + knownScenes(engine->scenes());
        } else {
            if (options.prepare) options.prepare(*engine);
            engine->loadScene(options.scene);
            // The advertisements' faces, so frames show what a window would.
            addAdOverlay(*engine);
            addBannerOverlay(*engine);
            report.ran = true;
            runFor(*engine, options, report);
        }
    }
    if (temporary) {
        // With an error code, remove_all reports a failed deletion instead of throwing, and the
        // report still reaches the caller.
        std::error_code ignored;
        fs::remove_all(writable, ignored);
    }
    return report;
}

}  // namespace app
