// The mediation network stand-in as its provider sees it: a start that can fail at any step,
// interstitial loads and shows, rewarded videos whose notifications come in the scripted order,
// banners with their clicks and screens, pause, and the settings file of a tester.
#include "sdk/event_journal/event_journal.h"
#include "sdk/mediation/mediation_sdk.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using sdk::MediationAdUnit;
using sdk::MediationSdk;
using Lines = std::vector<std::string>;

constexpr MediationAdUnit kAllUnits[] = {MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo,
                                         MediationAdUnit::Banner};

// Every notification as one line, in arrival order.
struct Recorder {
    Lines lines;

    // Subscribes to the three event groups and prefixes each line with i, r or b for its group.
    // The callbacks hold this recorder's address, so a copy of the recorder would receive nothing.
    void listen(sdk::MediationModule& m) {
        // The text is copied into the inner callback, since the parameter is gone when the event
        // fires.
        auto line = [this](std::string text) { return [this, text] { lines.push_back(text); }; };
        // Failures also carry their code and description, for example "i.loadFailed 509 No ads to
        // show".
        auto error = [this](std::string text) {
            return [this, text](sdk::MediationError e) {
                lines.push_back(text + " " + std::to_string(e.code) + " " + e.description);
            };
        };
        auto& i = m.interstitialEvents();
        i.onAdReady.subscribe(line("i.ready"));
        i.onAdLoadFailed.subscribe(error("i.loadFailed"));
        i.onAdShowSucceeded.subscribe(line("i.showSucceeded"));
        i.onAdShowFailed.subscribe(error("i.showFailed"));
        i.onAdClicked.subscribe(line("i.clicked"));
        i.onAdOpened.subscribe(line("i.opened"));
        i.onAdClosed.subscribe(line("i.closed"));
        i.onAdRewarded.subscribe(line("i.rewarded"));
        auto& r = m.rewardedVideoEvents();
        r.onAdOpened.subscribe(line("r.opened"));
        r.onAdClosed.subscribe(line("r.closed"));
        r.onAvailabilityChanged.subscribe([this](bool a) { lines.push_back(a ? "r.available" : "r.unavailable"); });
        r.onAdStarted.subscribe(line("r.started"));
        r.onAdEnded.subscribe(line("r.ended"));
        r.onAdRewarded.subscribe([this](sdk::MediationPlacement p) {
            lines.push_back("r.rewarded " + p.name + " " + std::to_string(p.rewardAmount) + " " + p.rewardName);
        });
        r.onAdShowFailed.subscribe(error("r.showFailed"));
        r.onAdClicked.subscribe([this](sdk::MediationPlacement) { lines.push_back("r.clicked"); });
        auto& b = m.bannerEvents();
        b.onAdLoaded.subscribe(line("b.loaded"));
        b.onAdLoadFailed.subscribe(error("b.loadFailed"));
        b.onAdClicked.subscribe(line("b.clicked"));
        b.onAdLeftApplication.subscribe(line("b.left"));
        b.onAdScreenDismissed.subscribe(line("b.dismissed"));
        b.onAdScreenPresented.subscribe(line("b.presented"));
    }
    // Hands over the lines and leaves the list empty, so the next call returns only what arrived
    // in between.
    Lines take() { return std::exchange(lines, {}); }
};

class MediationModuleTest : public sctest::EngineTest {
protected:
    // Listening begins before any unit is started, so the first availability change is recorded
    // too.
    MediationModuleTest() {
        module = &engine().addModule(std::make_unique<sdk::MediationModule>());
        recorder.listen(*module);
    }
    // Starts the SDK with callbacks on and all three units.
    void start() {
        // Switched on ahead of init, because notifications are not reported while callbacks are
        // off.
        MediationSdk::setClientSideCallbacks(true);
        MediationSdk::init("app-key", {std::begin(kAllUnits), std::end(kAllUnits)});
    }
    void seconds(float s) { engine().runSeconds(s); }
    // Starts, waits for the first rewarded video and forgets the availability line.
    void startWithVideo() {
        start();
        // Runs just past the first entry of the availability timeline, which therefore must not be
        // empty.
        seconds(module->settings().rewardedVideo.availability.front().atSeconds + 0.05f);
        // A failed ASSERT leaves only this helper, not the test that called it; the test would
        // carry on without a video.
        ASSERT_TRUE(MediationSdk::isRewardedVideoAvailable());
        recorder.take();
    }

