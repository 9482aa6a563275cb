/*
 * Stores the entries in a plain vector searched from the front, so iteration follows insertion,
 * and keys stay unique because set and add look for the key before appending.
 */
#include "engine/core/parameter_map.h"

#include <algorithm>

namespace engine {

ParameterMap::ParameterMap(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 ends as a=3,
    // b=2.
    for (const auto& [key, value] : entries) set(key, value);
}

void ParameterMap::set(std::string key, Value value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool ParameterMap::add(std::string key, Value value) {
    if (contains(key)) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

const Value* ParameterMap::find(std::string_view key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

bool ParameterMap::erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

}  // namespace engine
