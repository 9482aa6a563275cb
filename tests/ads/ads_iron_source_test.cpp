// The mediation provider over the network's stand-in: its start under both switches and with a
// failure at every step, interstitial loads with their bounded retries and preloads, rewarded
// videos and banners turned into provider events, and the key kept out of every log line.
#include "ads/ads_iron_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "provider_events.h"
#include "sdk/mediation/mediation_module.h"
#include "services/initial_setting_source.h"
#include "services/user_properties_tracker.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Lines = std::vector<std::string>;
using sdk::MediationAdUnit;

// Runs the mediation provider against a simulated ad network and checks the events it raises. Each
// test sets the switches and the network's behaviour, starts the provider as a routine on a host
// object, moves game time forward, and then reads the recorded events, the network's state or the
// log. Settings that affect the start have to be made before start(), since its first step runs
// inside that call. The recorder is emptied by each take(), so a check sees only what was raised
// since the one before.
constexpr const char* kKey = "k3y-Secret-9f2e71";

// The provider is no component and cannot run its own start routine; this empty behaviour only
// lends it an object to run on.
struct RoutineHost final : engine::Behaviour {};

class AdsIronSourceTest : public sctest::EngineTest {
protected:
    // The provider already exists here, because its member initializer runs before this body.
    // Building it therefore does not depend on the network module, which is added only now.
    AdsIronSourceTest() {
        logListener = engine::Log::addListener([this](const engine::LogEntry& e) { log.push_back(e.message); });
        network = &engine().addModule(std::make_unique<sdk::MediationModule>());
        recorder.listen(*provider);
    }
    ~AdsIronSourceTest() override {
        // Members are destroyed in reverse order, so the recorder and the log would go before the
        // provider. Ending it here keeps both alive for whatever it still raises or logs while
        // being destroyed.
        provider.reset();
        engine::Log::removeListener(logListener);
    }
    // A new engine with a fresh network and provider, for each case of a table.
    void freshRun() {
        // The old provider goes first, so that it does not outlive the engine and network it
        // worked with. The log is not cleared, so logged() can still match lines from earlier
        // cases.
        provider.reset();
        restartEngine();
        network = &engine().addModule(std::make_unique<sdk::MediationModule>());
        provider = std::make_unique<AdsIronSource>();
        recorder = {};
        recorder.listen(*provider);
    }

    // The second switch does not turn rewarded videos off. It postpones the start of their unit,
    // which then follows about 2 s into the start routine.
    void setFlags(bool banner, bool rewardLater) {
        InitialSettingData data;
        data.is_banner_active = banner;
        data.is_intertitial_reward_active = rewardLater;
        InitialSettingSource::Set(data);
    }
    void start() {
        auto& host = engine::GameObject::create("Ads").addComponent<RoutineHost>();
        // The null stands for the optional tracker. The handle is kept so that tests can check
        // whether the start routine has ended.
        routine = host.startRoutine(provider->Initialize(kKey, nullptr));
    }
    void seconds(float s) { engine().runSeconds(s); }
    // Compares whole lines, so the expected text has to match exactly, including its spelling.
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // Starts with the interstitial unit ready to load at once, and forgets what the start raised.
    void startQuickly() {
        setFlags(true, false);
        network->settings().interstitial.loadSeconds = 0.1f;
        start();
        // The preload begins 1 s in and takes 0.1 s here, so 1.3 s leaves an interstitial ready,
        // unless a test has made loads fail.
        seconds(1.3f);
        recorder.take();
    }

    // Owned by the engine, not by the fixture, so it has to be taken anew after each restart.
    sdk::MediationModule* network = nullptr;
    std::unique_ptr<AdsIronSource> provider = std::make_unique<AdsIronSource>();
    adstest::EventRecorder recorder;
    engine::RoutineHandle routine;
    Lines log;
    int logListener = 0;
};

