// The cross promotion's sample screen run headless as the game assembles it: the loading
// countdown, rubies that a rewarded promotion earns and that survive a restart, the promotions'
// face over the screen, and the build's configuration reaching the plugin but not the log.
#include "ads/cross_promotion/cpro_sample.h"
#include "ads/cross_promotion/in_house_cross_promotion_helper.h"
#include "app/ads/promotion_overlay.h"
#include "app/scenes/cpro_sample.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/input/input_module.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/songs_list.h"
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"
#include "support/engine_fixture.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::GameObject;
using Vekora::CrossPromotion::InHouseCrossPromotionHelper;
using Vekora::CrossPromotion::IPManager;

// Assembles the sample on the fixture's engine and keeps plain pointers to the plugin, the overlay
// and the sample. They belong to the current engine, and openSample() fills them in again after
// each restart.
class CProSampleTest : public sctest::EngineTest {
protected:
    // Opens the sample here and not in a constructor because openSample() calls the virtual
    // configure(): during construction of this base the override of a derived fixture would not
    // run yet.
    void SetUp() override { openSample(); }
    // The engine is a member of the base class and would otherwise be destroyed after this class's
    // own members. Resetting it here ends it while the log capture still exists, and before the
    // shared song and image lists are cleared for the next test.
    ~CProSampleTest() override {
        engine_.reset();
        SongsList::resetForTests();
        ImageList::resetForTests();
    }

    // The plugin stand-in, the face and the sample scene on the current engine. The helper is
    // made first, with an address found at once, so every run takes the same frames.
    void openSample() {
        plugin = &engine().addModule(std::make_unique<sdk::InHouseAdsPlugin>());
        // Runs before the first frame, so a derived fixture's settings are in place when the
        // helper starts the plugin.
        configure(*plugin);
        overlay = app::addPromotionOverlay(engine()).getComponent<app::PromotionOverlay>();
        auto& helper = InHouseCrossPromotionHelper::Instance();
        helper.addressLookup = [] {
            return IPManager::LookUpNow([] { return std::vector<std::string>{"192.168.4.20"}; });
        };
        frames(1);  // the helper starts and so survives the scene change
        app::addCProSampleScene(engine());
        engine().loadScene(app::kCProSampleScene);
        frames(1);
        sample = GameObject::find("CProSample")->getComponent<CProSample>();
    }
    virtual void configure(sdk::InHouseAdsPlugin&) {}
    // Afterwards plugin, overlay and sample point into the new engine. References a test took
    // before the call must be fetched again.
    void restart() {
        restartEngine();
        openSample();
    }
    engine::Button& button(const char* name) { return *GameObject::find(name)->getComponent<engine::Button>(); }
    std::string rubyText() { return sample->rubyText->text; }
    // The extra 0.1 s carries the run past the end of the countdown, so the loading screen is gone
    // and the buttons can be reached.
    void waitForLoading() { engine().runSeconds(CProSample::kLoadingSeconds + 0.1f); }

    sctest::LogCapture log;
    sdk::InHouseAdsPlugin* plugin = nullptr;
    app::PromotionOverlay* overlay = nullptr;
    CProSample* sample = nullptr;
};

TEST_F(CProSampleTest, TheLoadingScreenCountsDownFiveSeconds) {
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->loadingScreen->activeSelf());
    EXPECT_EQ(sample->loadingText->text, "Loading");
    EXPECT_EQ(rubyText(), "Ruby:0");
    // The waits add up to 1.05, 4.05 and 5.05 s, each just past a whole second: one dot after the
    // first, the screen still up after four, five dots and the screen gone after five.
    engine().runSeconds(1.05f);
    EXPECT_EQ(sample->loadingText->text, "Loading.");
    engine().runSeconds(3.0f);
    EXPECT_TRUE(sample->loadingScreen->activeSelf());
    engine().runSeconds(1.0f);
    EXPECT_EQ(sample->loadingText->text, "Loading.....");
    EXPECT_FALSE(sample->loadingScreen->activeSelf());
}

TEST_F(CProSampleTest, TheHelperStartsThePluginAndTheInitEventsAreLogged) {
    waitForLoading();
    EXPECT_TRUE(plugin->initialized());
    ASSERT_EQ(plugin->activations().size(), 1u);
    // The stubbed address is the last filled field, so the three closing separators follow it
    // directly.
    EXPECT_NE(plugin->activations()[0].find(";192.168.4.20;;;"), std::string::npos);
    int interstitial = 0;
    int rewarded = 0;
    for (const auto& e : log.entries()) {
        // Each comparison adds 0 or 1, so the totals show that each message was logged exactly
        // once, not merely that it appeared.
        interstitial += e.message == "On Intertitial Init";
        rewarded += e.message == "On RewardVideo Init";
    }
    EXPECT_EQ(interstitial, 1);
    EXPECT_EQ(rewarded, 1);
}

