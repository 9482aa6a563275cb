// A map from text to Value that keeps its entries in the order they were first added: analytics
// log lines and typed event parameters follow that order.
#pragma once

#include "engine/core/value.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ParameterMap final {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    ParameterMap() = default;
    ParameterMap(std::initializer_list<Entry> entries);

    // Adds `key` at the end, or replaces the value of a key already present in its place.
    void set(std::string key, Value value);
    // Adds `key` at the end; a key already present is left as it is and false is returned.
    bool add(std::string key, Value value);
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Removes `key`; the others keep their order.
    bool erase(std::string_view key);
    void clear() { entries_.clear(); }
    // Keeps the room of the entries, for maps reused call after call.
    void reserve(std::size_t count) { entries_.reserve(count); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const ParameterMap& a, const ParameterMap& b) { return a.entries_ == b.entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
