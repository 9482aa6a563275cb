// The video advertisement stand-in reads video_ads.json from the writable folder at start, as a
// tester leaves it. Any bytes there: the module starts, initialises, loads and shows every
// placement for a few seconds of frames without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/file_access.h"
#include "run_folder.h"
#include "sdk/video_ads/video_ad_service.h"

namespace {

const std::filesystem::path& folder() {
    return scfuzz::runFolder("sc-fuzz-video-ads");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SPLASHCANVAS_QUIET_LOG", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!engine::FileAccess::replaceAtomically(folder() / "video_ads.json", std::span(data, size))) return 0;
    engine::EngineConfig config;
    config.writableFolder = folder();
    config.logToFile = false;
    engine::Engine engine(config);
    auto& ads = engine.addModule(std::make_unique<sdk::VideoAdsModule>());
    ads.initialize("fuzz-game-id", true);
    // Ten seconds of frames: ads load, show and end as the settings say.
    for (int frame = 0; frame < 600; ++frame) {
        engine.runFrame();
        for (const auto& [name, placement] : ads.settings().placements) {
            if (ads.isReady(name)) ads.show(name);
        }
    }
    return 0;
}
