// The kinds of message the message bus carries; listeners subscribe per kind. Nothing announces
// on the bus yet, so the list holds only general kinds; add one when a sender needs it.
#pragma once

#include <cstdint>

namespace utils {

enum class MessageBusType : std::uint8_t {
    None,
    DataChanged,
    SettingsChanged,
    SceneChanged,
};

}  // namespace utils
