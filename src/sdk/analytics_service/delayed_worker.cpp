#include "sdk/analytics_service/delayed_worker.h"

#include "engine/core/log.h"

#include <exception>

namespace sdk {

DelayedWorker::DelayedWorker() {
    thread_ = std::thread([this] { run(); });
}

DelayedWorker::~DelayedWorker() {
    stop();
}

void DelayedWorker::after(double seconds, Job job) {
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds > 0 ? seconds : 0.0));
    {
        std::lock_guard guard(mutex_);
        if (stopping_) return;
        jobs_.emplace(std::make_pair(due, nextSequence_++), std::move(job));
    }
    wake_.notify_one();
}

void DelayedWorker::stop() {
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, Job> dropped;
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

std::size_t DelayedWorker::pending() const {
    std::lock_guard guard(mutex_);
    return jobs_.size() + (running_ ? 1 : 0);
}

void DelayedWorker::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto due = jobs_.begin()->first.first;
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        Job job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        running_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            engine::Log::exception(engine::concat("Service worker: ", e.what()));
        }
        job = nullptr;
        lock.lock();
        running_ = false;
    }
}

}  // namespace sdk
