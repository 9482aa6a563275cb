/*
 * Exercises the parts of the analytics service and its delayed worker that depend on a second
 * thread: job order, shutdown, handler removal, token delivery and fetch results. Jobs and
 * handlers may run on a worker thread while the test body runs on the main one, so what both touch
 * is an atomic or a vector behind a mutex. A test starts some work, polls such a value or the
 * count of pending work through one bounded wait, and then asserts. The service fixture sets its
 * scripted delays to zero so that these waits end soon.
 */
#include "sdk/analytics_service/analytics_service.h"
#include "sdk/analytics_service/delayed_worker.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits (with a generous bound) until `condition` holds, without assuming when another thread runs.
template <typename Condition>
bool eventually(Condition condition) {
    // The steady clock is not moved by changes to the system time. The 20 s are spent in full only
    // when the condition stays false.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The condition is tested before the deadline, so one that already holds returns true without
    // a sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(DelayedWorkerThreadsTest, RunsJobsByDueTimeThenInTheOrderGiven) {
    sdk::DelayedWorker worker;
    std::mutex lock;
    std::vector<int> ran;
    // The job keeps its own copy of n, because the parameter is gone by the time the worker runs
    // it.
    auto record = [&](int n) {
        return [&, n] {
            std::lock_guard guard(lock);
            ran.push_back(n);
        };
    };
    // The first job holds the worker until the rest are queued, so their order is by due time.
    std::atomic<bool> release{false};
    worker.after(0, [&] { eventually([&] { return release.load(); }); });
    // Queued ahead of 1 and 2 but due 2 ms after it is given, so it runs behind them; those two
    // share a delay of 0 and keep the order they were given.
    worker.after(0.002, record(3));
    worker.after(0, record(1));
    worker.after(0, record(2));
    release = true;
    ASSERT_TRUE(eventually([&] { return worker.pending() == 0; }));
    std::lock_guard guard(lock);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(DelayedWorkerThreadsTest, StoppingWaitsForTheRunningJobAndDropsTheRest) {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> late{false};
    {
        sdk::DelayedWorker worker;
        worker.after(0, [&] {
            started = true;
            std::this_thread::sleep_for(20ms);
            finished = true;
        });
        // Due in an hour: a worker that waited for its whole queue on destruction would hang here.
        worker.after(3600, [&] { late = true; });
        // Without this wait the scope could end before the first job was taken up, and there would
        // be no running job to wait for.
        ASSERT_TRUE(eventually([&] { return started.load(); }));
    }
    EXPECT_TRUE(finished) << "the job under way ran to its end before the worker was gone";
    EXPECT_FALSE(late);
}

class AnalyticsServiceThreadsTest : public sctest::EngineTest {
protected:
    AnalyticsServiceThreadsTest() : module(sdk::AnalyticsServiceModule::on(engine())) {
        sdk::AnalyticsServiceSettings s;
        s.dependencyDelaySeconds = 0;
        s.fetch.delaySeconds = 0;
        s.messaging.tokenDelaySeconds = 0;
        // Applied in the constructor, so the zero delays hold before a test body makes its first
        // request.
        module.setSettings(s);
    }
    sdk::AnalyticsServiceModule& module;
};

TEST_F(AnalyticsServiceThreadsTest, AnswersArriveOnAWorkerThread) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> onWorker{false};
    std::atomic<bool> done{false};
    module.checkAndFixDependenciesAsync([&](sdk::DependencyStatus status) {
        onWorker = std::this_thread::get_id() != mainThread && status == sdk::DependencyStatus::Available;
        done = true;
    });
    ASSERT_TRUE(eventually([&] { return done.load(); }));
    EXPECT_TRUE(onWorker);
}

