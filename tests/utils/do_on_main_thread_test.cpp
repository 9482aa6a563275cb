/*
 * Queues small recording actions on the class-wide main-thread queue, runs engine frames by hand
 * and compares what ran and in which order. The queue exists apart from the dispatcher object, so
 * actions may be queued before there is a dispatcher, but they wait until one has been made. The
 * fixture keeps the record of what ran and drains the queue after each test, because leftovers
 * would run in the next one.
 */
#include "utils/do_on_main_thread.h"

#include "support/engine_fixture.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using utils::DoOnMainThread;

// The queue is class-wide, so each test starts and ends with it empty; actions capture only the
// fixture, which outlives the draining in TearDown.
class DoOnMainThreadTest : public sctest::EngineTest {
protected:
    void SetUp() override { ASSERT_EQ(DoOnMainThread::QueuedCount(), 0u) << "a previous test left actions"; }
    void TearDown() override {
        // Makes a dispatcher if the test did not; without one no frame would empty the queue and
        // the next SetUp would fail.
        DoOnMainThread::Instance().Initial();
        engine().runUntil([] { return DoOnMainThread::QueuedCount() == 0; }, 10);
    }
    DoOnMainThread::Task record(std::string what) {
        // Copies the text into the action, since the action runs in a later frame, after the
        // argument is gone.
        return [this, what] { ran.push_back(what); };
    }

    std::vector<std::string> ran;
};

TEST_F(DoOnMainThreadTest, InitialThroughInstanceCreatesTheDispatcherObject) {
    DoOnMainThread::Instance().Initial();
    EXPECT_TRUE(DoOnMainThread::IsInstanceValid());
    EXPECT_EQ(DoOnMainThread::Instance().gameObject().name(), "[@DoOnMainThread]");
}

TEST_F(DoOnMainThreadTest, SurvivesASceneChangeOnceStarted) {
    engine().scenes().add("Other", [](engine::Engine&) { engine::GameObject::create("Other thing"); });
    DoOnMainThread& dispatcher = DoOnMainThread::Instance();
    frames(1);
    engine().loadScene("Other");
    frames(1);
    ASSERT_TRUE(DoOnMainThread::IsInstanceValid()) << "the dispatcher is kept across scenes";
    // Validity alone would also hold for a newly made dispatcher, so the address is compared too.
    EXPECT_EQ(&DoOnMainThread::Instance(), &dispatcher);

    DoOnMainThread::QueueOnMainThread(record("after the change"));
    frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"after the change"});
}

TEST_F(DoOnMainThreadTest, RunsQueuedActionsOldestFirstInTheNextFrame) {
    DoOnMainThread::Instance().Initial();
    DoOnMainThread::QueueOnMainThread(record("a"));
    DoOnMainThread::QueueOnMainThread({});  // an empty action is skipped
    DoOnMainThread::QueueOnMainThread(record("b"));
    DoOnMainThread::QueueOnMainThread(record("c"));
    EXPECT_TRUE(ran.empty()) << "nothing runs until a frame runs";

    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(DoOnMainThread::QueuedCount(), 0u);
    frames(1);
    EXPECT_EQ(ran.size(), 3u) << "each action runs once";
}

TEST_F(DoOnMainThreadTest, ActionsQueuedWhileTheQueueRunsRunInTheSameFrame) {
    DoOnMainThread::Instance().Initial();
    frames(1);
    // Running first puts its new action behind second, which is already waiting, and that action
    // adds one more; all four run in the single frame below.
    DoOnMainThread::QueueOnMainThread([this] {
        ran.push_back("first");
        DoOnMainThread::QueueOnMainThread([this] {
            ran.push_back("queued by first");
            DoOnMainThread::QueueOnMainThread(record("queued by the second"));
        });
    });
    DoOnMainThread::QueueOnMainThread(record("second"));

    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first", "queued by the second"}));
}

TEST_F(DoOnMainThreadTest, ActionsQueuedBeforeTheDispatcherExistsWaitForIt) {
    DoOnMainThread::QueueOnMainThread(record("early"));
    frames(2);
    EXPECT_TRUE(ran.empty()) << "no dispatcher yet, so nothing runs";

    DoOnMainThread::Instance().Initial();
    frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"early"}) << "the new dispatcher runs it in its first frame";
}

TEST_F(DoOnMainThreadTest, AThrowingActionIsLoggedAndLosesNothingElse) {
    sctest::LogCapture log;
    DoOnMainThread::Instance().Initial();
    DoOnMainThread::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    DoOnMainThread::QueueOnMainThread(record("after"));

    // The second frame is there to show a repeat, which would leave "after" in the list twice.
    frames(2);
    EXPECT_EQ(ran, std::vector<std::string>{"after"}) << "the next action still runs, once";
    bool logged = false;
    // Looks for the text anywhere in a message, so the wording around it may change.
    for (const auto& e : log.entries()) logged = logged || e.message.find("boom") != std::string::npos;
    EXPECT_TRUE(logged) << "the exception reaches the engine log";
}

}  // namespace
