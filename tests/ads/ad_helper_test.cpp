// The orchestrator over scripted providers: for each scripted sequence of provider events, the
// callbacks that ran (each once), the analytics events with their parameters in order, and the
// counters bumped; then the time-outs, retries, fallbacks and the edges of its provider lists.
#include "ad_helper_fixture.h"
#include "engine/core/log.h"
#include "scripted_provider.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using adstest::AdHelper;
using adstest::ClickShowAdsType;
using adstest::Lines;
using adstest::RewardType;
using adstest::ScriptedProvider;

// Drives the ad orchestrator with fake providers and checks what comes out of it. The fixture puts
// a factory on the helper, which builds the fakes when it starts; a test then sends a request,
// raises provider events by name or lets game time pass, and compares the recorded callbacks,
// analytics and counters. Names, factory and presets have to be set before initialize(), because
// they are used while the providers are built. The script table covers sequences with a single
// provider; the tests after it cover several providers, nested requests, late or unusable
// providers, exceptions and the single-instance rule.
class AdHelperScriptedTest : public adstest::AdHelperTest {
protected:
    AdHelperScriptedTest() { useScriptedProviders({"Scripted"}); }

    // Only stores the names and the factory; no provider exists until the helper calls the
    // factory. A test can therefore call this again with other names, as the two-provider tests
    // do, as long as initialize() has not run.
    void useScriptedProviders(std::vector<std::string> names) {
        helper->adsProviders = std::move(names);
        helper->createProvider = [this](const std::string& name) {
            auto provider = std::make_unique<ScriptedProvider>(name);
            // The preset is looked up by name at creation, so it may be registered after
            // useScriptedProviders(). It runs before the helper receives the provider, which lets
            // it set what counts from the start, such as usable and announceAfter.
            if (auto it = presets.find(name); it != presets.end()) it->second(*provider);
            // Keeps a plain pointer for the test, while the returned unique_ptr hands ownership to
            // the caller. A new provider of the same name overwrites the entry, so once the helper
            // has started again the lookup finds the current one.
            providers[name] = provider.get();
            return provider;
        };
    }
    void initialize() { helper->Initialize("key", nullptr); }
    // at() throws for a name that was never created, so using a provider before initialize() fails
    // the test instead of inserting a null entry.
    ScriptedProvider& provider(const std::string& name = "Scripted") { return *providers.at(name); }

    std::map<std::string, std::function<void(ScriptedProvider&)>> presets;
    std::map<std::string, ScriptedProvider*> providers;
};

// One step of a script: raise a provider event, or let game time pass.
struct Step {
    // Empty marks a waiting step. With a name here the runner raises that event and does not look
    // at seconds.
    std::string event;
    float seconds = 0;
};
Step raise(std::string event) {
    return {std::move(event), 0};
}
Step wait(float seconds) {
    return {"", seconds};
}

enum class Request { RewardVideo, Interstitial, Banner };

struct Script {
    const char* name;
    Request request;
    std::map<std::string, std::vector<std::string>> answers;  // raised inside the provider's call
    std::vector<Step> steps;
    // Holds the complete list of callbacks in the order they ran, so one that runs twice fails the
    // comparison just as a missing one does.
    Lines heard;
    Lines analytics;
    // Increases expected during this script. Only the listed keys are compared: an empty map
    // checks no counter, while an entry of 0 asserts that the counter was left alone.
    std::map<std::string, int> counters;
};

// The rewarded texts name Energy because the script runner sends each rewarded request with that
// reward; the two have to change together.
const char* const kRewardShow = "videoads_show(reward=Energy, ClickType=RewardAds)";
const char* const kRewardFinish = "videoads_finish(reward=Energy, ClickType=RewardAds)";
const Lines kRewardOpening = {"videoads_enter", "videoads_click(reward=Energy)"};
// What an interstitial request logs before its provider answers. It also appears in the middle of
// rewarded scripts, where an interstitial takes the place of a missing video.
const Lines kFallbackStart = {"fullads_enter", "fullads_click", "fullads_request"};