TEST_F(CProSampleTest, ADisabledSampleNoLongerHearsTheInitEvents) {
    waitForLoading();
    sample->setEnabled(false);
    // The start already logged both messages; without clearing them the loop below would fail on
    // those old entries.
    log.clear();
    InHouseCrossPromotionHelper::Instance().LogEvent("fullads_init");
    InHouseCrossPromotionHelper::Instance().LogEvent("videoads_init");
    for (const auto& e : log.entries()) {
        EXPECT_NE(e.message, "On Intertitial Init");
        EXPECT_NE(e.message, "On RewardVideo Init");
    }
    sample->setEnabled(true);
    InHouseCrossPromotionHelper::Instance().LogEvent("videoads_init");
    bool heard = false;
    for (const auto& e : log.entries()) heard |= e.message == "On RewardVideo Init";
    EXPECT_TRUE(heard) << "enabled again, it listens again";
}

// One promotion watched to its end pays 10 rubies. After the restart the text starts at the stored
// 10 and a second promotion makes it 20, so the reward is added to the saved amount and does not
// replace it.
TEST_F(CProSampleTest, ARewardedPromotionWatchedToTheEndEarnsRubiesThatSurviveARestart) {
    waitForLoading();
    button("RewardedButton").click();
    frames(2);
    ASSERT_NE(plugin->showing(), nullptr);
    EXPECT_TRUE(overlay->screen->activeSelf()) << "the promotion covers the screen";
    EXPECT_EQ(overlay->title->text, SongsList::getTitleAt(0)) << "it promotes one of our songs";
    // Waits for the promotion's own length plus a margin. Without the interactive setting it ends
    // by itself, with no close control tapped.
    engine().runSeconds(plugin->settings().rewarded.durationSeconds + 0.2f);
    EXPECT_EQ(rubyText(), "Ruby:10");
    EXPECT_EQ(engine::StoredSettings::getInt("RUBY"), 10);
    EXPECT_FALSE(overlay->screen->activeSelf());
    restart();
    EXPECT_EQ(rubyText(), "Ruby:10") << "read back from the stored settings";
    waitForLoading();
    button("RewardedButton").click();
    engine().runSeconds(plugin->settings().rewarded.durationSeconds + 0.2f);
    EXPECT_EQ(rubyText(), "Ruby:20");
}

class CProSampleWithoutFill : public CProSampleTest {
protected:
    void configure(sdk::InHouseAdsPlugin& p) override { p.settings().rewarded.outcome = "no fill"; }
};

TEST_F(CProSampleWithoutFill, ARewardedPromotionWithoutFillEarnsNothing) {
    waitForLoading();
    button("RewardedButton").click();
    engine().runSeconds(plugin->settings().rewarded.durationSeconds + 0.2f);
    EXPECT_EQ(rubyText(), "Ruby:0");
    // The default of -1 tells a missing entry from a stored 0, which the text "Ruby:0" alone could
    // not.
    EXPECT_EQ(engine::StoredSettings::getInt("RUBY", -1), -1) << "nothing stored";
    EXPECT_EQ(plugin->showing(), nullptr) << "nothing was shown";
}

// With the plugin interactive, a promotion that has ended stays up until its close control is
// tapped. Taps go through the input module as touches, so whatever lies over a button can take
// them.
class CProSampleInAWindow : public CProSampleTest {
protected:
    void configure(sdk::InHouseAdsPlugin& p) override { p.setInteractive(true); }
    void tapOn(GameObject& object) {
        const engine::Rect r = object.getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        auto& input = engine().module<engine::InputModule>();
        // Press and release each get a frame of their own, so the input is seen first as held and
        // then as let go.
        input.pressTouch(0, centre);
        frames(1);
        input.releaseTouch(0, centre);
        frames(1);
    }
};

TEST_F(CProSampleInAWindow, TheLoadingScreenHoldsBackTheButtons) {
    tapOn(button("InterstitialButton").gameObject());
    // The calls may be empty at this point, and back() needs at least one entry, so emptiness is
    // tested first. Calls made during the start are allowed; the last one just must not be the
    // interstitial.
    EXPECT_TRUE(plugin->calls().empty() || plugin->calls().back() != "ShowIntertitialAds");
    waitForLoading();
    tapOn(button("InterstitialButton").gameObject());
    EXPECT_EQ(plugin->calls().back(), "ShowIntertitialAds");
}

