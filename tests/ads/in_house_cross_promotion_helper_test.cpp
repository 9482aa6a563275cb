#include "ads/cross_promotion/in_house_cross_promotion_android.h"
#include "ads/cross_promotion/in_house_event_callback.h"
#include "ads/cross_promotion/singleton_cpro.h"
#include "ads/cross_promotion_fixture.h"
#include "engine/core/application.h"

#include <gtest/gtest.h>

namespace {

using Vekora::CrossPromotion::InHouseCrossPromotionAndroid;
using Vekora::CrossPromotion::InHouseEventCallback;

// SetUp stops short of Initialize here, so a test can still change the id answer, the addresses or
// the registered classes before the start begins.
class HelperStart : public sctest::CrossPromotionTest {};

TEST_F(HelperStart, ActivatesThePluginWithTheDeviceAndHandsOverTheIdAndTheKey) {
    helper->Initialize();
    ASSERT_TRUE(started());
    ASSERT_EQ(plugin->activations().size(), 1u);
    EXPECT_EQ(plugin->activations()[0], helper->BuildParameters("10.0.0.2").text())
        << "the first non-loopback IPv4 address goes in";
    EXPECT_EQ(plugin->adsId(), engine::Application::facts().advertisingIdentifier);
    EXPECT_EQ(plugin->key(), kSecret);
    // Comparing the whole list fixes the order as well as the calls: activation comes before the
    // id, the id before the start of the ads, and nothing is called twice.
    EXPECT_EQ(plugin->calls(), (std::vector<std::string>{"Activate", "SetAdsId", "InitialAds"}));
    EXPECT_TRUE(logged("[CrossPromotion: ] params 2 "));
    EXPECT_TRUE(logged("[CrossPromotion: ] Init 0 "));
    for (const auto& e : log.entries()) {
        EXPECT_EQ(e.message.find(kSecret), std::string::npos) << "the key reached the log: " << e.message;
    }
}

TEST_F(HelperStart, TheProviderRoutineEndsOneSecondAfterItsStart) {
    helper->Initialize();
    engine().runUntil([this] { return helper->IsAdsProviderInitialized(kProvider); }, 600);
    const auto* provider = dynamic_cast<InHouseCrossPromotionAndroid*>(helper->GetAdsProvider(kProvider).get());
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(provider->initialized);
    // An unknown provider name gives a null pointer and false, so callers may ask for a name that
    // was not set up.
    EXPECT_EQ(helper->GetAdsProvider("Elsewhere"), nullptr);
    EXPECT_FALSE(helper->IsAdsProviderInitialized("Elsewhere"));
}

TEST_F(HelperStart, WithoutAnIdOrAnIPv4AddressThePluginIsNeverActivated) {
    using Kind = engine::AdvertisingIdAnswer::Kind;
    struct Case {
        const char* what;
        Kind answer;
        std::vector<std::string> addresses;
        bool errorLine;
    };
    // The first two cases stop at the id although a usable address is there; the third has an id
    // but only IPv6 addresses, so it alone ends with the exception line.
    const Case cases[] = {
        {"a missing id", Kind::Missing, {"10.0.0.2"}, false},
        {"an empty id", Kind::Empty, {"10.0.0.2"}, false},
        {"no IPv4 address", Kind::Identifier, {"::1", "fe80::7"}, true},
    };
    for (const Case& c : cases) {
        restartEngine();
        // SetUp has to run again after the restart, since it adds the plugin to the new engine and
        // fetches both plugin and helper. Clearing the log afterwards keeps one case's lines from
        // counting in the next.
        SetUp();
        log.clear();
        engine().advertisingIdAnswer() = {c.answer, 0.0f, ""};
        useAddresses(c.addresses);
        helper->Initialize();
        // Nothing is expected to happen, so there is no condition to wait for; the test lets a
        // fixed span pass instead.
        engine().runSeconds(3.0f);
        EXPECT_TRUE(plugin->activations().empty()) << c.what;
        EXPECT_TRUE(plugin->calls().empty()) << c.what << ": the provider did not start";
        EXPECT_FALSE(helper->IsAdsProviderInitialized(kProvider)) << c.what;
        // Building the provider set does not depend on the plugin: this flag is true even though
        // no provider was started.
        EXPECT_TRUE(helper->initialized) << c.what << ": the provider set was built";
        EXPECT_FALSE(logged("[CrossPromotion: ] Init 0 ")) << c.what;
        const auto errors = lines(engine::LogLevel::Exception);
        // The emptiness check guards back(). Comparing the result with errorLine also makes the
        // two id cases fail if the address message is their last exception line.
        EXPECT_EQ(!errors.empty() && errors.back() == "No network adapters with an IPv4 address in the system!",
                  c.errorLine)
            << c.what;
    }
}

TEST_F(HelperStart, ALateIdStartsThePluginWhenItArrives) {
    // The answer is held back for 2 seconds. The check after 1.5 seconds falls inside that wait,
    // and started() then runs frames until the id has come through.
    engine().advertisingIdAnswer() = {engine::AdvertisingIdAnswer::Kind::Identifier, 2.0f, "late-id"};
    helper->Initialize();
    engine().runSeconds(1.5f);
    EXPECT_TRUE(plugin->activations().empty()) << "still waiting for the id";
    ASSERT_TRUE(started());
    EXPECT_EQ(plugin->adsId(), "late-id");
}

TEST_F(HelperStart, AMissingPluginClassLeavesTheProviderStartedAndItsRequestsFail) {
    // The class has to go before Initialize, so that the start itself meets the missing class. The
    // provider still counts as initialized afterwards, and the failure shows only in the log and
    // in the requests.
    sdk::NativeBridgeModule::current().unregisterClass(InHouseCrossPromotionAndroid::PackageClassName);
    helper->Initialize();
    ASSERT_TRUE(engine().runUntil([this] { return helper->IsAdsProviderInitialized(kProvider); }, 600));
    EXPECT_TRUE(logged("java.lang.ClassNotFoundException: com.vekora.inhouseads2.InHouseAdsPlugin"));
    Outcomes rewarded;
    helper->ShowRewardVideoAds(rewarded.callback());
    EXPECT_TRUE(rewarded.calls.empty()) << "never inside the request";
    frames(2);
    EXPECT_EQ(rewarded.calls, (std::vector<bool>{false})) << "a request to an unreachable plugin fails";
}

TEST_F(HelperStart, ASecondInitializeActivatesAgainAndCompletionsStillRunOnce) {
    helper->Initialize();
    ASSERT_TRUE(started());
    helper->Initialize();
    // started() would return at once here, because its conditions already hold from the first
    // start, so the second one is given a fixed second to get through.
    engine().runSeconds(1.0f);
    EXPECT_EQ(plugin->activations().size(), 2u);
    EXPECT_EQ(helper->adsProvidersMap.size(), 1u) << "the provider set is kept";
    EXPECT_EQ(helper->interstitialProviders.size(), 1u);
    auto provider = helper->GetAdsProvider(kProvider);
    EXPECT_EQ(provider->OnRewardVideoClosed.size(), 2u) << "handlers subscribed twice";
    Outcomes rewarded;
    helper->ShowRewardVideoAds(rewarded.callback());
    // Raising the event reaches both subscribed handlers. The pending callback must be used up by
    // the first of them, or the list would hold {true, true}.
    provider->OnRewardVideoClosed.raise();
    EXPECT_EQ(rewarded.calls, (std::vector<bool>{true}));
}

TEST_F(HelperStart, TheProvidersSettersReachThePlugin) {
    // This provider stands apart from the helper, which is never initialized here, so the plugin's
    // call list holds just the three setters.
    InHouseCrossPromotionAndroid provider;
    provider.SetCurrentBundleId();
    provider.SetCurrentAppName();
    provider.SetCurrentVersion();
    EXPECT_EQ(plugin->calls(), (std::vector<std::string>{"SetCurrentBundleId", "SetCurrentAppName", "SetCurrentVersion"}));
}

TEST_F(HelperStart, TheHelperKeepsItsObjectAcrossSceneChanges) {
    engine().scenes().add("Next", [](engine::Engine&) {});
    frames(1);
    engine().loadScene("Next");
    frames(1);
    EXPECT_TRUE(Helper::IsInstanceValid());
    // The name alone would not prove that the object survived, since Instance() can make a new one
    // with the same name; the pointer taken in SetUp has to match too.
    EXPECT_EQ(&Helper::Instance(), helper);
    EXPECT_EQ(helper->gameObject().name(), "[@InHouseCrossPromotionHelper]");
}

TEST_F(HelperStart, TheKeyFollowsThePlatform) {
    auto& facts = engine::Application::facts();
    // The facts are held by reference and shared, so the platform is put back at the end and later
    // tests do not run with a changed one.
    const auto platform = facts.platform;
    facts.platform = engine::RuntimePlatform::IPhonePlayer;
    EXPECT_EQ(helper->GetSecretKey(), "ios-only-secret");
    facts.platform = engine::RuntimePlatform::Android;
    EXPECT_EQ(helper->GetSecretKey(), kSecret);
    facts.platform = platform;
}

class HelperRequests : public sctest::CrossPromotionTest {
protected:
    // The order matters: the plugin's own start codes must have arrived before a test counts
    // codes, and the log is cleared last so that lines from the start are not taken for a
    // request's.
    void SetUp() override {
        CrossPromotionTest::SetUp();
        helper->Initialize();
        ASSERT_TRUE(started());
        frames(2);  // the plugin's own init codes have arrived
        // With this outcome the plugin sends no completing code for a request, so the codes a test
        // delivers itself decide how it ends.
        plugin->settings().rewarded.outcome = "silent";
        plugin->settings().interstitial.outcome = "silent";
        log.clear();
    }
    // Picks the request by ad kind, so that one table of cases covers both rewarded and
    // interstitial ads.
    void show(bool rewarded, Helper::Completion onComplete) {
        if (rewarded) {
            helper->ShowRewardVideoAds(std::move(onComplete));
        } else {
            helper->ShowIntertitialAds(std::move(onComplete));
        }
    }
};

TEST_F(HelperRequests, EndThenCloseCompletesOnceWithSuccess) {
    struct Case {
        bool rewarded;
        const char* end;
        const char* close;
    };
    const Case cases[] = {{true, "videoads_end", "videoads_close"}, {false, "fullads_end", "fullads_close"}};
    for (const Case& c : cases) {
        Outcomes outcome;
        show(c.rewarded, outcome.callback());
        deliver(c.end);
        deliver(c.close);
        // Checked after both codes: if the end and the close each completed the request, the list
        // would be {true, true}.
        EXPECT_EQ(outcome.calls, (std::vector<bool>{true})) << c.end;
    }
}

TEST_F(HelperRequests, ErrorCodesWithMoreTextFailThePendingRequestOnly) {
    struct Case {
        bool rewarded;
        const char* code;
    };
    // An error code is recognised by how it begins. The text after it may vary, and the whole code
    // goes into the log line.
    const Case cases[] = {{true, "videoads_error: no fill (server said 204)"}, {false, "fullads_error: no fill"}};
    for (const Case& c : cases) {
        // The error lines are compared as a complete list below, so the line from the case before
        // must be gone.
        log.clear();
        deliver(c.code);
        EXPECT_TRUE(lines(engine::LogLevel::Error).empty()) << "without a pending request nothing is written";
        Outcomes outcome;
        show(c.rewarded, outcome.callback());
        deliver(c.code);
        EXPECT_EQ(outcome.calls, (std::vector<bool>{false})) << c.code;
        EXPECT_EQ(lines(engine::LogLevel::Error), (std::vector<std::string>{std::string("ad request failed to load: ") + c.code}));
    }
}

TEST_F(HelperRequests, AnErrorOfOneKindLeavesTheOtherKindPending) {
    Outcomes rewarded;
    helper->ShowRewardVideoAds(rewarded.callback());
    // Each kind has its own pending callback: the interstitial error finds none and must not fail
    // the rewarded request, which the close code then completes.
    deliver("fullads_error: no fill");
    EXPECT_TRUE(rewarded.calls.empty());
    deliver("videoads_close");
    EXPECT_EQ(rewarded.calls, (std::vector<bool>{true}));
}

TEST_F(HelperRequests, BannerCodesNeverCompleteABannerRequest) {
    Outcomes banner;
    helper->ShowRewardBannerAds(banner.callback());
    for (const char* code : {"bannerads_show", "bannerads_click", "bannerads_close"}) deliver(code);
    EXPECT_TRUE(banner.calls.empty());
    EXPECT_TRUE(static_cast<bool>(helper->OnBannerClosedEvent)) << "the banner's callback stays stored";
}

TEST_F(HelperRequests, ASecondRequestReplacesThePendingCallbackWithoutCallingIt) {
    Outcomes first;
    Outcomes second;
    helper->ShowIntertitialAds(first.callback());
    // The first callback is dropped, not failed, so a caller cannot count on every request being
    // answered.
    helper->ShowIntertitialAds(second.callback());
    deliver("fullads_close");
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, (std::vector<bool>{true}));
}