// Flattens the parts into one list in the given order, so that a script can mix the shared
// openings with its own lines.
Lines join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The waits are chosen around two limits, 3 s for a rewarded video that has not opened and 12 s
// for an interstitial. wait(3.1f) crosses the first, wait(4) and wait(5) show that it no longer
// acts once the video has opened, and wait(13) goes past the second to show that no further
// callback comes.
TEST_F(AdHelperScriptedTest, ScriptedProviderSequences) {
    // In these lists fullads_user_all_show comes after whatever the provider raised inside its
    // ShowInterstitial call and before what later steps raise. A show success answered inside the
    // call therefore precedes it, and one raised as a step follows it. In the first script the
    // opened and the started event each log a show, hence videoads_show is 2. In the fourth the
    // video's time-out still logs its failure at 3 s, but runs no second callback.
    const Script scripts[] = {
        {"rewarded video watched in the usual order",
         Request::RewardVideo,
         {},
         {raise("OnRewardVideoOpened"), raise("OnRewardedVideoAdStarted"), raise("OnRewardedVideoAdEnded"),
          raise("OnRewardedVideoAdRewarded"), raise("OnRewardVideoClosed"), wait(4)},
         {"watched"},
         join({kRewardOpening, {kRewardShow, kRewardShow, "videoads_end", kRewardFinish}}),
         {{"videoads_click", 1}, {"videoads_show", 2}, {"videoads_finish", 1}}},
        {"closed before the rewarded event still rewards, once",
         Request::RewardVideo,
         {},
         {raise("OnRewardVideoOpened"), raise("OnRewardVideoClosed"), raise("OnRewardedVideoAdRewarded"), wait(4)},
         {"watched"},
         join({kRewardOpening, {kRewardShow}}),
         {{"videoads_show", 1}, {"videoads_finish", 0}}},
        {"a click during the video",
         Request::RewardVideo,
         {},
         {raise("OnRewardVideoOpened"), raise("OnRewardedVideoAdClicked"), raise("OnRewardedVideoAdRewarded"),
          raise("OnRewardVideoClosed")},
         {"watched"},
         join({kRewardOpening, {kRewardShow, "videoads_click(reward=Energy)", kRewardFinish}}),
         {{"videoads_click", 2}}},
        {"no video inside the call: an interstitial replaces it and its close rewards",
         Request::RewardVideo,
         {{"ShowRewardVideo", {"OnRewardedVideoAdShowFailed"}}, {"ShowInterstitial", {"OnInterstitialShowSuccess"}}},
         {raise("OnInterstitialClosed"), wait(3.1f)},
         {"watched"},
         join({kRewardOpening, {"videoads_fail_load"}, kFallbackStart,
               {"fullads_show(ClickType=NoRewardCallIntertitial)", "fullads_user_all_show",
                "fullads_finish(ClickType=NoRewardCallIntertitial)", "fullads_request_fail(Error=Time out)"}}),
         {{"fullads_click", 1}, {"fullads_show", 1}, {"fullads_finish", 1}, {"videoads_finish", 0}}},
        {"no video and the replacing interstitial fails: failed, once",
         Request::RewardVideo,
         {{"ShowRewardVideo", {"OnRewardedVideoAdShowFailed"}},
          {"ShowInterstitial", {"OnInterstitialRequestFailed"}}},
         {raise("OnInterstitialRequestFailed"), raise("OnInterstitialClosed"), wait(13)},
         {"failed"},
         join({kRewardOpening, {"videoads_fail_load"}, kFallbackStart,
               {"fullads_fail_load", "fullads_user_all_show"}}),
         {}},
        {"a silent rewarded provider times out into an interstitial",
         Request::RewardVideo,
         {},
         {wait(3.1f), raise("OnInterstitialShowSuccess"), raise("OnInterstitialClosed"),
          raise("OnRewardedVideoAdRewarded"), raise("OnRewardVideoClosed")},
         {"watched"},
         join({kRewardOpening, {"fullads_request_fail(Error=Time out)", "videoads_fail_load"}, kFallbackStart,
               {"fullads_user_all_show", "fullads_show(ClickType=NoRewardCallIntertitial)",
                "fullads_finish(ClickType=NoRewardCallIntertitial)"}}),
         {}},
        {"an opened video stops the time-out",
         Request::RewardVideo,
         {},
         {raise("OnRewardVideoOpened"), wait(5), raise("OnRewardVideoClosed")},
         {"watched"},
         join({kRewardOpening, {kRewardShow}}),
         {}},
        {"interstitial shown and closed",
         Request::Interstitial,
         {{"ShowInterstitial", {"OnInterstitialClicked", "OnInterstitialShowSuccess"}}},
         {wait(1), raise("OnInterstitialClosed"), wait(13)},
         {"watched"},
         {"fullads_enter", "fullads_click", "fullads_request", "fullads_show(ClickType=Intertitial)",
          "fullads_user_all_show", "fullads_finish(ClickType=Intertitial)"},
         {{"fullads_click", 1}, {"fullads_show", 1}, {"fullads_finish", 1}}},
        {"a provider that fails to load three times reports failure once",
         Request::Interstitial,
         {{"ShowInterstitial", {"OnInterstitialRequestFailed"}}},
         {raise("OnInterstitialRequestFailed"), raise("OnInterstitialRequestFailed"), wait(13)},
         {"failed"},
         {"fullads_enter", "fullads_click", "fullads_request", "fullads_fail_load", "fullads_user_all_show"},
         {{"fullads_show", 0}}},
        {"a late close after the failure runs no callback",
         Request::Interstitial,
         {{"ShowInterstitial", {"OnInterstitialRequestFailed"}}},
         {raise("OnInterstitialShowSuccess"), raise("OnInterstitialClosed")},
         {"failed"},
         {"fullads_enter", "fullads_click", "fullads_request", "fullads_fail_load", "fullads_user_all_show",
          "fullads_show(ClickType=Intertitial)"},
         {}},
        {"a show failure ends the request as failed",
         Request::Interstitial,
         {},
         {raise("OnInterstitialShowFailed"), wait(13)},
         {"failed"},
         {"fullads_enter", "fullads_click", "fullads_request", "fullads_user_all_show", "fullads_fail_load"},
         {}},
        {"a request-sent event reports a request failure",
         Request::Interstitial,
         {{"ShowInterstitial", {"OnInterstitialRequest", "OnInterstitialRequestSuccess", "OnInterstitialShowSuccess"}}},
         {raise("OnInterstitialRewareded"), raise("OnInterstitialClosed")},
         {"watched"},
         {"fullads_enter", "fullads_click", "fullads_request", "fullads_request_fail(Error=Request fail)",
          "fullads_request_finish", "fullads_show(ClickType=Intertitial)", "fullads_user_all_show",
          "fullads_finish(ClickType=Intertitial)"},
         {}},
        {"banner loaded and clicked",
         Request::Banner,
         {{"ShowbannerAds", {"OnBannerAdLoaded"}}},
         {raise("OnBannerAdClicked"), raise("OnBannerAdScreenPresented"), raise("OnBannerAdScreenDismissed"),
          raise("OnBannerAdLeftApplication"), raise("OnBannerOpen")},
         {},
         {"bannerads_show", "bannerads_click"},
         {{"bannerads_show", 1}, {"bannerads_click", 1}}},
        {"banner failed, and watched",
         Request::Banner,
         {{"ShowbannerAds", {"OnBannerAdLoadFailed"}}},
         {raise("OnBannerWatched")},
         {"failed", "watched"},
         {},
         {{"bannerads_show", 0}}},
    };
    // Each script gets a fresh engine, so no open request or running time-out leaks into the next
    // one. Names, factory and preset are set again before initialize(), since the helper builds
    // its providers from them.
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        restartEngine();
        placeObjects();
        useScriptedProviders({"Scripted"});
        // The reference to s stays valid: the script lives in the array, and the preset runs
        // inside initialize() in the same pass of the loop.
        presets["Scripted"] = [&s](ScriptedProvider& p) { p.answers = s.answers; };
        initialize();
        heard.clear();
        // The writable folder outlives the restart: count from here.
        const std::size_t sent = analytics().size();
        // Counters are compared as differences, so values left by earlier scripts do not matter.
        // If the first script leaves videoads_show at 2, the second takes 2 as its base, reads 3
        // at the end, and 3 - 2 matches its expected 1.
        std::map<std::string, int> base;
        for (const auto& [key, count] : s.counters) base[key] = counter(key);
        // The scripted answers are raised during these calls, so a request may already be over
        // before the first step. In the script with three failed loads, "failed" is heard here and
        // the later failures add nothing.
        switch (s.request) {
            case Request::RewardVideo:
                helper->ShowRewardVideo(RewardType::Energy, hear("watched"), hear("failed"));
                break;
            case Request::Interstitial:
                helper->ShowInterstitial(hear("watched"), hear("failed"));
                break;
            case Request::Banner:
                helper->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::BOTTOM, hear("watched"), hear("failed"));
                break;
        }
        for (const Step& step : s.steps) {
            if (step.event.empty()) {
                seconds(step.seconds);
            } else {
                provider().raise(step.event);
            }
        }
        EXPECT_EQ(heard, s.heard);
        EXPECT_EQ(analytics(sent), s.analytics);
        for (const auto& [key, count] : s.counters) EXPECT_EQ(counter(key) - base[key], count) << key;
    }
}

