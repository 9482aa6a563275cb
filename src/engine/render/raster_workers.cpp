/*
 * Hands out piece numbers from one atomic counter to the caller and a set of sleeping threads. run
 * publishes a job under the mutex and raises generation_, loop wakes on that change, and both draw
 * pieces through take. There is a single job slot, so calls that share work must not overlap or
 * nest.
 */
#include "engine/render/raster_workers.h"

#include <algorithm>

namespace engine::raster {

Workers::Workers(int threads) {
    const int extra = std::clamp(threads, 1, 64) - 1;
    pool_.reserve(static_cast<std::size_t>(extra));
    for (int i = 0; i < extra; ++i) {
        pool_.emplace_back([this] { loop(); });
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

void Workers::take(const std::function<void(int)>& job, int count) {
    // With 3 pieces and two threads, 0, 1 and 2 are handed out, then 3 and 4 end the two loops.
    for (int i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
        job(i);
    }
}

void Workers::run(int count, const std::function<void(int)>& job) {
    if (count <= 0) {
        return;
    }
    if (pool_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) {
            job(i);
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = count;
        next_.store(0);
        ++generation_;
    }
    wake_.notify_all();
    take(job, count);
    // Every piece is taken; wait only for the workers still drawing theirs.
    std::unique_lock lock(mutex_);
    // Cleared before the wait, so a late worker cannot pick up a job that may be gone once run
    // returns.
    job_ = nullptr;
    done_.wait(lock, [this] { return busy_ == 0; });
}

void Workers::loop() {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        int count = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            if (!job_) {
                continue;  // woke too late: the caller has finished this job
            }
            job = job_;
            count = count_;
            // Counted under the same lock that read job_; otherwise run could return before this
            // worker has started.
            ++busy_;
        }
        take(*job, count);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

}  // namespace engine::raster
