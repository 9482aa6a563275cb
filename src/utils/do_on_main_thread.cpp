/*
 * Holds one process-wide queue behind a mutex: threads append tasks, and update drains it in the
 * frame loop.
 */
#include "utils/do_on_main_thread.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace utils {
namespace {

struct TaskQueue {
    std::mutex lock;
    std::deque<DoOnMainThread::Task> tasks;
};

// Made on first use, by whichever thread comes first.
TaskQueue& taskQueue() {
    static TaskQueue queue;
    return queue;
}

std::optional<DoOnMainThread::Task> takeOldest() {
    TaskQueue& queue = taskQueue();
    std::lock_guard guard(queue.lock);
    if (queue.tasks.empty()) return std::nullopt;
    // The task leaves the queue before it runs, so if it throws, it is not run again and the later
    // ones wait for the next update.
    DoOnMainThread::Task task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    return task;
}

}  // namespace

void DoOnMainThread::QueueOnMainThread(Task task) {
    TaskQueue& queue = taskQueue();
    std::lock_guard guard(queue.lock);
    queue.tasks.push_back(std::move(task));
}

std::size_t DoOnMainThread::QueuedCount() {
    TaskQueue& queue = taskQueue();
    std::lock_guard guard(queue.lock);
    return queue.tasks.size();
}

void DoOnMainThread::start() {
    // Keeps the dispatcher's object alive when another scene loads.
    gameObject().dontDestroyOnLoad();
}

void DoOnMainThread::update() {
    RunQueue();
}

void DoOnMainThread::RunQueue() {
    while (std::optional<Task> task = takeOldest()) {
        // Calling an empty std::function would throw std::bad_function_call, so an empty task is
        // dropped.
        if (*task) (*task)();
    }
}

}  // namespace utils
