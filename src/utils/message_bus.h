// Publish and subscribe by message kind: listeners of a kind are called, in subscription order,
// with every message announced for that kind. Main thread only.
#pragma once

#include "engine/core/event.h"
#include "utils/message.h"
#include "utils/singleton.h"

#include <functional>
#include <map>

namespace utils {

// The shared bus is MessageBus::Instance(); separate buses may be made too (tests do).
class MessageBus final : public Singleton<MessageBus> {
public:
    using Listener = std::function<void(const Message&)>;

    MessageBus() = default;

    // Returns an id for Unsubscribe. Subscribing or unsubscribing from inside a listener is safe:
    // a new listener is first called by the next announcement, a removed one not any more.
    engine::SubscriptionId Subscribe(MessageBusType type, Listener listener);
    void Unsubscribe(MessageBusType type, engine::SubscriptionId id);
    // Hands the message to the listeners of its kind.
    void Announce(const Message& message) const;
    void Announce(MessageBusType type) const { Announce(Message{type, {}}); }
    std::size_t ListenerCount(MessageBusType type) const;
    // Removes every listener; safe from inside a listener too.
    void Clear();

private:
    std::map<MessageBusType, engine::Event<const Message&>> listeners_;
};

}  // namespace utils
