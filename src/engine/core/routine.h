// Waiting routines: C++20 coroutines that a behaviour starts and the engine resumes once per
// frame. Inside one, `co_await WaitForSeconds{1.5f}` and friends suspend it; its waits count
// scaled game time. A routine belongs to its host behaviour and ends with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Wait until `seconds` of scaled game time have passed.
struct WaitForSeconds {
    float seconds = 0.0f;
};
// Wait until `seconds` of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
// Resume in the next frame, after the per-frame handlers.
struct NextFrame {};
// Resume at the end of this frame, before deferred destruction and the scene change.
struct WaitForEndOfFrame {};
// Resume, checking once per frame, once the condition holds (checked at once as well).
// Name the wait before awaiting it: `engine::WaitUntil ready([&] { ... }); co_await ready;`.
// g++ 12 destroys temporaries of a co_await expression twice when they own resources (a lambda
// capturing a shared pointer), so awaiting a temporary of these two is refused at compile time.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};
// Resume, checking once per frame, while the condition holds no more.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};

class RoutineHandle;

// The coroutine type; returned by functions that `co_await` the waits above.
class Routine {
public:
    enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Routine };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitUntilTime = 0.0;
        std::int64_t waitFrame = 0;
        std::function<bool()> condition;
        std::shared_ptr<bool> nestedDone;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        std::suspend_always await_transform(const WaitForSeconds& w);
        std::suspend_always await_transform(const WaitForSecondsRealtime& w);
        std::suspend_always await_transform(const NextFrame&);
        std::suspend_always await_transform(const WaitForEndOfFrame&);
        std::suspend_always await_transform(const WaitUntil& w);
        std::suspend_always await_transform(const WaitWhile& w);
        std::suspend_always await_transform(WaitUntil&& w) = delete;
        std::suspend_always await_transform(WaitWhile&& w) = delete;
        // Waits for another routine started with startRoutine to end.
        std::suspend_always await_transform(const RoutineHandle& other);

        std::exception_ptr exception;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// Names a running routine so that it can be stopped or waited for; reads as finished once the
// routine has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const { return done_ && !*done_; }
    std::uint64_t id() const { return id_; }

private:
    friend class RoutineScheduler;
    friend struct Routine::promise_type;
    RoutineHandle(std::uint64_t id, std::shared_ptr<bool> done) : id_(id), done_(std::move(done)) {}
    std::uint64_t id_ = 0;
    std::shared_ptr<bool> done_;
};

}  // namespace engine
