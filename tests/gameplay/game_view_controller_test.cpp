// The level controller in a whole level scene on the headless backend: the scene start, the
// content and its splash size, the dominant colours, the first touch, the firing on the notes,
// hits on the canvas and on clouds, the coverage display and locators, the results with their
// advertisement hooks, and the ways out of the level.
#include "gameplay/game_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/stored_settings.h"
#include "engine/render/texture_resources.h"
#include "level_scene_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::LogLevel;
using engine::StoredSettings;
using engine::Vec2;
using engine::Vec3;
using sctest::level::spacedTimes;
using Access = GameViewControllerTestAccess;
using NoteData = GameViewController::NoteData;

// Song indices count from zero, so 3 is the fourth song of the catalogue.
constexpr int kDefaultSong = 3;

// 400 notes from 5 s on: small splashes (71 pixels, quick to make) and nothing due in a short level.
const std::vector<float>& lateNotes() {
    // Built once and returned by reference, so it can be a default argument without a copy. The
    // notes run from 5.0 to about 5.4 s, beyond the end of the clips used here, which last at most
    // 3 s.
    static const std::vector<float> times = spacedTimes(400, 5.0f, 0.001f);
    return times;
}
// The given notes followed by late ones, 400 in all.
std::vector<float> withLateNotes(std::vector<float> early) {
    // Takes as many late notes as are needed to keep the total at 400, and so the splash size
    // constant: three early notes are followed by 397 late ones. The early list may hold at most
    // 400 entries, or the end iterator would move before the beginning, and its times should lie
    // below 5 s to keep the list in order.
    const std::size_t n = early.size();
    early.insert(early.end(), lateNotes().begin(), lateNotes().end() - static_cast<std::ptrdiff_t>(n));
    return early;
}

void expectColorNear(const Color& actual, const Color& expected, const std::string& what,
                     float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << ": red";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << ": green";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << ": blue";
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what << ": alpha";
}

