/*
 * Counts finished jobs and prints them in one of three styles. Public calls from worker threads
 * take the mutex and then call show(), which takes no lock itself and relies on its caller holding
 * it. Call close() after the last job to end a line left open in place.
 */
#include "assetbuilder/build_progress.h"

#include <ostream>

namespace assets {

BuildProgress::BuildProgress(std::ostream& out, std::size_t total, Style style)
    : out_(out), total_(total), style_(style) {}

BuildProgress::Style BuildProgress::styleFor(bool quiet, bool terminal) {
    if (terminal) return Style::InPlace;
    return quiet ? Style::EveryTenth : Style::EveryJob;
}

void BuildProgress::started(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (style_ == Style::InPlace) show(name);
}

void BuildProgress::finished(const std::string& name) {
    std::lock_guard lock(mutex_);
    ++done_;
    switch (style_) {
        case Style::InPlace:
        case Style::EveryJob:
            show(name);
            break;
        case Style::EveryTenth: {
            // Integer division prints only when the tenth changes: of 25 jobs, the third gives 30
            // / 25 = 1 and prints, the fourth still gives 1 and stays silent.
            const std::size_t tenth = done_ * 10 / total_;
            if (tenth != lastShownTenth_ || done_ == total_) {
                lastShownTenth_ = tenth;
                show(name);
            }
            break;
        }
    }
}

void BuildProgress::show(const std::string& name) {
    if (style_ == Style::InPlace) {
        // Carriage return and erase-line: the line moves instead of scrolling.
        out_ << "\r\x1b[K" << "Building assets [" << done_ << "/" << total_ << "] " << name << std::flush;
        lineOpen_ = true;
        return;
    }
    out_ << "[" << done_ << "/" << total_ << "] " << name << "\n" << std::flush;
}

void BuildProgress::close() {
    std::lock_guard lock(mutex_);
    if (lineOpen_) out_ << "\n" << std::flush;
    lineOpen_ = false;
}

}  // namespace assets
