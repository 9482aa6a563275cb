// Feeds arbitrary bytes to what the in-house ads plugin stand-in reads from outside: its settings
// file "inhouse_ads.json" (through the JSON reader into its settings record) and the parameter
// string it is activated with. Neither may crash; the answer is always 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/json_reader.h"
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SPLASHCANVAS_QUIET_LOG", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sdk::InHouseAdsSettings settings;
    engine::JsonReader::fillFromJson(text, settings);
    const int answer = sdk::InHouseAdsPlugin::activationAnswer(text);
    if (answer != 0 && answer != 1) std::abort();
    return 0;
}