// A colour as an 8-bit PNG keeps it.
Color bytes(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

bool active(const engine::Ref<GameObject>& o) {
    // An unset reference, or one whose object is gone, counts as inactive. EXPECT_FALSE on this
    // therefore also passes when the object is missing.
    return o && o->activeSelf();
}

bool animatorTriggerSet(const engine::Ref<GameObject>& o, const std::string& trigger) {
    // A missing object or animator gives false rather than a crash. A trigger stops being set once
    // the animator acts on it, so callers ask before running more frames.
    auto* animator = o ? o->getComponent<engine::Animator>() : nullptr;
    return animator && animator->isTriggerSet(trigger);
}

// Adds to the level scene the shortcuts these tests share: loading a standard level, preparing the
// mask for a wanted coverage, and delivering a canvas hit without physics. Most checks read the
// controller's fields directly after such a step.
class GameViewControllerTest : public sctest::LevelSceneTest {
protected:
    // The default level: the fourth song, a clip of `seconds`, and the given notes.
    void defaultLevel(float seconds = 1.0f, const std::vector<float>& notes = lateNotes()) {
        // The files have to be written before loadLevel(), because the scene start begins loading
        // them. The notes arrive only in the frame that follows.
        writeSongContent(kDefaultSong, seconds, notes);
        loadLevel();
        frames(1);  // the content file arrives
    }
    // Covered counts for the next canvas hit: every mask pixel already covered, so the stamp adds
    // nothing, and `covered` of `total` pixels counted.
    void coverage(int covered, int total = 10000) {
        // Sets the counters independently of the pixels, so a percentage can be chosen freely:
        // coverage(9600) makes the next hit show 96 %. With firstSplash cleared the mask counts as
        // already started, and with white pixels a stamp finds nothing new to count.
        MaskTexture& m = mask();
        m.firstSplash = false;
        std::fill(m.mask_pixels.begin(), m.mask_pixels.end(), Color::white());
        m.pixelsCovered = covered;
        m.totalPixelsToCover = total;
    }
    // Clears the mask blocks from (bx, by), w x h blocks of 32 pixels.
    void emptyBlocks(int bx, int by, int w, int h) {
        MaskTexture& m = mask();
        // The mask is 512 pixels wide and has 16 blocks per side, so a block is 32 pixels.
        // emptyBlocks(12, 0, 2, 2) clears x from 384 to 447 and y from 0 to 63. The counters are
        // left alone; the cleared pixels matter for the search for uncovered areas.
        const int block = m.width / MaskTexture::kGridBlocks;
        for (int y = by * block; y < (by + h) * block; ++y) {
            for (int x = bx * block; x < (bx + w) * block; ++x) {
                m.mask_pixels[static_cast<std::size_t>(y) * m.width + x] = Color::clear();
            }
        }
    }
    void canvasHit() {
        // Hands the controller a fresh ball and a canvas contact directly. Each call needs its own
        // ball, since a ball that has hit once is disabled and ignored afterwards.
        GameObject& ball = makeBall();
        level().bulletCollisionOccured(ball, canvasContact());
    }
    bool locatorOn(int i) { return active(level().locators[static_cast<std::size_t>(i)]); }
    Vec3 locatorAt(int i) { return level().locators[static_cast<std::size_t>(i)]->transform().position(); }
    // Runs the level to the end of its music.
    void playToTheEnd() {
        // The ASSERT below returns from this helper only, not from the calling test, which then
        // goes on with its own checks.
        startPlaying();
        ASSERT_TRUE(run([&] { return level().audioFinished; })) << "the end of the music is seen";
    }
    void setSmallImage(int w, int h, const std::vector<Color>& pixels) {
        // The texture, its size and the colour array are read together when a colour is sampled,
        // so they are replaced together. The array must hold w * h entries, row by row.
        GameViewController& c = level();
        c.smallImage = sctest::level::texture(w, h, pixels);
        c.smallImageW = w;
        c.smallImageH = h;
        c.smallImageColors = pixels;
    }

    // Listens for the whole test. Tests that load several levels clear its entries between cases,
    // so that a line from an earlier case can't satisfy a later check.
    sctest::LevelLog log;
};

// ---- Scene start -----------------------------------------------------------------------------

TEST_F(GameViewControllerTest, WithoutAStoredSongTheFourthSongPlaysAndTheFifthIsOffered) {
    // With no SONG key stored the controller falls back to index 3, and the offered song is the
    // one after it, index 4.
    defaultLevel();
    GameViewController& c = level();
    EXPECT_EQ(c.songName, song(3));
    EXPECT_EQ(c.nextSongName, song(4));
    EXPECT_TRUE(c.nextSongAdLocked) << "the fifth song is locked at first";
    EXPECT_EQ(c.imageName, paintingOf(3));
    EXPECT_TRUE(c.instructionsMode);

    // Loading the clip and starting it are separate: the clip must be ready at the scene start,
    // while playback waits until the instructions mode ends.
    ASSERT_TRUE(scene().music->clip) << "the song's clip is loaded";
    EXPECT_FALSE(scene().music->isPlaying()) << "the music waits for the first touch";

    SongButton& next = *scene().nextSong;
    EXPECT_EQ(next.songNameLabel->text, "Air On The G String");
    EXPECT_EQ(next.artistLabel->text, "Bach");
    ASSERT_TRUE(next.image->sprite) << "the next painting's thumbnail";
    EXPECT_EQ(next.image->sprite->texture()->width(), 16);
    EXPECT_FLOAT_EQ(next.image->color.a, 1.0f) << "the thumbnail is always shown as completed";
    EXPECT_FLOAT_EQ(next.overlay->color.a, 0.0f);
    EXPECT_EQ(scene().nextSongPlay->image()->sprite, scene().adSprite)
        << "a locked song gets the advertisement look";

    // The painting is drawn from the full 40 x 30 file with its pivot in the middle, and the
    // sprite mask uses the live mask texture. Paint stamped into the mask is therefore what
    // uncovers the painting.
    auto* painting = scene().painting->getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(painting->sprite);
    EXPECT_EQ(painting->sprite->rect(), (engine::Rect{0.0f, 0.0f, 40.0f, 30.0f})) << "the whole texture";
    EXPECT_EQ(painting->sprite->pivot(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(painting->sprite->pixelsPerUnit(), 100.0f);
    ASSERT_TRUE(scene().spriteMask->sprite);
    EXPECT_EQ(scene().spriteMask->sprite->texture(), mask().getTexture())
        << "the painting shows through the mask";
    EXPECT_EQ(scene().spriteMask->sprite->rect(), (engine::Rect{0.0f, 0.0f, 512.0f, 512.0f}));

    EXPECT_TRUE(
        log.has(LogLevel::Log, "Loading Contents From:" + streaming().string() + "/" + song(3) + ".bin"));
    EXPECT_TRUE(log.has(LogLevel::Log,
                        "Size Of File: " + std::to_string(sctest::level::notesFile(lateNotes()).size())));
    EXPECT_EQ(scene().level->percentCoveredText->text, "0%");
    // The first pair of flying props is scheduled 4 to 6 s into the music. The time is random, so
    // only its range can be checked.
    EXPECT_GE(c.nextBirdTime, 4.0f);
    EXPECT_LE(c.nextBirdTime, 6.0f);
    // Ends the test if the count is wrong, because the next two checks index the list.
    ASSERT_EQ(c.locators.size(), 2u) << "numLocators locators";
    EXPECT_FALSE(locatorOn(0));
    EXPECT_FALSE(locatorOn(1));
    EXPECT_EQ(ads().gameId(), kVideoAdGameIdOther)
        << "the non-iOS game id on the desktop, the one the front end uses too";
}

// One row per stored song: the index played, the index expected to be offered next, and whether
// that one is locked.
struct NextSongCase {
    int song;
    int next;
    bool locked;
};

TEST_F(GameViewControllerTest, TheNextSongWrapsAndALockedOneGetsTheAdvertisementLook) {
    // The catalogue has 25 songs, so the one after index 24 is (24 + 1) % 25 = 0. The rows also
    // sit on both sides of the lock: song 2 is open and song 3 is locked.
    const NextSongCase cases[] = {{24, 0, false}, {1, 2, false}, {2, 3, true}, {3, 4, true}, {10, 11, true}};
    for (const NextSongCase& k : cases) {
        // Stored before loadLevel(), which reads the key once at the scene start.
        StoredSettings::setString("SONG", song(k.song));
        writeSongContent(k.song, 1.0f, lateNotes());
        loadLevel();
        EXPECT_EQ(level().songName, song(k.song));
        EXPECT_EQ(level().nextSongName, song(k.next)) << "after song " << k.song;
        EXPECT_EQ(level().nextSongAdLocked, k.locked) << "song " << k.next;
        // Comparing the equality with the flag tests both directions: a locked song must have the
        // advertisement sprite and an open one must not.
        EXPECT_EQ(scene().nextSongPlay->image()->sprite == scene().adSprite, k.locked)
            << "advertisement look of song " << k.next;
        EXPECT_EQ(scene().nextSong->songNameLabel->text, SongsList::getTitleAt(k.next));
    }
}

TEST_F(GameViewControllerTest, AStoredSongOutsideTheCatalogPlaysTheFourthSong) {
    // Content paths are built from the song name, so the stored text is accepted only if the
    // catalogue holds it. Otherwise the level falls back to the default song and logs a warning.
    StoredSettings::setString("SONG", "../../secrets");
    defaultLevel();
    EXPECT_EQ(level().songName, song(3));
    EXPECT_EQ(level().imageName, paintingOf(3));
    EXPECT_TRUE(
        log.has(LogLevel::Log, "Loading Contents From:" + streaming().string() + "/" + song(3) + ".bin"))
        << "the stored text never reaches the content path";
    EXPECT_TRUE(log.hasPrefix(LogLevel::Warning, "Stored song '../../secrets' is not in the catalog"));
}

// stored is absent when the key should not exist at all, painting is the index expected to be
// shown, and warned says whether the value has to be reported as unusable.
struct OverrideCase {
    std::optional<int> stored;
    int painting;
    bool warned;
};

TEST_F(GameViewControllerTest, TheStoredPaintingOverrideChoosesThePainting) {
    // Painting 30 belongs to a song whose files this test doesn't write. Its 20 x 10 size differs
    // from the usual 40 x 30, so the width checked at the end shows which file was loaded.
    writeFlatPng("Paintings", paintingOf(30), 20, 10, {0.5f, 0.5f, 0.5f, 1.0f});
    // An absent key and -1 both mean no override and stay silent. 0 and 30 are valid indices. 51
    // and -7 are out of range, so they give the song's own painting and a warning.
    const OverrideCase cases[] = {{std::nullopt, 3, false},
                                  {-1, 3, false},
                                  {30, 30, false},
                                  {0, 0, false},
                                  {51, 3, true},
                                  {-7, 3, true}};
    for (const OverrideCase& k : cases) {
        if (k.stored) {
            StoredSettings::setInt("OVERRIDE_IMAGE_INDEX", *k.stored);
        } else {
            // The key has to be removed, not just left unset, because settings from an earlier row
            // would otherwise remain.
            StoredSettings::deleteKey("OVERRIDE_IMAGE_INDEX");
        }
        log.entries.clear();
        defaultLevel();
        const std::string label = k.stored ? std::to_string(*k.stored) : "absent";
        EXPECT_EQ(level().imageName, paintingOf(k.painting)) << "override " << label;
        EXPECT_EQ(log.hasPrefix(LogLevel::Warning, "OVERRIDE_IMAGE_INDEX = "), k.warned)
            << "override " << label;
    }
    // The loop ended with the value -7, so the valid override is stored again before the loaded
    // texture itself is examined.
    StoredSettings::setInt("OVERRIDE_IMAGE_INDEX", 30);
    defaultLevel();
    auto* painting = scene().painting->getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(painting->sprite);
    EXPECT_EQ(painting->sprite->texture()->width(), 20) << "painting 30 is shown whatever the song";
}

// ---- Notes and splash size -------------------------------------------------------------------

struct SplashCase {
    int song;
    int notes;
    int size;
};

TEST_F(GameViewControllerTest, TheNumberOfNotesSizesTheSplashes) {
    // The size falls with the square root of the number of notes: four times as many, 100 to 400,
    // halves 143 to 71, and 200 notes give 101. The total painted area thus stays about the same
    // however many balls there are. Song 2 has a somewhat larger size for the same 100 notes.
    const SplashCase cases[] = {{3, 100, 143}, {3, 200, 101}, {2, 100, 151}, {3, 400, 71}, {24, 100, 143}};
    for (const SplashCase& k : cases) {
        StoredSettings::setString("SONG", song(k.song));
        writeSongContent(k.song, 1.0f, spacedTimes(k.notes));
        log.entries.clear();
        loadLevel();
        // Checks that loading is asynchronous: right after the scene start the notes are still
        // absent, and code running then has to cope with that.
        EXPECT_FALSE(level().notes) << "the content arrives in a later frame";
        frames(1);
        ASSERT_TRUE(level().notes) << "song " << k.song;
        EXPECT_EQ(level().notes->size(), static_cast<std::size_t>(k.notes));
        EXPECT_TRUE(log.has(LogLevel::Log, "BPM = 60"));
        EXPECT_TRUE(log.has(LogLevel::Log, "Number of Notes = " + std::to_string(k.notes)));
        EXPECT_TRUE(log.has(LogLevel::Log, "New LINEAR texture size = " + std::to_string(k.size)))
            << k.notes << " notes of song " << k.song;
        // Guards the two element accesses below.
        ASSERT_FALSE(mask().splashes.empty());
        EXPECT_EQ(mask().splashes[0]->width(), k.size) << "the splash shapes are resized";
        EXPECT_EQ(mask().splashes[1]->width(), k.size);
    }
}

TEST_F(GameViewControllerTest, AnAbsentOrEmptyNoteListFiresNothing) {
    // Writes the complete set of files first, then replaces just the notes with an empty file, so
    // that the clip and the paintings still load.
    writeSongContent(kDefaultSong, 1.0f, lateNotes());
    writeContent(song(kDefaultSong), {});  // unreadable: no notes from the file
    loadLevel();
    frames(1);
    ASSERT_FALSE(level().notes);
    // Delivered by hand to separate two cases that look alike: an absent list, which means loading
    // failed and leaves the field empty, and a list with no entries, which is stored.
    Access::deliverNotes(level(), std::nullopt);
    EXPECT_TRUE(log.has(LogLevel::Warning, "Content Load failed"));
    EXPECT_FALSE(level().notes) << "an absent list leaves the notes absent";

    Access::deliverNotes(level(), std::vector<NoteData>{});
    ASSERT_TRUE(level().notes);
    EXPECT_TRUE(level().notes->empty());
    // 64 is the width of the shapes before any resizing. The size is derived from a division by
    // the note count, so an empty list must not reach that calculation.
    EXPECT_EQ(mask().splashes[0]->width(), 64) << "an empty list leaves the splash shapes as they are";
    EXPECT_TRUE(log.has(LogLevel::Warning, "No notes: the splash shapes keep their size"));
    startPlaying();
    frames(10);
    EXPECT_TRUE(scene().balls.empty());
    // With an empty list the number of notes fired equals the number of notes from the start. A
    // comparison of the two alone would switch the cross-hair off at once.
    EXPECT_TRUE(active(scene().crosshair)) << "no last note was fired";
}

// ---- Dominant colours ------------------------------------------------------------------------

TEST_F(GameViewControllerTest, AFlatSmallPaintingGivesOneDominantColourToEveryTankBall) {
    defaultLevel();
    GameViewController& c = level();
    // The small painting is 8 x 6, so its colour array must have 48 entries.
    EXPECT_EQ(c.smallImageW, 8);
    EXPECT_EQ(c.smallImageH, 6);
    ASSERT_TRUE(c.smallImageColors);
    ASSERT_EQ(c.smallImageColors->size(), 48u);
    ASSERT_EQ(c.dominantColorsCount, 1);
    ASSERT_EQ(c.dominantColors.size(), 1u);
    // Compared with the pixel as loaded and not with the colour written, because storing it in a
    // PNG rounds each channel to 8 bits.
    EXPECT_EQ(c.dominantColors[0], (*c.smallImageColors)[0]);
    EXPECT_TRUE(log.has(LogLevel::Log, "Found image color count = 1"));
    // With one dominant colour the random choice for a tank ball has a single outcome, so the
    // balls can be checked for equality.
    for (engine::Transform* ball : scene().paintBallTank->transform().children()) {
        auto* renderer = ball->gameObject().getComponent<engine::Renderer>();
        EXPECT_EQ(renderer->material().getColor("_Color"), c.dominantColors[0]) << ball->gameObject().name();
    }
}

TEST_F(GameViewControllerTest, TwentyFivePairsGiveTheTenMostFrequent) {
    defaultLevel();
    // Colour j (5 x 5 steps of 0.25 in red and green) appears j + 1 times: 325 pixels.
    std::vector<Color> pixels;
    std::vector<Color> palette;
    for (int j = 0; j < 25; ++j) {
        // Neighbouring colours differ by 0.25 in at least one channel, which is more than the 0.2
        // that lets a pixel join an existing pair, so the 25 colours stay separate.
        const Color c{0.25f * static_cast<float>(j % 5), 0.25f * static_cast<float>(j / 5), 0.0f, 1.0f};
        palette.push_back(c);
        // The inner loop runs j + 1 times, and 1 + 2 + ... + 25 = 325 pixels, which fills the 25 x
        // 13 image exactly.
        for (int n = 0; n <= j; ++n) pixels.push_back(c);
    }
    setSmallImage(25, 13, pixels);
    log.entries.clear();
    Access::setupDominantColors(level());
    EXPECT_TRUE(log.has(LogLevel::Log, "Found image color count = 25"));
    ASSERT_EQ(level().dominantColorsCount, 10);
    ASSERT_EQ(level().dominantColors.size(), 10u);
    // The list is sorted by falling count: place 0 holds palette entry 24, seen 25 times, and
    // place 9 holds entry 15, seen 16 times. The other 15 colours are cut off.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(level().dominantColors[static_cast<std::size_t>(i)],
                  palette[static_cast<std::size_t>(24 - i)])
            << "place " << i << " holds the colour seen " << 25 - i << " times";
    }
    // Which colour a ball gets is random, so the check is for membership in the list.
    for (engine::Transform* ball : scene().paintBallTank->transform().children()) {
        const Color shown =
            ball->gameObject().getComponent<engine::Renderer>()->material().getColor("_Color");
        EXPECT_NE(std::find(level().dominantColors.begin(), level().dominantColors.end(), shown),
                  level().dominantColors.end())
            << "a tank ball takes one of the dominant colours";
    }
}

TEST_F(GameViewControllerTest, ThreeGreysMakeTwoPairsThatKeepTheirFoundingColours) {
    defaultLevel();
    const Color a{0.5f, 0.5f, 0.5f, 1.0f};
    const Color b{0.65f, 0.65f, 0.65f, 1.0f};
    const Color c{0.8f, 0.8f, 0.8f, 1.0f};
    // 0.65 is 0.15 from 0.5 and joins its pair. Had the pair moved to 0.65 or to an average, 0.8
    // would be within 0.2 and join as well. The order of the result follows the counts, two pixels
    // against one.
    setSmallImage(3, 1, {a, b, c});
    log.entries.clear();
    Access::setupDominantColors(level());
    EXPECT_TRUE(log.has(LogLevel::Log, "Found image color count = 2"));
    ASSERT_EQ(level().dominantColors.size(), 2u);
    EXPECT_EQ(level().dominantColors[0], a) << "the pair founded by 0.5 took 0.65 in and keeps 0.5";
    EXPECT_EQ(level().dominantColors[1], c) << "0.8 is 0.3 away from 0.5 and founds its own pair";
}

// index is the position of the pair expected to match, or -1 when none is close enough.
struct HasColorCase {
    Color color;
    int index;
};

TEST_F(GameViewControllerTest, HasColorFindsTheFirstPairWithinPointTwoInEveryChannel) {
    defaultLevel();
    // Pairs 0 and 1 overlap on purpose: 0.55 is close to both and must give 0, the first found,
    // while 0.75 is 0.25 from pair 0 and only 0.15 from pair 1. Alpha plays no part, as the row
    // with alpha 0 shows. The black pair serves the limit cases, because a difference from zero is
    // exact in floating point.
    const std::vector<GameViewController::ColorCount> pairs = {{Color{0.5f, 0.5f, 0.5f, 1.0f}, 3},
                                                               {Color{0.6f, 0.6f, 0.6f, 1.0f}, 1},
                                                               {Color{0.1f, 0.9f, 0.1f, 1.0f}, 9},
                                                               {Color{0.0f, 0.0f, 0.0f, 1.0f}, 2}};
    const HasColorCase cases[] = {{{0.5f, 0.5f, 0.5f, 1.0f}, 0},
                                  {{0.55f, 0.55f, 0.55f, 1.0f}, 0},
                                  {{0.75f, 0.75f, 0.75f, 1.0f}, 1},
                                  {{0.5f, 0.5f, 0.5f, 0.0f}, 0},
                                  {{0.7f, 0.3f, 0.5f, 1.0f}, 0},
                                  {{0.2f, 0.8f, 0.25f, 1.0f}, 2},
                                  {{0.85f, 0.85f, 0.85f, 1.0f}, -1},
                                  {{0.1f, 0.9f, 0.35f, 1.0f}, -1},
                                  {{0.0f, 0.0f, 0.0f, 1.0f}, 3},
                                  // Exactly 0.2 away in red, in green or in blue still matches.
                                  {{0.2f, 0.0f, 0.0f, 1.0f}, 3},
                                  {{0.0f, 0.2f, 0.0f, 1.0f}, 3},
                                  {{0.0f, 0.0f, 0.2f, 1.0f}, 3},
                                  {{0.21f, 0.0f, 0.0f, 1.0f}, -1}};
    for (const HasColorCase& k : cases) {
        EXPECT_EQ(Access::hasColor(level(), k.color, pairs), k.index)
            << engine::toText(k.color)
            << (k.index < 0 ? " matches no pair" : " matches pair " + std::to_string(k.index));
    }
    // The first pixel of a painting meets an empty list, so this must report no match and let that
    // pixel found a pair.
    EXPECT_EQ(Access::hasColor(level(), {0.5f, 0.5f, 0.5f, 1.0f}, {}), -1) << "no pairs";
}

// ---- The first touch -------------------------------------------------------------------------

struct TouchCase {
    const char* name;
    std::function<void(Vec2)> act;  // given the joystick's centre
    bool starts;
};

TEST_F(GameViewControllerTest, OnlyOneFingerComingDownInsideTheJoystickStartsTheMusic) {
    // The lambdas keep this reference through all the levels loaded below, so the touches go to
    // the same input module.
    engine::InputModule& in = input();
    const TouchCase cases[] = {
        {"one finger inside, first frame", [&](Vec2 c) { in.pressTouch(0, c); }, true},
        {"one finger at the joystick's edge", [&](Vec2 c) { in.pressTouch(0, c + Vec2(-99.0f, 99.0f)); },
         true},
        {"outside the joystick", [&](Vec2 c) { in.pressTouch(0, c + Vec2(0.0f, 150.0f)); }, false},
        {"two fingers at once",
         [&](Vec2 c) {
             // Both fingers arrive in the same frame. The level starts on a single finger, so
             // neither of them counts, although the first is inside the joystick.
             in.pressTouch(0, c);
             in.pressTouch(1, c + Vec2(20.0f, 0.0f));
         },
         false},
        {"the second finger lifted: the first began an earlier frame",
         [&](Vec2 c) {
             // After the second finger is lifted exactly one remains, inside the joystick, but its
             // touch began a frame earlier. The start needs a touch that begins in the current
             // frame.
             in.pressTouch(0, c);
             in.pressTouch(1, c + Vec2(20.0f, 0.0f));
             frames(1);
             in.releaseTouch(1);
             frames(1);
         },
         false},
        // Beside the joystick and off the canvas: a press on the canvas aims there and starts.
        {"moved in from outside",
         [&](Vec2 c) {
             // The finger comes down 300 pixels to the side and reaches the joystick by moving, so
             // its beginning was outside.
             in.pressTouch(0, c + Vec2(300.0f, 0.0f));
             frames(1);
             in.moveTouch(0, c);
         },
         false},
    };
    writeSongContent(kDefaultSong, 1.0f, lateNotes());
    for (const TouchCase& k : cases) {
        log.entries.clear();
        loadLevel();
        // The centre is asked for after loadLevel(), since each case has a new joystick.
        k.act(joystickCentre());
        frames(3);
        // The five checks describe one change of state: mode, music, log line, instructions image
        // and hand must switch together or not at all.
        EXPECT_EQ(!level().instructionsMode, k.starts) << k.name;
        EXPECT_EQ(scene().music->isPlaying(), k.starts) << k.name;
        EXPECT_EQ(log.has(LogLevel::Log, "Touch down - exiting instructions mode"), k.starts) << k.name;
        EXPECT_EQ(active(level().instructionsImage), !k.starts) << k.name;
        EXPECT_EQ(active(level().instructionsHand), !k.starts) << k.name;
        // Lifts whatever the case left on the screen and lets a frame take notice, or the next
        // case would start with an extra finger.
        input().cancelAllTouches();
        frames(1);
    }
}

TEST_F(GameViewControllerTest, NotesThatArriveBeforeTheFirstTouchWaitForTheMusic) {
    // Notes at 0 and 0.05 s lie within the 0.125 s shooting lead and are due as soon as the music
    // starts; the one at 0.3 s is due at 0.175 s.
    defaultLevel(2.0f, withLateNotes({0.0f, 0.05f, 0.3f}));
    ASSERT_TRUE(level().notes);
    // Makes a pair of flying props due at once, so their absence after 60 frames is down to the
    // instructions mode and not to the schedule.
    level().nextBirdTime = 0.0f;
    frames(60);
    EXPECT_TRUE(scene().balls.empty()) << "nothing is fired in the instructions mode";
    EXPECT_TRUE(scene().cloudsLR.empty()) << "no flying props in the instructions mode";
    EXPECT_FALSE(scene().music->isPlaying());
    EXPECT_FALSE(level().audioFinished);
    startPlaying();
    // Two notes are due, yet the first frame fires one and the second frame the other: at most one
    // ball leaves per frame.
    frames(1);
    EXPECT_EQ(scene().balls.size(), 1u) << "the first due note fires in the first playing frame";
    frames(1);
    EXPECT_EQ(scene().balls.size(), 2u);
}

TEST_F(GameViewControllerTest, NotesThatArriveAfterTheFirstTouchCatchUpOnePerFrame) {
    writeSongContent(kDefaultSong, 2.0f, withLateNotes({0.0f, 0.01f, 0.02f, 1.9f}));
    // Builds the scene without running it, so that the press below is already there when the
    // controller takes its first step.
    buildLevel();
    input().pressTouch(0, joystickCentre());
    frames(1);  // the scene starts and the touch lands in the same frame
    EXPECT_FALSE(level().instructionsMode) << "the music starts before the content has arrived";
    EXPECT_FALSE(level().notes);
    // The content comes after this frame's step, so the notes are present while no ball has been
    // fired.
    frames(1);
    ASSERT_TRUE(level().notes) << "the content arrives after this frame's step";
    EXPECT_TRUE(scene().balls.empty());
    // The notes at 0, 0.01 and 0.02 s are all overdue. They are fired in three successive frames,
    // none dropped and none fired together.
    for (std::size_t expected = 1; expected <= 3; ++expected) {
        frames(1);
        EXPECT_EQ(scene().balls.size(), expected) << "one due note per frame";
    }
    frames(5);
    EXPECT_EQ(scene().balls.size(), 3u) << "the note at 1.9 s is not due yet";
}

TEST_F(GameViewControllerTest, ContentDeliveredLateFiresTheDueNotesOnConsecutiveFrames) {
    writeSongContent(kDefaultSong, 3.0f, lateNotes());
    // Removes just the notes from the files written above, so the clip and the paintings load
    // while the level plays without notes.
    std::filesystem::remove(streaming() / (song(kDefaultSong) + ".bin"));
    loadLevel();
    startPlaying();
    ASSERT_TRUE(run([&] { return musicTime() >= 1.0f; }));
    EXPECT_TRUE(scene().balls.empty());
    const auto late = sctest::level::notesFile({0.2f, 0.4f, 0.6f, 2.5f});
    // Passes the bytes of a content file straight to the loader one second into the music. Three
    // of its notes are overdue by then, and the one at 2.5 s is not due before 2.375 s.
    Access::loadBinContents(level(), late);
    // Holds the running number of balls after each frame. 1, 2, 3, 3, 3 shows both the catching up
    // and the stop after the last overdue note.
    std::vector<std::size_t> fired;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        fired.push_back(scene().balls.size());
    }
    EXPECT_EQ(fired, (std::vector<std::size_t>{1, 2, 3, 3, 3}));
}

