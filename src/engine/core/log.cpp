/*
 * Writes log lines to stderr, an optional file and registered listeners, and turns values into
 * text. One shared state, guarded by its mutex, holds the outputs and the listener table. A line
 * goes to the outputs under the lock, then to the listeners after it is released.
 */
#include "engine/core/log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    std::ofstream file;
    // Only the variable's presence counts: set to any value, even an empty one, it starts stderr
    // output switched off.
    bool toStderr = std::getenv("SPLASHCANVAS_QUIET_LOG") == nullptr;
};

LogState& state() {
    // A function-local static is built on first use, so code running during static initialisation
    // can log too.
    static LogState s;
    return s;
}

template <typename T>
std::string shortestFloat(T value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // The 64 characters hold the shortest form of any float or double, so this branch is a
    // fallback. The infinity and NaN spellings of to_chars are replaced below.
    if (ec != std::errc()) return "NaN";
    std::string s(buf, end);
    if (s == "inf") return "Infinity";
    if (s == "-inf") return "-Infinity";
    if (s == "nan" || s == "-nan") return "NaN";
    return s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "Log";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Exception:
            return "Exception";
        case LogLevel::Assert:
            return "Assert";
    }
    return "Log";
}

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            if (level == LogLevel::Log) {
                std::cerr << message << '\n';
            } else {
                std::cerr << '[' << logLevelName(level) << "] " << message << '\n';
            }
        }
        if (s.file.is_open()) {
            s.file << '[' << logLevelName(level) << "] " << message << '\n';
            // Flushed after each line, so lines already written are not left in the stream's
            // buffer if the process dies.
            s.file.flush();
        }
        listeners.reserve(s.listeners.size());
        // Listeners are copied and called without the lock, so one may log or add and remove
        // listeners without deadlocking. One removed by another thread in the meantime can still
        // receive this line.
        for (auto& [id, fn] : s.listeners) listeners.push_back(fn);
    }
    LogEntry entry{level, std::string(message)};
    for (auto& fn : listeners) fn(entry);
}

int Log::addListener(Listener listener) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

void Log::setFile(const std::filesystem::path& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    // The error code keeps a failed directory creation from throwing. If the file then cannot be
    // opened, write finds it closed and skips it.
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
}

void Log::setStderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

std::string toText(bool value) {
    return value ? "True" : "False";
}
std::string toText(float value) {
    return shortestFloat(value);
}
std::string toText(double value) {
    return shortestFloat(value);
}
std::string toText(int value) {
    return std::to_string(value);
}
std::string toText(long value) {
    return std::to_string(value);
}
std::string toText(long long value) {
    return std::to_string(value);
}
std::string toText(unsigned value) {
    return std::to_string(value);
}
std::string toText(unsigned long value) {
    return std::to_string(value);
}
std::string toText(unsigned long long value) {
    return std::to_string(value);
}

}  // namespace engine
