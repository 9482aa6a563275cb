// Downloaded asset packages (tar archives) into the package reader: reading and loading every
// member as an image, a clip and bytes must never crash, and unloading twice must be refused.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/assets/asset_package.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setStderr(false);
        return true;
    }();
    (void)quiet;
    std::string error;
    auto package = engine::AssetPackage::fromBytes(std::span<const std::uint8_t>(data, size), error);
    if (!package) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::size_t total = 0;
    for (const std::string& name : package->names()) {
        const auto bytes = package->loadBytes(name);
        if (!bytes) __builtin_trap();
        total += bytes->size();
        package->loadTexture(name);
        package->loadAudioClip(name);
    }
    if (total > size) __builtin_trap();
    package->unload(size % 2 == 0);
    try {
        package->unload(true);
        __builtin_trap();
    } catch (const std::logic_error&) {
    }
    return 0;
}
