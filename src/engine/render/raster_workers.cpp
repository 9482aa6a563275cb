#include "engine/render/raster_workers.h"

#include <algorithm>

namespace engine::raster {

Workers::Workers(int threads) {
    const int extra = std::clamp(threads, 1, 64) - 1;
    pool_.reserve(static_cast<std::size_t>(extra));
    for (int i = 0; i < extra; ++i) {
        pool_.emplace_back([this, i] { loop(i + 1); });
    }
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : pool_) {
        t.join();
    }
}

void Workers::run(const std::function<void(int)>& job) {
    if (pool_.empty()) {
        job(0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        pending_ = static_cast<int>(pool_.size());
        ++generation_;
    }
    wake_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
}

void Workers::loop(int index) {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            job = job_;
        }
        (*job)(index);
        {
            std::lock_guard lock(mutex_);
            --pending_;
        }
        done_.notify_one();
    }
}

}  // namespace engine::raster