// ---- Firing ----------------------------------------------------------------------------------

TEST_F(GameViewControllerTest, ABallIsFiredShootDelayBeforeItsNote) {
    // 0.1 is less than the 0.125 s lead, so that note is due at music time 0; the one at 2.0 is
    // due at 1.875.
    defaultLevel(3.0f, withLateNotes({0.1f, 2.0f}));
    EXPECT_FLOAT_EQ(level().shootDelay, 0.125f);
    startPlaying();
    frames(1);
    EXPECT_EQ(scene().balls.size(), 1u) << "0.1 is due in the first playing frame";
    // Keeps the music time of the frame before the shot. Together with the time after it this
    // brackets the moment of firing to a single frame. The limit of 2.5 s ends the loop if the
    // ball never comes.
    float before = musicTime();
    while (scene().balls.size() < 2 && musicTime() < 2.5f) {
        before = musicTime();
        frames(1);
    }
    ASSERT_EQ(scene().balls.size(), 2u);
    EXPECT_GE(musicTime(), 1.875f) << "the note at 2.0 fires once the music reaches 1.875";
    EXPECT_LT(before, 1.875f) << "and not a frame earlier";
    // currentShootingNote is the index of the next note to fire, so it equals the number already
    // fired.
    EXPECT_EQ(level().currentShootingNote, 2);
}

