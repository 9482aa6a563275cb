// The main-thread dispatcher: any thread queues an action, and the dispatcher's scene object
// runs the queue once per frame on the main thread, including what is queued meanwhile.
#pragma once

#include "utils/singleton_mono.h"

#include <functional>

namespace utils {

class DoOnMainThread final : public SingletonMono<DoOnMainThread> {
public:
    using Task = std::function<void()>;

    DoOnMainThread() = default;

    // Does nothing; calling it as DoOnMainThread::Instance().Initial() on the main thread makes
    // the dispatcher before any worker thread queues to it.
    void Initial() {}

    // Appends `task` to the class-wide queue; safe on any thread. Class-wide so that a worker
    // thread never touches the scene object: the queue waits for a dispatcher if none exists.
    static void QueueOnMainThread(Task task);

    // Number of queued actions (for checks; it may change at once on other threads).
    static std::size_t QueuedCount();

    void start() override;
    void update() override;

private:
    // Runs queued actions, oldest first, until the queue is empty. The lock is held only while
    // one action is taken out, never while it runs, so actions may queue further actions.
    static void RunQueue();
};

}  // namespace utils