// The counts fit one call at once and one more every 3 s. The calls at 0, 3, 6 and 9 s make four
// by 11.9 s; the next 0.2 s pass the 12 s mark, where the fifth call and the failure callback both
// fall.
TEST_F(AdHelperScriptedTest, ASilentInterstitialProviderGivesUpAfterTwelveSecondsAndFiveAttempts) {
    initialize();
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    seconds(11.9f);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 4);
    seconds(0.2f);
    EXPECT_EQ(heard, Lines{"failed"});
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 5);
    EXPECT_EQ(analytics().back(), "fullads_fail_load");
    // Ten more seconds would hold three further retries at that pace, so an unchanged count shows
    // that the retrying has stopped and not merely paused.
    seconds(10);
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 5) << "nobody is asked after the give-up";
    EXPECT_FALSE(helper->InterstitialRequestOpen());
}

TEST_F(AdHelperScriptedTest, TheNextProviderIsTriedAndOnlyTheFinalOutcomeIsHeard) {
    useScriptedProviders({"First", "Second"});
    presets["First"] = [](ScriptedProvider& p) {
        // Both failures are raised inside the call. The helper thus moves on to the second
        // provider while the test's own request call is still running, and no time has to pass
        // before the checks.
        p.answers = {{"ShowInterstitial", {"OnInterstitialRequestFailed"}}, {"ShowRewardVideo", {"OnRewardedVideoAdShowFailed"}}};
    };
    // Without an answer for ShowRewardVideo this provider stays silent on the video request, and
    // the test raises the opened and rewarded events by hand.
    presets["Second"] = [](ScriptedProvider& p) { p.answers = {{"ShowInterstitial", {"OnInterstitialShowSuccess"}}}; };
    initialize();
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    EXPECT_EQ(provider("Second").callCount("ShowInterstitial"), 1);
    provider("Second").raise("OnInterstitialClosed");
    EXPECT_EQ(heard, Lines{"watched"}) << "no failure was reported on the way";

    heard.clear();
    helper->ShowRewardVideo(RewardType::Ruby, hear("watched"), hear("failed"));
    EXPECT_EQ(provider("Second").callCount("ShowRewardVideo"), 1) << "the second provider is asked at once";
    provider("Second").raise("OnRewardVideoOpened");
    provider("Second").raise("OnRewardedVideoAdRewarded");
    EXPECT_EQ(heard, Lines{"watched"});
}

