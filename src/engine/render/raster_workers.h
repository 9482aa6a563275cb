// A small fixed pool of threads that shades the rows of one large triangle together with the
// calling thread. Rows are split so no pixel is touched by two threads, hence the result is
// the same as drawing on one thread. Internal to the rasterizer.
#pragma once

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
    // Calls job(0) .. job(threads() - 1), one per thread (job(0) on the caller), and returns
    // when all have finished.
    void run(const std::function<void(int)>& job);

private:
    void loop(int index);

    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int pending_ = 0;
    bool stopping_ = false;
};

}  // namespace engine::raster
