// The window's face of the video advertisement stand-in: what it shows for each placement and
// moment, that it covers the game while an advertisement shows, and that its controls end the
// advertisement the way the service counts it (closing a rewarded video early skips it).
#include "front_end_test_support.h"

#include "app/ads/ad_overlay.h"
#include "engine/io/stored_settings.h"
#include "engine/render/render_module.h"

#include <gtest/gtest.h>

namespace {

using app::AdOverlay;
using engine::GameObject;

// Checks faceFor on its own, without an engine or a running advertisement, by handing it made-up
// showings of a 5-second video.
TEST(AdOverlayFace, CountdownsAndControlsFollowThePlacementAndTheTime) {
    struct Case {
        const char* placement;
        double shown;
        // Negative when the placement offers no skip control at all.
        float skippableAfter;
        const char* countdown;
        bool closable;
        bool skipShown;
        bool skipEnabled;
        const char* skipText;
    };
    // Remaining times are rounded up to whole seconds: 2.2 s into 5 s leaves 2.8 s, shown as 3.
    // The skip text counts separately towards its own moment, so 1.0 s against 3.0 s reads "Skip
    // in 2 s" while the video still has 4 s to go.
    const Case cases[] = {
        {"rewardedVideo", 0.0, -1.0f, "Reward in 5 s", true, false, false, ""},
        {"rewardedVideo", 2.2, -1.0f, "Reward in 3 s", true, false, false, ""},
        {"rewardedVideo", 5.0, -1.0f, "Reward in 0 s", true, false, false, ""},
        {"video", 1.0, 3.0f, "Ends in 4 s", false, true, false, "Skip in 2 s"},
        {"video", 3.0, 3.0f, "Ends in 2 s", false, true, true, "Skip"},
        {"video", 1.0, -1.0f, "Ends in 4 s", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " at " + std::to_string(c.shown));
        // The last value says whether skipping is possible yet. The comparison includes the moment
        // itself, so 3.0 s shown against 3.0 s is already skippable.
        sdk::VideoAdsModule::Showing showing{c.placement, c.shown, 5.0,
                                             c.skippableAfter >= 0 && c.shown >= c.skippableAfter};
        const AdOverlay::Face face = AdOverlay::faceFor(showing, c.skippableAfter);
        EXPECT_EQ(face.countdown, c.countdown);
        EXPECT_EQ(face.closable, c.closable);
        EXPECT_EQ(face.skipShown, c.skipShown);
        EXPECT_EQ(face.skipEnabled, c.skipEnabled);
        EXPECT_EQ(face.skipText, c.skipText);
        // Progress is the fraction of the video shown, such as 0.44 at 2.2 s, compared with a
        // tolerance because it is computed in floating point.
        EXPECT_NEAR(face.progress, c.shown / 5.0, 1e-6);
    }
}

// Adds the overlay before the test body opens a scene, and keeps its object so that tests can
// reach the screen and the controls directly.
class AdOverlayTest : public apptest::FrontEndTest {
protected:
    AdOverlayTest() {
        ads().setInteractive(true);
        overlay_ = &app::addAdOverlay(engine());
    }
    GameObject& screen() { return *overlay_->getComponent<AdOverlay>()->screen; }
    AdOverlay& overlay() { return *overlay_->getComponent<AdOverlay>(); }
    // An advertisement has to load before it can be shown, so the engine runs until the placement
    // is ready. The frame after show gives the overlay a chance to react before the test looks at
    // it. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void showWhenReady(const char* placement) {
        ASSERT_TRUE(engine().runUntil([placement] { return sdk::VideoAdService::isReady(placement); }, 120));
        sdk::VideoAdService::show(placement);
        frames(1);
    }

    GameObject* overlay_ = nullptr;
};

TEST_F(AdOverlayTest, CoversTheScreenOnlyWhileAnAdvertisementShows) {
    openMenu();
    EXPECT_FALSE(screen().activeSelf());
    showWhenReady("video");
    EXPECT_TRUE(screen().activeSelf());
    EXPECT_NE(GameObject::find("Picture")->getComponent<engine::Image>()->sprite, nullptr)
        << "a generated picture";
    // The length comes from the settings, so the test follows a changed duration; the extra 0.1 s
    // carries it past the end.
    engine().runSeconds(ads().settings().placements["video"].durationSeconds + 0.1f);
    EXPECT_EQ(ads().showing(), nullptr) << "watched to the end";
    // The service has finished by now; one more frame lets the overlay follow it and hide.
    frames(1);
    EXPECT_FALSE(screen().activeSelf());
}