TEST_F(AnalyticsServiceThreadsTest, ARemovedHandlerIsNeverCalledAgain) {
    // Starts from the current settings, which keeps the zero delays of the fixture when the
    // messages are added.
    sdk::AnalyticsServiceSettings s = module.settings();
    for (int i = 0; i < 50; ++i) {
        sdk::ScriptedMessage m;
        m.delaySeconds = 0;
        m.from = std::to_string(i);
        s.messaging.messages.push_back(m);
    }
    module.setSettings(s);
    std::atomic<int> calls{0};
    std::atomic<bool> removed{false};
    std::atomic<bool> calledAfterRemoval{false};
    const int id = module.addMessageHandler([&](const std::string&, const sdk::MessageReceivedEventArgs&) {
        if (removed) calledAfterRemoval = true;
        ++calls;
    });
    ASSERT_TRUE(eventually([&] { return calls.load() > 0; }));
    module.removeMessageHandler(id);
    // Set only once the removal has returned, so a call that overlaps the removal is not held
    // against it, while one that begins later is.
    removed = true;
    ASSERT_TRUE(eventually([&] { return module.pendingWork() == 0; }));
    EXPECT_FALSE(calledAfterRemoval);
}

TEST_F(AnalyticsServiceThreadsTest, TheTokenComesOnceRegistrationIsOnAndAHandlerListens) {
    std::mutex lock;
    std::vector<std::string> tokens;
    module.addTokenHandler([&](const std::string&, const sdk::TokenReceivedEventArgs& t) {
        std::lock_guard guard(lock);
        tokens.push_back(t.token);
    });
    engine().runFrames(2);
    {
        // The inner scope gives the mutex back before registration is turned on; the wait below
        // locks it again on this same thread.
        std::lock_guard guard(lock);
        EXPECT_TRUE(tokens.empty()) << "registration is off";
    }
    module.setTokenRegistrationOnInitEnabled(true);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(lock);
        return !tokens.empty();
    }));
    // Lets the remaining work finish, so that a second token would show up in the comparison.
    ASSERT_TRUE(eventually([&] { return module.pendingWork() == 0; }));
    std::lock_guard guard(lock);
    EXPECT_EQ(tokens, (std::vector<std::string>{"desktop-registration-token"}));
}

TEST_F(AnalyticsServiceThreadsTest, FetchInformationAfterEachEnding) {
    struct Case {
        const char* outcome;
        const char* status;
        const char* reason;
        sdk::TaskOutcome told;
        sdk::LastFetchStatus info;
        sdk::FetchFailureReason why;
    };
    using O = sdk::TaskOutcome;
    using S = sdk::LastFetchStatus;
    using R = sdk::FetchFailureReason;
    // A completed task can still carry a failed or pending status, while a faulted or cancelled
    // one gives Failure with Error even though its script says success. The last column is
    // compared only where the expected status is Failure.
    const Case cases[] = {{"completed", "success", "error", O::Completed, S::Success, R::Invalid},
                          {"completed", "failure", "throttled", O::Completed, S::Failure, R::Throttled},
                          {"completed", "pending", "error", O::Completed, S::Pending, R::Throttled},
                          {"faulted", "success", "error", O::Faulted, S::Failure, R::Error},
                          {"cancelled", "success", "error", O::Cancelled, S::Failure, R::Error}};
    for (const auto& c : cases) {
        sdk::AnalyticsServiceSettings s = module.settings();
        s.fetch.outcome = c.outcome;
        s.fetch.status = c.status;
        s.fetch.failureReason = c.reason;
        module.setSettings(s);
        std::atomic<bool> done{false};
        std::atomic<sdk::TaskOutcome> told{O::Faulted};
        module.fetchAsync(0s, [&](sdk::TaskOutcome o) {
            // Stored before done, so once the test sees done it also sees this outcome.
            told = o;
            done = true;
        });
        ASSERT_TRUE(eventually([&] { return done.load(); })) << c.outcome;
        EXPECT_EQ(told.load(), c.told) << c.outcome;
        const sdk::FetchInfo info = module.fetchInfo();
        EXPECT_EQ(info.lastFetchStatus, c.info) << c.outcome << "/" << c.status;
        if (c.info == S::Failure) {
            EXPECT_EQ(info.lastFetchFailureReason, c.why) << c.outcome << "/" << c.status;
        }
        if (c.why == R::Throttled && c.info == S::Failure) {
            // The bound of 3000 s leaves 600 s of slack below the full hour for the time between
            // the fetch and this check.
            EXPECT_GT(info.throttledEndTime, std::chrono::system_clock::now() + 3000s) << "an hour from the fetch";
        }
    }
}

}  // namespace