TEST_F(AdHelperScriptedTest, CallbacksMayStartTheNextRequest) {
    initialize();
    // This callback runs inside the provider's rewarded event. A rewarded request made while
    // another is open gets dropped, so the helper must count the first one as finished before it
    // runs the callback; otherwise the nested request would be lost.
    helper->ShowRewardVideo(RewardType::Ruby, [this] {
        heard.push_back("first watched");
        helper->ShowRewardVideo(RewardType::Continue, hear("second watched"), hear("second failed"));
    }, hear("first failed"));
    provider().raise("OnRewardVideoOpened");
    provider().raise("OnRewardedVideoAdRewarded");
    EXPECT_TRUE(helper->LoadingRewardVideo()) << "the second request is in progress";
    // Provider events do not say which request they belong to. The second request is the open one
    // by now, and a close without a rewarded event counts as watched, as in the second script
    // above.
    provider().raise("OnRewardVideoClosed");  // the first video's close
    EXPECT_EQ(heard, (Lines{"first watched", "second watched"}))
        << "the first video's close ends the second request as a close would";

    heard.clear();
    // The same nesting for interstitials, started from the close event. Clearing the stored
    // callbacks after running one, and not before, would wipe those of the request just made, and
    // "second closed" would never be heard.
    helper->ShowInterstitial([this] {
        heard.push_back("first closed");
        helper->ShowInterstitial(hear("second closed"), hear("second failed"));
    }, hear("first failed"));
    provider().raise("OnInterstitialShowSuccess");
    provider().raise("OnInterstitialClosed");
    EXPECT_EQ(heard, Lines{"first closed"});
    EXPECT_TRUE(helper->InterstitialRequestOpen()) << "the second request keeps its callbacks";
    provider().raise("OnInterstitialShowSuccess");
    provider().raise("OnInterstitialClosed");
    EXPECT_EQ(heard, (Lines{"first closed", "second closed"}));
}