TEST_F(GameViewControllerTest, NotesOfOneTimeFireOnConsecutiveFramesAndTheCrossHairGoesAfterTheLast) {
    defaultLevel(3.0f, lateNotes());
    NoteData n;
    n.timeAppear = 0.5f;
    // Set directly on the controller, which bypasses the loader. The list then holds just these
    // three notes, so the last one is reached during the test. They have the same time and are due
    // together at 0.5 - 0.125 = 0.375 s.
    level().notes = std::vector<NoteData>{n, n, n};
    startPlaying();
    ASSERT_TRUE(run([&] { return !scene().balls.empty(); }));
    EXPECT_GE(musicTime(), 0.375f);
    EXPECT_TRUE(active(scene().crosshair));
    frames(1);
    EXPECT_EQ(scene().balls.size(), 2u);
    EXPECT_TRUE(active(scene().crosshair));
    frames(1);
    EXPECT_EQ(scene().balls.size(), 3u);
    EXPECT_EQ(level().currentShootingNote, 3);
    // The cross-hair disappears in the very frame that fires the last note, not when that ball
    // lands.
    EXPECT_FALSE(active(scene().crosshair)) << "switched off once the last note is fired";
    EXPECT_TRUE(scene().music->isPlaying()) << "the music goes on";
}

TEST_F(GameViewControllerTest, TheBallLeavesTheMuzzleAlongTheAimWithThePaintingsColourUnderTheCrossHair) {
    // A 64 x 48 small painting whose top-right pixel stands out.
    std::vector<Color> pixels(64 * 48, bytes(230, 25, 25));
    // Pixels are stored by rows, index = x + width * y, with row 0 at the bottom. x = 63 and y =
    // 47 is therefore the top-right pixel of the 64 x 48 image.
    pixels[63 + 64 * 47] = bytes(51, 77, 102);
    writeSongContent(kDefaultSong, 3.0f, withLateNotes({0.5f, 2.5f}));
    // Replaces the small painting that writeSongContent() has just written, so it has to come
    // second.
    writePng("Paintings_Small", paintingOf(kDefaultSong), 64, 48, pixels);
    loadLevel();
    frames(1);
    ASSERT_EQ(level().smallImageW, 64);
    ASSERT_EQ(level().smallImageH, 48);

    touchJoystick();
    // The touch must begin inside the joystick to start the music. Dragging it 300 pixels out
    // afterwards gives full deflection in both directions.
    input().moveTouch(0, joystickCentre() + Vec2(300.0f, 300.0f));  // full deflection up and right
    ASSERT_TRUE(run([&] { return !scene().balls.empty(); }));
    // A fraction of exactly 1 would scale to column 64 and row 48, one past the image. The colour
    // check below holds only if the sample is limited to (63, 47).
    EXPECT_EQ(scene().aiming->getCrossHairPositionZeroOneInCanvas(), Vec2(1.0f, 1.0f));
    GameObject& ball = *scene().balls[0];
    expectColorNear(ball.getComponent<Bullet>()->color, (*level().smallImageColors)[63 + 64 * 47],
                    "the colour of pixel (63, 47)");
    EXPECT_EQ(ball.getComponent<Bullet>()->gameDelegate.get(), static_cast<GameDelegate*>(&level()));
    EXPECT_EQ(ball.transform().position(), sctest::level::kMuzzle);
    // The aiming direction is multiplied by 70 without being normalised, so a ball aimed upwards
    // flies a little faster than one aimed level.
    const Vec3 expected = scene().aiming->getCurrentAimingDirection() * 70.0f;
    const Vec3 velocity = ball.getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(velocity.x, expected.x, 1e-4f);
    EXPECT_NEAR(velocity.y, expected.y, 1e-4f);
    EXPECT_NEAR(velocity.z, expected.z, 1e-4f);
    EXPECT_GT(velocity.x, 0.0f) << "aimed up and right, the ball flies up and to the right";
    EXPECT_GT(velocity.y, 0.0f) << "aimed up and right, the ball flies up and to the right";
    expectColorNear(scene().muzzle->getComponent<engine::ParticleSystemRenderer>()->tint(),
                    ball.getComponent<Bullet>()->color, "the cannon's muzzle burst");
    // The animator may or may not have acted on the trigger by the time the ball is seen, so a
    // trigger still set and a state already entered are both accepted.
    EXPECT_TRUE(animatorTriggerSet(scene().chibiman, "shoot") ||
                scene().chibiman->getComponent<engine::Animator>()->currentStateName() == "shoot");
}

// sampled is the colour of the painting under the cross-hair, or absent when there is no small
// painting; ball is the colour the fired ball must have.
struct ColorCase {
    std::optional<Color> sampled;
    Color ball;
};

TEST_F(GameViewControllerTest, LightPixelsAreDarkenedAndWithoutASmallPaintingBallsAreRed) {
    defaultLevel();
    // A pixel is darkened by 0.3 per channel only if red, green and blue are all at least 0.6:
    // (0.8, 0.7, 0.65) becomes (0.5, 0.4, 0.35), while a single channel of 0.5 or 0.59 leaves the
    // colour alone. Alpha is never changed. Without a painting the ball gets the fixed light red.
    const ColorCase cases[] = {
        {Color{0.8f, 0.7f, 0.65f, 1.0f}, {0.5f, 0.4f, 0.35f, 1.0f}},
        {Color{0.8f, 0.5f, 0.9f, 1.0f}, {0.8f, 0.5f, 0.9f, 1.0f}},
        {Color{0.6f, 0.6f, 0.6f, 0.5f}, {0.3f, 0.3f, 0.3f, 0.5f}},
        {Color{1.0f, 1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}},
        {Color{0.59f, 0.9f, 0.9f, 1.0f}, {0.59f, 0.9f, 0.9f, 1.0f}},
        {std::nullopt, {1.0f, 0.4f, 0.4f, 1.0f}},
    };
    for (const ColorCase& k : cases) {
        if (k.sampled) {
            // An image of one pixel gives the same sample wherever the cross-hair points.
            setSmallImage(1, 1, {*k.sampled});
        } else {
            level().smallImageColors.reset();
        }
        // Fires directly, without notes or music. Balls of earlier rows stay in the list, so the
        // newest is at the back.
        Access::fireBullet(level());
        const std::string what = k.sampled ? "sampled " + engine::toText(*k.sampled) : "no small painting";
        expectColorNear(scene().balls.back()->getComponent<Bullet>()->color, k.ball, what);
    }
}

TEST_F(GameViewControllerTest, FlyingPropsComeInPairsAtTheirHeightsUntilThePaintingIsFinished) {
    defaultLevel(3.0f);
    startPlaying();
    // Brings the first pair forward from its normal 4 to 6 s, which lies beyond this 3 s clip.
    level().nextBirdTime = 0.05f;
    ASSERT_TRUE(run([&] { return !scene().cloudsLR.empty(); }));
    const float t = musicTime();
    ASSERT_EQ(scene().cloudsRL.size(), 1u) << "a pair";
    // The left-to-right prop gets a height of 12 to 19 and the right-to-left one 5 to 12, both
    // whole numbers, so the two travel in bands that meet only at 12. Only y is set; the sideways
    // start comes from the child's own offset in the template.
    const Vec3 lr = scene().cloudsLR[0]->transform().position();
    const Vec3 rl = scene().cloudsRL[0]->transform().position();
    EXPECT_EQ(lr.x, 0.0f) << "x and z as the template made them";
    EXPECT_EQ(lr.z, 0.0f);
    EXPECT_EQ(rl.x, 0.0f);
    EXPECT_EQ(rl.z, 0.0f);
    EXPECT_EQ(scene().cloudsLR[0]->transform().child(0)->position().x, sctest::level::kCloudLROffset.x);
    EXPECT_GE(lr.y, 12.0f);
    EXPECT_LE(lr.y, 19.0f);
    EXPECT_EQ(lr.y, std::floor(lr.y)) << "12 + a whole number";
    EXPECT_GE(rl.y, 5.0f);
    EXPECT_LE(rl.y, 12.0f);
    EXPECT_EQ(rl.y, std::floor(rl.y));
    // The next pair is due 5 to 8 s after this one, counted in music time.
    EXPECT_GE(level().nextBirdTime, t + 5.0f);
    EXPECT_LE(level().nextBirdTime, t + 8.0f);

    // The schedule is made due again, so what holds back a second pair is the finished painting
    // alone.
    level().imageFinished = true;
    level().nextBirdTime = 0.0f;
    frames(10);
    EXPECT_EQ(scene().cloudsLR.size(), 1u) << "none once the painting is finished";
}

TEST_F(GameViewControllerTest, TheDropSoundPlaysOneAndAHalfSecondsLater) {
    defaultLevel();
    level().startRoutine(level().delayedDropSound());
    // 1.45 s and then 1.55 s enclose the delay of 1.5 s with room for a frame on either side.
    engine().runSeconds(1.45f);
    EXPECT_FALSE(active(level().dropSound));
    engine().runSeconds(0.1f);
    EXPECT_TRUE(active(level().dropSound));
}

