/*
 * Runs coroutines on a Host component and checks when they resume, when they end and what they
 * release. Routines report through pointers to the test's locals, and the tests step the engine
 * between checks.
 */
#include "engine/core/behaviour.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

class Host final : public engine::Behaviour {};

// The pointers are copied into the coroutine, but their targets belong to the caller and must
// outlive the wait.
engine::Routine waitThenMark(float seconds, int* mark, float* when) {
    co_await engine::WaitForSeconds{seconds};
    *mark += 1;
    *when = engine::Time::time();
}

engine::Routine countFrames(int* count) {
    for (;;) {
        *count += 1;
        co_await engine::NextFrame{};
    }
}

class RoutineTest : public sctest::EngineTest {
protected:
    // Creates the host on first use, so one test's routines share a single component.
    Host& host() {
        if (!host_) host_ = &GameObject::create("host").addComponent<Host>();
        return *host_;
    }
    Host* host_ = nullptr;
};

TEST_F(RoutineTest, WaitForSecondsCountsScaledGameTime) {
    // Starts the clock first, so the seconds that follow are counted in full.
    frames(1);
    int mark = 0;
    float when = 0;
    engine::Time::setTimeScale(0.5f);
    host().startRoutine(waitThenMark(1.5f, &mark, &when));
    engine().runSeconds(2.9f);
    EXPECT_EQ(mark, 0) << "at half speed, 2.9 s of real time is 1.45 s of game time";
    // Adds 0.1 s of game time: 1.45 + 0.1 = 1.55, which is past the 1.5 s wait.
    engine().runSeconds(0.2f);
    EXPECT_EQ(mark, 1);
    EXPECT_GE(when, 1.5f);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    int count = 0;
    host().startRoutine(countFrames(&count));
    EXPECT_EQ(count, 1);
    frames(3);
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, StoppedByHandle) {
    int count = 0;
    auto handle = host().startRoutine(countFrames(&count));
    frames(2);
    EXPECT_TRUE(handle.running());
    host().stopRoutine(handle);
    EXPECT_FALSE(handle.running());
    frames(3);
    // One run at the start plus two frames makes 3; the three frames after the stop add nothing.
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, EndsWithItsHost) {
    int count = 0;
    auto handle = host().startRoutine(countFrames(&count));
    host().gameObject().destroy();
    frames(3);
    EXPECT_FALSE(handle.running());
    // One count at the start, and at most one more in the frame that still runs before the host is
    // removed.
    EXPECT_LE(count, 2);
    EXPECT_EQ(engine().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, EndsWhenTheHostObjectIsDeactivated) {
    int count = 0;
    auto handle = host().startRoutine(countFrames(&count));
    host().gameObject().setActive(false);
    // Deactivation ends the routine inside the call, with no frame needed.
    EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, WaitUntilAndWaitingForAnotherRoutine) {
    bool flag = false;
    int done = 0;
    auto inner = [](bool* f) -> engine::Routine {
        engine::WaitUntil set([f] { return *f; });
        co_await set;
    };
    // State comes in as parameters, which the coroutine keeps. Captures would stay in the lambda
    // object and could be gone when the routine resumes.
    auto outer = [](Host* h, bool* f, int* d, decltype(inner) in) -> engine::Routine {
        auto handle = h->startRoutine(in(f));
        co_await handle;
        *d = 1;
    };
    host().startRoutine(outer(&host(), &flag, &done, inner));
    frames(5);
    EXPECT_EQ(done, 0);
    flag = true;
    frames(3);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, EndOfFrameRunsBeforeDeferredDestruction) {
    GameObject& doomed = GameObject::create("doomed");
    bool sawIt = false;
    auto r = [](GameObject* d, bool* saw) -> engine::Routine {
        // The object is only marked here. The line after the wait reads it again, which is valid
        // only if end-of-frame routines resume before destruction.
        d->destroy();
        co_await engine::WaitForEndOfFrame{};
        *saw = d->isBeingDestroyed();
    };
    frames(1);
    struct Starter final : engine::Behaviour {
        std::function<void()> fn;
        void update() override {
            if (fn) fn();
            // Cleared after the call, so the routine starts in one frame only.
            fn = nullptr;
        }
    };
    auto& s = host().gameObject().addComponent<Starter>();
    s.fn = [&] { host().startRoutine(r(&doomed, &sawIt)); };
    frames(2);
    EXPECT_TRUE(sawIt);
}

}  // namespace

namespace {

// Conditions that own resources (shared pointers, references) live exactly as long as the wait.
engine::Routine waitOnShared(std::shared_ptr<int> flag, int* done) {
    // The flag goes 0, 1, 2: reaching 1 ends this wait, and leaving 1 ends the second.
    engine::WaitUntil raised([flag] { return *flag == 1; });
    co_await raised;
    engine::WaitWhile held([flag] { return *flag == 1; });
    co_await held;
    *done = 1;
}

TEST_F(RoutineTest, ConditionsOwningResourcesAreReleasedOnce) {
    auto flag = std::make_shared<int>(0);
    int done = 0;
    host().startRoutine(waitOnShared(flag, &done));
    frames(2);
    *flag = 1;
    frames(2);
    *flag = 2;
    frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(flag.use_count(), 1) << "the routine's copies are gone once it ended";
    auto stopped = std::make_shared<int>(0);
    auto handle = host().startRoutine(waitOnShared(stopped, &done));
    host().stopRoutine(handle);
    // The handle is still in scope here, so stopping alone must release the routine's copies.
    EXPECT_EQ(stopped.use_count(), 1) << "a stopped routine releases its condition";
}

}  // namespace
