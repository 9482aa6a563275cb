/*
 * Runs the video ad service against a module added to the test engine, with a listener that writes
 * every callback down as a line of text. The tests call the static VideoAdService functions,
 * advance engine time, and then look for the expected lines. Nothing becomes ready without running
 * the engine, so the order is initialize, wait, show, wait, check.
 */
#include "sdk/video_ads/video_ad_service.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using sdk::ShowResult;
using sdk::VideoAdService;

struct Journal final : sdk::VideoAdListener {
    std::vector<std::string> lines;
    void onVideoAdReady(const std::string& p) override { lines.push_back("ready " + p); }
    void onVideoAdStarted(const std::string& p) override { lines.push_back("started " + p); }
    void onVideoAdError(const std::string& m) override { lines.push_back("error " + m); }
    void onVideoAdFinished(const std::string& p, ShowResult r) override {
        lines.push_back("finished " + p + " " + sdk::toText(r));
    }
};

class VideoAdServiceTest : public sctest::EngineTest {
protected:
    void SetUp() override {
        // The engine takes ownership of the module; the pointer kept here is borrowed, for
        // changing settings and closing a running video.
        module = &engine().addModule(std::make_unique<sdk::VideoAdsModule>());
        VideoAdService::addListener(&journal);
    }
    // The listener is registered by address and the journal is a member of this fixture, so it has
    // to be unregistered before the fixture is destroyed.
    void TearDown() override { VideoAdService::removeListener(&journal); }
    bool has(const std::string& line) const {
        return std::find(journal.lines.begin(), journal.lines.end(), line) != journal.lines.end();
    }
    sdk::VideoAdsModule* module = nullptr;
    Journal journal;
};

TEST_F(VideoAdServiceTest, InitialisesThenLoadsPlacementsAsynchronously) {
    EXPECT_FALSE(VideoAdService::isInitialized());
    VideoAdService::initialize("desktop-game-id");
    EXPECT_FALSE(VideoAdService::isInitialized()) << "initialisation answers later";
    // After 0.3 s the service is initialised but the placements are still loading; another 0.6 s
    // must be enough for both to be ready.
    engine().runSeconds(0.3f);
    EXPECT_TRUE(VideoAdService::isInitialized());
    EXPECT_FALSE(VideoAdService::isReady("video"));
    engine().runSeconds(0.6f);
    EXPECT_TRUE(VideoAdService::isReady("video"));
    EXPECT_TRUE(VideoAdService::isReady("rewardedVideo"));
    EXPECT_TRUE(has("ready video"));
}

TEST_F(VideoAdServiceTest, ScriptedOutcomesReachTheListener) {
    struct Case {
        const char* outcome;
        // Searched for anywhere in the journal by has(), so its position among the lines does not
        // matter.
        std::string lastLine;
    };
    const Case cases[] = {{"finished", "finished video Finished"},
                          {"skipped", "finished video Skipped"},
                          {"failed", "finished video Failed"},
                          {"error", "error Video player could not start"}};
    for (const auto& c : cases) {
        // The settings are changed before initialize() in each round, and the same service is
        // initialised again for every outcome.
        module->settings().placements["video"].outcome = c.outcome;
        module->settings().placements["video"].durationSeconds = 1.0f;
        module->settings().placements["video"].skippableAfterSeconds = 0.5f;
        VideoAdService::initialize("id");
        engine().runUntil([] { return VideoAdService::isReady("video"); }, 600);
        ASSERT_TRUE(VideoAdService::isReady("video")) << c.outcome;
        // Drops the lines from loading and from earlier rounds, so that "started video" below can
        // come only from this show.
        journal.lines.clear();
        VideoAdService::show("video");
        EXPECT_FALSE(VideoAdService::isReady("video")) << "busy while showing";
        // Runs longer than the 1 s video, so a result that comes at its end has arrived too.
        engine().runSeconds(1.2f);
        EXPECT_TRUE(has(c.lastLine)) << c.outcome;
        EXPECT_TRUE(has("started video")) << c.outcome;
    }
}

TEST_F(VideoAdServiceTest, UnavailablePlacementNeverReadiesAndShowFails) {
    module->settings().placements["rewardedVideo"].available = false;
    VideoAdService::initialize("id");
    // Two seconds is well beyond the 0.9 s in which the first test sees this placement become
    // ready.
    engine().runSeconds(2.0f);
    EXPECT_FALSE(VideoAdService::isReady("rewardedVideo"));
    VideoAdService::show("rewardedVideo");
    frames(2);
    EXPECT_TRUE(has("finished rewardedVideo Failed"));
}

TEST_F(VideoAdServiceTest, ClosingARewardedVideoEarlyCountsAsSkipped) {
    module->setInteractive(true);
    VideoAdService::initialize("id");
    engine().runUntil([] { return VideoAdService::isReady("rewardedVideo"); }, 600);
    VideoAdService::show("rewardedVideo");
    engine().runSeconds(1.0f);
    ASSERT_NE(module->showing(), nullptr);
    EXPECT_FALSE(module->showing()->skippable) << "rewarded videos are never skippable";
    module->closeShowing();
    // No frame runs after closeShowing(), so the result has to reach the listener during that
    // call.
    EXPECT_TRUE(has("finished rewardedVideo Skipped"));
}

}  // namespace
