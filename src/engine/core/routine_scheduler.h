// Resumes the waiting routines once per frame (and those waiting for the end of the frame at its
// end); stops them by handle or with their host.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class GameClock;

class RoutineScheduler final {
public:
    explicit RoutineScheduler(const GameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Behaviour* host, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAllOf(const Behaviour* host);
    void stepFrame();
    void stepEndOfFrame();
    std::size_t runningCount() const;

private:
    struct Entry {
        std::uint64_t id = 0;
        std::coroutine_handle<Routine::promise_type> handle;
        const Behaviour* host = nullptr;
        Ref<Behaviour> hostRef;
        std::shared_ptr<bool> done;
        bool stopped = false;
        bool running = false;
    };

    bool due(const Entry& e) const;
    void resume(Entry& e);
    void finish(Entry& e);
    void sweep();

    const GameClock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int stepping_ = 0;
};

}  // namespace engine
