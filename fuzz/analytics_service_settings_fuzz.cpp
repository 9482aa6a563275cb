// Outside bytes as "analytics_service.json", the tester's script of the analytics, remote
// configuration and messaging stand-in: the record is filled and every scripted choice read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "sdk/analytics_service/analytics_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setStderr(false);
        return true;
    }();
    (void)quiet;
    sdk::AnalyticsServiceSettings settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::JsonReader::fillFromJson(text, settings)) return 0;
    (void)sdk::dependencyStatusFromText(settings.dependencyStatus);
    std::size_t entries = 0;
    for (const auto& message : settings.messaging.messages) entries += message.data.size();
    (void)entries;
    return 0;
}
