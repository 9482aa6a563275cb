// Multicast events: callbacks raised in subscription order. Subscribing or unsubscribing while
// the event is being raised is safe: a callback added during a raise is first called by the next
// raise, one removed is not called any more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    SubscriptionId subscribe(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(callback), true});
        entries_.push_back(entry);
        return entry->id;
    }
    void unsubscribe(SubscriptionId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
        }
    }
    void clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }
    void raise(Args... args) const {
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->alive) e->callback(args...);
        }
    }
    void operator()(Args... args) const { raise(std::forward<Args>(args)...); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        SubscriptionId id;
        Callback callback;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    SubscriptionId lastId_ = 0;
};

}  // namespace engine
