/*
 * Runs coroutines across frames. A co_await goes through one of the await_transform overloads,
 * which record in the promise what is waited for and in which frame, then suspend; stepFrame and
 * stepEndOfFrame later read that record and resume the routines whose wait is over. finish
 * destroys the coroutine and sets the done flag shared with its handles, and sweep then drops the
 * entry. A routine can start or stop others, or itself, from its own body, so running and
 * stepping_ hold back destruction and removal until control has left it.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>

namespace engine {
namespace {
const GameClock& currentClock() {
    return Engine::current().clock();
}
}  // namespace

// The deadline is absolute game time: awaited at 2.0 s with 0.5 s, it is 2.5, and it comes no
// nearer while the time scale is 0. due() compares it with the scheduler's own clock_, so that
// must be the current engine's clock.
std::suspend_always Routine::promise_type::await_transform(const WaitForSeconds& w) {
    const GameClock& c = currentClock();
    waitKind = WaitKind::GameTime;
    waitUntilTime = c.time() + static_cast<double>(w.seconds);
    waitFrame = c.frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
    const GameClock& c = currentClock();
    waitKind = WaitKind::RealTime;
    waitUntilTime = c.realtimeSinceStartup() + static_cast<double>(w.seconds);
    waitFrame = c.frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const NextFrame&) {
    waitKind = WaitKind::NextFrame;
    waitFrame = currentClock().frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForEndOfFrame&) {
    waitKind = WaitKind::EndOfFrame;
    waitFrame = currentClock().frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
    waitKind = WaitKind::Until;
    condition = w.condition;
    waitFrame = currentClock().frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitWhile& w) {
    waitKind = WaitKind::Until;
    auto inner = w.condition;
    // Stored negated, so WaitWhile shares the Until case in due().
    condition = [inner = std::move(inner)] { return !inner(); };
    waitFrame = currentClock().frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const RoutineHandle& other) {
    waitKind = WaitKind::Routine;
    // The flag is shared, so it can still be read after the other routine's entry is gone. It is
    // set on a stop as well as on a normal end.
    nestedDone = other.done_;
    waitFrame = currentClock().frameCount();
    return {};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e->handle) e->handle.destroy();
        if (e->done) *e->done = true;
    }
}

RoutineHandle RoutineScheduler::start(Behaviour* host, Routine routine) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = routine.release();
    entry->host = host;
    entry->hostRef = host;
    entry->done = std::make_shared<bool>(false);
    RoutineHandle handle(entry->id, entry->done);
    if (!entry->handle) {
        *entry->done = true;
        return handle;
    }
    // The entry lives on the heap, so this reference holds even if the routine's first stretch
    // starts others and entries_ grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    resume(e);
    sweep();
    return handle;
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id() && !e->stopped) {
            e->stopped = true;
            // A routine that stops itself is still executing and must not be destroyed here;
            // resume() calls finish once the body has suspended.
            if (!e->running) finish(*e);
        }
    }
    sweep();
}

void RoutineScheduler::stopAllOf(const Behaviour* host) {
    for (auto& e : entries_) {
        if (e->host == host && !e->stopped) {
            e->stopped = true;
            if (!e->running) finish(*e);
        }
    }
    sweep();
}

bool RoutineScheduler::due(const Entry& e) const {
    const auto& p = e.handle.promise();
    // A routine suspended in frame 10 is not due before frame 11, so even a wait of 0 seconds
    // lasts until the next frame.
    if (clock_.frameCount() <= p.waitFrame) return false;
    switch (p.waitKind) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::NextFrame:
            return true;
        case Routine::WaitKind::GameTime:
            return clock_.time() >= p.waitUntilTime;
        case Routine::WaitKind::RealTime:
            return clock_.realtimeSinceStartup() >= p.waitUntilTime;
        case Routine::WaitKind::EndOfFrame:
            return false;
        case Routine::WaitKind::Until:
            return !p.condition || p.condition();
        case Routine::WaitKind::Routine:
            return !p.nestedDone || *p.nestedDone;
    }
    return true;
}

void RoutineScheduler::resume(Entry& e) {
    if (e.stopped || !e.handle || e.handle.done()) return;
    if (!e.hostRef) {
        e.stopped = true;
        finish(e);
        return;
    }
    e.running = true;
    e.handle.promise().waitKind = Routine::WaitKind::None;
    e.handle.resume();
    e.running = false;
    if (auto ex = e.handle.promise().exception) {
        e.handle.promise().exception = nullptr;
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& err) {
            Log::exception(concat("Routine: ", err.what()));
        } catch (...) {
            Log::exception("Routine: unknown exception");
        }
        e.stopped = true;
    }
    if (e.stopped || e.handle.done()) finish(e);
}

void RoutineScheduler::finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    // Clearing the handle keeps the destructor from destroying the same coroutine again.
    e.handle = {};
    e.stopped = true;
    if (e.done) *e.done = true;
}

void RoutineScheduler::stepFrame() {
    ++stepping_;
    // Routines started during the pass have already had their first run in start(), so the pass
    // covers just the entries present at its beginning.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!e.stopped && e.handle && due(e)) resume(e);
    }
    --stepping_;
    sweep();
}

void RoutineScheduler::stepEndOfFrame() {
    ++stepping_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // The frame number is not checked, so a wait begun in this frame's stepFrame ends here in
        // the same frame.
        if (!e.stopped && e.handle && e.handle.promise().waitKind == Routine::WaitKind::EndOfFrame) resume(e);
    }
    --stepping_;
    sweep();
}

void RoutineScheduler::sweep() {
    // Removal during a step would shift the indices its loop is using.
    if (stepping_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return e->stopped && !e->running; }),
                   entries_.end());
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

}  // namespace engine
