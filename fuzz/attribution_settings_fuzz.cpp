// Outside bytes as "attribution.json", the tester's script of the install-attribution stand-in.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "sdk/attribution/attribution.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static initialisation runs once per process, so only the first input turns stderr logging
    // off.
    static const bool quiet = [] {
        engine::Log::setStderr(false);
        return true;
    }();
    (void)quiet;
    sdk::AttributionSettings settings;
    // The length comes from size because the input may hold zero bytes and need not end in one.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::JsonReader::fillFromJson(text, settings);
    // Refused text returns 0 as well, so libFuzzer may keep it in the corpus.
    return 0;
}
