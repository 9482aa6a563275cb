/*
 * Races eight threads to the first use of a singleton and checks that one object is built and that
 * all threads get its address.
 */
#include "utils/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

class Shared final : public utils::Singleton<Shared> {
public:
    // Atomic, so that two constructors running at once would both be counted.
    static inline std::atomic<int> constructions{0};

private:
    friend class utils::Singleton<Shared>;
    Shared() { ++constructions; }
};

TEST(SingletonThreads, FirstUseFromManyThreadsAtOnceMakesOneInstance) {
    constexpr int THREADS = 8;
    // Holds the threads until all 8 have arrived, so that their first calls overlap as closely as
    // possible.
    std::latch go(THREADS);
    std::vector<Shared*> seen(THREADS, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            // Each thread writes its own element of a vector sized beforehand, so no lock is
            // needed; the joins make the values visible to the main thread.
            seen[static_cast<std::size_t>(t)] = &Shared::Instance();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(Shared::constructions.load(), 1) << "exactly one construction under a race";
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]) << "thread " << t;
}

}  // namespace
