/*
 * Keeps one event per message kind and passes each call on to the event of its kind. Subscribe
 * creates that event when needed; Unsubscribe, Announce and ListenerCount only look it up, so a
 * kind nobody subscribed to is ignored or counts as 0.
 */
#include "utils/message_bus.h"

#include <utility>

namespace utils {

engine::SubscriptionId MessageBus::Subscribe(MessageBusType type, Listener listener) {
    // Adding a kind leaves the map's other events where they are, so a listener may subscribe to a
    // new kind while its own event is being raised.
    return listeners_[type].subscribe(std::move(listener));
}

void MessageBus::Unsubscribe(MessageBusType type, engine::SubscriptionId id) {
    auto it = listeners_.find(type);
    if (it != listeners_.end()) it->second.unsubscribe(id);
}

void MessageBus::Announce(const Message& message) const {
    auto it = listeners_.find(message.messageType);
    if (it != listeners_.end()) it->second.raise(message);
}

void MessageBus::Clear() {
    // The events stay, so an announcement under way sees its listeners removed.
    for (auto& [type, event] : listeners_) event.clear();
}

std::size_t MessageBus::ListenerCount(MessageBusType type) const {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? 0 : it->second.size();
}

}  // namespace utils
