/*
 * Hands out indices from one shared atomic counter, so a thread that finishes a short piece just
 * takes the next one.
 */
#include "engine/core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

void parallelFor(std::size_t count, int threads, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto drain = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                // Pieces can fail at the same time; the first to get the lock is kept, and the
                // remaining indices still run.
                const std::lock_guard guard(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // The caller drains too: count 10 with 4 threads gives 3 helpers, and count 0 gives none.
    const std::size_t helpers = std::min(count, static_cast<std::size_t>(std::max(1, threads))) - (count > 0 ? 1 : 0);
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) pool.emplace_back(drain);
    drain();
    pool.clear();  // joins
    if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
