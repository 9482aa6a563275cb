#include "utils/do_on_main_thread.h"

#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

namespace {

using utils::DoOnMainThread;

class DoOnMainThreadThreads : public sctest::EngineTest {};

// Producers queue while the main thread runs frames; every action records where it came from.
TEST_F(DoOnMainThreadThreads, ManyProducersLoseNothingRunNothingTwiceAndKeepTheirOrder) {
    constexpr int PRODUCERS = 8;
    constexpr int PER_PRODUCER = 500;
    DoOnMainThread::Instance().Initial();  // made on the main thread before any worker queues

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran;  // touched only by actions, on the main thread
    int offMainThread = 0;
    std::atomic<int> producersDone{0};
    std::latch go(PRODUCERS);

    std::vector<std::thread> producers;
    for (int p = 0; p < PRODUCERS; ++p) {
        producers.emplace_back([&, p] {
            go.arrive_and_wait();
            for (int i = 0; i < PER_PRODUCER; ++i) {
                DoOnMainThread::QueueOnMainThread([&, p, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                    ran.emplace_back(p, i);
                });
            }
            ++producersDone;
        });
    }
    // Frames run back to back while the producers queue, until every producer is done and the
    // queue is empty; the bound only guards against a hang, however the producers are scheduled.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto drained = [&] {
        return producersDone.load() == PRODUCERS && DoOnMainThread::QueuedCount() == 0;
    };
    while (!drained() && std::chrono::steady_clock::now() < giveUp) engine().runFrame();
    const bool finished = drained();
    for (auto& t : producers) t.join();
    engine().runFrame();  // nothing may be left over

    ASSERT_TRUE(finished) << "the queue drained";
    EXPECT_EQ(offMainThread, 0) << "actions run on the main thread only";
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(PRODUCERS * PER_PRODUCER))
        << "nothing lost, nothing twice";
    std::vector<int> next(PRODUCERS, 0);
    for (const auto& [p, i] : ran) {
        EXPECT_EQ(i, next[static_cast<std::size_t>(p)]) << "producer " << p << " ran out of order";
        next[static_cast<std::size_t>(p)] = i + 1;
    }
}

}  // namespace