TEST(AdsBannerSizeTest, SizesAndTheirDescriptions) {
    struct Case {
        AdsBannerSize size;
        int width;
        int height;
        const char* description;
    };
    // Sizes given by name carry only their description and report 0 by 0; only the one built from
    // numbers has a width and a height.
    const Case cases[] = {{AdsBannerSize(350, 100), 350, 100, "CUSTOM"},
                          {AdsBannerSize(std::string("SMART")), 0, 0, "SMART"},
                          {AdsBannerSize(), 0, 0, ""},
                          {AdsBannerSize::BANNER, 0, 0, "BANNER"},
                          {AdsBannerSize::LARGE, 0, 0, "LARGE"},
                          {AdsBannerSize::RECTANGLE, 0, 0, "RECTANGLE"},
                          {AdsBannerSize::SMART, 0, 0, "SMART"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.size.Width(), c.width) << c.description;
        EXPECT_EQ(c.size.Height(), c.height) << c.description;
        EXPECT_EQ(c.size.Description(), c.description);
    }
    // Numbering starts at 1, so a position that was merely zero-initialized equals neither of the
    // two.
    EXPECT_EQ(static_cast<int>(AdsBannerPosition::TOP), 1);
    EXPECT_EQ(static_cast<int>(AdsBannerPosition::BOTTOM), 2);
}

TEST_F(AdsIronSourceTest, ProviderEventsCallEverySubscriberInOrder) {
    Lines calls;
    provider->OnBannerOpen.raise();  // nobody listens yet: no effect
    provider->OnBannerOpen.subscribe([&] { calls.push_back("first"); });
    provider->OnBannerOpen.subscribe([&] { calls.push_back("second"); });
    provider->OnBannerOpen.raise();
    EXPECT_EQ(calls, (Lines{"first", "second"}));
}

TEST_F(AdsIronSourceTest, StartsAllUnitsAtOnceAndPreloadsASecondLater) {
    setFlags(true, false);
    start();
    // Read before any time passes: the routine runs up to its first wait inside startRoutine(),
    // and the event is raised in that stretch.
    EXPECT_EQ(recorder.take(), Lines{"OnInitialized"}) << "within the first step";
    EXPECT_TRUE(provider->Initialized());
    EXPECT_TRUE(network->started(MediationAdUnit::Interstitial));
    EXPECT_TRUE(network->started(MediationAdUnit::Banner));
    EXPECT_TRUE(network->started(MediationAdUnit::RewardedVideo));
    EXPECT_TRUE(network->appKeyIs(kKey));
    EXPECT_EQ(network->userId(), network->settings().start.advertiserId) << "the advertiser id is the user id";
    EXPECT_FALSE(logged("Ads init notthing"));
    // 0.9 s and 1.1 s enclose the 1 s mark of the preload. The routine ends with it; the load
    // itself goes on without the routine and finishes within the 1.1 s after that.
    seconds(0.9f);
    EXPECT_EQ(network->interstitialLoads(), 0);
    seconds(0.2f);
    EXPECT_EQ(network->interstitialLoads(), 1) << "the preload";
    EXPECT_TRUE(provider->RequestingInterstitial());
    // Requesting without showing is what marks a preload: the finished ad is kept ready and not
    // put on screen.
    EXPECT_FALSE(provider->ShowingInterstitial());
    EXPECT_FALSE(routine.running());
    seconds(1.1f);
    EXPECT_EQ(recorder.take(), (Lines{"OnRewardedVideoAvailabilityChanged", "OnInterstitialRequestSuccess"}));
    EXPECT_FALSE(provider->RequestingInterstitial());
}

TEST_F(AdsIronSourceTest, WithTheLaterRewardedStartTheVideoUnitStartsTwoSecondsIn) {
    setFlags(false, true);
    start();
    EXPECT_TRUE(logged("Ads init notthing"));
    EXPECT_FALSE(network->started(MediationAdUnit::RewardedVideo));
    EXPECT_FALSE(network->started(MediationAdUnit::Banner)) << "banners are switched off";
    EXPECT_FALSE(provider->BannerUnitStarted());
    // 1.9 s and 2.1 s enclose the 2 s mark at which the postponed unit starts.
    seconds(1.9f);
    EXPECT_FALSE(network->started(MediationAdUnit::RewardedVideo));
    seconds(0.2f);
    EXPECT_TRUE(network->started(MediationAdUnit::RewardedVideo));
    EXPECT_TRUE(provider->RewardVideoUnitStarted());
    EXPECT_FALSE(routine.running());
}

TEST_F(AdsIronSourceTest, AStartFailingAtAnyStepStillAnnouncesItselfOnceAndServesNothing) {
    for (const char* step : {"callbacks", "advertiserId", "validateIntegration", "pluginVersion", "userId",
                             "interstitialUnit", "bannerUnit", "rewardedVideoUnit"}) {
        SCOPED_TRACE(step);
        freshRun();
        // Set after freshRun(), as that creates a new network with its own settings, and before
        // start(), which reads them.
        network->settings().start.failAt = step;
        setFlags(true, false);
        start();
        seconds(2.5f);
        // OnInitialized says that the start is over, not that it worked. A listener waiting for it
        // is released even after a failure and has to ask Initialized() for the result.
        EXPECT_EQ(recorder.count("OnInitialized"), 1);
        EXPECT_FALSE(provider->Initialized());
        EXPECT_FALSE(provider->IsInterstitialReady());
        EXPECT_FALSE(provider->IsRewardVideoReady());
        EXPECT_FALSE(provider->RequestingInterstitial()) << "a preload that could not start blocks nothing";
    }
}

