/*
 * Runs the drop folder import on a worker thread and hands its results back through beginFrame.
 * The worker publishes status and results under the mutex, then raises a flag that beginFrame
 * polls.
 */
#include "app/import/drop_folder_importer.h"

#include "engine/core/log.h"

#include <cmath>

namespace app {

DropFolderImporter::~DropFolderImporter() {
    joinWorker();
}

void DropFolderImporter::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

void DropFolderImporter::start(const std::filesystem::path& writableFolder) {
    if (running_.load()) return;
    // Assigning to a thread that is still joinable would terminate the program.
    joinWorker();
    running_ = true;
    // Cleared before the thread exists, so it cannot wipe out the worker's own signal.
    finished_ = false;
    worker_ = std::thread([this, writableFolder] {
        std::vector<DropResult> results;
        try {
            results = importDropFolder(
                writableFolder, [this](const std::string& entry, std::string_view step, double share) {
                    const std::lock_guard lock(mutex_);
                    status_ = "Importing " + entry + ": " + std::string(step);
                    if (share > 0.0) status_ += " " + std::to_string(static_cast<int>(std::lround(share * 100.0))) + "%";
                });
        } catch (const std::exception& e) {
            // An escaped exception would end the program; the songs already imported stay.
            engine::Log::error(engine::concat("The songs/ folder could not be imported: ", e.what()));
        }
        const std::lock_guard lock(mutex_);
        results_ = std::move(results);
        status_.clear();
        finished_ = true;
    });
}

std::string DropFolderImporter::status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

void DropFolderImporter::beginFrame() {
    // The exchange lets each finished run be delivered once.
    if (!finished_.exchange(false)) return;
    joinWorker();
    std::vector<DropResult> results;
    {
        const std::lock_guard lock(mutex_);
        results.swap(results_);
    }
    // Cleared before the callback, which may therefore start another run; the mutex is already
    // released too.
    running_ = false;
    if (onFinished) onFinished(results);
}

}  // namespace app