TEST_F(HelperRequests, InitCodesRaiseTheInitEventsAndOtherCodesAreIgnored) {
    int interstitialInits = 0;
    int rewardInits = 0;
    helper->OnIntertitialInitEvent.subscribe([&] { ++interstitialInits; });
    helper->OnRewardVideoInitEvent.subscribe([&] { ++rewardInits; });
    Outcomes rewarded;
    helper->ShowRewardVideoAds(rewarded.callback());
    // "videoads_end_of_story" begins like an end code but must not complete the request: unlike
    // error codes, end codes have to match in full.
    for (const char* code : {"fullads_init", "videoads_init", "Cpro_init_fail", "Cpro_loaded", "videoads_show",
                             "videoads_click", "videoads_end_of_story", "something else"}) {
        deliver(code);
    }
    EXPECT_EQ(interstitialInits, 1);
    EXPECT_EQ(rewardInits, 1);
    EXPECT_TRUE(rewarded.calls.empty()) << "only the end, close and error codes complete a request";
}

TEST_F(HelperRequests, ThePluginsOwnPromotionsCompleteTheRequests) {
    struct Case {
        const char* outcome;
        std::vector<bool> calls;
        bool errorLine;
    };
    // Being closed counts as success just as finishing does. "no fill" comes back as
    // "videoads_error: no fill", which gives false and an error line, and "silent" leaves the
    // request unanswered.
    const Case cases[] = {{"finished", {true}, false}, {"closed", {true}, false}, {"no fill", {false}, true},
                          {"silent", {}, false}};
    for (const Case& c : cases) {
        plugin->settings().rewarded.outcome = c.outcome;
        log.clear();
        Outcomes rewarded;
        helper->ShowRewardVideoAds(rewarded.callback());
        // The wait follows the configured duration, with half a second to spare for the closing
        // codes to arrive.
        engine().runSeconds(plugin->settings().rewarded.durationSeconds + 0.5f);
        EXPECT_EQ(rewarded.calls, c.calls) << c.outcome;
        EXPECT_EQ(logged("ad request failed to load: videoads_error: no fill"), c.errorLine) << c.outcome;
    }
}