// ---- Hits ------------------------------------------------------------------------------------

TEST_F(GameViewControllerTest, TheSplashLandsWhereTheCrossHairPointsWhenTheBallArrives) {
    defaultLevel(3.0f, withLateNotes({0.2f}));
    touchJoystick();  // the finger stays down, the aim at the centre
    ASSERT_TRUE(run([&] { return !scene().balls.empty(); }));
    // Copied out of the list as a reference that turns false once the ball is destroyed, which is
    // how the arrival is noticed below.
    const engine::Ref<GameObject> ball = scene().balls[0];
    // Moves the aim after the shot. The ball keeps its course to the middle, so the place it
    // touches and the place the cross-hair points to are now different.
    input().moveTouch(0, joystickCentre() + Vec2(100.0f, 0.0f));  // full right while the ball flies
    ASSERT_TRUE(run([&] { return !ball; }, 60)) << "the ball reaches the canvas and is removed";
    ASSERT_EQ(scene().bursts.size(), 1u);
    // The burst uses the contact point in x and y but a fixed depth of 18.
    const Vec3 burst = scene().bursts[0]->transform().position();
    EXPECT_NEAR(burst.x, -0.1f, 0.05f) << "the burst where the ball touched";
    EXPECT_NEAR(burst.y, 2.9f, 0.05f);
    EXPECT_EQ(burst.z, 18.0f);
    const MaskTexture& m = mask();
    auto alphaAt = [&m](int x, int y) { return m.mask_pixels[static_cast<std::size_t>(y) * m.width + x].a; };
    // x = 505 lies at the right edge of the 512 pixel mask and x = 256 in its middle. With 400
    // notes the splash is 71 pixels wide, so one splash can't cover both.
    EXPECT_GE(alphaAt(505, 256), MaskTexture::kCoveredAlpha)
        << "the splash went to the cross-hair at the right edge";
    EXPECT_LT(alphaAt(256, 256), MaskTexture::kCoveredAlpha) << "not where the ball touched";
    EXPECT_GT(level().percentCovered, 0.0f);
    EXPECT_EQ(scene().level->percentCoveredText->text,
              engine::concat(std::lround(level().percentCovered), "%"));
}

TEST_F(GameViewControllerTest, ABallThatHitsACloudPaintsItAndLeavesTheMaskAlone) {
    defaultLevel(3.0f, withLateNotes({0.2f}));
    startPlaying();
    // Placed by hand instead of waiting for the schedule. The child carries the body that the ball
    // meets, so the child is moved and not the root.
    GameObject& cloud = *level().birdLRTemplate.instantiate();
    cloud.transform().child(0)->setPosition({-0.1f, 2.9f, 4.0f});  // in the ball's way
    // A copy of the pixels, taken before the hit for comparison afterwards.
    const std::vector<Color> before = cloud.getComponent<Cloud>()->mainTexturePixels;
    ASSERT_TRUE(run([&] { return !scene().balls.empty(); }));
    const engine::Ref<GameObject> ball = scene().balls[0];
    ASSERT_TRUE(run([&] { return !ball; }, 60));
    EXPECT_NE(cloud.getComponent<Cloud>()->mainTexturePixels, before) << "the cloud took paint";
    // firstSplash is cleared by the first stamp, so while it is true no hit has reached the mask.
    // A cloud takes the ball's paint and the coverage stays at zero.
    EXPECT_TRUE(mask().firstSplash) << "nothing stamped into the mask";
    EXPECT_EQ(mask().pixelsCovered, 0);
    EXPECT_EQ(level().percentCovered, 0.0f);
    EXPECT_EQ(scene().level->percentCoveredText->text, "0%");
    ASSERT_EQ(scene().bursts.size(), 1u);
    // A burst on a cloud is placed at depth 17 and one on the canvas at 18, whatever the depth of
    // the contact itself.
    EXPECT_EQ(scene().bursts[0]->transform().position().z, 17.0f);
}

TEST_F(GameViewControllerTest, ACloudContactPaintsAtItsPointOrAtItsCentre) {
    const Color paint{0.3f, 0.6f, 0.9f, 1.0f};
    struct Case {
        bool withPoint;
        int px, py;  // the texture pixel at the centre of the paint
    };
    for (const Case k : {Case{false, 32, 16}, Case{true, 48, 24}}) {
        defaultLevel();
        GameObject& cloudObject = *level().birdLRTemplate.instantiate();
        GameObject& body = cloudObject.transform().child(0)->gameObject();
        body.transform().setPosition({2.0f, 8.0f, 5.0f});
        Cloud& cloud = *cloudObject.getComponent<Cloud>();
        engine::Collision contact;
        // The contact names the child body while the Cloud component sits on its parent, so the
        // controller has to look upwards from the object that was hit.
        contact.gameObject = &body;
        // A quarter of the way from the centre to the right and top edges of the 0.64 x 0.32 cloud.
        if (k.withPoint) contact.contacts.push_back({{2.08f, 8.04f, 5.0f}, {0.0f, 0.0f, -1.0f}});
        GameObject& ball = makeBall(paint);
        level().bulletCollisionOccured(ball, contact);
        const std::string what = k.withPoint ? "a contact point" : "no contact point";
        expectColorNear(cloud.mainTexturePixels[static_cast<std::size_t>(k.py) * cloud.width + k.px], paint,
                        what);
        // The corner must remain white: the splash is confined to the area around its centre and
        // doesn't tint the whole cloud.
        expectColorNear(cloud.mainTexturePixels[0], Color::white(), what + ": the corner stays clean");
        EXPECT_TRUE(ball.getComponent<Bullet>()->disabled) << what;
        // Removal is only marked here. The object stays usable until the end of the frame, which
        // is why the checks can still read its components.
        EXPECT_TRUE(ball.isBeingDestroyed()) << what;
        EXPECT_TRUE(mask().firstSplash) << what << ": the mask is not touched";
        EXPECT_EQ(level().percentCovered, 0.0f) << what;
        ASSERT_EQ(scene().bursts.size(), k.withPoint ? 1u : 0u)
            << what << ": a burst only at a contact point";
        if (k.withPoint) {
            EXPECT_EQ(scene().bursts[0]->transform().position(), Vec3(2.08f, 8.04f, 17.0f));
            expectColorNear(scene().bursts[0]->getComponent<engine::ParticleSystemRenderer>()->tint(), paint,
                            "the burst's _TintColor");
        }
    }
}

TEST_F(GameViewControllerTest, ABallIsHandledOnceAndACanvasContactWithoutPointsStampsNothing) {
    defaultLevel();
    // Prepares 50 % so that a stamp, if one were made, would change the text from 0%.
    coverage(5000);
    GameObject& ball = makeBall();
    // A canvas contact without points still uses up the ball, but with no place to show a burst it
    // leaves mask and text untouched.
    level().bulletCollisionOccured(ball, canvasContact(false));
    EXPECT_TRUE(ball.isBeingDestroyed()) << "the ball is removed";
    EXPECT_TRUE(scene().bursts.empty());
    EXPECT_EQ(scene().level->percentCoveredText->text, "0%") << "nothing stamped, nothing shown";

    GameObject& second = makeBall();
    // The disabled flag is what makes a ball count once. It is checked before anything else, so
    // such a ball isn't even removed.
    second.getComponent<Bullet>()->disabled = true;
    level().bulletCollisionOccured(second, canvasContact());
    EXPECT_FALSE(second.isBeingDestroyed()) << "a disabled ball's contact is ignored";
    EXPECT_TRUE(scene().bursts.empty());

    GameObject& third = makeBall({0.1f, 0.2f, 0.3f, 1.0f});
    level().bulletCollisionOccured(third, canvasContact());
    EXPECT_TRUE(third.getComponent<Bullet>()->disabled);
    ASSERT_EQ(scene().bursts.size(), 1u);
    EXPECT_EQ(scene().bursts[0]->transform().position(), Vec3(0.5f, 3.5f, 18.0f));
    expectColorNear(scene().bursts[0]->getComponent<engine::ParticleSystemRenderer>()->tint(),
                    {0.1f, 0.2f, 0.3f, 1.0f}, "the burst's _TintColor");
    EXPECT_EQ(scene().level->percentCoveredText->text, "50%");
    // The first contact disabled this ball but its removal is still pending, and physics can
    // report a further contact in that time. Without the flag one ball would stamp twice.
    level().bulletCollisionOccured(third, canvasContact());
    EXPECT_EQ(scene().bursts.size(), 1u) << "a second contact of the same ball is ignored";
}

// ---- Coverage --------------------------------------------------------------------------------

struct PercentCase {
    int covered;
    const char* text;
    bool finished;
};

TEST_F(GameViewControllerTest, ThePercentageShowsWholeNumbersThenOneDecimalThenOneHundred) {
    // 57.4 and 57.6 show rounding to whole numbers. 99.5 and 99.94 show the single decimal near
    // the end, which keeps 99.5 from appearing as 100%. 99.96 would round to 100.0 and therefore
    // counts as finished. The finished rows stand last, so the completion they record can't affect
    // a row that expects none.
    const PercentCase cases[] = {{5740, "57%", false},   {5760, "58%", false},   {9860, "99%", false},
                                 {9950, "99.5%", false}, {9994, "99.9%", false}, {9996, "100%", true},
                                 {10000, "100%", true}};
    for (const PercentCase& k : cases) {
        defaultLevel();
        coverage(k.covered);
        canvasHit();
        GameViewController& c = level();
        EXPECT_EQ(c.percentCoveredText->text, k.text) << k.covered << " of 10000";
        EXPECT_EQ(c.imageFinished, k.finished) << k.covered << " of 10000";
        EXPECT_EQ(SongsList::isSongCompleted(song(kDefaultSong)), k.finished) << k.covered;
        EXPECT_EQ(active(c.fireworksSound), k.finished) << k.covered;
        EXPECT_EQ(active(c.confettiParticleSystem1) && active(c.confettiParticleSystem2) &&
                      active(c.confettiParticleSystem3) && active(c.confettiParticleSystem4),
                  k.finished)
            << k.covered;
        if (k.finished) {
            // The stored value is raised to exactly 100, not left at 99.96, so that later
            // comparisons and the result screen agree with the text.
            EXPECT_EQ(c.percentCovered, 100.0f);
        }
    }
}