// Looks at the flag before, during and after the advertisement, so a cover that stayed on
// afterwards would fail the test too.
TEST_F(AdOverlayTest, TheSceneBelowIsNotDrawnWhileAnAdvertisementShows) {
    openMenu();
    auto& render = engine().module<engine::RenderModule>();
    EXPECT_FALSE(render.sceneCovered());
    showWhenReady("video");
    EXPECT_TRUE(render.sceneCovered()) << "the opaque backdrop hides the game";
    engine().runSeconds(ads().settings().placements["video"].durationSeconds + 0.1f);
    frames(1);
    EXPECT_FALSE(render.sceneCovered());
}

TEST_F(AdOverlayTest, SurvivesSceneChanges) {
    engine().loadScene(app::kLogoScene);
    engine().loadScene(app::kMenuScene);
    frames(1);
    EXPECT_NE(overlay_->getComponent<AdOverlay>(), nullptr);
    // Comparing pointers shows that this is the same object, not a new one under the same name.
    EXPECT_EQ(GameObject::find("AdOverlay"), overlay_);
}

TEST_F(AdOverlayTest, ClosingARewardedVideoEarlyKeepsTheSongLocked) {
    openMenu();
    // The song's index must match the card tapped below, and that song must start out locked, or
    // the tap would not bring up an advertisement.
    const std::string song = SongsList::getSongAt(3);
    ASSERT_TRUE(engine().runUntil([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 120));
    tap(centreOf(cards()[3]->gameObject()));
    ASSERT_NE(ads().showing(), nullptr) << "the locked card showed the rewarded video";
    // This has to stay shorter than the rewarded video, or the close would no longer be an early
    // one.
    engine().runSeconds(1.0f);
    tap(centreOf(overlay().closeButton->gameObject()));
    EXPECT_EQ(ads().showing(), nullptr) << "closed";
    // Time for a wrongly granted unlock or scene change to show itself before the checks.
    engine().runSeconds(1.0f);
    EXPECT_TRUE(SongsList::isSongLocked(song)) << "closed early counts as skipped";
    EXPECT_EQ(sceneName(), app::kMenuScene);
}

// The counterpart of the early close: the same tap on the same card, but the video runs out
// untouched. The song is then unlocked and the game scene is expected within 2 seconds, without a
// second tap.
TEST_F(AdOverlayTest, ARewardedVideoWatchedToTheEndUnlocksTheSong) {
    openMenu();
    const std::string song = SongsList::getSongAt(3);
    ASSERT_TRUE(engine().runUntil([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 120));
    tap(centreOf(cards()[3]->gameObject()));
    engine().runSeconds(ads().settings().placements["rewardedVideo"].durationSeconds + 0.1f);
    EXPECT_FALSE(SongsList::isSongLocked(song));
    EXPECT_GT(secondsUntilScene("GameScene", 2.0), 0.0);
}

TEST_F(AdOverlayTest, TheSkipControlWaitsForTheSkippableTime) {
    openMenu();
    showWhenReady("video");
    engine::Button& skip = *overlay().skipButton;
    // The control is visible from the start; only its effect waits.
    EXPECT_TRUE(skip.gameObject().activeSelf());
    tap(centreOf(skip.gameObject()));
    EXPECT_NE(ads().showing(), nullptr) << "too early to skip";
    // The label rounds up, so it still reads 3 although a few frames have already passed.
    EXPECT_EQ(overlay().skipLabel->text, "Skip in 3 s");
    // Added to the frames already run, the full waiting time takes the showing past the skippable
    // moment.
    engine().runSeconds(ads().settings().placements["video"].skippableAfterSeconds);
    EXPECT_EQ(overlay().skipLabel->text, "Skip");
    tap(centreOf(skip.gameObject()));
    EXPECT_EQ(ads().showing(), nullptr) << "skipped";
}

TEST_F(AdOverlayTest, TouchesStopAtTheAdvertisement) {
    openMenu();
    showWhenReady("video");
    // The tap is aimed at the centre of the first card, which lies beneath the overlay. The
    // missing "SONG" setting is the evidence that the card never received it.
    tap(centreOf(cards()[0]->gameObject()));
    EXPECT_FALSE(engine::StoredSettings::hasKey("SONG")) << "the card under the advertisement took no tap";
}

}  // namespace