TEST_F(CProSampleInAWindow, ARewardedPromotionClosesByItsControlOnceItHasEnded) {
    waitForLoading();
    button("RewardedButton").click();
    engine().runSeconds(1.0f);
    EXPECT_FALSE(overlay->closeButton->gameObject().activeSelf()) << "no close control while it plays";
    // Together with the second already run, this goes one second past the promotion's end, and it
    // must still be showing.
    engine().runSeconds(plugin->settings().rewarded.durationSeconds);
    ASSERT_NE(plugin->showing(), nullptr);
    EXPECT_TRUE(plugin->showing()->closable) << plugin->showing()->shownSeconds;
    ASSERT_TRUE(overlay->closeButton->gameObject().activeSelf());
    // The rubies are paid at the end of the promotion, before the close. The same check after the
    // tap makes sure that closing does not pay another 10.
    EXPECT_EQ(rubyText(), "Ruby:10") << "the end code completes the request";
    tapOn(overlay->closeButton->gameObject());
    EXPECT_EQ(plugin->showing(), nullptr);
    frames(2);
    EXPECT_FALSE(overlay->screen->activeSelf());
    EXPECT_EQ(rubyText(), "Ruby:10") << "closing after the end pays once";
}

// The banner has an object of its own in the overlay, apart from the full screen one. The plugin
// drops it at the tap, and the overlay is given one more frame to follow.
TEST_F(CProSampleInAWindow, ABannerStaysAlongTheBottomUntilItIsClosed) {
    waitForLoading();
    button("BannerButton").click();
    frames(2);
    ASSERT_TRUE(overlay->banner->activeSelf());
    EXPECT_FALSE(overlay->screen->activeSelf()) << "a banner leaves the screen usable";
    tapOn(*GameObject::find("BannerClose"));
    EXPECT_FALSE(plugin->bannerShown());
    frames(1);
    EXPECT_FALSE(overlay->banner->activeSelf());
}

TEST(CProSampleConfiguration, TheBuildsKeyReachesThePluginButNeverTheLog) {
    sctest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "resources" / "CrossPromotion");
    {
        // The inner block closes the stream, so the file is written out in full before the engine
        // reads its resources.
        std::ofstream out(dir.path() / "resources" / "CrossPromotion" / "CrossPromotion.json");
        out << R"({"isShowLog": false, "iosSecretKey": "ios-key-1", "androidSecretKey": "build-key-9c1e"})";
    }
    // Capturing begins before the engine is made and goes on until after it is destroyed, so
    // messages from start and shutdown are searched for the key as well.
    sctest::LogCapture log;
    {
        auto e = std::make_unique<engine::Engine>(sctest::headlessConfig(dir.path()));
        engine::headless::addStandardModules(*e);
        auto& plugin = e->addModule(std::make_unique<sdk::InHouseAdsPlugin>());
        InHouseCrossPromotionHelper::Instance().addressLookup = [] {
            return IPManager::LookUpNow([] { return std::vector<std::string>{"10.0.0.2"}; });
        };
        e->runFrames(1);
        app::addCProSampleScene(*e);
        e->loadScene(app::kCProSampleScene);
        e->runSeconds(1.0f);
        EXPECT_EQ(plugin.key(), "build-key-9c1e");
        ASSERT_EQ(plugin.activations().size(), 1u);
        // The key and the log switch are neighbouring fields: the Android key from the file, then
        // its isShowLog of false written as "False".
        EXPECT_NE(plugin.activations()[0].find(";build-key-9c1e;False;"), std::string::npos);
    }
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.message.find("build-key-9c1e"), std::string::npos) << entry.message;
    }
    // This test has no fixture to clear the shared lists, so it does so itself, once the engine is
    // gone.
    SongsList::resetForTests();
    ImageList::resetForTests();
}

TEST(PromotionOverlayFace, TagCountdownAndCloseFollowTheKindAndTheTime) {
    using Kind = sdk::PromotionKind;
    struct Case {
        Kind kind;
        double shown;
        bool closable;
        std::size_t promotion;
        const char* tag;
        const char* countdown;
        int song;
    };
    // Each showing lasts 6 s and there are 25 songs. The time left is rounded up: 5.5 s shown
    // leaves 0.5 and reads "1 s", 1.2 s shown leaves 4.8 and reads "5 s", and at 6.0 the countdown
    // is empty. The promotion number wraps round the songs: 26 gives song 1, while 24 is still the
    // last song.
    const Case cases[] = {
        {Kind::Rewarded, 0.0, false, 0, "Rewarded promotion", "Reward in 6 s", 0},
        {Kind::Rewarded, 5.5, false, 26, "Rewarded promotion", "Reward in 1 s", 1},
        {Kind::Rewarded, 6.0, true, 3, "Rewarded promotion", "", 3},
        {Kind::Interstitial, 1.2, true, 24, "Promotion", "Ends in 5 s", 24},
    };
    for (const Case& c : cases) {
        const sdk::InHouseAdsPlugin::Showing showing{c.kind, c.shown, 6.0, c.closable, c.promotion};
        const auto face = app::PromotionOverlay::faceFor(showing, 25);
        EXPECT_EQ(face.tag, c.tag);
        EXPECT_EQ(face.countdown, c.countdown) << c.shown;
        EXPECT_EQ(face.closable, c.closable);
        EXPECT_EQ(face.song, c.song);
    }
}

}  // namespace