TEST_F(GameViewControllerTest, AFinishedPaintingShowsWholeAndStays100Percent) {
    defaultLevel();
    // 99.96 % counts as finished although blocks are still empty. Finishing must then fill the
    // whole mask, or holes would remain in a painting reported as complete.
    coverage(9996);
    emptyBlocks(0, 0, 2, 2);
    canvasHit();
    ASSERT_TRUE(level().imageFinished);
    EXPECT_TRUE(std::all_of(mask().mask_pixels.begin(), mask().mask_pixels.end(), [](const Color& p) {
        return p == Color::white();
    })) << "the whole painting shows";
    canvasHit();
    EXPECT_EQ(level().percentCoveredText->text, "100%");
    EXPECT_EQ(level().percentCovered, 100.0f);
    // Hits keep arriving after the finish, so a repeated signal has to be harmless.
    level().signalImageFinished();
    EXPECT_TRUE(level().imageFinished) << "a second signal changes nothing";
}

// covered is out of 10000 pixels, empty lists the uncovered areas in blocks, and shown is the
// number of locators expected to be on.
struct LocatorCase {
    const char* name;
    int covered;
    std::vector<std::array<int, 4>> empty;  // block rectangles: x, y, w, h
    int shown;
};

TEST_F(GameViewControllerTest, FromNinetyFivePercentLocatorsPointAtTheLargestUncoveredAreas) {
    const LocatorCase cases[] = {
        {"three areas at 96 %", 9600, {{0, 12, 4, 4}, {12, 0, 2, 2}, {0, 0, 1, 1}}, 2},
        {"one area at 95.2 %", 9520, {{12, 0, 2, 2}}, 1},
        {"three areas at 94.9 %", 9490, {{0, 12, 4, 4}, {12, 0, 2, 2}, {0, 0, 1, 1}}, 0},
        {"no area at 97 %", 9700, {}, 0},
    };
    for (const LocatorCase& k : cases) {
        defaultLevel();
        // A depth of 9 that nothing else in the scene sets, so the later check shows that only x
        // and y are moved.
        for (const auto& locator : level().locators) locator->transform().setPosition({0.0f, 0.0f, 9.0f});
        // coverage() has to come first: it fills the whole mask with white and would erase the
        // empty blocks.
        coverage(k.covered);
        for (const auto& r : k.empty) emptyBlocks(r[0], r[1], r[2], r[3]);
        canvasHit();
        EXPECT_EQ(static_cast<int>(locatorOn(0)) + static_cast<int>(locatorOn(1)), k.shown) << k.name;
        // Locators are used in order, so a single area always lights locator 0 and never 1 alone.
        // With three areas the smallest gets none, because there are two locators.
        EXPECT_EQ(locatorOn(0), k.shown >= 1) << k.name;
        EXPECT_EQ(locatorOn(1), k.shown >= 2) << k.name;
        if (k.shown == 0) continue;
        // The largest area first: the 4 x 4 blocks at the top left, then the 2 x 2 at the bottom right.
        const GameInputManager& aiming = *scene().aiming;
        // The middle of an area as a fraction of the 16 blocks: the 4 x 4 area at (0, 12) has its
        // centre at (2/16, 14/16), and the 2 x 2 area at (12, 0) at (13/16, 1/16).
        const Vec2 first =
            k.shown == 2 ? Vec2(2.0f / 16.0f, 14.0f / 16.0f) : Vec2(13.0f / 16.0f, 1.0f / 16.0f);
        // The expected place comes from the input manager's own mapping, which ties the locators
        // to the same canvas as the cross-hair.
        EXPECT_NEAR(locatorAt(0).x, aiming.getWorldSpaceXForZeroOne(first.x), 1e-4f) << k.name;
        EXPECT_NEAR(locatorAt(0).y, aiming.getWorldSpaceYForZeroOne(first.y), 1e-4f) << k.name;
        EXPECT_EQ(locatorAt(0).z, 9.0f) << k.name << ": the locator keeps its depth";
        if (k.shown == 2) {
            EXPECT_NEAR(locatorAt(0).x, -3.75f, 1e-4f) << "on the canvas, a quarter of its left half in";
            EXPECT_NEAR(locatorAt(0).y, 6.0f, 1e-4f);
            EXPECT_NEAR(locatorAt(1).x, aiming.getWorldSpaceXForZeroOne(13.0f / 16.0f), 1e-4f);
            EXPECT_NEAR(locatorAt(1).y, aiming.getWorldSpaceYForZeroOne(1.0f / 16.0f), 1e-4f);
        }
    }
}

TEST_F(GameViewControllerTest, OnceThePaintingIsFinishedEveryHitSwitchesTheLocatorsOff) {
    defaultLevel();
    coverage(9600);
    emptyBlocks(0, 12, 4, 4);
    emptyBlocks(12, 0, 2, 2);
    canvasHit();
    ASSERT_TRUE(locatorOn(0) && locatorOn(1));
    // 9999 of 10000 is past the finishing limit, so the next hit completes the painting while the
    // empty blocks are still there for the search.
    mask().pixelsCovered = 9999;
    canvasHit();
    EXPECT_TRUE(level().imageFinished);
    EXPECT_FALSE(locatorOn(0));
    EXPECT_FALSE(locatorOn(1));
    // Switched on by hand to show that the finished state turns the locators off on each hit, not
    // just at the moment of finishing.
    level().locators[0]->setActive(true);
    emptyBlocks(0, 12, 4, 4);  // even with an uncovered area left
    canvasHit();
    EXPECT_FALSE(locatorOn(0)) << "switched off again by the next hit";
    EXPECT_FALSE(locatorOn(1));
    EXPECT_EQ(level().percentCoveredText->text, "100%");
}

// ---- Results ---------------------------------------------------------------------------------

struct VerdictCase {
    bool finished;
    float percent;
    const char* text;
    const char* trigger;
    bool success;
};

TEST_F(GameViewControllerTest, TheResultScreenShowsTheVerdict) {
    // The limit for "So Close!" is 95 % inclusive, the same from which the locators appear. "Good
    // Job!" depends on the finished flag.
    const VerdictCase cases[] = {{false, 0.0f, "Try Again!", "animateCenter", false},
                                 {false, 94.9f, "Try Again!", "animateCenter", false},
                                 {false, 95.0f, "So Close!", "animateCenter", false},
                                 {false, 99.9f, "So Close!", "animateCenter", false},
                                 {true, 100.0f, "Good Job!", "animateCenterAndPulse", true}};
    for (const VerdictCase& k : cases) {
        defaultLevel();
        GameViewController& c = level();
        c.imageFinished = k.finished;
        c.percentCovered = k.percent;
        EXPECT_FALSE(resultScreenShown());
        // Called directly, without music or advertisement, and with no frame afterwards, so the
        // animator triggers checked below are still set.
        Access::gameResults(c);
        const std::string what = engine::concat(k.percent, k.finished ? " % finished" : " %");
        EXPECT_EQ(resultText(), k.text) << what;
        EXPECT_TRUE(resultScreenShown()) << what;
        EXPECT_TRUE(
            animatorTriggerSet(engine::Ref<GameObject>(&c.percentCoveredText->gameObject()), k.trigger))
            << what;
        EXPECT_EQ(active(c.successSound), k.success) << what;
        EXPECT_EQ(active(c.failureSound), !k.success) << what;
        // The joystick goes away with the results, while the buttons for leaving the level come
        // up.
        EXPECT_FALSE(active(c.joystick)) << what;
        EXPECT_TRUE(active(c.scoreOverlay)) << what;
        EXPECT_TRUE(active(c.instructionsPanel)) << what;
        EXPECT_TRUE(animatorTriggerSet(c.instructionsPanel, "endOfGame")) << what;
        EXPECT_TRUE(active(c.homeButton) && active(c.retryButton) && active(c.nextSongButton) &&
                    active(c.nextSongLabel))
            << what;
        EXPECT_TRUE(animatorTriggerSet(c.lightSource, "dim")) << what;
    }
}

TEST_F(GameViewControllerTest, AWholeLevelPlaysThroughToGoodJob) {
    // Two notes: splashes of 1011 pixels, so the first stamp covers the whole mask.
    defaultLevel(1.0f, {0.2f, 0.3f});
    startPlaying();
    ASSERT_TRUE(run([&] { return level().imageFinished; }));
    EXPECT_FALSE(level().audioFinished) << "the music plays on after the painting is finished";
    // The finished painting has already switched the locators off. One is turned on again to show
    // that the end of the music does so independently.
    level().locators[0]->setActive(true);
    ASSERT_TRUE(run([&] { return level().audioFinished; }));
    EXPECT_FALSE(locatorOn(0)) << "the end of the music switches the locators off";
    EXPECT_EQ(scene().balls.size(), 2u);
    EXPECT_TRUE(level().imageFinished);
    EXPECT_EQ(level().percentCoveredText->text, "100%");
    EXPECT_FALSE(locatorOn(0) || locatorOn(1));
    EXPECT_FALSE(resultScreenShown()) << "the results wait 0.65 seconds and the interstitial";
    // Up to 300 frames, enough for the delay of 0.65 s and the running time of the interstitial.
    ASSERT_TRUE(run([&] { return resultScreenShown(); }, 300));
    EXPECT_EQ(ads().showCount(), 1u) << "the interstitial came first";
    EXPECT_EQ(resultText(), "Good Job!");
    EXPECT_TRUE(active(level().successSound));
    EXPECT_TRUE(SongsList::isSongCompleted(song(kDefaultSong)));
    // Gives the animator time to turn its trigger into the state checked next.
    frames(2);
    EXPECT_EQ(level().percentCoveredText->gameObject().getComponent<engine::Animator>()->currentStateName(),
              "animateCenterAndPulse");
    EXPECT_EQ(log.count(LogLevel::Exception), 0);
}

// lastAdSecondsAgo sets the age of the previous interstitial, and shows tells whether a new one is
// expected.
struct InterstitialCase {
    const char* name;
    std::optional<int> lastAdSecondsAgo;  // absent: none shown yet in this run
    bool videoAvailable;
    bool shows;
};

