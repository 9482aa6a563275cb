/*
 * Four threads share one store, each writing its own keys, reading each back at once and listing
 * all keys, so calls overlap constantly.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/io/settings_store.h"
#include "support/temp_dir.h"

namespace {

TEST(SettingsStoreThreads, WritersAndReadersOnManyThreadsLoseNothing) {
    sctest::TempDir dir{"sc-settings-threads"};
    engine::SettingsStore store(dir.path());
    constexpr int threads = 4;
    constexpr int writesEach = 25;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    // Each thread increments only its own slot, so the counters need no lock; they are read after
    // the joins.
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < writesEach; ++i) {
                std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
                if (!store.setInt(key, i)) ++failures[t];
                if (store.getInt(key, -1) != i) ++failures[t];
                (void)store.keys();
            }
        });
    }
    for (auto& w : workers) w.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t << " saw failed writes";
    // Keys never repeat across threads, so 4 * 25 writes must leave 100.
    EXPECT_EQ(store.keys().size(), static_cast<std::size_t>(threads * writesEach));
}

}  // namespace
