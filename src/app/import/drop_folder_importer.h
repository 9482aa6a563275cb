// Imports the drop folder's new songs on a worker thread, so the menu stays responsive while a
// MIDI file renders. An engine module: it outlives the menu scene, tells on the main thread when
// the worker has finished, and joins the worker when the engine goes.
#pragma once

#include "app/import/drop_folder.h"
#include "engine/core/engine.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app {

class DropFolderImporter final : public engine::EngineModule {
public:
    DropFolderImporter() = default;
    ~DropFolderImporter() override;
    DropFolderImporter(const DropFolderImporter&) = delete;
    DropFolderImporter& operator=(const DropFolderImporter&) = delete;

    // Starts looking at <writable>/songs/ on the worker; does nothing while a run is going on.
    void start(const std::filesystem::path& writableFolder);
    bool running() const { return running_.load(); }
    // "Importing x: rendering audio 40%" (or "...: painting") while running, else empty.
    std::string status() const;
    // Called on the main thread once a run has ended, with what it imported or refused.
    std::function<void(const std::vector<DropResult>&)> onFinished;

    void beginFrame() override;

private:
    void joinWorker();

    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;  // guards status_ and results_
    std::string status_;
    std::vector<DropResult> results_;
};

}  // namespace app
