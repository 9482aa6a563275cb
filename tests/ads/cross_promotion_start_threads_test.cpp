// The helper's start with the address looked up on a worker thread, as in the game: frames go on
// while the lookup runs, and the plugin is activated once it has answered.
#include "ads/cross_promotion_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using Vekora::CrossPromotion::IPManager;

class CrossPromotionStartThreads : public sctest::CrossPromotionTest {
protected:
    // Runs frames until the condition holds, giving up after a generous wall-clock bound.
    bool framesUntil(const std::function<bool()>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            frames(1);
        }
        return true;
    }
};

TEST_F(CrossPromotionStartThreads, FramesRunWhileTheLookupWaitsAndThePluginStartsAfterIt) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    bool asked = false;
    helper->addressLookup = [&] {
        return IPManager::LookUpAsync([&] {
            std::unique_lock lock(m);
            asked = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
            return std::vector<std::string>{"10.0.0.2"};
        });
    };
    helper->Initialize();
    {
        std::unique_lock lock(m);
        frames(1);  // the identifier's answer starts the lookup
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return asked; }));
    }
    frames(30);  // the lookup is held: frames go on, nothing is activated
    EXPECT_TRUE(plugin->activations().empty());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(framesUntil([this] { return plugin->initialized(); }));
    ASSERT_EQ(plugin->activations().size(), 1u);
    EXPECT_EQ(plugin->activations()[0], helper->BuildParameters("10.0.0.2").text());
}

TEST_F(CrossPromotionStartThreads, TheMachinesOwnAddressStartsThePluginOrEndsTheStartWithTheSystemMessage) {
    helper->addressLookup = [] { return IPManager::LookUpAsync(); };
    helper->Initialize();
    ASSERT_TRUE(framesUntil([this] {
        return plugin->initialized() || logged("No network adapters with an IPv4 address in the system!");
    }));
}

}  // namespace
