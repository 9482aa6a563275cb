// A tap on a locked song: only a log line while the video advertisement service cannot show
// the rewarded video; otherwise the video, and the song opens only when it was watched to the end.
#include "scene_flow_test_support.h"

#include "engine/io/stored_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::StoredSettings;
using flowtest::kFadeSeconds;
using flowtest::kFrame;

constexpr int kLockedSong = 3;  // the fourth song, the first one behind a video

class RewardedUnlockTest : public flowtest::SceneFlowTest {
protected:
    RewardedUnlockTest() {
        addMenuScene();
        writeSongResources();
    }

    // 120 frames are two seconds at 60 frames per second. A failed ASSERT leaves only this helper
    // and not the calling test, which would go on without a ready video.
    void openMenuAndWaitForTheVideo() {
        engine().loadScene("MenuScene");
        ASSERT_TRUE(engine().runUntil([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 120))
            << "the rewarded video loads within two seconds with the default settings";
    }
    void tapLockedSong() { songButtons()[kLockedSong]->playButton->click(); }
    std::string lockedSong() const { return SongsList::getSongAt(kLockedSong); }
    // Runs a while and confirms that the menu stays and the song stays locked.
    void expectStaysLocked() {
        // Two seconds give a fade or scene change that was wrongly started time to show itself
        // before the checks.
        engine().runSeconds(2.0f);
        EXPECT_EQ(sceneName(), "MenuScene") << "the menu stays";
        EXPECT_TRUE(SongsList::isSongLocked(lockedSong()));
        EXPECT_EQ(StoredSettings::getString("SONG", "<none>"), "<none>") << "no song is chosen";
        EXPECT_EQ(fadeAnimatorOf("MenuFade")->currentStateName(), "Idle");
    }

    flowtest::LogCapture log;
};

TEST_F(RewardedUnlockTest, WhileTheServiceIsNotInitialisedOnlyALineIsLogged) {
    // Set before the menu loads, so that the service is still starting up when the tap comes five
    // frames later.
    ads().settings().initializeSeconds = 100.0f;
    engine().loadScene("MenuScene");
    frames(5);
    tapLockedSong();
    EXPECT_EQ(log.count("Video advertisement service is not initialized"), 1);
    EXPECT_EQ(ads().showCount(), 0u);
    // A refused tap must not be remembered, or a video that finishes later could unlock this song.
    EXPECT_TRUE(menu()->currentSongId.empty());
    expectStaysLocked();
}

TEST_F(RewardedUnlockTest, WhileTheVideoIsNotReadyOnlyALineIsLogged) {
    // The service itself starts normally here and only the placement stays unavailable, which
    // leads to the second refusal and its own log line.
    ads().settings().placements["rewardedVideo"].available = false;
    engine().loadScene("MenuScene");
    engine().runSeconds(1.0f);
    ASSERT_TRUE(sdk::VideoAdService::isInitialized());
    tapLockedSong();
    EXPECT_EQ(log.count("Ads not ready for placement 'rewardedVideo'"), 1);
    EXPECT_EQ(ads().showCount(), 0u);
    expectStaysLocked();
    tapLockedSong();
    EXPECT_EQ(log.count("Ads not ready for placement 'rewardedVideo'"), 2) << "the player may tap again";
}

TEST_F(RewardedUnlockTest, AVideoWatchedToTheEndUnlocksTheSongAndLeavesTheMenu) {
    openMenuAndWaitForTheVideo();
    tapLockedSong();
    EXPECT_EQ(ads().showCount(), 1u) << "the rewarded video is shown";
    // The menu keeps the tapped song and its button while the video plays, because the result
    // arrives later and names only the placement.
    EXPECT_EQ(menu()->currentSongId, lockedSong());
    EXPECT_EQ(menu()->currentButton.get(), &songButtons()[kLockedSong]->gameObject());
    EXPECT_TRUE(SongsList::isSongLocked(lockedSong())) << "nothing opens while the video plays";

    const float duration = ads().settings().placements["rewardedVideo"].durationSeconds;
    // The limit is the video's length in frames at 60 per second plus 10 spare ones, so a 5-second
    // video would get 310 frames to end.
    ASSERT_TRUE(engine().runUntil([this] { return ads().showing() == nullptr; },
                                  static_cast<int>(duration * 60) + 10));
    EXPECT_FALSE(SongsList::isSongLocked(lockedSong())) << "watched to the end: unlocked";
    EXPECT_EQ(StoredSettings::getString("SONG"), lockedSong());
    EXPECT_EQ(log.count("Video advertisement done: Finished"), 1);
    EXPECT_EQ(log.count("Video advertisement started: rewardedVideo"), 1);
    const double left = secondsUntilScene("GameScene");
    EXPECT_NEAR(left, kFadeSeconds, 3 * kFrame) << "the menu fades out to the game";

    // Back in the menu, the song has lost its marker for good.
    engine().loadScene("MenuScene");
    frames(1);
    SongButton& again = *songButtons()[kLockedSong];
    // The buttons of the reloaded menu are new, so a missing ad sprite shows that the look was
    // chosen from the stored unlock and not kept from the old button.
    EXPECT_NE(again.playButton->image()->sprite, again.adButtonSprite);
}

TEST_F(RewardedUnlockTest, AVideoSkippedOrFailedLeavesTheSongLocked) {
    for (const std::string outcome : {"skipped", "failed"}) {
        SCOPED_TRACE(outcome);
        // The outcome is set before the menu loads and the video is requested, and each pass loads
        // the menu again, so the second outcome does not start from the first one's buttons.
        ads().settings().placements["rewardedVideo"].outcome = outcome;
        ads().settings().placements["rewardedVideo"].skippableAfterSeconds = 1.0f;
        openMenuAndWaitForTheVideo();
        tapLockedSong();
        ASSERT_TRUE(engine().runUntil([this] { return ads().showing() == nullptr; }, 400));
        EXPECT_EQ(log.count("Video advertisement done: " +
                            std::string(outcome == "skipped" ? "Skipped" : "Failed")),
                  1);
        expectStaysLocked();
        // Without this, lines from the first pass would stay in the capture and be counted
        // together with those of the second.
        log.lines.clear();
    }
}

TEST_F(RewardedUnlockTest, AnAdvertisementErrorIsLoggedAndTheSongStaysLocked) {
    ads().settings().placements["rewardedVideo"].outcome = "error";
    // The message chosen here must come back in the log behind the "VideoAdService error: "
    // prefix, which ties the line to this failure.
    ads().settings().placements["rewardedVideo"].errorMessage = "No video player";
    openMenuAndWaitForTheVideo();
    tapLockedSong();
    frames(3);
    EXPECT_EQ(log.count("VideoAdService error: No video player"), 1);
    expectStaysLocked();
}

TEST_F(RewardedUnlockTest, AFinishedVideoThatTheMenuDidNotAskForUnlocksNothing) {
    openMenuAndWaitForTheVideo();
    // Calls the handler directly without a tap, so currentSongId is still empty. Unlocking with it
    // would write the bare key _LOCKED, which is why the check below looks for exactly that name.
    menu()->onVideoAdFinished("video", sdk::ShowResult::Finished);
    EXPECT_EQ(StoredSettings::getString("SONG", "<none>"), "<none>");
    EXPECT_FALSE(StoredSettings::hasKey("_LOCKED")) << "no key for an empty song identifier";
    expectStaysLocked();
}

TEST_F(RewardedUnlockTest, TheMenuStopsListeningWhenItIsGone) {
    openMenuAndWaitForTheVideo();
    tapLockedSong();
    engine().loadScene("GameScene");  // leaves while the video plays
    ASSERT_TRUE(engine().runUntil([this] { return ads().showing() == nullptr; }, 400));
    // The video runs on after the menu has gone. Two more frames let a late result arrive before
    // the song's lock and the current scene are checked.
    frames(2);
    EXPECT_TRUE(SongsList::isSongLocked(lockedSong())) << "a menu that is gone unlocks nothing";
    EXPECT_EQ(sceneName(), "GameScene");
}

}  // namespace
