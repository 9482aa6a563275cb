// The log's listeners under threads: once removeListener returns, no call of the listener is under
// way on another thread, so its owner may be destroyed at once (the console's log view, tests).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace {

// A listener's owner that counts the calls reaching it after its removal returned.
struct Owner {
    std::vector<std::string> lines;
    std::atomic<bool> removed{false};
    std::atomic<int> lines_seen{0};
    static inline std::atomic<int> callsAfterRemoval{0};
};

TEST(LogThreads, NoListenerCallOutlivesItsRemoval) {
    engine::Log::setStderr(false);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) engine::Log::info("from the writer");
    });
    for (int round = 0; round < 200; ++round) {
        auto owner = std::make_unique<Owner>();
        Owner* o = owner.get();
        const int id = engine::Log::addListener([o](const engine::LogEntry& e) {
            if (o->removed) ++Owner::callsAfterRemoval;
            o->lines.push_back(e.message);  // only the writer thread calls it
            ++o->lines_seen;
        });
        // Waits for the writer to reach this listener (bounded only against a hang).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (o->lines_seen == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        engine::Log::removeListener(id);
        o->removed = true;
        owner.reset();  // destroyed while the writer goes on logging
    }
    stop = true;
    writer.join();
    engine::Log::setStderr(true);
    EXPECT_EQ(Owner::callsAfterRemoval.load(), 0);
}

TEST(LogThreads, AListenerMayRemoveItselfWhileCalled) {
    engine::Log::setStderr(false);
    int calls = 0;
    int id = 0;
    id = engine::Log::addListener([&](const engine::LogEntry&) {
        ++calls;
        engine::Log::removeListener(id);  // must not wait for its own call
    });
    engine::Log::info("first");
    engine::Log::info("second");
    engine::Log::setStderr(true);
    EXPECT_EQ(calls, 1);
}

}  // namespace