TEST_F(AdHelperScriptedTest, RequestsBeforeTheProviderListsExist) {
    presets["Scripted"] = [](ScriptedProvider& p) {
        // The provider reports its start only after 1 s. Until then the helper has created it but
        // keeps it out of its lists, which is why the interstitial count goes from 0 to 1 below.
        p.announceAfter = 1.0f;
        p.answers = {{"ShowInterstitial", {"OnInterstitialShowSuccess"}}};
    };
    helper->ShowRewardVideo(RewardType::Ruby, hear("video watched"), hear("video failed"));
    EXPECT_EQ(heard, Lines{"video failed"}) << "no provider list at all yet";
    initialize();
    // Unlike the rewarded request above, which fails at once without a list, an interstitial
    // request stays open and waits for a retry to find a provider.
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 0);
    EXPECT_EQ(helper->InterstitialProviderCount(), 0);
    seconds(1.1f);
    EXPECT_EQ(helper->InterstitialProviderCount(), 1);
    // 1.1 s and 2.0 s make 3.1 s since the request, just past the first retry at 3 s. The provider
    // joined the list at 1 s, so that retry reaches it.
    seconds(2.0f);
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 1) << "the first retry finds the provider";
    provider().raise("OnInterstitialClosed");
    EXPECT_EQ(heard, (Lines{"video failed", "watched"}));
}

TEST_F(AdHelperScriptedTest, AnEmptyInterstitialListFailsTheRequestInTime) {
    // An unusable provider gets its Initialize call but enters neither list, so the requests below
    // have nobody to ask.
    presets["Scripted"] = [](ScriptedProvider& p) { p.usable = false; };
    initialize();
    EXPECT_EQ(helper->InterstitialProviderCount(), 0);
    EXPECT_EQ(helper->RewardVideoProviderCount(), 0);
    EXPECT_FALSE(helper->RewardVideoAvailable());
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    helper->TestInterstitial();
    helper->HideBannerAds();
    helper->ShowBannerAdsPlacement(RewardType::Ruby, AdsBannerPosition::TOP, "Menu", hear("banner"), hear("banner failed"));
    seconds(12.1f);
    // The banner was requested after the interstitial yet is heard first: with no provider it
    // fails at once, while the interstitial uses up its 12 s.
    EXPECT_EQ(heard, (Lines{"banner failed", "failed"}));
    EXPECT_EQ(provider().calls, Lines{"Initialize"}) << "an unusable provider is never asked";
}

// A second run would create and list the provider again, so both the call count and the list
// lengths have to stay at 1.
TEST_F(AdHelperScriptedTest, InitializeRunsOnce) {
    initialize();
    initialize();
    EXPECT_EQ(provider().callCount("Initialize"), 1);
    EXPECT_EQ(helper->InterstitialProviderCount(), 1);
    EXPECT_EQ(helper->RewardVideoProviderCount(), 1);
    EXPECT_TRUE(helper->Initialized());
}

