/*
 * Copies engine log entries into a bounded deque under one mutex, so logging threads and the
 * reading window take turns.
 */
#include "console/console_log.h"

namespace Tarn::GMConsole {

// A capacity of 0 becomes 1, so the newest entry stays readable.
ConsoleLog::ConsoleLog(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {
    listener_ = engine::Log::addListener([this](const engine::LogEntry& entry) { add(entry); });
}

ConsoleLog::~ConsoleLog() {
    engine::Log::removeListener(listener_);
}

void ConsoleLog::add(const engine::LogEntry& entry) {
    std::lock_guard lock(mutex_);
    lines_.push_back(entry);
    // Still counts when an old line is dropped, so it differs from the buffer's size.
    ++received_;
    while (lines_.size() > capacity_) lines_.pop_front();
}

std::vector<engine::LogEntry> ConsoleLog::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::size_t ConsoleLog::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void ConsoleLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace Tarn::GMConsole