    sdk::MediationModule* module = nullptr;
    Recorder recorder;
};

// A plain TEST without the engine fixture, so there is no module to take the call.
TEST(MediationSdkWithoutModule, EveryCallRaises) {
    EXPECT_THROW(MediationSdk::advertiserId(), sdk::MediationCallError) << "no engine runs";
}

TEST_F(MediationModuleTest, TheStartFailsAtTheScriptedStepOnly) {
    using Call = std::function<void(sdk::MediationModule&)>;
    // Pairs each name that failAt accepts here with the one call that should raise for it. The
    // three units have names of their own, so init can fail for one and work for the others.
    const std::vector<std::pair<std::string, Call>> steps = {
        {"callbacks", [](sdk::MediationModule& m) { m.setClientSideCallbacks(true); }},
        {"advertiserId", [](sdk::MediationModule& m) { m.advertiserId(); }},
        {"validateIntegration", [](sdk::MediationModule& m) { m.validateIntegration(); }},
        {"pluginVersion", [](sdk::MediationModule& m) { m.pluginVersion(); }},
        {"userId", [](sdk::MediationModule& m) { m.setUserId("someone"); }},
        {"interstitialUnit", [](sdk::MediationModule& m) { m.init("k", {MediationAdUnit::Interstitial}); }},
        {"bannerUnit", [](sdk::MediationModule& m) { m.init("k", {MediationAdUnit::Banner}); }},
        {"rewardedVideoUnit", [](sdk::MediationModule& m) { m.init("k", {MediationAdUnit::RewardedVideo}); }},
    };
    for (const auto& failingStep : steps) {
        const std::string& failing = failingStep.first;
        SCOPED_TRACE(failing);
        // A new module for each name keeps a unit started in one pass from affecting the next.
        auto& m = engine().addModule(std::make_unique<sdk::MediationModule>());
        m.settings().start.failAt = failing;
        // The calls after the failing one are made as well: with "userId" failing, the three init
        // calls behind it must still go through.
        for (const auto& [name, call] : steps) {
            if (name == failing) {
                EXPECT_THROW(call(m), sdk::MediationCallError);
            } else {
                EXPECT_NO_THROW(call(m)) << name;
            }
        }
    }
}

