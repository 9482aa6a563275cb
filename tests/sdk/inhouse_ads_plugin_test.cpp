/*
 * Drives the promotion plugin through static calls on its class name and compares the codes it
 * sends back. A receiver component on a named game object gathers those codes, which arrive as the
 * engine runs, so a test typically makes a call, advances engine time and then reads the list. The
 * fixture adds the plugin and the receiver first; tests of promotions that should appear also go
 * through a start sequence, which empties the list when it is done. The plugin's recorded state,
 * its settings file and the log are checked as well.
 */
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"
#include "sdk/native_bridge/native_bridge.h"
#include "support/engine_fixture.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using sdk::InHouseAdsPlugin;
using sdk::NativeClass;

// Stands where the game's helper stands and keeps every code the plugin sends.
class CodeReceiver final : public engine::Behaviour {
public:
    std::vector<std::string> codes;
    bool onMessage(const std::string& method, const std::string& argument) override {
        // Messages for another method are reported as not handled and leave the list untouched.
        if (method != "LogEvent") return false;
        codes.push_back(argument);
        return true;
    }
};

constexpr const char* kSecret = "s3cr3t-key-value";
constexpr const char* kParameters = "A;B;V;P;s3cr3t-key-value;True;M;N;Handheld;S;English;10.0.0.2;;;";

class InHouseAdsPluginTest : public sctest::EngineTest {
protected:
    void SetUp() override {
        plugin = &engine().addModule(std::make_unique<InHouseAdsPlugin>());
        // The plugin is handed no pointer to this receiver, so the object's name must stay the one
        // that the codes are sent to.
        receiver = &engine::GameObject::create("[@InHouseCrossPromotionHelper]").addComponent<CodeReceiver>();
    }
    void start() {
        NativeClass c(InHouseAdsPlugin::kClassName);
        EXPECT_EQ(c.callStaticInt("Activate", kParameters), 1);
        c.callStatic("SetAdsId", "A");
        c.callStatic("InitialAds", kSecret);
        // Runs 0.1 s past the configured start time so that the start codes have come, then drops
        // them; a test sees only the codes of its own calls.
        engine().runSeconds(plugin->settings().initializeSeconds + 0.1f);
        receiver->codes.clear();
    }
    // Returns the whole list, including codes from before the call, so callers clear it first when
    // they want the new ones alone.
    std::vector<std::string> showAndRun(const char* method, float seconds) {
        NativeClass(InHouseAdsPlugin::kClassName).callStatic(method);
        engine().runSeconds(seconds);
        return receiver->codes;
    }
    InHouseAdsPlugin* plugin = nullptr;
    CodeReceiver* receiver = nullptr;
    sctest::LogCapture log;
};

TEST_F(InHouseAdsPluginTest, RecordsWhatItIsGivenAndAnswersWithTheInitCodes) {
    NativeClass c(InHouseAdsPlugin::kClassName);
    EXPECT_EQ(c.callStaticInt("Activate", kParameters), 1);
    c.callStatic("SetAdsId", "A");
    c.callStatic("InitialAds", kSecret);
    EXPECT_TRUE(receiver->codes.empty()) << "the plugin answers later";
    engine().runSeconds(plugin->settings().initializeSeconds + 0.1f);
    EXPECT_EQ(receiver->codes, (std::vector<std::string>{"fullads_init", "videoads_init", "Cpro_loaded"}));
    EXPECT_EQ(plugin->activations(), (std::vector<std::string>{kParameters}));
    EXPECT_EQ(plugin->adsId(), "A");
    EXPECT_EQ(plugin->key(), kSecret);
    EXPECT_EQ(plugin->calls(), (std::vector<std::string>{"Activate", "SetAdsId", "InitialAds"}));
    // The recorded activation string above holds the key as well; it is only the log that must be
    // free of it.
    for (const auto& e : log.entries()) {
        EXPECT_EQ(e.message.find(kSecret), std::string::npos) << "the key reached the log: " << e.message;
    }
}

TEST_F(InHouseAdsPluginTest, AnActivationStringWithoutItsFieldsIsRefused) {
    EXPECT_EQ(InHouseAdsPlugin::activationAnswer(kParameters), 1);
    // It closes with three semicolons as the full string does, but has three values where the full
    // string has twelve.
    EXPECT_EQ(InHouseAdsPlugin::activationAnswer("A;B;C;;;"), 0);
    // Here the twelve values are present, but one semicolon closes the string instead of three.
    EXPECT_EQ(InHouseAdsPlugin::activationAnswer("A;B;V;P;K;True;M;N;Handheld;S;English;10.0.0.2;"), 0);
    EXPECT_EQ(InHouseAdsPlugin::activationAnswer("A;B;V;P;K;True;M;N;x;y;Handheld;S;English;10.0.0.2;;;"), 1)
        << "a device name holding \";\" still makes a whole string";
}

