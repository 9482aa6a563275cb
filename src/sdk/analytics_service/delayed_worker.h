// A worker thread that runs jobs once their delay has passed, in order of due time (jobs due at
// the same time in the order they were given). Stopping joins the thread; jobs not yet run are
// dropped, so a completion never runs after its service has gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace sdk {

class DelayedWorker final {
public:
    using Job = std::function<void()>;

    DelayedWorker();
    ~DelayedWorker();
    DelayedWorker(const DelayedWorker&) = delete;
    DelayedWorker& operator=(const DelayedWorker&) = delete;

    // Runs `job` on the worker thread `seconds` from now (at once for zero or less). Any thread.
    void after(double seconds, Job job);
    // Waits for a job that is running, then ends the thread; queued jobs are dropped.
    void stop();
    // Jobs queued or running.
    std::size_t pending() const;

private:
    using Clock = std::chrono::steady_clock;
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, Job> jobs_;
    std::uint64_t nextSequence_ = 0;
    bool running_ = false;  // a job is being run
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
