// The advertising layer's demo screen as the game runs it headless: its buttons tapped by a
// scripted finger, the advertisements' faces over it, the callback lines, the orchestrator of
// the logo scene surviving into other scenes, and the screen's own tour in a headless run.
#include "front_end_test_support.h"

#include "ads/ad_helper.h"
#include "ads/ads_manager_demo.h"
#include "app/ads/ad_overlay.h"
#include "app/ads/banner_overlay.h"
#include "app/pilot/scene_run.h"
#include "app/scenes/ads_manager_demo.h"
#include "sdk/mediation/mediation_module.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::GameObject;
using Lines = std::vector<std::string>;
using Vekora::Utils::AdHelper;

bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Runs the demo scene on an engine with a mediation network and both advertisement overlays. A
// test opens the demo, taps its buttons by object name, lets engine time pass, and then reads the
// demo's lines, the network or the overlays.
class AdsManagerDemoTest : public apptest::FrontEndTest {
protected:
    AdsManagerDemoTest() {
        // The engine takes ownership of the module; network is a plain pointer to it, valid while
        // that engine keeps the module.
        network = &engine().addModule(std::make_unique<sdk::MediationModule>());
        // One-second advertisements set the waits in the tests below: 1.2 s sees one through to
        // its end, 0.3 s stops in the middle of it.
        network->settings().interstitial.durationSeconds = 1.0f;
        network->settings().rewardedVideo.durationSeconds = 1.0f;
        app::addAdsManagerDemoScene(engine());
        app::addAdOverlay(engine());
        app::addBannerOverlay(engine());
    }
    AdsManagerDemo& openDemo() {
        engine().loadScene(AdsManagerDemo::kSceneName);
        // The canvas exists only after the scene is loaded, so the lookup has to follow loadScene.
        auto* demo = GameObject::find("DemoCanvas")->getComponent<AdsManagerDemo>();
        // Must be switched off before any time runs; otherwise the screen's own tour would make
        // requests in between those of the test.
        demo->tourWhenHeadless = false;
        engine().runSeconds(3.5f);  // the providers start and the first ads load (videos 2 s later)
        return *demo;
    }
    void press(const char* button) { tap(centreOf(*GameObject::find(button))); }
    GameObject& adScreen() { return *GameObject::find("AdOverlay")->getComponent<app::AdOverlay>()->screen; }

    sdk::MediationModule* network = nullptr;
};

TEST_F(AdsManagerDemoTest, TheInterstitialButtonShowsAnAdAndItsOutcome) {
    AdsManagerDemo& demo = openDemo();
    EXPECT_EQ(AdHelper::Instance()->InterstitialProviderCount(), 1) << demo.StatusText();
    press("Interstitial");
    EXPECT_TRUE(adScreen().activeSelf()) << "the interstitial covers the demo";
    engine().runSeconds(1.2f);
    EXPECT_FALSE(adScreen().activeSelf());
    EXPECT_TRUE(contains(demo.Lines(), "Interstitial: watched"));
    EXPECT_EQ(GameObject::find("LastCallback")->getComponent<engine::Text>()->text, "Interstitial: watched");
}

// The video is closed 0.3 s into its one second, and the request must still finish as watched. The
// second press proves that the first request is over: a new one is accepted, and it asks for
// Energy where the first asked for Ruby.
TEST_F(AdsManagerDemoTest, ARewardedVideoClosedByThePlayerStillEndsItsRequest) {
    AdsManagerDemo& demo = openDemo();
    press("RewardVideo");
    ASSERT_NE(network->showing(), nullptr);
    engine().runSeconds(0.3f);
    tap(centreOf(GameObject::find("AdOverlay")->getComponent<app::AdOverlay>()->closeButton->gameObject()));
    EXPECT_EQ(network->showing(), nullptr);
    EXPECT_TRUE(contains(demo.Lines(), "Rewarded video (Ruby): watched")) << "a close grants the reward";
    press("RewardVideo");
    EXPECT_TRUE(contains(demo.Lines(), "Rewarded video (Energy): requested")) << "the next request is taken";
}

TEST_F(AdsManagerDemoTest, BannersDockTakeTapsAndHide) {
    AdsManagerDemo& demo = openDemo();
    press("BannerBottom");
    engine().runSeconds(0.6f);
    auto& banner = *GameObject::find("BannerOverlay")->getComponent<app::BannerOverlay>();
    GameObject& strip = *banner.strip;
    GameObject& page = *banner.page;
    ASSERT_TRUE(strip.activeSelf());
    // Screen coordinates start at the bottom, so a strip docked there has y near 0.
    const engine::Rect rect = strip.getComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(rect.y, 0.0f, 1.0f) << "docked at the bottom";
    tap(centreOf(strip));
    EXPECT_TRUE(page.activeSelf()) << "the advertiser's page";
    // Nothing taps the page, so it has to close by itself within these two seconds.
    engine().runSeconds(2.0f);
    EXPECT_FALSE(page.activeSelf());
    press("HideBanner");
    EXPECT_FALSE(strip.activeSelf());
    // The lines are looked up without regard to order, so this shows that each callback arrived,
    // not when.
    const Lines& lines = demo.Lines();
    EXPECT_TRUE(contains(lines, "Banner: loaded"));
    EXPECT_TRUE(contains(lines, "Banner: clicked"));
    EXPECT_TRUE(contains(lines, "Banner: screen dismissed"));
}

// The logo scene's AdHelper is followed by its address through the menu and into the demo. An
// equal pointer shows that the same object lived on, rather than a new one taking its place.
TEST_F(AdsManagerDemoTest, TheLogoScenesOrchestratorSurvivesAndServesTheDemo) {
    engine().loadScene(app::kLogoScene);
    frames(1);
    AdHelper* fromLogo = AdHelper::Instance();
    ASSERT_NE(fromLogo, nullptr);
    engine().loadScene(app::kMenuScene);
    frames(1);
    EXPECT_EQ(AdHelper::Instance(), fromLogo) << "kept across the scene change";
    openDemo();
    EXPECT_EQ(AdHelper::Instance(), fromLogo) << "the demo uses the logo scene's orchestrator";
    EXPECT_TRUE(fromLogo->Initialized());
    int orchestrators = 0;
    // Goes through the whole world because Instance() yields a single helper and could not reveal
    // a second one beside it.
    for (GameObject* object : engine().world().allObjects()) orchestrators += object->getComponent<AdHelper>() ? 1 : 0;
    EXPECT_EQ(orchestrators, 1) << "the demo added none of its own";
}

// Uses no fixture: runScene drives the scene, and tourWhenHeadless keeps its default, so the
// requests come from the tour and not from taps.
TEST(AdsManagerDemoRun, AHeadlessRunToursEveryRequest) {
    app::SceneRunOptions options;
    options.scene = AdsManagerDemo::kSceneName;
    options.seconds = 24.0;
    options.addScenes = [](engine::Engine& engine) { app::addAdsManagerDemoScene(engine); };
    Lines lines;
    options.afterFrame = [&lines](engine::Engine&) {
        // Copies the lines after each frame in which the canvas exists, so the checks below need
        // nothing from the engine once runScene has returned.
        if (GameObject* canvas = GameObject::find("DemoCanvas")) lines = canvas->getComponent<AdsManagerDemo>()->Lines();
    };
    const app::SceneRunReport report = app::runScene(options);
    ASSERT_TRUE(report.ran) << report.error;
    for (const char* line : {"Banner: loaded", "Interstitial: watched", "Rewarded video (Ruby): watched",
                             "Banner: hidden"}) {
        EXPECT_TRUE(contains(lines, line)) << line;
    }
}

}  // namespace
