// The console's log view: every line the engine logs, from any thread, kept in a bounded
// buffer (the oldest lines go first), read by the console window on the main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace Tarn::GMConsole {

class ConsoleLog final {
public:
    explicit ConsoleLog(std::size_t capacity = 2000);
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // Lines kept so far, oldest first.
    std::vector<engine::LogEntry> lines() const;
    // Lines ever received (grows past the capacity): the view scrolls down when it grows.
    std::size_t received() const;
    std::size_t capacity() const { return capacity_; }
    void clear();

private:
    void add(const engine::LogEntry& entry);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<engine::LogEntry> lines_;
    std::size_t received_ = 0;
    int listener_ = -1;
};

}  // namespace Tarn::GMConsole
