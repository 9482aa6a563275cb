// The video advertisement stand-in reads video_ads.json from the writable folder at start, as a
// tester leaves it. Any bytes there: the module starts, initialises, loads and shows every
// placement for a few seconds of frames without crashing or hanging.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/file_access.h"
#include "sdk/video_ads/video_ad_service.h"

namespace {

// A folder of this run, removed when it ends (kept alive past static destruction for that).
const std::filesystem::path& folder() {
    static const std::filesystem::path* const path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "sc-fuzz-video-ads-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return new std::filesystem::path(pattern);
    }();
    return *path;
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
