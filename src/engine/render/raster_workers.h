// A small fixed pool of threads that runs numbered pieces of drawing work (rows of a large
// triangle, bands of a frame) together with the calling thread. Pieces touch disjoint pixels,
// so the result is the same as drawing on one thread. Internal to the rasterizer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::raster {

class Workers final {
public:
    // `threads` counts the caller too: 4 starts three workers.
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int threads() const { return static_cast<int>(pool_.size()) + 1; }
    // Calls job(0) .. job(count - 1), each once, on whichever thread takes the piece next (the
    // caller takes part), and returns when all have finished. A worker that wakes after the
    // pieces are gone is not waited for, so a busy machine delays a frame by at most a piece.
    void run(int count, const std::function<void(int)>& job);

private:
    void loop();
    void take(const std::function<void(int)>& job, int count);

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;  // null once the caller stops sharing
    int count_ = 0;
    std::atomic<int> next_{0};
    std::uint64_t generation_ = 0;
    int busy_ = 0;  // workers inside the current job
    bool stopping_ = false;
};

}  // namespace engine::raster