TEST_F(AdsIronSourceTest, WithoutTheSdkTheStartFailsQuietly) {
    provider.reset();
    // The network pointer still belongs to the engine before this restart, so nothing below may
    // use it.
    restartEngine();  // no mediation module on this engine
    provider = std::make_unique<AdsIronSource>();
    recorder = {};
    recorder.listen(*provider);
    start();
    seconds(3.0f);
    EXPECT_EQ(recorder.take(), Lines{"OnInitialized"}) << "the preload fails silently";
    EXPECT_FALSE(provider->Initialized());
    // Each show call has to answer with its own failure event before it returns, as no time passes
    // until the check. A caller can then move on to another provider at once.
    provider->ShowInterstitial();
    provider->ShowRewardVideo();
    provider->ShowbannerAds(AdsBannerSize(350, 100), AdsBannerPosition::TOP);
    EXPECT_NO_THROW(provider->HideBannerAds());
    EXPECT_NO_THROW(provider->OnApplicationPaused(true));
    EXPECT_EQ(recorder.take(),
              (Lines{"OnInterstitialRequestFailed", "OnRewardedVideoAdShowFailed", "OnBannerAdLoadFailed"}));
}

TEST_F(AdsIronSourceTest, ThreeFailedLoadsDropTheRequestAndTheNextOneStartsAfresh) {
    // Set before the start, so that the preload fails as well and the request below begins right
    // after a used-up series.
    network->settings().interstitial.failEveryLoad = true;
    startQuickly();  // the preload has failed three times by now
    EXPECT_FALSE(provider->RequestingInterstitial());
    provider->ShowInterstitial();
    EXPECT_TRUE(provider->RequestingInterstitial());
    EXPECT_TRUE(provider->ShowingInterstitial());
    // The count is back at 0 and not at 3, so the failed preload does not use up the attempts of
    // this request.
    EXPECT_EQ(provider->InterstitialAttempts(), 0);
    seconds(0.5f);
    // Each failed attempt raises the event, so one request gives three of them. Listeners must
    // cope with such repeats, as the helper's script with three failed loads shows.
    EXPECT_EQ(recorder.take(), (Lines{"OnInterstitialRequestFailed", "OnInterstitialRequestFailed",
                                      "OnInterstitialRequestFailed"}));
    EXPECT_FALSE(provider->RequestingInterstitial());
    EXPECT_FALSE(provider->ShowingInterstitial());
    network->settings().interstitial.failEveryLoad = false;
    provider->ShowInterstitial();
    EXPECT_EQ(provider->InterstitialAttempts(), 0);
    seconds(0.2f);
    // OnInterstitialClicked comes with a show call that went through, not with a tap. The failing
    // request above has none, and here it comes even before the load success, because the ad is
    // shown before that event is raised.
    EXPECT_EQ(recorder.take(),
              (Lines{"OnInterstitialClicked", "OnInterstitialRequestSuccess", "OnInterstitialShowSuccess"}))
        << "loaded and shown at once";
    EXPECT_NE(network->showing(), nullptr);
}

TEST_F(AdsIronSourceTest, AShowDuringAPreloadIsSwallowedAndTheNextShowsAtOnce) {
    setFlags(true, false);
    network->settings().interstitial.loadSeconds = 0.5f;
    start();
    seconds(1.1f);  // the preload is loading
    ASSERT_TRUE(provider->RequestingInterstitial());
    recorder.take();
    const int loads = network->interstitialLoads();
    // Raises no event at all, neither success nor failure, so to the caller the provider simply
    // looks silent. The ad reaches the screen only through another call.
    provider->ShowInterstitial();
    EXPECT_EQ(network->interstitialLoads(), loads) << "no extra load";
    seconds(0.6f);
    EXPECT_EQ(recorder.take(), Lines{"OnInterstitialRequestSuccess"});
    EXPECT_EQ(network->showing(), nullptr) << "kept ready, not shown";
    provider->ShowInterstitial();
    EXPECT_EQ(recorder.take(), Lines{"OnInterstitialClicked"});
    ASSERT_NE(network->showing(), nullptr);
}

