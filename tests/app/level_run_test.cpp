// Whole levels on the headless backend: the pilot starts the song with one touch on the joystick,
// plays it to the result screen, the same seed gives the same report, and the canvas screenshot
// shows the painting through the mask.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/pilot/autoplay_pilot.h"
#include "app_fixture.h"
#include "engine/input/input_module.h"
#include "engine/io/settings_store.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/fixed_joystick.h"
#include "frontend/catalog/songs_list.h"
#include "gameplay/mask_texture.h"

namespace {

namespace fs = std::filesystem;

class LevelRunTest : public sctest::AppTest {};

TEST_F(LevelRunTest, PilotPlaysTheSongToTheResultScreen) {
    sctest::TempDir out("sc-app-shots");
    app::LevelRunOptions options = runOptions();
    options.canvasScreenshot = out.path() / "canvas.png";
    const app::LevelReport r = app::runLevel(options);

    const int notes = static_cast<int>(sctest::testSong().noteTimes.size());
    EXPECT_EQ(r.song, sctest::level::songId(3));
    EXPECT_EQ(r.notes, notes);
    // Notes, balls and hits are tied together here: with 4 notes, 4 balls are fired and, say, 3
    // canvas hits and 1 cloud hit make up the 4. A ball that got lost would break the sum.
    EXPECT_EQ(r.ballsFired, notes) << "one ball per note";
    EXPECT_EQ(r.canvasHits + r.cloudHits, r.ballsFired) << "every ball lands on the canvas or a cloud";
    EXPECT_GT(r.splashSize, 0);
    EXPECT_TRUE(r.resultShown) << "the run ends on the result screen";
    EXPECT_EQ(r.verdict, "Good Job!") << "large splashes from few notes: the pilot finishes the painting";
    EXPECT_TRUE(r.imageFinished);
    EXPECT_FLOAT_EQ(r.percentCovered, 100.0f);
    EXPECT_GT(r.simulatedSeconds, sctest::testSong().clipSeconds) << "the song plays to its end first";
    // The report counts one frame more than the steps of 1/60 s: 10 s simulated gives 601 frames.
    // Rounding comes before the 1 is added, so a tiny error in the seconds does not matter.
    EXPECT_EQ(r.frames, static_cast<int>(std::lround(r.simulatedSeconds * 60.0)) + 1);

    // The finished painting (one colour) fills the canvas screenshot.
    const auto shot = engine::Texture2D::loadPng(options.canvasScreenshot);
    ASSERT_TRUE(shot) << "the canvas screenshot is written";
    EXPECT_EQ(shot->width(), 720);
    EXPECT_EQ(shot->height(), 720) << "the canvas is square";
    const engine::Color painting = sctest::testSong().painting;
    // The middle and two opposite corners, each 60 pixels in from the edges of the 720 pixel
    // square. The painting has a single colour, so each point must show it; the tolerance of 0.08
    // is about 20 steps of 255.
    for (const auto& [x, y] : {std::pair{360, 360}, std::pair{60, 60}, std::pair{660, 660}}) {
        const engine::Color c = shot->getPixel(x, y);
        EXPECT_NEAR(c.r, painting.r, 0.08f) << "pixel (" << x << ", " << y << ") shows the painting";
        EXPECT_NEAR(c.g, painting.g, 0.08f) << "pixel (" << x << ", " << y << ")";
        EXPECT_NEAR(c.b, painting.b, 0.08f) << "pixel (" << x << ", " << y << ")";
    }
}

// The pilot plays in a player's window too (--autoplay): its finished painting is not the
// player's progress, while the same level finished by the player is.
TEST_F(LevelRunTest, ThePilotsRunLeavesThePlayersProgressAlone) {
    // The pilot's run has to come first: the player's finish stores the song as completed, and
    // after that the check that nothing is stored would fail.
    GameViewController& piloted = startScene(true);
    ASSERT_TRUE(engine().runUntil([&] { return app::resultShown(&piloted); }, 60 * 20));
    ASSERT_TRUE(piloted.imageFinished) << "the pilot finished the painting";
    EXPECT_FALSE(SongsList::isSongCompleted(sctest::level::songId(3))) << "but the song is not stored as completed";

    GameViewController& played = startScene(false);
    frames(2);
    played.signalImageFinished();
    EXPECT_TRUE(SongsList::isSongCompleted(sctest::level::songId(3))) << "the player's own finish is stored";
}

TEST_F(LevelRunTest, SameSeedGivesTheSameReport) {
    // Both runs happen in one process, so state left behind by the first would show as a
    // difference. toJson(false) leaves out wallSeconds, the real time taken, which is not the same
    // from run to run.
    const app::LevelReport a = app::runLevel(runOptions());
    const app::LevelReport b = app::runLevel(runOptions());
    EXPECT_EQ(a.toJson(false), b.toJson(false));
}

TEST_F(LevelRunTest, ReportNamesItsFieldsInOrder) {
    app::LevelRunOptions options = runOptions();
    options.frames = 30;
    const app::LevelReport r = app::runLevel(options);
    // The ordered type keeps the fields as they stand in the text; the library's plain json type
    // sorts them by name, and the comparison with the expected order would mean nothing.
    const auto json = nlohmann::ordered_json::parse(r.toJson());
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    const std::vector<std::string> expected{
        "song",       "seed",      "autoplay",         "notes",         "splashSize",       "ballsFired",
        "canvasHits", "cloudHits", "percentCovered",   "imageFinished", "ballsToFinish",    "resultShown",
        "verdict",    "problem",   "missingResources", "frames",        "simulatedSeconds", "wallSeconds"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json["frames"], 30) << "--frames runs exactly that many frames";
    EXPECT_EQ(json["resultShown"], false);
    EXPECT_EQ(json["verdict"], "");
    EXPECT_FALSE(nlohmann::ordered_json::parse(r.toJson(false)).contains("wallSeconds"));
}

TEST_F(LevelRunTest, PilotStartsWithOneTouchOnTheJoystickAndDragsIt) {
    GameViewController& level = startScene(true);
    EXPECT_TRUE(level.instructionsMode);
    frames(2);
    EXPECT_FALSE(level.instructionsMode) << "the pilot's first touch begins inside the joystick";
    const auto* stick = level.joystick->getComponent<engine::FixedJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->isHeld()) << "the same finger stays on the joystick";
    // The stick's push changes from frame to frame and may be near zero at a given moment, so the
    // largest over 120 frames, or 2 s, is kept instead of one reading.
    float largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        largest = std::max(largest, glm::length(stick->Direction()));
    }
    EXPECT_GT(largest, 0.2f) << "the pilot steers through the joystick";
    EXPECT_GT(level.currentShootingNote, 0);
}

