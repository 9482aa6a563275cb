// One message on the message bus: its kind, and an optional payload of any type.
#pragma once

#include "utils/message_bus_type.h"

#include <any>
#include <utility>

namespace utils {

struct Message final {
    MessageBusType messageType = MessageBusType::None;
    std::any data;  // empty when the message carries nothing

    // The payload as T, or null when there is none or it holds another type.
    template <typename T>
    const T* dataAs() const {
        return std::any_cast<T>(&data);
    }
};

}  // namespace utils