TEST_F(GameViewControllerTest, AnInterstitialThatIsNotReadyIsSkipped) {
    addVideoAds();
    // The service runs but has no video for this placement. The level must not wait for an end
    // that will never be reported.
    ads().settings().placements["video"].available = false;
    defaultLevel(0.5f, lateNotes());
    playToTheEnd();
    // 0.6 s and 0.7 s after the music enclose the 0.65 s delay.
    engine().runSeconds(0.6f);
    EXPECT_FALSE(resultScreenShown()) << "0.65 seconds after the music";
    engine().runSeconds(0.1f);
    EXPECT_TRUE(resultScreenShown()) << "at once without the interstitial";
    EXPECT_TRUE(log.has(LogLevel::Log, "Ads not ready for placement 'video'"));
    EXPECT_EQ(ads().showCount(), 0u);
}

TEST_F(GameViewControllerTest, InterstitialsAreAtLeastThirtySecondsApart) {
    const InterstitialCase cases[] = {
        {"first of the run", std::nullopt, true, true},
        {"10 s after the last", 10, true, false},
        {"29 s after the last", 29, true, false},
        {"30 s after the last", 30, true, true},
    };
    addVideoAds();
    writeSongContent(kDefaultSong, 0.5f, lateNotes());
    const auto start = UserData::Clock::now();
    for (const InterstitialCase& k : cases) {
        UserData::resetForTests();
        // The clock below reads this variable through a reference, so advancing it moves the time.
        // UserData must stop using that clock before the variable goes out of scope, which is why
        // the loop body ends with a reset.
        auto now = start;
        UserData::setClock([&now] { return now; });
        if (k.lastAdSecondsAgo) {
            // Records an interstitial at the start time and then moves the clock on, so the level
            // sees one shown exactly that many seconds ago. 29 s is too recent and 30 s is enough.
            UserData::setAdPlayed();
            now += std::chrono::seconds(*k.lastAdSecondsAgo);
        }
        ads().settings().placements["video"].available = k.videoAvailable;
        log.entries.clear();
        // The service counts over the whole test, so each case looks at the difference.
        const std::size_t showsBefore = ads().showCount();
        loadLevel();
        playToTheEnd();
        engine().runSeconds(0.6f);
        EXPECT_FALSE(resultScreenShown()) << k.name << ": 0.65 seconds after the music";
        engine().runSeconds(0.1f);
        EXPECT_EQ(ads().showCount() - showsBefore, k.shows ? 1u : 0u) << k.name;
        // When an interstitial is shown the results must still be hidden at this point; without
        // one they are already up.
        EXPECT_EQ(resultScreenShown(), !k.shows) << k.name << ": at once without the interstitial";
        EXPECT_EQ(log.has(LogLevel::Log, "Ads not ready for placement 'video'"), !k.videoAvailable) << k.name;
        if (k.shows) {
            ASSERT_TRUE(run([&] { return resultScreenShown(); }, 120))
                << k.name << ": after the interstitial";
            EXPECT_TRUE(log.has(LogLevel::Log, "Video ad done: video (Finished)")) << k.name;
            EXPECT_TRUE(log.has(LogLevel::Log, "Video ad started: video")) << k.name;
        }
        EXPECT_EQ(resultText(), "Try Again!") << k.name;
        UserData::resetForTests();
    }
}

TEST_F(GameViewControllerTest, AnInterstitialThatFailsOrIsSkippedStillLeadsToTheResults) {
    addVideoAds();
    writeSongContent(kDefaultSong, 0.5f, lateNotes());
    // The ad spacing's clock runs 2000 times as fast as the game: one frame is over 30 seconds,
    // so only a time recorded when the interstitial ends holds the next one back.
    const auto start = UserData::Clock::now();
    UserData::setClock([this, start] {
        // The game time is scaled as a floating-point number of seconds and then converted to the
        // clock's own unit.
        return start + std::chrono::duration_cast<UserData::Clock::duration>(
                           std::chrono::duration<double>(engine().clock().unscaledTime() * 2000.0));
    });
    // The first text is the outcome the service is told to produce, the second how it appears in
    // the log line.
    const std::pair<const char*, const char*> cases[] = {
        {"finished", "Finished"}, {"skipped", "Skipped"}, {"failed", "Failed"}};
    for (const auto& [outcome, shown] : cases) {
        ads().settings().placements["video"].outcome = outcome;
        log.entries.clear();
        const std::size_t showsBefore = ads().showCount();
        loadLevel();
        playToTheEnd();
        ASSERT_TRUE(run([&] { return resultScreenShown(); }, 300)) << outcome;
        EXPECT_EQ(ads().showCount() - showsBefore, 1u) << outcome;
        EXPECT_TRUE(log.has(LogLevel::Log, engine::concat("Video ad done: video (", shown, ")"))) << outcome;
        // With this fast clock a time recorded when the video started would already be more than
        // 30 s old, so false here means the end was recorded.
        EXPECT_FALSE(UserData::shouldPlayAd())
            << outcome << ": recorded as the last interstitial when it ended";
        // Half a second is 1000 s on the fast clock, far beyond the 30 s spacing, so the next case
        // may show its interstitial.
        engine().runSeconds(0.5f);  // the next level's interstitial is long spaced
    }
}

TEST_F(GameViewControllerTest, AnAdvertisementErrorShowsTheResultScreen) {
    addVideoAds();
    // This outcome is reported through the error callback and not as the end of a video, so the
    // level needs a second way to its results.
    ads().settings().placements["video"].outcome = "error";
    defaultLevel(0.5f, lateNotes());
    playToTheEnd();
    ASSERT_TRUE(run([&] { return resultScreenShown(); }, 300));
    EXPECT_TRUE(log.has(LogLevel::Warning, "Video Ads Error: Video player could not start"));

}

// An error reported while the level waits for no video of its own (the instructions show, the
// music plays) is only logged: the level is not ended under the player, and a touch on the
// joystick still starts the music as usual.
TEST_F(GameViewControllerTest, AnAdvertisementErrorTheLevelDidNotAskForIsOnlyLogged) {
    addVideoAds();
    // Both states need testing, since in the first the music hasn't started and in the second the
    // end of the music is still to come.
    for (const bool playing : {false, true}) {
        log.entries.clear();
        defaultLevel(2.0f, lateNotes());
        if (playing) startPlaying();
        frames(10);
        // Calls the handler directly, as the service would for a failure that has nothing to do
        // with this level.
        level().onVideoAdError("no fill");
        frames(2);
        EXPECT_FALSE(resultScreenShown()) << (playing ? "while playing" : "in the instructions");
        EXPECT_TRUE(log.has(LogLevel::Warning, "Video Ads Error: no fill"));
        if (!playing) {
            startPlaying();
            EXPECT_TRUE(scene().music->isPlaying()) << "the first touch starts the music as usual";
        }
        EXPECT_TRUE(active(level().joystick)) << "the level goes on";
    }
}

// A result screen that came up in the instructions (say, from the level's own ad hooks) takes
// the joystick away; a touch where it was must not start the music under the results.
TEST_F(GameViewControllerTest, NoTouchStartsTheMusicUnderTheResultScreen) {
    defaultLevel(2.0f, lateNotes());
    frames(2);
    // Asked for while the joystick is still shown; the results switch it off, and the touch is
    // meant for the place where it was.
    const Vec2 where = joystickCentre();
    Access::gameResults(level());
    frames(1);
    log.entries.clear();
    input().pressTouch(0, where);
    frames(3);
    EXPECT_FALSE(log.has(LogLevel::Log, "Touch down - exiting instructions mode"));
    input().releaseTouch(0);
    frames(1);
}