TEST_F(LevelRunTest, ASongWithoutContentReachesItsResultAndSaysWhy) {
    app::LevelRunOptions options = runOptions();
    options.song = sctest::level::songId(7);  // no content written for it
    // The run should end by itself at the result; this cap only stops one that never would. Ending
    // below 600 shows that the cap was not what ended it.
    options.maxFrames = 600;
    const app::LevelReport r = app::runLevel(options);
    EXPECT_LT(r.frames, 600) << "without its clip the level has no clock; it must not wait for ever";
    EXPECT_TRUE(r.resultShown);
    EXPECT_EQ(r.verdict, "Try Again!");
    EXPECT_EQ(r.notes, 0);
    EXPECT_EQ(r.ballsFired, 0);
    EXPECT_NE(r.problem.find("Songs/" + options.song), std::string::npos) << r.problem;
}

TEST_F(LevelRunTest, TheSongAskedForIsPlayedWhateverTheStoreSays) {
    sctest::TempDir data("sc-app-shared-data");
    {
        // Another game on the same folder chose another song.
        engine::SettingsStore other(data.path());
        // The store names song 0 while the run asks for the one in its options. The inner scope
        // ends this store before the run starts on the same folder.
        ASSERT_TRUE(other.setString("SONG", sctest::level::songId(0)));
    }
    app::LevelRunOptions options = runOptions();
    options.writableFolder = data.path();
    options.frames = 5;
    const app::LevelReport r = app::runLevel(options);
    EXPECT_EQ(r.song, options.song);
    // A new store is opened after the run, so the value comes from the folder and not from an
    // object filled before it.
    engine::SettingsStore after(data.path());
    EXPECT_EQ(after.getString("SONG"), sctest::level::songId(0))
        << "the run leaves the other game's choice alone";
}

}  // namespace
