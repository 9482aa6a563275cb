// Work shared out over threads: every piece runs exactly once, whatever the thread count, and a
// failing piece is reported to the caller only after the others are done.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/core/parallel_for.h"

namespace {

TEST(ParallelForTest, EveryPieceRunsOnceForAnyThreadCount) {
    struct Case {
        std::size_t count;
        int threads;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{5, 1}, Case{7, 0}, Case{3, 8}, Case{200, 4}}) {
        std::vector<std::atomic<int>> runs(c.count);
        engine::parallelFor(c.count, c.threads, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "piece " << i << " of " << c.count << " on " << c.threads;
        }
    }
}

TEST(ParallelForTest, AFailingPieceIsRethrownAfterTheOthersFinished) {
    std::atomic<int> done{0};
    EXPECT_THROW(engine::parallelFor(50, 3,
                                     [&](std::size_t i) {
                                         if (i == 7) throw std::runtime_error("bad piece");
                                         ++done;
                                     }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 49);
}

}  // namespace
