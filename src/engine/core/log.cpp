/*
 * Turns each message into clean UTF-8, writes it to stderr and a size-limited file, then hands it
 * to the listeners on the writing thread. One mutex guards the shared state and keeps lines from
 * different threads whole and in the same order in both outputs. Listeners run outside that mutex,
 * so each has a count of calls under way that lets a removal wait for them. The number-to-text
 * functions at the end also serve concat, which builds the file lines.
 */
#include "engine/core/log.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <condition_variable>
#include <map>
#include <memory>

namespace engine {
namespace {

// A listener and the calls of it under way on writing threads.
struct ListenerSlot {
    Log::Listener fn;
    // Changed only under LogState::mutex: raised before a call starts and lowered after it ends.
    int callsUnderWay = 0;
};

// How deep the current thread is inside listener calls (a listener that logs, or removes itself).
thread_local int listenerDepth = 0;

struct LogState {
    std::mutex mutex;
    std::condition_variable callsEnded;
    std::map<int, std::shared_ptr<ListenerSlot>> listeners;
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later listener.
    int nextId = 1;
    std::ofstream file;
    std::filesystem::path filePath;
    std::uintmax_t fileBytes = 0;
    // Read once, when the state is made; the variable quiets stderr by being set, even to 0.
    bool toStderr = std::getenv("SPLASHCANVAS_QUIET_LOG") == nullptr;
};

std::filesystem::path olderFile(const std::filesystem::path& path, int n) {
    std::filesystem::path p = path;
    p += "." + std::to_string(n);
    return p;
}

// Moves "name" to "name.1", "name.1" to "name.2" and so on, dropping the oldest.
void rotate(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(olderFile(path, Log::keptFiles), ec);
    // Runs from the oldest down so each target name is already free: with three kept files, .3 is
    // removed, .2 becomes .3, .1 becomes .2, then the live file becomes .1. Errors are ignored,
    // since the older files may not exist yet.
    for (int n = Log::keptFiles - 1; n >= 1; --n)
        std::filesystem::rename(olderFile(path, n), olderFile(path, n + 1), ec);
    std::filesystem::rename(path, olderFile(path, 1), ec);
}

void openFile(LogState& s) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(s.filePath, ec);
    // A file that does not exist yet gives an error and counts as empty.
    s.fileBytes = ec ? 0 : size;
    if (s.fileBytes >= Log::fileLimit) {
        rotate(s.filePath);
        s.fileBytes = 0;
    }
    s.file.open(s.filePath, std::ios::app);
}

void writeToFile(LogState& s, std::string_view line) {
    if (!s.file.is_open()) return;
    // Checked before writing, so a line is never split between files. With 1048500 bytes written,
    // a line of 76 still fits the limit of 1048576, while one of 77 starts a new file. An empty
    // file is not rotated, so a line longer than the limit goes in whole.
    if (s.fileBytes + line.size() > Log::fileLimit && s.fileBytes > 0) {
        s.file.close();
        rotate(s.filePath);
        s.fileBytes = 0;
        s.file.open(s.filePath, std::ios::app);
    }
    s.file << line;
    // Flushed per line, so the last lines are not left in the stream's buffer if the program dies.
    s.file.flush();
    s.fileBytes += line.size();
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The text must not be empty; printable calls this only with at least one byte left.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The allowed range of the second byte, which some lead bytes narrow below; later bytes always
    // use 0x80 to 0xbf. So e2 82 ac gives 3, but ed a0 80 gives 0.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off at the end of the text is refused before its
    // missing bytes are read.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

std::string Log::printable(std::string_view message) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const auto c = static_cast<unsigned char>(message[i]);
        const bool control = c < 0x20 && c != '\n' && c != '\t';
        if (c < 0x80 && !control && c != 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? utf8Length(message.substr(i)) : 0; n > 0) {
            out.append(message.substr(i, n));
            i += n;
        } else {
            // Only this one byte is escaped and the scan resumes at the next, so valid text after
            // a bad byte survives. Byte 0x1b becomes \x1b: high half 1, low half 11, the digit b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
            ++i;
        }
    }
    return out;
}

namespace {

LogState& state() {
    // Made on first use, so static objects can log while they are being constructed.
    static LogState s;
    return s;
}

template <typename T>
std::string shortestFloat(T value) {
    char buf[64];
    // Converts in the value's own type: 0.1f gives 0.1, where widening it to double first would
    // give 0.10000000149011612. The shorter of plain and exponent notation wins, so 100000 gives
    // 1e+05.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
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
    // Reached only by a value outside the named levels.
    return "Log";
}

void Log::write(LogLevel level, std::string_view raw) {
    LogState& s = state();
    // Messages quote outside bytes (file contents, names); every line written is valid UTF-8.
    const std::string message = printable(raw);
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            if (level == LogLevel::Log) {
                std::cerr << message << '\n';
            } else {
                std::cerr << '[' << logLevelName(level) << "] " << message << '\n';
            }
        }
        writeToFile(s, concat("[", logLevelName(level), "] ", message, "\n"));
        listeners.reserve(s.listeners.size());
        for (auto& [id, slot] : s.listeners) {
            // Counted under the same lock that removal takes, so a removal either comes first or
            // sees this call and waits. The shared pointer keeps the slot alive after it leaves
            // the map.
            ++slot->callsUnderWay;
            listeners.push_back(slot);
        }
    }
    // Called outside the lock, so a listener may log; a removal waits for these calls to end.
    LogEntry entry{level, message};
    ++listenerDepth;
    for (auto& slot : listeners) {
        try {
            slot->fn(entry);
        } catch (...) {
            // A listener's failure must not stop the line reaching the others.
        }
    }
    --listenerDepth;
    {
        std::lock_guard lock(s.mutex);
        for (auto& slot : listeners) --slot->callsUnderWay;
    }
    s.callsEnded.notify_all();
}

int Log::addListener(Listener listener) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::make_shared<ListenerSlot>(ListenerSlot{std::move(listener), 0}));
    return id;
}

void Log::removeListener(int id) {
    LogState& s = state();
    std::unique_lock lock(s.mutex);
    auto it = s.listeners.find(id);
    // An unknown or already removed id does nothing.
    if (it == s.listeners.end()) return;
    const std::shared_ptr<ListenerSlot> slot = it->second;
    s.listeners.erase(it);
    // Once this returns the listener is never called again, so its owner may go. From inside a
    // listener call (this thread's own call is under way) it cannot wait for itself.
    if (listenerDepth == 0) s.callsEnded.wait(lock, [&] { return slot->callsUnderWay == 0; });
}

void Log::setFile(const std::filesystem::path& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.filePath = path;
    // The old file is closed by now, and writeToFile skips its work while no file is open.
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    openFile(s);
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
// Each built-in integer width has its own overload, since types such as std::size_t map to
// different ones by platform and a missing one would make the call ambiguous.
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
