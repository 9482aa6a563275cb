// Collects the engine log's lines while it lives, so tests can check what was written.
#pragma once

#include "engine/core/log.h"

#include <mutex>
#include <vector>

namespace sctest {

class LogCapture final {
public:
    LogCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& entry) {
            std::lock_guard lock(mutex_);
            entries_.push_back(entry);
        });
    }
    ~LogCapture() { engine::Log::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<engine::LogEntry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<engine::LogEntry> entries_;
};

}  // namespace sctest