// Pointers to members let the table name the event each code should raise, and no engine is needed
// because the provider is called directly.
TEST(InHouseCrossPromotionAndroid, ItsOwnDispatcherRaisesTheEventOfEachEndAndCloseCode) {
    using Event = engine::Event<> Vekora::CrossPromotion::InHouseCrossPromotionProvider::*;
    struct Case {
        const char* code;
        Event raised;
    };
    using P = Vekora::CrossPromotion::InHouseCrossPromotionProvider;
    const Case cases[] = {{"videoads_end", &P::OnRewardedVideoAdEnded},
                          {"videoads_close", &P::OnRewardVideoClosed},
                          {"fullads_end", &P::OnInterstitialEnd},
                          {"fullads_close", &P::OnInterstitialClosed}};
    for (const Case& c : cases) {
        InHouseCrossPromotionAndroid provider;
        int raised = 0;
        int others = 0;
        // Every case subscribes to all four events on a fresh provider. For "videoads_end" only
        // OnRewardedVideoAdEnded adds to raised, and a call from any of the other three would show
        // up in others.
        for (const Case& o : cases) {
            (provider.*o.raised).subscribe([&, same = o.raised == c.raised] { ++(same ? raised : others); });
        }
        provider.LogEvent(c.code);
        // An error code raises none of the four events, so both counts must stay as the first code
        // left them.
        provider.LogEvent("videoads_error: no fill");
        EXPECT_EQ(raised, 1) << c.code;
        EXPECT_EQ(others, 0) << c.code;
    }
}