TEST_F(AdHelperScriptedTest, UnknownProviderNamesAreSkipped) {
    useScriptedProviders({"Scripted", "Nowhere"});
    // The capture copies the factory already installed before the assignment replaces it, so the
    // wrapper calls the old one and not itself. Returning null is how a factory says that it does
    // not know a name.
    helper->createProvider = [this, make = helper->createProvider](const std::string& name) {
        return name == "Nowhere" ? nullptr : make(name);
    };
    std::vector<std::string> lines;
    // Has to listen before initialize(), where the skipped name is logged. The lambda refers to
    // the local list, so it is removed before the test ends.
    const int id = engine::Log::addListener([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    initialize();
    engine::Log::removeListener(id);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Ads - Ads provider Nowhere won't be used"), lines.end());
    EXPECT_EQ(helper->GetAdsProvider("Nowhere"), nullptr);
    EXPECT_EQ(helper->GetAdsProvider("Scripted"), &provider());
    EXPECT_TRUE(helper->IsAdsProviderInitialized("Scripted"));
    EXPECT_FALSE(helper->IsAdsProviderInitialized("Nowhere"));
}

// The dropped request still logs videoads_enter but no click, and neither of its callbacks runs,
// not even the failure one. Its reward type does not replace the open one either: the later texts
// still say Ruby, not Energy.
TEST_F(AdHelperScriptedTest, ASecondRewardedRequestWhileOneIsOpenIsDropped) {
    initialize();
    helper->ShowRewardVideo(RewardType::Ruby, hear("first watched"), hear("first failed"));
    helper->ShowRewardVideo(RewardType::Energy, hear("second watched"), hear("second failed"));
    EXPECT_EQ(provider().callCount("ShowRewardVideo"), 1);
    provider().raise("OnRewardVideoOpened");
    provider().raise("OnRewardedVideoAdRewarded");
    EXPECT_EQ(heard, Lines{"first watched"});
    EXPECT_EQ(analytics(), (Lines{"videoads_enter", "videoads_click(reward=Ruby)", "videoads_enter",
                                  "videoads_show(reward=Ruby, ClickType=RewardAds)",
                                  "videoads_finish(reward=Ruby, ClickType=RewardAds)"}));
}

TEST_F(AdHelperScriptedTest, OnlyTheLatestRequestsTimeOutActs) {
    initialize();
    helper->ShowRewardVideo(RewardType::Ruby, hear("first watched"), hear("first failed"));
    seconds(1);
    provider().raise("OnRewardedVideoAdRewarded");  // done without opening: the time-out is stopped
    helper->ShowRewardVideo(RewardType::Ruby, hear("second watched"), hear("second failed"));
    // The second request starts at 1 s, so this reaches 3.5 s, past the 3 s mark of the first one.
    // A time-out left over from it would have asked for an interstitial by now. The next 0.6 s
    // bring the second request to 3.1 s.
    seconds(2.5f);
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 0) << "the first request's time-out is gone";
    seconds(0.6f);
    EXPECT_EQ(provider().callCount("ShowInterstitial"), 1) << "the second one's acts at its own 3 s";
}

TEST_F(AdHelperScriptedTest, TheTestInterstitialRunsNoEarlierCallback) {
    presets["Scripted"] = [](ScriptedProvider& p) { p.answers = {{"ShowInterstitial", {"OnInterstitialShowSuccess"}}}; };
    initialize();
    helper->ShowInterstitial(hear("watched"), hear("failed"));
    provider().raise("OnInterstitialClosed");
    // The callbacks of the finished request must be gone by now, since the close event raised next
    // looks the same as the one that ran them.
    helper->TestInterstitial();
    provider().raise("OnInterstitialClosed");
    EXPECT_EQ(heard, Lines{"watched"});
}

TEST_F(AdHelperScriptedTest, AProviderThatThrowsIsContained) {
    presets["Scripted"] = [](ScriptedProvider& p) {
        // Each entry names a provider call that throws. The helper treats a throwing show call
        // like a silent provider, so the normal time limits decide how the request ends.
        p.throwing = {"ShowInterstitial", "ShowRewardVideo", "ShowbannerAds", "HideBannerAds", "IsRewardVideoAvailable",
                      "Pause"};
    };
    initialize();
    EXPECT_NO_THROW(helper->ShowInterstitial(hear("watched"), hear("failed")));
    EXPECT_NO_THROW(helper->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::TOP, nullptr, nullptr));
    EXPECT_NO_THROW(helper->HideBannerAds());
    EXPECT_FALSE(helper->RewardVideoAvailable());
    EXPECT_NO_THROW(engine().setApplicationPaused(true));
    seconds(12.5f);
    EXPECT_EQ(heard, Lines{"failed"}) << "the interstitial gave up in time";
    EXPECT_NO_THROW(helper->ShowRewardVideo(RewardType::Ruby, hear("video watched"), hear("video failed")));
    // The video runs into its 3 s limit, then the replacing interstitial into its own 12 s.
    // Together that is 15 s, and only then is the single failure reported.
    seconds(15.5f);
    EXPECT_EQ(heard, (Lines{"failed", "video failed"})) << "timed out, and so did its replacement";
}