TEST_F(InHouseAdsPluginTest, AFailedStartSaysSoAndItsRequestsFail) {
    plugin->settings().failInitialization = true;
    NativeClass c(InHouseAdsPlugin::kClassName);
    // Called directly because start() would clear the list and lose the failure code checked
    // below.
    c.callStatic("InitialAds", kSecret);
    engine().runSeconds(0.5f);
    EXPECT_EQ(receiver->codes, (std::vector<std::string>{"Cpro_init_fail"}));
    receiver->codes.clear();
    EXPECT_EQ(showAndRun("ShowRewardAds", 0.1f), (std::vector<std::string>{"videoads_error: not initialized"}));
}

TEST_F(InHouseAdsPluginTest, PromotionsReportAsTheirOutcomeSays) {
    struct Case {
        const char* method;
        const char* outcome;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {"ShowRewardAds", "finished", {"videoads_show", "videoads_end", "videoads_close"}},
        {"ShowRewardAds", "closed", {"videoads_show", "videoads_close"}},
        {"ShowRewardAds", "no fill", {"videoads_error: no fill"}},
        {"ShowRewardAds", "silent", {}},
        {"ShowIntertitialAds", "finished", {"fullads_show", "fullads_end", "fullads_close"}},
        {"ShowIntertitialAds", "no fill", {"fullads_error: no fill"}},
        {"ShowBannerAds", "finished", {"bannerads_show"}},
        {"ShowBannerAds", "silent", {}},
    };
    start();
    for (const Case& c : cases) {
        // The outcome goes to all three kinds, so a row needs no branch on which method it calls.
        plugin->settings().rewarded.outcome = c.outcome;
        plugin->settings().interstitial.outcome = c.outcome;
        plugin->settings().banner.outcome = c.outcome;
        receiver->codes.clear();
        // The 7 s must outlast a whole promotion, as the finished rows expect its close code too.
        EXPECT_EQ(showAndRun(c.method, 7.0f), c.codes) << c.method << " " << c.outcome;
        // Takes down a banner left by this row so that the next one begins without it; a code sent
        // by the closing is dropped by the clear at the top of the loop.
        plugin->closeBanner();
        frames(1);
    }
}

TEST_F(InHouseAdsPluginTest, InAWindowAPromotionStaysUntilItsCloseControl) {
    plugin->setInteractive(true);
    start();
    NativeClass(InHouseAdsPlugin::kClassName).callStatic("ShowRewardAds");
    engine().runSeconds(2.0f);
    ASSERT_NE(plugin->showing(), nullptr);
    EXPECT_FALSE(plugin->showing()->closable) << "a rewarded promotion closes once it has ended";
    // Asked for while the promotion is not closable, so it has no effect and the promotion is
    // still there afterwards.
    plugin->closeShowing();
    EXPECT_NE(plugin->showing(), nullptr);
    // With the 2 s already run this passes the end of the video, which makes it closable but does
    // not close it.
    engine().runSeconds(plugin->settings().rewarded.durationSeconds);
    ASSERT_NE(plugin->showing(), nullptr) << "it waits for the player";
    EXPECT_TRUE(plugin->showing()->closable);
    plugin->closeShowing();
    frames(1);
    EXPECT_EQ(receiver->codes, (std::vector<std::string>{"videoads_show", "videoads_end", "videoads_close"}));
    EXPECT_EQ(plugin->showing(), nullptr);
}

TEST_F(InHouseAdsPluginTest, ASecondPromotionWhileOneShowsIsAnError) {
    plugin->setInteractive(true);
    start();
    // In interactive mode this promotion stays up until it is closed, so it is still showing when
    // the second one is requested.
    EXPECT_EQ(showAndRun("ShowIntertitialAds", 0.1f), (std::vector<std::string>{"fullads_show"}));
    receiver->codes.clear();
    EXPECT_EQ(showAndRun("ShowRewardAds", 0.1f),
              (std::vector<std::string>{"videoads_error: a promotion is already showing"}));
}

TEST_F(InHouseAdsPluginTest, ItsSettingsFileChoosesOutcomesAndTheAdvertisingAnswer) {
    {
        // The block closes the file before the restart, so the plugin added afterwards reads
        // complete text.
        std::ofstream out(writableFolder() / InHouseAdsPlugin::kSettingsFile);
        out << R"({"rewarded": {"outcome": "no fill"}, "advertisingId": {"answer": "missing", "delaySeconds": 2}})";
    }
    restartEngine();
    auto& reread = engine().addModule(std::make_unique<InHouseAdsPlugin>());
    EXPECT_EQ(reread.settings().rewarded.outcome, "no fill");
    // The answer is read from the engine, not the plugin: adding the plugin passes this part of
    // its file on to the engine.
    EXPECT_EQ(engine().advertisingIdAnswer().kind, engine::AdvertisingIdAnswer::Kind::Missing);
    EXPECT_FLOAT_EQ(engine().advertisingIdAnswer().delaySeconds, 2.0f);
}

}  // namespace
