// The orchestrator over the real mediation provider and the network's stand-in, as the game runs
// them: a start that builds the provider lists (or, when the network's start fails at any step,
// leaves them empty), and each kind of request played to its outcome with its analytics.
#include "ad_helper_fixture.h"
#include "ads/ads_iron_source.h"
#include "engine/core/log.h"
#include "sdk/mediation/mediation_module.h"
#include "services/initial_setting_source.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using adstest::Lines;
using adstest::RewardType;

// The last test searches the log and the journal for this text, so it must be one that would not
// turn up there by chance.
constexpr const char* kKey = "mediation-app-key-5c1e";

class AdHelperMediationTest : public adstest::AdHelperTest {
protected:
    AdHelperMediationTest() {
        logListener = engine::Log::addListener([this](const engine::LogEntry& e) { log.push_back(e.message); });
        attachNetwork();
    }
    // The listener captures this, so it must be removed before the fixture goes away.
    ~AdHelperMediationTest() override { engine::Log::removeListener(logListener); }

    // Separate from the constructor because a restarted engine needs the module added and set up
    // again.
    void attachNetwork() {
        network = &engine().addModule(std::make_unique<sdk::MediationModule>());
        auto& s = network->settings();
        s.interstitial.loadSeconds = 0.2f;
        s.interstitial.durationSeconds = 1.0f;
        s.rewardedVideo.durationSeconds = 1.0f;
        s.rewardedVideo.availability = {{0.2f, true}};
        InitialSettingData settings;
        settings.is_intertitial_reward_active = false;
        InitialSettingSource::Set(settings);
    }
    // Initialises and waits until the providers are listed and the first ads have loaded.
    void startAds() {
        helper->Initialize(kKey, UserPropertiesTracker::Instance());
        seconds(1.5f);
    }

    sdk::MediationModule* network = nullptr;
    Lines log;
    int logListener = 0;
};

TEST_F(AdHelperMediationTest, TheMediationProviderServesBothLists) {
    startAds();
    EXPECT_EQ(helper->InterstitialProviderCount(), 1);
    EXPECT_EQ(helper->RewardVideoProviderCount(), 1);
    EXPECT_TRUE(helper->IsAdsProviderInitialized("IronSource"));
    EXPECT_TRUE(helper->RewardVideoAvailable());
    EXPECT_TRUE(network->appKeyIs(kKey));
}

TEST_F(AdHelperMediationTest, ARewardedVideoPlaysToItsReward) {
    startAds();
    // Counted after the start, so that analytics(sent) holds only the events of this request.
    const std::size_t sent = analytics().size();
    helper->ShowRewardVideo(RewardType::Continue, hear("watched"), hear("failed"));
    EXPECT_NE(network->showing(), nullptr);
    // Just longer than the one second that attachNetwork gives a video, so it has ended by the
    // checks.
    seconds(1.2f);
    EXPECT_EQ(heard, Lines{"watched"});
    // The whole list is compared, so order and number count too: videoads_show is expected twice.
    EXPECT_EQ(analytics(sent), (Lines{"videoads_enter", "videoads_click(reward=Continue)",
                                  "videoads_show(reward=Continue, ClickType=RewardAds)",
                                  "videoads_show(reward=Continue, ClickType=RewardAds)", "videoads_end",
                                  "videoads_finish(reward=Continue, ClickType=RewardAds)"}));
    EXPECT_EQ(counter("videoads_finish"), 1);
}

TEST_F(AdHelperMediationTest, AnInterstitialPlaysToItsClose) {
    startAds();
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    seconds(1.2f);
    EXPECT_EQ(heard, Lines{"watched"});
    const Lines sent = analytics();
    // Only the presence of the two events is checked here, not their order or what else was sent.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "fullads_show(ClickType=Intertitial)"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "fullads_finish(ClickType=Intertitial)"), sent.end());
    EXPECT_EQ(counter("fullads_finish"), 1);
}

TEST_F(AdHelperMediationTest, NoVideoFallsBackToAnInterstitialWhoseCloseRewards) {
    // Has to precede startAds. With no availability entry no video is offered, and the request
    // takes the interstitial path.
    network->settings().rewardedVideo.availability = {};
    startAds();
    helper->ShowRewardVideo(RewardType::Ruby, hear("watched"), hear("failed"));
    seconds(1.2f);
    EXPECT_EQ(heard, Lines{"watched"});
    const Lines sent = analytics();
    // The click type tells this fallback apart from an interstitial that was asked for directly,
    // which reports "Intertitial".
    EXPECT_NE(std::find(sent.begin(), sent.end(), "fullads_finish(ClickType=NoRewardCallIntertitial)"), sent.end());
}

TEST_F(AdHelperMediationTest, InterstitialsThatNeverLoadFailOnce) {
    network->settings().interstitial.failEveryLoad = true;
    startAds();
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    seconds(13.0f);
    // Comparing the whole list proves that the failure was reported once and that "watched" was
    // not heard.
    EXPECT_EQ(heard, Lines{"failed"});
}

TEST_F(AdHelperMediationTest, AFailedNetworkStartLeavesNothingToAsk) {
    for (const char* step : {"callbacks", "advertiserId", "validateIntegration", "pluginVersion", "userId",
                             "interstitialUnit", "bannerUnit", "rewardedVideoUnit"}) {
        SCOPED_TRACE(step);
        // The order matters: the new engine comes first, then placeObjects and attachNetwork
        // replace the journal, helper and network pointers that belonged to the old one. The
        // failing step must be set before startAds.
        restartEngine();
        placeObjects();
        attachNetwork();
        network->settings().start.failAt = step;
        startAds();
        EXPECT_EQ(helper->InterstitialProviderCount(), 0);
        EXPECT_EQ(helper->RewardVideoProviderCount(), 0);
        // The fixture outlives the engines, so the outcome of the previous step is still in the
        // list.
        heard.clear();
        helper->ShowRewardVideo(RewardType::Ruby, hear("watched"), hear("failed"));
        // No time is run after the request: with no provider listed, the failure has to be
        // reported within the call.
        EXPECT_EQ(heard, Lines{"failed"});
    }
}

TEST_F(AdHelperMediationTest, ABannerOfThreeHundredFiftyByOneHundredIsDocked) {
    startAds();
    const std::size_t sent = analytics().size();
    helper->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::TOP, hear("watched"), hear("failed"));
    seconds(0.6f);
    // An assertion that stops the test, because the lines below dereference the banner.
    ASSERT_NE(network->banner(), nullptr);
    EXPECT_EQ(network->banner()->width, 350);
    EXPECT_EQ(network->banner()->height, 100);
    EXPECT_EQ(network->banner()->dock, sdk::MediationBannerDock::Top);
    network->clickBanner();
    EXPECT_EQ(analytics(sent), (Lines{"bannerads_show", "bannerads_click"}));
    helper->HideBannerAds();
    // Hiding keeps the banner object and only clears its visible flag.
    EXPECT_FALSE(network->banner()->visible);
}

TEST_F(AdHelperMediationTest, TheKeyStaysOutOfTheLogAndTheJournal) {
    startAds();
    helper->ShowRewardVideo(RewardType::Ruby, nullptr, nullptr);
    seconds(1.2f);
    // Without this check an empty log would let the loop below pass without having tested
    // anything.
    ASSERT_FALSE(log.empty());
    for (const auto& line : log) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
    // Walks the entries of all destinations, whereas analytics() reads only one.
    for (const auto& entry : journal->entries()) {
        for (const auto& p : entry.parameters) EXPECT_EQ(p.value.find(kKey), std::string::npos) << entry.name;
    }
}

}  // namespace