TEST_F(AdHelperScriptedTest, BannersAskTheFirstVideoProviderForTheFixedSize) {
    initialize();
    helper->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::TOP, nullptr, nullptr);
    // The size comes from the helper, as the request takes none. A size given in numbers describes
    // itself as CUSTOM.
    EXPECT_EQ(provider().lastBannerSize, AdsBannerSize(350, 100));
    EXPECT_EQ(provider().lastBannerSize.Description(), "CUSTOM");
    EXPECT_EQ(provider().lastBannerPosition, AdsBannerPosition::TOP);
    helper->ShowBannerAdsPlacement(RewardType::Ruby, AdsBannerPosition::BOTTOM, "Menu", nullptr, nullptr);
    EXPECT_EQ(provider().callCount("ShowBannerAdsPlacement"), 1);
    helper->HideBannerAds();
    EXPECT_EQ(provider().callCount("HideBannerAds"), 1);
    // Stays true although the banner has just been hidden and this test scripts no load event, so
    // it does not tell whether a banner can be seen.
    EXPECT_TRUE(helper->IsBannerReady());
}

// With two providers this shows that the calls go to the whole list and do not stop at the first
// one, as a request would once it is answered.
TEST_F(AdHelperScriptedTest, PauseAndResumeReachEveryProvider) {
    useScriptedProviders({"First", "Second"});
    initialize();
    engine().setApplicationPaused(true);
    engine().setApplicationPaused(false);
    for (const char* name : {"First", "Second"}) {
        EXPECT_EQ(provider(name).callCount("Pause"), 1) << name;
        EXPECT_EQ(provider(name).callCount("Resume"), 1) << name;
    }
}

TEST(AdHelperTexts, RewardAndClickTypesAsAnalyticsTexts) {
    EXPECT_EQ(AdHelper::ConvertTypeReward(RewardType::Ruby), "Ruby");
    EXPECT_EQ(AdHelper::ConvertTypeReward(RewardType::MultiplyRewards), "MultiplyRewards");
    // A value without a text gives an empty string and no error, and the same holds for click
    // types.
    EXPECT_EQ(AdHelper::ConvertTypeReward(static_cast<RewardType>(5)), "");
    // The spelling is part of the analytics text and is expected in the scripts above, so it has
    // to stay as it is in both places.
    EXPECT_EQ(AdHelper::ConvertTypeClick(ClickShowAdsType::IntertitialAds), "Intertitial");
    EXPECT_EQ(AdHelper::ConvertTypeClick(ClickShowAdsType::NoRewardCallIntertitial), "NoRewardCallIntertitial");
    EXPECT_EQ(AdHelper::ConvertTypeClick(static_cast<ClickShowAdsType>(3)), "");
}

// Builds on the plain engine fixture, because this test needs to begin without any orchestrator
// registered.
class AdHelperRegistrationTest : public sctest::EngineTest {};

TEST_F(AdHelperRegistrationTest, TheFirstOrchestratorRegistersAndLaterOnesRemoveThemselves) {
    std::vector<std::string> errors;
    // Listens before the first Instance() call, since asking for a missing instance is itself what
    // logs the error.
    const int id = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
    });
    EXPECT_EQ(AdHelper::Instance(), nullptr);
    EXPECT_EQ(errors, Lines{"Adhelper instance is null, is this an error?"});
    auto& first = engine::GameObject::create("First").addComponent<AdHelper>();
    auto& secondObject = engine::GameObject::create("Second");
    secondObject.addComponent<AdHelper>();
    // Lets a frame pass before the check, so that the surplus component has had its turn to take
    // itself off its object.
    frames(1);
    EXPECT_EQ(AdHelper::Instance(), &first);
    EXPECT_EQ(secondObject.getComponent<AdHelper>(), nullptr) << "removed from its object";
    engine::Log::removeListener(id);
}

}  // namespace
