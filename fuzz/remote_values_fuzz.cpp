// Outside bytes as the remote values document a fetch reads; every value is then read as each
// type, as the remote-configuration getters do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/analytics_service/analytics_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = sdk::parseRemoteValues(text, error);
    if (!values) return 0;
    for (const auto& [key, value] : *values) {
        const sdk::ConfigValue v{value, sdk::ValueSource::Remote};
        (void)v.longValue();
        (void)v.doubleValue();
        (void)v.booleanValue();
    }
    return 0;
}