// The menu's rewarded video can still be running when the level opens; its end belongs to the
// menu. The level unlocks and reloads only after a video it showed itself.
TEST_F(GameViewControllerTest, TheLevelIgnoresTheEndOfAVideoItDidNotShow) {
    addVideoAds();
    // The next song gets its content too, so an unwanted reload would succeed and be noticed
    // instead of failing for lack of files.
    writeSongContent(4, 1.0f, lateNotes());
    defaultLevel(1.0f, lateNotes());
    ASSERT_TRUE(level().nextSongAdLocked);
    ASSERT_TRUE(run([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 120));
    // Turns false if the level object is destroyed, so it being true at the end shows that the
    // same level is still running.
    const engine::Ref<GameViewController> first = scene().level;
    // Started past the controller, so the controller has no record of having asked for it, though
    // it still hears the callback.
    sdk::VideoAdService::show("rewardedVideo");  // as the menu did
    ASSERT_TRUE(run([&] { return ads().showing() == nullptr; }, 120));
    frames(2);
    EXPECT_TRUE(first) << "the level was not reloaded";
    EXPECT_TRUE(SongsList::isSongLocked(song(4))) << "the next song stays locked";
    EXPECT_FALSE(StoredSettings::hasKey("SONG"));
    // The same check for the other placement, whose end would lead to the result screen if the
    // level had requested it.
    ASSERT_TRUE(run([] { return sdk::VideoAdService::isReady("video"); }, 120));
    sdk::VideoAdService::show("video");
    ASSERT_TRUE(run([&] { return ads().showing() == nullptr; }, 120));
    frames(2);
    EXPECT_FALSE(resultScreenShown()) << "nor does someone else's interstitial end the level";
}

TEST_F(GameViewControllerTest, WithoutAnInitialisedServiceTheResultsComeAtOnce) {
    // Has to be set before the level is loaded, because the service is set up with the scene.
    useVideoAds = false;
    defaultLevel(0.5f, lateNotes());
    playToTheEnd();
    engine().runSeconds(0.7f);
    EXPECT_TRUE(resultScreenShown());
    EXPECT_TRUE(log.has(LogLevel::Log, "Video ads are not initialized; no interstitial"));
    // The locked song's button needs a video that can't be shown, so the click is logged and
    // neither unlocks the song nor leaves the level.
    Access::nextSongButtonClick(level());
    EXPECT_TRUE(log.has(LogLevel::Log, "Video ads are not initialized; the next song stays locked"));
    EXPECT_EQ(engine().world().activeScene().name(), "GameScene");
    EXPECT_TRUE(scene().level) << "the level stays";
}

// ---- Leaving the level -----------------------------------------------------------------------

TEST_F(GameViewControllerTest, ARewardedVideoWatchedToTheEndUnlocksAndStartsTheNextSong) {
    writeSongContent(4, 1.0f, lateNotes());
    defaultLevel();
    ASSERT_TRUE(level().nextSongAdLocked);
    // Brings up the result screen, which is where the next-song button is offered.
    Access::gameResults(level());
    ASSERT_TRUE(run([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 60));
    const engine::Ref<GameViewController> first = scene().level;
    // Posted so that the click runs inside a frame, as a real one does.
    engine().post([this] { scene().nextSongPlay->click(); });
    frames(1);
    ASSERT_NE(ads().showing(), nullptr);
    EXPECT_EQ(ads().showing()->placement, "rewardedVideo");
    // The old level's reference turns false when the scene is reloaded, which happens only after
    // the video has ended.
    ASSERT_TRUE(run([&] { return !first; }, 120)) << "the next level starts after the video";
    EXPECT_FALSE(SongsList::isSongLocked(song(4))) << "unlocked for good";
    EXPECT_EQ(StoredSettings::getString("SONG"), song(4));
    EXPECT_EQ(engine().world().activeScene().name(), "GameScene");
    // One more frame lets the new controller start and read the stored song.
    frames(1);
    EXPECT_EQ(level().songName, song(4));
}

TEST_F(GameViewControllerTest, ASkippedRewardedVideoLeavesEverythingAsItWas) {
    addVideoAds();
    ads().settings().placements["rewardedVideo"].outcome = "skipped";
    defaultLevel();
    Access::gameResults(level());
    // Waits for the service to be initialised but not for a video to be loaded, so the first click
    // falls into the gap between the two.
    ASSERT_TRUE(run([] { return sdk::VideoAdService::isInitialized(); }, 60));
    Access::nextSongButtonClick(level());
    EXPECT_TRUE(log.has(LogLevel::Log, "Ads not ready for placement 'rewardedVideo'")) << "not loaded yet";
    EXPECT_EQ(ads().showCount(), 0u);
    ASSERT_TRUE(run([] { return sdk::VideoAdService::isReady("rewardedVideo"); }, 60));
    const engine::Ref<GameViewController> first = scene().level;
    Access::nextSongButtonClick(level());
    ASSERT_TRUE(run([&] { return ads().showing() == nullptr; }, 120));
    frames(2);
    // One show in all: the early click was turned away and didn't queue a video for later.
    EXPECT_EQ(ads().showCount(), 1u);
    EXPECT_TRUE(first) << "the level stays";
    EXPECT_TRUE(SongsList::isSongLocked(song(4)));
    EXPECT_FALSE(StoredSettings::hasKey("SONG"));
    EXPECT_TRUE(resultScreenShown());
}

// storedAfter is absent when the button must leave SONG as it was, and nextLevelSong is absent
// when the button leads to the menu. The button is given as a function because each case builds a
// new scene.
struct ButtonCase {
    const char* name;
    int song;
    std::function<engine::Button*(sctest::LevelScene&)> button;
    const char* scene;
    std::optional<int> storedAfter;
    std::optional<int> nextLevelSong;
};

TEST_F(GameViewControllerTest, RetryHomeAndNextLeaveTheLevel) {
    const ButtonCase cases[] = {
        {"retry", 3, [](sctest::LevelScene& s) { return s.retry.get(); }, "GameScene", std::nullopt, 3},
        {"home", 3, [](sctest::LevelScene& s) { return s.home.get(); }, "MenuScene", std::nullopt,
         std::nullopt},
        {"next, unlocked", 0, [](sctest::LevelScene& s) { return s.nextSongPlay.get(); }, "GameScene", 1, 1},
    };
    for (const ButtonCase& k : cases) {
        StoredSettings::deleteKey("SONG");
        // The default song is tested without a stored key, so that retry also has to work when
        // SONG doesn't exist.
        if (k.song != kDefaultSong) StoredSettings::setString("SONG", song(k.song));
        writeSongContent(k.song, 1.0f, lateNotes());
        // Provides the files of the following song, with the index wrapping after 24, since the
        // next button loads it.
        writeSongContent((k.song + 1) % 25, 1.0f, lateNotes());
        loadLevel();
        frames(1);
        Access::gameResults(level());
        const engine::Ref<GameViewController> before = scene().level;
        // Remembered before the click: retry and home must neither create the key nor remove it.
        const bool hadKey = StoredSettings::hasKey("SONG");
        engine::Button* button = k.button(scene());
        ASSERT_NE(button, nullptr) << k.name;
        // The pointer is taken by value because the scene, and with it the button, is gone after
        // this frame.
        engine().post([button] { button->click(); });
        frames(1);
        EXPECT_FALSE(before) << k.name << ": the level is gone";
        EXPECT_EQ(engine().world().activeScene().name(), k.scene) << k.name;
        if (k.storedAfter) {
            EXPECT_EQ(StoredSettings::getString("SONG"), song(*k.storedAfter)) << k.name;
        } else {
            EXPECT_EQ(StoredSettings::hasKey("SONG"), hadKey) << k.name << ": SONG unchanged";
        }
        if (k.nextLevelSong) {
            // The new scene is active after the first frame, but its controller needs another one
            // to start.
            frames(1);
            ASSERT_TRUE(scene().level) << k.name;
            EXPECT_EQ(level().songName, song(*k.nextLevelSong)) << k.name;
        } else {
            EXPECT_NE(GameObject::find("Menu"), nullptr) << k.name;
        }
    }
}

TEST_F(GameViewControllerTest, PlayNextSongClicksTheButtonStoresTheSongAndLoadsTheLevel) {
    writeSongContent(4, 1.0f, lateNotes());
    defaultLevel();
    const engine::Ref<GameViewController> first = scene().level;
    // Read inside the posted function. The scene is replaced at the end of that frame, and the
    // button can't be asked afterwards.
    bool clicked = false;
    engine().post([&] {
        level().playNextSong();
        clicked = animatorTriggerSet(level().nextSongButton, "click");
    });
    frames(1);
    EXPECT_TRUE(clicked) << "the next-song button's animator gets \"click\"";
    EXPECT_EQ(StoredSettings::getString("SONG"), song(4));
    EXPECT_FALSE(first) << "the scene is replaced at the end of the frame";
    EXPECT_EQ(engine().world().activeScene().name(), "GameScene");
}

TEST_F(GameViewControllerTest, TheLevelLeavesTheAdvertisementServiceWhenItGoes) {
    addVideoAds();
    ads().settings().placements["video"].available = false;
    defaultLevel();
    // Enough frames for the service to finish its initialisation, so that the show below is
    // answered.
    frames(20);
    sdk::VideoAdService::show("video");  // not ready: the service answers "failed"
    frames(1);
    // Not a video the level asked for: it hears the end and leaves the results alone.
    EXPECT_TRUE(log.hasPrefix(LogLevel::Log, "Video ad done: video")) << "the level listens";
    EXPECT_FALSE(resultScreenShown());
    // Opens the result screen so that the level can be left through its home button.
    Access::gameResults(level());
    engine().post([this] { scene().home->click(); });
    frames(1);
    ASSERT_EQ(engine().world().activeScene().name(), "MenuScene");
    log.entries.clear();
    // The same call as before, now with the level gone. A listener left registered would log the
    // line again or use a destroyed controller.
    sdk::VideoAdService::show("video");
    frames(2);
    EXPECT_FALSE(log.hasPrefix(LogLevel::Log, "Video ad done")) << "the old level no longer listens";
}

// ---- Failures --------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::optional<sctest::level::Bytes> content;  // absent: no file
    bool smallPainting;
    const char* error;  // a prefix of the logged error, or null
};

TEST_F(GameViewControllerTest, BrokenContentOrAMissingSmallPaintingStillEndsInTryAgain) {
    const sctest::level::Bytes good = sctest::level::notesFile(withLateNotes({0.2f, 0.3f}));
    // The first 30 bytes of a valid file: the header is intact, so the failure comes later in the
    // parsing than for the text that isn't MIDI.
    const sctest::level::Bytes cut(good.begin(), good.begin() + 30);
    const FailureCase cases[] = {
        {"no content file", std::nullopt, true, "Error:"},
        {"not a MIDI file", sctest::level::Bytes{'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'}, true, "Error:"},
        {"a cut MIDI file", cut, true, "Error:"},
        {"no small painting", good, false, nullptr},
    };
    useVideoAds = false;
    for (const FailureCase& k : cases) {
        writeSongContent(kDefaultSong, 0.8f, lateNotes(), k.smallPainting);
        // Removed every time, because the helper above has just written valid notes; the case then
        // supplies its own file or none.
        std::filesystem::remove(streaming() / (song(kDefaultSong) + ".bin"));
        if (!k.smallPainting)
            std::filesystem::remove(resources() / "Paintings_Small" / (paintingOf(3) + ".png"));
        if (k.content) writeContent(song(kDefaultSong), *k.content);
        // Drops textures kept from earlier cases. Otherwise the deleted small painting could still
        // be found in memory.
        engine::TextureResources::unloadUnused();
        log.entries.clear();
        loadLevel();
        frames(1);
        // The level has to reach its end through the music alone, since with broken content no
        // note ever fires.
        playToTheEnd();
        ASSERT_TRUE(run([&] { return resultScreenShown(); }, 120)) << k.name;
        EXPECT_EQ(resultText(), "Try Again!") << k.name;
        EXPECT_EQ(log.count(LogLevel::Exception), 0) << k.name << ": nothing thrown";
        if (k.error) {
            EXPECT_TRUE(log.hasPrefix(LogLevel::Error, k.error)) << k.name;
            EXPECT_FALSE(level().notes) << k.name;
            EXPECT_TRUE(scene().balls.empty()) << k.name << ": no ball is ever fired";
            EXPECT_EQ(level().percentCoveredText->text, "0%") << k.name;
        } else {
            EXPECT_FALSE(level().smallImageColors) << k.name;
            EXPECT_TRUE(level().dominantColors.empty()) << k.name;
            // No dominant colours exist without the small painting, so the tank balls are not
            // given a colour at all.
            for (engine::Transform* ball : scene().paintBallTank->transform().children()) {
                EXPECT_FALSE(
                    ball->gameObject().getComponent<engine::Renderer>()->material().hasProperty("_Color"))
                    << "tank balls keep the colours they were made with";
            }
            // Both early notes, at 0.2 and 0.3 s, fall within the 0.8 s clip, so the missing
            // painting costs the balls their colours but not the shots.
            ASSERT_EQ(scene().balls.size(), 2u) << k.name;
            expectColorNear(scene().muzzle->getComponent<engine::ParticleSystemRenderer>()->tint(),
                            {1.0f, 0.4f, 0.4f, 1.0f}, "balls fired without a small painting");
        }
    }
}

}  // namespace
