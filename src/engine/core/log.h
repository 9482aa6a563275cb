// The engine's log: plain, warning, error, exception and assert lines, written to stderr and to
// a log file, and handed to capture listeners (the developer console's log view, tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : std::uint8_t { Log, Warning, Error, Exception, Assert };

std::string_view logLevelName(LogLevel level);

// One captured line.
struct LogEntry {
    LogLevel level = LogLevel::Log;
    std::string message;
};

// Thread-safe: any thread may write; listeners are called on the writing thread.
class Log final {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void write(LogLevel level, std::string_view message);
    static void info(std::string_view message) { write(LogLevel::Log, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void exception(std::string_view message) { write(LogLevel::Exception, message); }

    // Returns an id for removeListener.
    static int addListener(Listener listener);
    // Once it returns, the listener is not called again and no call of it is under way on another
    // thread (so the listener's owner may be destroyed).
    static void removeListener(int id);

    // Also writes every line to this file (appending); an empty path stops file output. A file
    // that would grow past fileLimit bytes is moved to "<path>.1" (the older ones to ".2" up to
    // "<path>.<keptFiles>", the oldest dropped) and a new one started.
    static void setFile(const std::filesystem::path& path);
    static constexpr std::uintmax_t fileLimit = 1u << 20;
    static constexpr int keptFiles = 3;
    // Whether lines go to stderr (on by default; tests may quiet it with SPLASHCANVAS_QUIET_LOG).
    static void setStderr(bool on);

    // `message` as valid UTF-8 without control characters other than newline and tab: every
    // other byte is written as "\xNN". Every line is written (and captured) in this form.
    static std::string printable(std::string_view message);
};

// Text forms of values as the system writes them: booleans "True"/"False", numbers in the
// shortest decimal form that reads back to the same value ("2", "0.5", "143").
std::string toText(bool value);
std::string toText(float value);
std::string toText(double value);
std::string toText(int value);
std::string toText(long value);
std::string toText(long long value);
std::string toText(unsigned value);
std::string toText(unsigned long value);
std::string toText(unsigned long long value);
inline std::string toText(std::string_view value) {
    return std::string(value);
}
inline std::string toText(const std::string& value) {
    return value;
}
inline std::string toText(const char* value) {
    return value ? std::string(value) : std::string();
}

// Joins the text forms of its arguments: logLine("Number of Notes = ", n).
template <typename... Args>
std::string concat(const Args&... args) {
    std::string out;
    (out += ... += toText(args));
    return out;
}

}  // namespace engine
