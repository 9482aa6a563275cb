// The build-settings document (content/settings/BuildSetting.json) is checked by the asset
// builder before it ships. Any text: the check names its faults, or none, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assetbuilder/settings/build_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> faults = assets::settings::checkBuildSettings(text);
    for (const std::string& fault : faults) {
        if (fault.empty()) std::abort();  // every fault is a reason a person can read
    }
    return 0;
}
