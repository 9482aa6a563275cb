// The host address lookup runs on a worker thread; the main thread only polls it.
#include "ads/cross_promotion/ip_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Vekora::CrossPromotion::IPManager;

// Polls as a frame loop would, with a generous bound.
bool waitUntilDone(const IPManager::Lookup& lookup) {
    // The steady clock is not moved by changes to the system time, so the 30 second bound holds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!lookup.done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(IPManagerLookup, ALookupThatWaitsDoesNotHoldUpTheCaller) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // The source blocks on the condition variable, so this call could not return if it ran the
    // source on the calling thread.
    auto lookup = IPManager::LookUpAsync([&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
        return std::vector<std::string>{"127.0.0.1", "10.1.2.3"};
    });
    EXPECT_FALSE(lookup->done()) << "the source has not answered yet";
    {
        // The flag is set under the mutex the source waits with, so the wake-up cannot be lost
        // between its check and its wait.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(waitUntilDone(*lookup));
    EXPECT_EQ(lookup->address(), "10.1.2.3");
    EXPECT_EQ(lookup->error(), "");
}

TEST(IPManagerLookup, ASourceWithoutIPv4EndsWithTheSystemMessage) {
    auto lookup = IPManager::LookUpAsync([] { return std::vector<std::string>{"::1"}; });
    ASSERT_TRUE(waitUntilDone(*lookup));
    // A failure on the worker is kept as text in the lookup, with the address left empty, and does
    // not throw here.
    EXPECT_EQ(lookup->address(), "");
    EXPECT_EQ(lookup->error(), IPManager::kNoIPv4Error);
}

TEST(IPManagerLookup, TheRealLookupFinishes) {
    auto lookup = IPManager::LookUpAsync();
    ASSERT_TRUE(waitUntilDone(*lookup));
    // The two emptiness flags must differ, which holds only if exactly one text is filled.
    EXPECT_NE(lookup->address().empty(), lookup->error().empty()) << "an address or an error, not both";
}

}  // namespace
