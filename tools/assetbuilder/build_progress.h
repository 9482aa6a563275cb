// The asset builder's progress line: how many jobs are done and which one started last. On a
// terminal it is one line rewritten in place; in a log, a line per tenth of the jobs (every job
// when verbose), so a long build never looks stalled and a log stays short.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>

namespace assets {

class BuildProgress final {
public:
    enum class Style { InPlace, EveryJob, EveryTenth };

    BuildProgress(std::ostream& out, std::size_t total, Style style);

    // Safe to call from any worker thread.
    void started(const std::string& name);
    void finished(const std::string& name);
    // Ends the in-place line so that what follows starts on a fresh line.
    void close();

    static Style styleFor(bool quiet, bool terminal);

private:
    void show(const std::string& name);

    std::ostream& out_;
    std::size_t total_;
    Style style_;
    std::mutex mutex_;
    std::size_t done_ = 0;
    std::size_t lastShownTenth_ = 0;
    bool lineOpen_ = false;
};

}  // namespace assets