TEST_F(MediationModuleTest, InterstitialLoadsAnswerAsScripted) {
    struct Case {
        const char* name;
        int failFirstLoads;
        bool failEveryLoad;
        bool neverAnswer;
        int loads;
        Lines expected;
    };
    // The expected lines follow the number of loads. With failFirstLoads at 2, loads one and two
    // use up the failures and the third fills, which gives two failed lines and one ready line.
    const Case cases[] = {
        {"fills", 0, false, false, 1, {"i.ready"}},
        {"fails twice then fills", 2, false, false, 3,
         {"i.loadFailed 509 No ads to show", "i.loadFailed 509 No ads to show", "i.ready"}},
        {"never fills", 0, true, false, 4,
         {"i.loadFailed 509 No ads to show", "i.loadFailed 509 No ads to show", "i.loadFailed 509 No ads to show",
          "i.loadFailed 509 No ads to show"}},
        {"never answers", 0, false, true, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = engine().addModule(std::make_unique<sdk::MediationModule>());
        Recorder own;
        own.listen(m);
        m.settings().interstitial.failFirstLoads = c.failFirstLoads;
        m.settings().interstitial.failEveryLoad = c.failEveryLoad;
        m.settings().interstitial.neverAnswer = c.neverAnswer;
        m.setClientSideCallbacks(true);
        m.init("k", {MediationAdUnit::Interstitial});
        for (int i = 0; i < c.loads; ++i) {
            m.loadInterstitial();
            // Waits past the load time on each round, so that one load has answered before the
            // next is asked for.
            seconds(m.settings().interstitial.loadSeconds + 0.05f);
        }
        EXPECT_EQ(own.lines, c.expected);
        // Ready exactly when the last answer was a fill. The test for an empty list comes first
        // because back() must not be called on an empty vector.
        EXPECT_EQ(m.isInterstitialReady(), !c.expected.empty() && c.expected.back() == "i.ready");
    }
}

TEST_F(MediationModuleTest, AnswersComeInsideTheCallWhenScriptedSo) {
    module->settings().answerWithinCall = true;
    // With no load time the answer is already due when the load is requested, so it can be
    // delivered before the call returns; no frame runs between the call and the check.
    module->settings().interstitial.loadSeconds = 0;
    start();
    MediationSdk::loadInterstitial();
    EXPECT_EQ(recorder.take(), Lines{"i.ready"});
    MediationSdk::showInterstitial();
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(recorder.take(), (Lines{"i.showSucceeded", "i.opened"})) << "the steps due at the start";
}

TEST_F(MediationModuleTest, AnInterstitialShowPlaysItsStepsAndEndsAtItsLength) {
    // A time of -1 puts a step at the end of the show. The click comes at 1 s, and the reward and
    // the close share the end and keep the order listed.
    module->settings().interstitial.steps = {
        {"showSucceeded", 0}, {"opened", 0}, {"clicked", 1}, {"rewarded", -1}, {"closed", -1}};
    start();
    MediationSdk::loadInterstitial();
    seconds(1.1f);
    // Drops the ready line so that the checks below hold only lines of the show.
    recorder.take();
    MediationSdk::showInterstitial();
    EXPECT_FALSE(MediationSdk::isInterstitialReady()) << "a shown interstitial is used up";
    // Long enough for the two steps at 0, too short for the click at 1 s.
    seconds(0.1f);
    EXPECT_EQ(recorder.take(), (Lines{"i.showSucceeded", "i.opened"}));
    ASSERT_NE(module->showing(), nullptr);
    seconds(5.0f);
    EXPECT_EQ(recorder.take(), (Lines{"i.clicked", "i.rewarded", "i.closed"}));
    EXPECT_EQ(module->showing(), nullptr);
}

TEST_F(MediationModuleTest, ShowingWithoutAReadyInterstitialFailsInALaterFrame) {
    start();
    MediationSdk::showInterstitial();
    // The failure is not reported from inside the call; it takes the frame below to deliver it.
    EXPECT_TRUE(recorder.lines.empty());
    frames(1);
    EXPECT_EQ(recorder.take(), Lines{"i.showFailed 509 No interstitial is ready to show"});
    // With this set the call itself raises, where before it returned and a notification followed.
    module->settings().interstitial.showThrows = true;
    EXPECT_THROW(MediationSdk::showInterstitial(), sdk::MediationCallError);
}

TEST_F(MediationModuleTest, RewardedVideoNotificationsComeInTheScriptedOrder) {
    struct Case {
        const char* name;
        std::vector<sdk::MediationShowStep> steps;
        Lines expected;
    };
    // The line for the default placement: its name, the reward amount and the reward name.
    const std::string reward = "r.rewarded DefaultRewardedVideo 1 Virtual Item";
    // Each list begins with "r.unavailable" because showing uses up the video. In the last case
    // showFailed at 1 s ends the show, so the closed step set for the end does not arrive.
    const Case cases[] = {
        {"the usual order",
         {{"opened", 0}, {"started", 0}, {"ended", -1}, {"rewarded", -1}, {"closed", -1}},
         {"r.unavailable", "r.opened", "r.started", "r.ended", reward, "r.closed"}},
        {"closed before rewarded",
         {{"opened", 0}, {"closed", -1}, {"rewarded", -1}},
         {"r.unavailable", "r.opened", "r.closed", reward}},
        {"closed without a reward", {{"opened", 0}, {"clicked", 1}, {"closed", -1}},
         {"r.unavailable", "r.opened", "r.clicked", "r.closed"}},
        {"fails after opening", {{"opened", 0}, {"showFailed", 1}, {"closed", -1}},
         {"r.unavailable", "r.opened", "r.showFailed 1023 Rewarded video failed to show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = engine().addModule(std::make_unique<sdk::MediationModule>());
        Recorder own;
        own.listen(m);
        m.settings().rewardedVideo.steps = c.steps;
        // Keeps a replacement video from loading, which would add an availability line to the
        // expected ones.
        m.settings().rewardedVideo.reloadSeconds = -1;
        m.setClientSideCallbacks(true);
        m.init("k", {MediationAdUnit::RewardedVideo});
        // Gives the first video time to become available; its line is then dropped.
        seconds(1.1f);
        own.take();
        m.showRewardedVideo();
        seconds(m.settings().rewardedVideo.durationSeconds + 0.1f);
        EXPECT_EQ(own.take(), c.expected);
        EXPECT_EQ(m.showing(), nullptr);
    }
}

TEST_F(MediationModuleTest, RewardedAvailabilityFollowsItsTimelineAndReloadsAfterAShow) {
    // Read against the waits below: at 0.6 s the video is available, at 1.1 s it has been
    // withdrawn, and just after 1.6 s it is back.
    module->settings().rewardedVideo.availability = {{0.5f, true}, {1.0f, false}, {1.5f, true}};
    module->settings().rewardedVideo.durationSeconds = 1.0f;
    start();
    seconds(0.6f);
    EXPECT_TRUE(MediationSdk::isRewardedVideoAvailable());
    seconds(0.5f);
    EXPECT_FALSE(MediationSdk::isRewardedVideoAvailable());
    // Requested inside the gap between 1.0 s and 1.5 s, so it fails for want of a video and uses
    // nothing up.
    MediationSdk::showRewardedVideo();
    frames(1);
    EXPECT_EQ(recorder.take(), (Lines{"r.available", "r.unavailable", "r.showFailed 1023 No rewarded video is available"}));
    seconds(0.5f);
    ASSERT_TRUE(MediationSdk::isRewardedVideoAvailable());
    MediationSdk::showRewardedVideo();
    EXPECT_FALSE(MediationSdk::isRewardedVideoAvailable()) << "used by the show";
    // The show of 1 s is over by now but the reload delay is not; the two seconds after this cover
    // the rest of it.
    seconds(1.1f);
    EXPECT_FALSE(MediationSdk::isRewardedVideoAvailable());
    seconds(2.0f);
    EXPECT_TRUE(MediationSdk::isRewardedVideoAvailable()) << "reloaded after reloadSeconds";
}

TEST_F(MediationModuleTest, ClosingEarlyEndsARewardedVideoWithoutItsReward) {
    startWithVideo();
    MediationSdk::showRewardedVideo();
    seconds(1.0f);
    // Closed at 1 s, before the end of the video, so the ended and rewarded steps are skipped and
    // only the close is reported.
    module->closeShowing();
    EXPECT_EQ(recorder.take(), (Lines{"r.unavailable", "r.opened", "r.started", "r.closed"}));
    EXPECT_EQ(module->showing(), nullptr);
}

TEST_F(MediationModuleTest, ClosingAtTheEndDeliversEverythingLeft) {
    // The close is set for 10 s, after the end of the video. At 5.1 s the reward has come and the
    // show is still open, and closing it then delivers the close at once.
    module->settings().rewardedVideo.steps = {{"opened", 0}, {"rewarded", -1}, {"closed", 10}};
    startWithVideo();
    MediationSdk::showRewardedVideo();
    seconds(5.1f);
    EXPECT_EQ(recorder.take(), (Lines{"r.unavailable", "r.opened", "r.rewarded DefaultRewardedVideo 1 Virtual Item"}));
    ASSERT_NE(module->showing(), nullptr) << "waits for its close at 10 s";
    module->closeShowing();
    EXPECT_EQ(recorder.take(), Lines{"r.closed"});
}

TEST_F(MediationModuleTest, BannersLoadFailAndAreClicked) {
    struct Case {
        const char* name;
        std::string outcome;
        bool leaves;
        Lines expected;
    };
    // A click on a loaded banner either presents and dismisses a screen or leaves the application,
    // not both. A banner that failed or stayed silent gets no click lines, although a click is
    // scheduled in every row.
    const Case cases[] = {
        {"loads, click presents a screen", "loaded", false, {"b.loaded", "b.clicked", "b.presented", "b.dismissed"}},
        {"loads, click leaves", "loaded", true, {"b.loaded", "b.clicked", "b.left"}},
        {"fails", "failed", false, {"b.loadFailed 606 No banner fill"}},
        {"never answers", "silent", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = engine().addModule(std::make_unique<sdk::MediationModule>());
        Recorder own;
        own.listen(m);
        m.settings().banner.outcome = c.outcome;
        m.settings().banner.clickAfterSeconds = 1.0f;
        m.settings().banner.clickLeavesApplication = c.leaves;
        m.setClientSideCallbacks(true);
        m.init("k", {MediationAdUnit::Banner});
        m.loadBanner(350, 100, sdk::MediationBannerDock::Top, "Home");
        // Falls after the load has answered and before the click, so the banner can be examined in
        // between.
        seconds(0.6f);
        if (c.outcome == "loaded") {
            // ASSERT stops the test here if there is no banner, since the lines below read through
            // the pointer.
            ASSERT_NE(m.banner(), nullptr);
            EXPECT_EQ(m.banner()->width, 350);
            EXPECT_EQ(m.banner()->dock, sdk::MediationBannerDock::Top);
            EXPECT_EQ(m.banner()->placement, "Home");
        } else {
            EXPECT_EQ(m.banner(), nullptr);
        }
        // Covers the click and, where a screen is presented, its dismissal as well.
        seconds(3.0f);
        EXPECT_EQ(own.take(), c.expected);
    }
}

TEST_F(MediationModuleTest, BannerCallsNeedTheirUnitAndHideAndDestroyTakeTheBannerAway) {
    MediationSdk::setClientSideCallbacks(true);
    // Callbacks alone are not enough: a banner load raises until the banner unit has been started.
    EXPECT_THROW(MediationSdk::loadBanner(350, 100, sdk::MediationBannerDock::Bottom), sdk::MediationCallError);
    MediationSdk::init("k", {MediationAdUnit::Banner});
    // The outcome "error" makes the load call itself raise, unlike "failed", which is reported
    // later as a notification.
    module->settings().banner.outcome = "error";
    EXPECT_THROW(MediationSdk::loadBanner(350, 100, sdk::MediationBannerDock::Bottom), sdk::MediationCallError);
    module->settings().banner.outcome = "loaded";
    MediationSdk::loadBanner(350, 100, sdk::MediationBannerDock::Bottom);
    // Called before the load has answered, so the pending answer is dropped along with the banner.
    MediationSdk::destroyBanner();
    seconds(1.0f);
    EXPECT_TRUE(recorder.take().empty()) << "a destroyed banner's load never answers";
    MediationSdk::loadBanner(350, 100, sdk::MediationBannerDock::Bottom);
    seconds(1.0f);
    MediationSdk::hideBanner();
    // Hiding keeps the banner object and only clears its visible flag, so the pointer stays valid
    // to read.
    ASSERT_NE(module->banner(), nullptr);
    EXPECT_FALSE(module->banner()->visible);
    module->clickBanner();
    EXPECT_EQ(recorder.take(), Lines{"b.loaded"}) << "a hidden banner takes no click";
}

TEST_F(MediationModuleTest, PauseStopsTheSdksTime) {
    MediationSdk::setClientSideCallbacks(true);
    MediationSdk::init("k", {MediationAdUnit::Interstitial});
    MediationSdk::loadInterstitial();
    MediationSdk::onApplicationPause(true);
    // Three seconds would be ample for the load, but none of them count while the SDK is paused.
    seconds(3.0f);
    EXPECT_TRUE(recorder.lines.empty()) << "nothing arrives while paused";
    MediationSdk::onApplicationPause(false);
    // The load still needs its full time after the pause, so the test waits for it again.
    seconds(1.1f);
    EXPECT_EQ(recorder.take(), Lines{"i.ready"});
    // Makes the pause call raise, to check that the error reaches the caller.
    module->settings().pauseThrows = true;
    EXPECT_THROW(MediationSdk::onApplicationPause(true), sdk::MediationCallError);
}

TEST_F(MediationModuleTest, WithoutClientSideCallbacksNothingIsReported) {
    // Callbacks are deliberately left off here. The recorder is subscribed all the same, yet must
    // stay empty.
    MediationSdk::init("k", {MediationAdUnit::Interstitial});
    MediationSdk::loadInterstitial();
    seconds(1.1f);
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(MediationSdk::isInterstitialReady()) << "the load itself still happened";
}

TEST_F(MediationModuleTest, UnitsStartOnceWithTheFirstKey) {
    MediationSdk::init("first", {MediationAdUnit::Interstitial});
    // The second init adds the banner unit but does not replace the key. Rewarded video is in
    // neither list and stays unstarted.
    MediationSdk::init("second", {MediationAdUnit::Interstitial, MediationAdUnit::Banner});
    EXPECT_TRUE(module->appKeyIs("first"));
    EXPECT_TRUE(module->started(MediationAdUnit::Banner));
    EXPECT_FALSE(module->started(MediationAdUnit::RewardedVideo));
}

TEST_F(MediationModuleTest, WhatTheNetworkDidIsJournalledWithoutTheKey) {
    MediationSdk::setClientSideCallbacks(true);
    MediationSdk::init("journal-secret-key", {MediationAdUnit::RewardedVideo});
    // Waits for the first video, since a show without one would fail and leave no reward to
    // journal.
    seconds(1.1f);
    MediationSdk::showRewardedVideo();
    // Runs just past the default length of 5 s, so the reward and the close are in the journal
    // too.
    seconds(5.1f);
    Lines names;
    for (const auto& entry : sdk::EventJournalModule::on(engine())->entries()) {
        // The journal belongs to the engine, not to the module; this confirms that the entries
        // read are the network's own.
        ASSERT_EQ(entry.destination, sdk::journal_destination::mediation);
        names.push_back(entry.name);
        for (const auto& p : entry.parameters) EXPECT_EQ(p.value.find("journal-secret-key"), std::string::npos);
    }
    // One unit was started, so there is one "unit_started" entry, followed by the show in the
    // order it happened.
    EXPECT_EQ(names, (Lines{"unit_started", "ad_shown", "reward_granted", "ad_closed"}));
}

TEST_F(MediationModuleTest, ATestersFileScriptsTheNetwork) {
    {
        // The block closes the file before the new module is added. The fixture's module was added
        // before the file existed, so a second one is needed to read it.
        std::ofstream out(writableFolder() / "mediation.json");
        out << R"({"interstitial": {"failFirstLoads": 1, "loadSeconds": 0.25,
                    "steps": [{"event": "opened"}, {"event": "bogus"}]},
                   "banner": {"outcome": "sometimes"}, "start": {"advertiserId": "tester-id"}})";
    }
    auto& m = engine().addModule(std::make_unique<sdk::MediationModule>());
    EXPECT_EQ(m.settings().interstitial.failFirstLoads, 1);
    EXPECT_FLOAT_EQ(m.settings().interstitial.loadSeconds, 0.25f);
    EXPECT_EQ(m.settings().start.advertiserId, "tester-id");
    EXPECT_EQ(m.settings().rewardedVideo.durationSeconds, 5.0f) << "absent members keep their defaults";
    // One problem for the unknown step event and one for the unknown banner outcome, in that
    // order. The "opened" step has no time in the file, and that is not counted as a problem.
    const auto problems = m.settings().problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("bogus"), std::string::npos);
    EXPECT_NE(problems[1].find("sometimes"), std::string::npos);
}

}  // namespace