TEST(HelperBeforeInitialize, AShowRequestFailsInALaterFrameInsteadOfReachingNoProvider) {
    sctest::TempDir dir;
    auto e = std::make_unique<engine::Engine>(sctest::headlessConfig(dir.path()));
    sctest::LogCapture log;
    auto& helper = Vekora::CrossPromotion::InHouseCrossPromotionHelper::Instance();
    std::vector<bool> rewarded;
    std::vector<bool> interstitial;
    // Without a provider the request still has to be answered, but from a later frame, so that a
    // caller is not called back while it is still making the request.
    helper.ShowRewardVideoAds([&](bool ok) { rewarded.push_back(ok); });
    helper.ShowIntertitialAds([&](bool ok) { interstitial.push_back(ok); });
    helper.ShowRewardBannerAds([](bool) { ADD_FAILURE() << "banners never complete"; });
    EXPECT_TRUE(rewarded.empty()) << "never inside the request";
    e->runFrames(2);
    EXPECT_EQ(rewarded, (std::vector<bool>{false}));
    EXPECT_EQ(interstitial, (std::vector<bool>{false}));
    bool warned = false;
    for (const auto& entry : log.entries()) warned |= entry.message.find("before Initialize") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(InHouseEventCallback, EachCodeHoldsItsOwnName) {
    EXPECT_EQ(InHouseEventCallback::videoads_error, "videoads_error");
    EXPECT_EQ(InHouseEventCallback::Cpro_Request, "Cpro_Request");
    EXPECT_EQ(&InHouseEventCallback::Instance(), &InHouseEventCallback::Instance());
}

// The object name expected below contains this type's name, so renaming the type means changing
// the test as well.
struct Probe final : Vekora::CrossPromotion::SingletonCpro<Probe> {};

TEST(SingletonCpro, FindsOrMakesItsObject) {
    sctest::TempDir dir;
    engine::Engine e(sctest::headlessConfig(dir.path()));
    // Asked before the first Instance(), which makes the object; the question itself must not make
    // one.
    EXPECT_FALSE(Probe::IsInstanceValid());
    Probe& made = Probe::Instance();
    EXPECT_EQ(made.gameObject().name(), "[@Probe]");
    EXPECT_TRUE(Probe::IsInstanceValid());
    EXPECT_EQ(&Probe::Instance(), &made);
    // Reset gives the object the plain type name, so "[@Probe]" becomes "Probe".
    made.Reset();
    EXPECT_EQ(made.gameObject().name(), "Probe");
}

}  // namespace