TEST_F(AdsIronSourceTest, InterstitialNotificationsBecomeProviderEvents) {
    struct Case {
        const char* name;
        std::vector<sdk::MediationShowStep> steps;
        bool showThrows;
        Lines expected;
        bool preloadsAfter;
    };
    // A failed show raises the same event as a failed load, OnInterstitialRequestFailed, though it
    // still has the click event before it. When the show call itself throws, there is no click
    // event and no new preload.
    const Case cases[] = {
        {"shown and closed", {{"showSucceeded", 0}, {"opened", 0}, {"closed", -1}}, false,
         {"OnInterstitialClicked", "OnInterstitialShowSuccess", "OnInterstitialClosed", "OnInterstitialRequestSuccess"},
         true},
        {"clicked and rewarded", {{"showSucceeded", 0}, {"clicked", 0.5f}, {"rewarded", -1}, {"closed", -1}}, false,
         {"OnInterstitialClicked", "OnInterstitialShowSuccess", "OnInterstitialClicked", "OnInterstitialRewareded",
          "OnInterstitialClosed", "OnInterstitialRequestSuccess"},
         true},
        {"show failed", {{"showFailed", 0}}, false,
         {"OnInterstitialClicked", "OnInterstitialRequestFailed", "OnInterstitialRequestSuccess"}, true},
        {"the show call raises", {}, true, {"OnInterstitialRequestFailed"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        network->settings().interstitial.steps = c.steps;
        network->settings().interstitial.durationSeconds = 1.0f;
        startQuickly();
        ASSERT_TRUE(network->isInterstitialReady());
        // Switched on only after the start, when the ad is loaded, so that the show call is the
        // one thing that fails.
        network->settings().interstitial.showThrows = c.showThrows;
        const int loads = network->interstitialLoads();
        provider->ShowInterstitial();
        // Covers the 1 s show and the 0.1 s load of the ad after it. That load is where the last
        // OnInterstitialRequestSuccess in the lists comes from.
        seconds(1.2f);
        EXPECT_EQ(recorder.take(), c.expected);
        EXPECT_EQ(network->interstitialLoads(), loads + (c.preloadsAfter ? 1 : 0)) << "the next one preloads";
    }
}

TEST_F(AdsIronSourceTest, RewardedVideosRelayTheirNotificationsInOrder) {
    // Puts closed before rewarded on purpose. The provider passes on the order it gets and does
    // not sort it, so its listener has to accept a reward after the close, as the helper does.
    network->settings().rewardedVideo.steps = {{"opened", 0}, {"started", 0}, {"clicked", 0.2f}, {"ended", -1},
                                               {"closed", -1}, {"rewarded", -1}};
    network->settings().rewardedVideo.durationSeconds = 1.0f;
    // With this value no further video becomes available, which the second show call below relies
    // on to fail.
    network->settings().rewardedVideo.reloadSeconds = -1;
    startQuickly();
    ASSERT_TRUE(provider->IsRewardVideoAvailable());
    provider->ShowRewardVideo();
    seconds(1.2f);
    EXPECT_EQ(recorder.take(),
              (Lines{"OnRewardedVideoAvailabilityChanged", "OnRewardVideoOpened", "OnRewardedVideoAdStarted",
                     "OnRewardedVideoAdClicked", "OnRewardedVideoAdEnded", "OnRewardVideoClosed",
                     "OnRewardedVideoAdRewarded"}));
    EXPECT_TRUE(logged("Ads - IronSource rewarded video rewarded: amount = 1 name = Virtual Item"));
    EXPECT_FALSE(provider->IsRewardVideoAvailable());
    provider->ShowRewardVideo();
    EXPECT_EQ(recorder.take(), Lines{"OnRewardedVideoAdShowFailed"}) << "before the call returns";
    network->settings().rewardedVideo.showThrows = true;
    network->settings().rewardedVideo.reloadSeconds = 0;
}

TEST_F(AdsIronSourceTest, ARewardedShowCallThatRaisesIsAShowFailure) {
    network->settings().rewardedVideo.showThrows = true;
    startQuickly();
    // Makes certain that the failure comes from the throwing call and not from a missing video,
    // which raises the same event.
    ASSERT_TRUE(provider->IsRewardVideoAvailable());
    provider->ShowRewardVideo();
    EXPECT_EQ(recorder.take(), Lines{"OnRewardedVideoAdShowFailed"});
}

TEST_F(AdsIronSourceTest, BannersDockAtTheTopOnlyWhenAskedForTheTop) {
    struct Case {
        AdsBannerPosition position;
        sdk::MediationBannerDock dock;
    };
    // The value 7 is no named position. It docks at the bottom, so only TOP is singled out and
    // other values fall through to the bottom.
    const Case cases[] = {{AdsBannerPosition::TOP, sdk::MediationBannerDock::Top},
                          {AdsBannerPosition::BOTTOM, sdk::MediationBannerDock::Bottom},
                          {static_cast<AdsBannerPosition>(7), sdk::MediationBannerDock::Bottom}};
    startQuickly();
    for (const Case& c : cases) {
        provider->ShowBannerAdsPlacement(AdsBannerSize(350, 100), c.position, "Menu");
        seconds(0.6f);
        // An assertion and not an expectation, because the next checks read through this pointer.
        ASSERT_NE(network->banner(), nullptr);
        EXPECT_EQ(network->banner()->dock, c.dock) << static_cast<int>(c.position);
        EXPECT_EQ(network->banner()->width, 350);
        EXPECT_EQ(network->banner()->height, 100);
        EXPECT_EQ(network->banner()->placement, "Menu");
    }
    EXPECT_TRUE(logged("[AdsIronSource] show banner"));
    EXPECT_EQ(recorder.take(), (Lines{"OnBannerAdLoaded", "OnBannerAdLoaded", "OnBannerAdLoaded"}));
    network->clickBanner();
    seconds(2.0f);
    EXPECT_EQ(recorder.take(), (Lines{"OnBannerAdClicked", "OnBannerAdScreenPresented", "OnBannerAdScreenDismissed"}));
    // Hiding keeps the banner object and only makes it invisible; destroying it is what leaves the
    // network with none.
    provider->HideBannerAds();
    EXPECT_FALSE(network->banner()->visible);
    provider->DestroyBannerAds();
    EXPECT_EQ(network->banner(), nullptr);
    network->settings().banner.outcome = "error";
    provider->ShowbannerAds(AdsBannerSize(350, 100), AdsBannerPosition::TOP);
    EXPECT_EQ(recorder.take(), Lines{"OnBannerAdLoadFailed"}) << "a failing load call, at once";
}

TEST_F(AdsIronSourceTest, PauseReachesTheSdkAndItsErrorsAreIgnored) {
    startQuickly();
    provider->OnApplicationPaused(true);
    EXPECT_TRUE(network->paused());
    provider->OnApplicationPaused(false);
    EXPECT_FALSE(network->paused());
    // Pausing is a side call that no request waits for, so an error in it is dropped without
    // raising an event.
    network->settings().pauseThrows = true;
    EXPECT_NO_THROW(provider->OnApplicationPaused(true));
}

TEST_F(AdsIronSourceTest, AGivenTrackerGetsTheAdvertiserIdAsItsUserId) {
    auto& tracker = engine::GameObject::create("Tracker").addComponent<UserPropertiesTracker>();
    setFlags(true, false);
    auto& host = engine::GameObject::create("Ads").addComponent<RoutineHost>();
    // Calls the routine directly, as start() passes no tracker. The id is set in the routine's
    // first step, so the log can be checked without letting time pass.
    host.startRoutine(provider->Initialize(kKey, &tracker));
    EXPECT_TRUE(logged("UserPropertiesTracker [uid] : 6f1d****")) << "set, and masked in the log";
}

TEST_F(AdsIronSourceTest, TheKeyNeverReachesTheLogAndTheAdvertiserIdIsMasked) {
    // Fails at the last of the start steps, so the lines of the steps before it and those of the
    // failure are all searched. As the later start is on, this unit comes only at 2 s, hence the
    // wait of 2.5 s.
    network->settings().start.failAt = "rewardedVideoUnit";
    setFlags(true, true);
    start();
    seconds(2.5f);
    // Without this an empty log would pass, as the loop would have nothing to check.
    ASSERT_FALSE(log.empty());
    for (const auto& line : log) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find(network->settings().start.advertiserId), std::string::npos) << line;
    }
    // The whole line has to match, so nothing may follow the colon; the key would be the tempting
    // thing to add there.
    EXPECT_TRUE(logged("Ads - Initializing IronSource:"));
    EXPECT_TRUE(logged("Ads - IronSource Advertiser Id : 6f1d****"));
}

}  // namespace
