/*
 * Runs one level from loading to its result screen. start() fetches the song, the painting and the
 * mask and begins a read of the notes that ends later; update() waits for the first touch, starts
 * the music and then, with the music's time as its clock, fires a ball per note and sends props
 * across. A ball's contact comes back through bulletCollisionOccured, which paints a cloud or
 * stamps the mask and raises percentCovered. A finished painting only sets imageFinished; it is
 * the end of the music that leads to the results, directly or after a video.
 */
#include "gameplay/game_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/animation/particle_system_renderer.h"
#include "engine/audio/audio_module.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/io/stored_settings.h"
#include "engine/io/web_request.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_resources.h"
#include "engine/ui/button.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/song_button.h"
#include "frontend/catalog/song_library.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/catalog/user_data.h"
#include "gameplay/bullet.h"
#include "gameplay/chibiman.h"
#include "gameplay/cloud.h"
#include "gameplay/paint_ball.h"
#include "songcontent/note_generation.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// playNextSong writes this setting and loadSong of the reloaded scene reads it: this is how the
// choice of song passes from one level to the next.
const char* const kSongKey = "SONG";
const char* const kOverrideImageKey = "OVERRIDE_IMAGE_INDEX";
const char* const kGameScene = "GameScene";
const char* const kMenuScene = "MenuScene";
const char* const kInterstitialPlacement = "video";
const char* const kRewardedPlacement = "rewardedVideo";

// The default song is the fourth of the catalog; the third gets the larger splashes.
constexpr int kDefaultSongIndex = 3;
constexpr int kLargeSplashSongIndex = 2;
// The number under the square root in onNotesDelivered: a splash's side is sqrt(constant / notes),
// so the total area of all splashes stays about the same however many notes a song has. With 500
// notes it gives sqrt(4096) = 64 pixels, and the larger constant gives 67.
constexpr float kSplashConstant = 2048000.0f;
constexpr float kLargeSplashConstant = 2293760.0f;

// A texture 1024 pixels wide becomes a sprite 10.24 scene units wide at this scale.
constexpr float kPixelsPerUnit = 100.0f;
const Vec3 kMuzzle{-0.1f, 2.9f, -1.6f};
const Color kFallbackBallColor{1.0f, 0.4f, 0.4f, 1.0f};
// Light pixels are darkened so the ball stands out against the painting it reveals.
constexpr float kLightChannel = 0.6f;
// Must stay below kLightChannel: only pixels with all three channels at 0.6 or more are darkened,
// so the result is at least 0.3 and no channel turns negative.
constexpr float kDarkening = 0.3f;
// Compared with each of red, green and blue on its own, not with a distance over the three
// together.
constexpr float kSameColorDistance = 0.2f;
constexpr int kMaxDominantColors = 10;

// Flying props: heights of the two kinds and the spacing of the pairs, in music seconds.
constexpr float kLeftToRightBaseHeight = 12.0f;
constexpr float kRightToLeftBaseHeight = 5.0f;
constexpr int kHeightSteps = 8;
// The first pair comes 4 to 6 seconds into the music; each later pair follows 5 to 8 seconds after
// the one before.
constexpr float kFirstBirdTime = 4.0f;
constexpr float kFirstBirdSpread = 2.0f;
constexpr float kBirdSpacing = 5.0f;
constexpr float kBirdSpread = 3.0f;

// Splash particles take x and y from the contact but a fixed depth: this one for clouds, the next
// for the canvas.
constexpr float kCloudSplashZ = 17.0f;
constexpr float kCanvasSplashZ = 18.0f;
constexpr float kWholeNumbersUpTo = 99.0f;
// Coverage above this counts as complete. It lies where one decimal would round up to 100.0, so
// the label doesn't claim a full painting before the level treats it as finished: 99.94 still
// reads 99.9%.
constexpr float kFinishedAbove = 99.95f;
constexpr float kLocatorsFrom = 95.0f;
constexpr float kSoCloseFrom = 95.0f;
constexpr float kResultsDelay = 0.65f;
constexpr float kDropSoundDelay = 1.5f;
// Long stored texts are cut in log lines.
constexpr std::size_t kLoggedTextLimit = 64;

void setActive(const engine::Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// Does nothing when the object is gone or has no Animator, so callers can fire triggers without
// checking the scene first.
void setTrigger(const engine::Ref<GameObject>& object, const std::string& trigger) {
    GameObject* o = object.get();
    if (auto* animator = o ? o->getComponent<engine::Animator>() : nullptr) animator->setTrigger(trigger);
}

// A sprite over the whole texture, pivot at the centre, 100 texture pixels per scene unit.
std::shared_ptr<engine::Sprite> wholeTextureSprite(const std::shared_ptr<engine::Texture2D>& texture) {
    // A missing texture gives a null sprite; a caller that wants to keep the sprite already shown
    // has to test the texture itself, as loadPainting does.
    if (!texture) return nullptr;
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    return engine::Sprite::create(texture, whole, {0.5f, 0.5f}, kPixelsPerUnit);
}

// The pixel column (row) under a fraction of the small painting: clamped into it, then truncated.
// A fraction that is not a number counts as 0.
int pixelUnder(float fraction, int size) {
    // For a size of 64, a fraction of 0.5 gives 32 and 0.999 gives 63. Exactly 1.0 gives 64, one
    // past the end, which the upper clamp brings back to 63.
    float p = fraction * static_cast<float>(size);
    // Written as a negated comparison because every comparison with NaN is false: p <= 0 would let
    // NaN through to the cast, where the conversion to int is undefined.
    if (!(p > 0.0f)) p = 0.0f;
    p = std::min(p, static_cast<float>(size - 1));
    return static_cast<int>(p);
}

std::string cutForLog(const std::string& text) {
    return text.size() <= kLoggedTextLimit ? text : text.substr(0, kLoggedTextLimit) + "...";
}

std::string percentageText(float percent) {
    // Whole percents up to 99, one decimal above it, so that the last stretch still shows
    // movement: 42.6 reads 43%, 99.4 reads 99.4%. Values over kFinishedAbove don't get here, as
    // showPercentage writes 100% itself.
    if (percent <= kWholeNumbersUpTo) return engine::concat(std::lround(percent), "%");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(percent));
    return buffer;
}

void appendIfMissing(std::string& names, bool present, const char* name) {
    if (present) return;
    if (!names.empty()) names += ", ";
    names += name;
}

}  // namespace

// ---- Scene start -----------------------------------------------------------------------------

void GameViewController::start() {
    // Missing references are gathered into one log line and the level goes on. The methods below
    // test each reference before use, so a missing one costs its own feature and not the whole
    // level.
    std::string missing;
    appendIfMissing(missing, static_cast<bool>(maskTexture), "maskTexture");
    appendIfMissing(missing, static_cast<bool>(inputManager), "inputManager");
    appendIfMissing(missing, static_cast<bool>(musicSource), "musicSource");
    appendIfMissing(missing, static_cast<bool>(joystick), "joystick");
    appendIfMissing(missing, static_cast<bool>(bulletTemplate), "bulletTemplate");
    if (!missing.empty()) {
        engine::Log::error(engine::concat("GameViewController: missing scene references: ", missing));
    }

    setupAdvertising();
    // The aiming must be measured before it is asked for anything: its canvas sizes are all 0
    // until its setup has run.
    if (GameInputManager* aiming = inputManager.get()) aiming->setup();
    // The order from here matters: loadSong settles songName, which the next-song lookup,
    // loadPainting and startContentLoad all read. loadPainting in turn settles imageName, which
    // loadSmallPainting needs to pick the same painting.
    loadSong();
    nextSongName = SongLibrary::nextAfter(songName);
    nextSongAdLocked = SongLibrary::isLocked(nextSongName);
    setupNextSongButton();
    bindButtons();
    loadPainting();
    // Comes before the content load, because the delivered notes set the splash size on this mask.
    setupMask();
    startContentLoad();
    nextBirdTime = kFirstBirdTime + engine::Random::Range(0.0f, kFirstBirdSpread);
    if (engine::Text* label = percentCoveredText.get()) label->text = "0%";
    createLocators();
    loadSmallPainting();
}

void GameViewController::setupAdvertising() {
    // The service is shared by all scenes and outlives this one, so a reloaded level finds it
    // running and only adds itself as a listener. onDestroy takes the listener off again.
    if (!sdk::VideoAdService::isInitialized()) {
        const bool ios = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
        sdk::VideoAdService::initialize(ios ? iosGameId : gameId);
    }
    sdk::VideoAdService::addListener(this);
}

void GameViewController::loadSong() {
    const std::string fallback = SongsList::getSongAt(kDefaultSongIndex);
    // A requested song wins over the stored one; with neither, the setting's default is the
    // fallback song. The check below covers all of these, so a stale stored name can't leave the
    // level without a known song.
    songName = requestedSong.empty() ? engine::StoredSettings::getString(kSongKey, fallback) : requestedSong;
    if (!SongLibrary::isKnown(songName)) {
        engine::Log::warning(engine::concat(requestedSong.empty() ? "Stored song '" : "Requested song '",
                                            cutForLog(songName), "' is not in the catalog; playing ",
                                            fallback));
        songName = fallback;
    }
    if (engine::AudioSource* music = musicSource.get()) {
        music->clip = SongLibrary::loadMusic(songName);
        // The lookup has logged why; the level says what it does about it.
        if (!music->clip) {
            const std::string what = SongLibrary::isCatalogSong(songName) ? "Songs/" + songName : songName;
            noteContentProblem(engine::concat("the song audio ", what, " could not be loaded"));
            engine::Log::error(engine::concat("Song audio could not be loaded: ", what,
                                              "; the level ends at the first touch with nothing played"));
        }
    }
}

void GameViewController::noteContentProblem(std::string problem) {
    // Only the first problem is kept, so the order of loading decides which one is reported:
    // audio, then painting, then notes. Later ones survive only where they are also logged.
    if (contentProblem.empty()) contentProblem = std::move(problem);
}

void GameViewController::setupNextSongButton() {
    GameObject* button = nextSongButton.get();
    auto* songButton = button ? button->getComponent<SongButton>() : nullptr;
    if (!songButton) return;
    if (nextSongAdLocked) songButton->setIsAdButton();
    songButton->setSongNameAndArtist(SongLibrary::titleOf(nextSongName), SongLibrary::artistOf(nextSongName));
    songButton->setImage(SongLibrary::loadPaintingSprite(nextSongName, PaintingSize::Menu), true);
}

void GameViewController::bindButtons() {
    // The buttons live in the same scene; the weak reference keeps a click after the level has
    // gone from reaching it.
    const engine::Ref<GameViewController> self = this;
    GameObject* next = nextSongButton.get();
    // The next-song object carries its Button on a child, while home and retry carry theirs on the
    // object itself, hence the two kinds of lookup.
    if (auto* button = next ? next->getComponentInChildren<engine::Button>(true) : nullptr) {
        button->onClick.subscribe([self] {
            if (GameViewController* level = self.get()) level->nextSongButtonClick();
        });
    }
    GameObject* home = homeButton.get();
    if (auto* button = home ? home->getComponent<engine::Button>() : nullptr) {
        button->onClick.subscribe([self] {
            if (GameViewController* level = self.get()) level->homeButtonClick();
        });
    }
    GameObject* retry = retryButton.get();
    if (auto* button = retry ? retry->getComponent<engine::Button>() : nullptr) {
        button->onClick.subscribe([self] {
            if (GameViewController* level = self.get()) level->retryButtonClick();
        });
    }
}

void GameViewController::loadPainting() {
    // A player's own song has no painting in the catalog: its painting comes with the song.
    const int index = SongsList::getIndexFromName(songName);
    // An empty imageName is the sign for a song outside the catalog; paintingOfSize then asks the
    // song library by song name instead of loading a catalog image.
    imageName = index >= 0 ? ImageList::getImageAt(index) : std::string();
    const int overrideIndex = engine::StoredSettings::getInt(kOverrideImageKey, -1);
    // -1 means no override is stored. Any other value is checked against the catalog, so 0 is a
    // valid choice and -2 only logs a warning. A valid override also replaces the painting of a
    // player's own song.
    if (overrideIndex != -1) {
        if (overrideIndex >= 0 && overrideIndex < ImageList::getNumberOfImages()) {
            imageName = ImageList::getImageAt(overrideIndex);
        } else {
            engine::Log::warning(engine::concat("OVERRIDE_IMAGE_INDEX = ", overrideIndex,
                                                " is not a painting; showing ", imageName));
        }
    }
    GameObject* shown = mainImage.get();
    auto* renderer = shown ? shown->getComponent<engine::SpriteRenderer>() : nullptr;
    const auto painting = paintingOfSize(PaintingSize::Full);
    if (!painting) noteContentProblem(engine::concat("the painting ", imageName, " could not be loaded"));
    // The sprite set in the scene stays in place when the painting could not be loaded.
    if (renderer && painting) renderer->sprite = wholeTextureSprite(painting);
}

std::shared_ptr<engine::Texture2D> GameViewController::paintingOfSize(PaintingSize size) const {
    // The full and the small painting both come through here, so the balls' colours are sampled
    // from the same picture the player uncovers.
    if (imageName.empty()) return SongLibrary::loadPainting(songName, size);
    return engine::TextureResources::loadTexture(std::string(SongLibrary::resourceFolderOf(size)) + imageName);
}

void GameViewController::setupMask() {
    MaskTexture* mask = maskTexture.get();
    if (!mask) return;
    mask->setup();
    if (engine::SpriteMask* layer = spriteMask.get()) layer->sprite = wholeTextureSprite(mask->getTexture());
}

void GameViewController::startContentLoad() {
    const std::string path = SongLibrary::contentFile(songName).string();
    engine::Log::info(engine::concat("Loading Contents From:", path));
    // The bytes arrive in a later frame, possibly after the first touch. Until then notes is unset
    // and update() fires nothing; afterwards the notes already due go out one per frame.
    startRoutine(LoadFileForAndroid(path, [this](const Bytes& bytes) {
        engine::Log::info(engine::concat("Size Of File: ", bytes.size()));
        LoadBinContents(bytes);
    }));
}

void GameViewController::createLocators() {
    for (int i = 0; i < numLocators; ++i) {
        GameObject* locator = locatorTemplate.instantiate();
        if (!locator) continue;
        locator->setActive(false);
        // A template that can't be instantiated adds no entry, so this list can be shorter than
        // numLocators; loops over locators go by its own size.
        locators.emplace_back(locator);
    }
}

void GameViewController::loadSmallPainting() {
    smallImage = paintingOfSize(PaintingSize::Small);
    if (!smallImage) return;
    smallImageW = smallImage->width();
    smallImageH = smallImage->height();
    const std::vector<Color>& pixels = smallImage->getPixels();
    // An unreadable texture has no pixels to sample; the balls then keep the fallback colour.
    if (pixels.size() != static_cast<std::size_t>(smallImageW) * static_cast<std::size_t>(smallImageH))
        return;
    smallImageColors = pixels;
    setupDominantColors();
}

// ---- Content file ----------------------------------------------------------------------------

engine::Routine GameViewController::LoadFileForAndroid(std::string url,
                                                       std::function<void(const Bytes&)> callback) {
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(std::move(url));
    engine::WaitUntil readDone([request] { return request->isDone(); });
    co_await readDone;
    if (callback) callback(request->bytes());
}

void GameViewController::LoadBinContents(std::span<const std::uint8_t> data) {
    Vekora::ContentReader::NoteGeneration::GetNotes(
        data, Vekora::ContentReader::NoteTab::Easy,
        [this](std::optional<std::vector<NoteData>> delivered, float beatsPerMinute) {
            onNotesDelivered(std::move(delivered), beatsPerMinute);
        },
        [this](const std::string& message) {
            engine::Log::error(engine::concat("Error:", message));
            noteContentProblem(engine::concat("the notes of ", songName, " could not be read: ", message));
        });
}

void GameViewController::onNotesDelivered(std::optional<std::vector<NoteData>> delivered,
                                          float beatsPerMinute) {
    engine::Log::info(engine::concat("BPM = ", beatsPerMinute));
    // No value means the read failed, and notes stays unset. An empty list is different: it is
    // stored, fires no balls and returns before the division by the count below.
    if (!delivered) {
        engine::Log::warning("Content Load failed");
        noteContentProblem(engine::concat("the notes of ", songName, " could not be read"));
        return;
    }
    notes = std::move(delivered);
    const auto count = static_cast<int>(notes->size());
    engine::Log::info(engine::concat("Number of Notes = ", count));
    if (count == 0) {
        engine::Log::warning("No notes: the splash shapes keep their size");
        return;
    }
    const float k =
        songName == SongsList::getSongAt(kLargeSplashSongIndex) ? kLargeSplashConstant : kSplashConstant;
    // Truncated to whole pixels: 300 notes give sqrt(6826.7) = 82.6 and so a size of 82. More
    // notes mean smaller splashes.
    const auto splashSize = static_cast<int>(std::sqrt(k / static_cast<float>(count)));
    engine::Log::info(engine::concat("New LINEAR texture size = ", splashSize));
    if (MaskTexture* mask = maskTexture.get()) mask->setSplashTextureSize(splashSize);
}

// ---- Dominant colours ------------------------------------------------------------------------

void GameViewController::setupDominantColors() {
    if (!smallImage || !smallImageColors) return;
    dominantColors.clear();
    std::vector<ColorCount> pairs;
    const std::vector<Color>& pixels = *smallImageColors;
    for (int y = 0; y < smallImageH; ++y) {
        for (int x = 0; x < smallImageW; ++x) {
            const Color& c = pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(smallImageW) * y];
            // A group keeps the colour of its first pixel, so the outcome depends on the scan
            // order. With reds of 0.10, 0.25 and 0.40 and the other channels equal, 0.25 joins
            // 0.10, but 0.40 is 0.30 away from 0.10 and starts a group of its own.
            const std::int32_t i = hasColor(c, pairs);
            if (i == -1) {
                pairs.emplace_back(c, 1);
            } else {
                const ColorCount& found = pairs[static_cast<std::size_t>(i)];
                pairs[static_cast<std::size_t>(i)] = ColorCount(found.Item1(), found.Item2() + 1);
            }
        }
    }
    engine::Log::info(engine::concat("Found image color count = ", static_cast<int>(pairs.size())));
    // The stable sort keeps groups of equal size in the order they were found, so the same
    // painting gives the same list each time.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const ColorCount& a, const ColorCount& b) { return a.Item2() > b.Item2(); });
    const int kept = std::min(kMaxDominantColors, static_cast<int>(pairs.size()));
    for (int i = 0; i < kept; ++i) dominantColors.push_back(pairs[static_cast<std::size_t>(i)].Item1());
    dominantColorsCount = kept;

    GameObject* tank = paintBallTank.get();
    if (!tank || dominantColorsCount == 0) return;
    for (engine::Transform* child : tank->transform().children()) {
        // The result is used as an index without a check, so this relies on the integer Range
        // leaving out its upper bound. The return above keeps it from being called with an empty
        // range.
        const int k = engine::Random::Range(0, dominantColorsCount);
        if (auto* ball = child->gameObject().getComponent<PaintBall>()) {
            ball->setColor(dominantColors[static_cast<std::size_t>(k)]);
        }
    }
}

// Returns the first entry within the distance on all three channels, not the nearest one, or -1
// when there is none. Alpha is ignored.
std::int32_t GameViewController::hasColor(const Color& c, const std::vector<ColorCount>& colors) const {
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Color& p = colors[i].Item1();
        if (std::fabs(p.r - c.r) <= kSameColorDistance && std::fabs(p.g - c.g) <= kSameColorDistance &&
            std::fabs(p.b - c.b) <= kSameColorDistance) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// ---- Per-frame step --------------------------------------------------------------------------

void GameViewController::update() {
    // The music is started in this branch and the method returns, so the test for the music's end
    // first runs in the next frame.
    if (instructionsMode) {
        // Once the result screen is up, no touch starts the music under it.
        if (!resultsShown_ && firstTouchOnJoystick()) {
            engine::Log::info("Touch down - exiting instructions mode");
            exitInstructionsMode();
        }
        return;
    }

    engine::AudioSource* music = musicSource.get();
    const float t = music ? music->time() : 0.0f;

    // currentShootingNote is a cursor that moves one note per frame at most: two notes due in the
    // same frame fire in consecutive frames. It looks only at the note it stands on, so the notes
    // must be in order of time; an earlier note behind a later one would wait for it.
    if (notes && currentShootingNote < static_cast<std::int32_t>(notes->size()) &&
        t >= (*notes)[static_cast<std::size_t>(currentShootingNote)].timeAppear - shootDelay) {
        fireBullet();
        // Moves on even when fireBullet could make no ball; otherwise the same note would be tried
        // again in every frame.
        ++currentShootingNote;
        if (currentShootingNote == static_cast<std::int32_t>(notes->size())) setActive(crosshair, false);
    }

    if (t >= nextBirdTime && !imageFinished) sendFlyingProps(t);

    const bool playing = music && music->isPlaying();
    // A song plays from the frame after it was started on; one that is not playing by then never
    // sounded at all (see the class comment).
    if (musicStarted_ && !playing && !audioFinished) {
        if (imageFinished) setLocatorsActive(false);
        audioFinished = true;
        startRoutine(delayedGameResults());
    }
}

bool GameViewController::firstTouchOnJoystick() const {
    // A press that the joystick control reports (Submit, or a press on the canvas it aims at)
    // counts as the first touch too; a second finger still keeps the level waiting.
    if (engine::Input::touchCount() > 1) return false;
    GameObject* control = joystick.get();
    auto* stickControl = control ? control->getComponent<engine::FixedJoystick>() : nullptr;
    if (stickControl && stickControl->isActiveAndEnabled() && stickControl->pressedThisFrame()) return true;
    if (engine::Input::touchCount() != 1) return false;
    const engine::Touch touch = engine::Input::getTouch(0);
    if (touch.phase != engine::TouchPhase::Began) return false;
    GameObject* stick = joystick.get();
    auto* rect = stick ? stick->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    // The touch is brought into the joystick's local space because its rect is given there;
    // comparing screen pixels with it would ignore the joystick's place and scale.
    const Vec3 local = stick->transform().inverseTransformPoint(Vec3(touch.position, 0.0f));
    return engine::RectTransform::rectContains(rect->rect(), Vec2(local.x, local.y));
}

void GameViewController::exitInstructionsMode() {
    instructionsMode = false;
    setActive(instructionsImage, false);
    setActive(instructionsHand, false);
    if (engine::AudioSource* music = musicSource.get()) {
        // Rewinds first, so that the music's time starts from 0. Note times and prop times are
        // both measured on that clock.
        music->stop();
        music->setTime(0.0f);
        music->play();
    }
    // Set even without a music source, which lets update() see that nothing is playing and move on
    // to the results.
    musicStarted_ = true;
}

void GameViewController::sendFlyingProps(float t) {
    if (GameObject* bird = birdLRTemplate.instantiate()) {
        const Vec3 p = bird->transform().position();
        const auto k = static_cast<float>(engine::Random::Range(0, kHeightSteps));
        bird->transform().setPosition({p.x, kLeftToRightBaseHeight + k, p.z});
    }
    if (GameObject* bird = birdRLTemplate.instantiate()) {
        const Vec3 p = bird->transform().position();
        const auto k = static_cast<float>(engine::Random::Range(0, kHeightSteps));
        bird->transform().setPosition({p.x, kRightToLeftBaseHeight + k, p.z});
    }
    // Counted from the current music time, not from the planned one, so a late frame shifts the
    // following pairs instead of bunching them up.
    nextBirdTime = t + kBirdSpacing + engine::Random::Range(0.0f, kBirdSpread);
}

void GameViewController::fireBullet() {
    GameObject* ball = bulletTemplate.instantiate(kMuzzle);
    if (!ball) return;
    GameInputManager* aiming = inputManager.get();
    // Without aiming, the ball flies straight at the canvas. The aiming direction is between 1 and
    // sqrt(2) long and is not normalised here, so a ball's speed lies between kBallSpeed and about
    // 1.41 times that.
    const Vec3 direction = aiming ? aiming->getCurrentAimingDirection() : Vec3(0.0f, 0.0f, 1.0f);
    auto* bullet = ball->getComponent<Bullet>();
    if (bullet) bullet->gameDelegate = this;

    // The colour is sampled at the moment of firing, while stampCanvas reads the cross-hair again
    // on contact. A cross-hair moved during the flight therefore puts this colour's ball to
    // another spot.
    const Color color = paintColorUnderCrossHair();
    if (bullet) bullet->setColor(color);
    GameObject* character = chibiman.get();
    if (auto* shooter = character ? character->getComponent<Chibiman>() : nullptr) shooter->shoot(color);
    if (auto* body = ball->getComponent<engine::Rigidbody>()) body->setVelocity(direction * kBallSpeed);
    setTrigger(chibiman, "shoot");
}

Color GameViewController::paintColorUnderCrossHair() const {
    if (!smallImageColors) return kFallbackBallColor;
    GameInputManager* aiming = inputManager.get();
    const Vec2 uv = aiming ? aiming->getCrossHairPositionZeroOneInCanvas() : Vec2(0.5f, 0.5f);
    const int px = pixelUnder(uv.x, smallImageW);
    const int py = pixelUnder(uv.y, smallImageH);
    // Pixels are stored row by row, so the index is column + width * row: column 3 of row 2 in a
    // painting 64 wide is 131.
    Color c = (*smallImageColors)[static_cast<std::size_t>(px) + static_cast<std::size_t>(smallImageW) * py];
    if (c.r >= kLightChannel && c.g >= kLightChannel && c.b >= kLightChannel) {
        c.r -= kDarkening;
        c.g -= kDarkening;
        c.b -= kDarkening;
    }
    return c;
}

engine::Routine GameViewController::delayedDropSound() {
    co_await engine::WaitForSeconds{kDropSoundDelay};
    setActive(dropSound, true);
}

// ---- Contacts --------------------------------------------------------------------------------

void GameViewController::bulletCollisionOccured(GameObject& bullet, const engine::Collision& collisionData) {
    auto* ball = bullet.getComponent<Bullet>();
    // One ball can touch several colliders; the flag set at the end makes every contact after the
    // first return here, so a ball paints only once.
    if (!ball || ball->disabled) return;

    GameObject* touched = collisionData.gameObject;
    engine::Transform* parent = touched ? touched->transform().parent() : nullptr;
    GameObject* cloudObject = parent ? &parent->gameObject() : nullptr;
    // A cloud is recognised by the parent of the touched object, since the collider sits on a
    // child of the object with the Cloud component. Anything else with a contact point counts as
    // the canvas.
    if (touched && cloudObject && cloudObject->getComponent<Cloud>()) {
        paintCloud(*touched, *cloudObject, collisionData, ball->color);
    } else if (collisionData.contactCount() > 0) {
        stampCanvas(collisionData, ball->color);
    }

    ball->disabled = true;
    bullet.destroy();
}

void GameViewController::paintCloud(const GameObject& touched, GameObject& cloudObject,
                                    const engine::Collision& collisionData, const Color& color) const {
    Cloud& cloud = *cloudObject.getComponent<Cloud>();
    // Without a contact point the cloud is still painted, at its middle, but no particles appear.
    // The canvas branch, by contrast, is skipped when there are no contacts.
    Vec3 place{0.5f, 0.5f, 0.0f};
    if (collisionData.contactCount() > 0) {
        const Vec3 p = collisionData.contacts.front().point;
        place = cloud.localPositionToZeroOne(touched.transform().inverseTransformPoint(p));
        spawnSplashParticles({p.x, p.y, kCloudSplashZ}, color);
    }
    cloud.addSplash(color, place);
}

// Needs at least one contact, which the caller has checked: front() on an empty list is undefined.
void GameViewController::stampCanvas(const engine::Collision& collisionData, const Color& color) {
    const Vec3 p = collisionData.contacts.front().point;
    spawnSplashParticles({p.x, p.y, kCanvasSplashZ}, color);

    GameInputManager* aiming = inputManager.get();
    MaskTexture* mask = maskTexture.get();
    if (!aiming || !mask) return;
    // The splash goes where the cross-hair points now, not where the ball touched.
    const Vec2 xy = aiming->getCrossHairPositionZeroOneInCanvas();
    // The splash index is chosen before the stamp, and the coverage is read after it, so the
    // percentage includes this ball.
    mask->computeNextSplashIndex();
    mask->addSplash(xy.x, xy.y);
    percentCovered = mask->getPercentCovered();
    showPercentage();
    // Runs after showPercentage, which may have just set imageFinished; placeLocators then hides
    // the markers instead of moving them.
    if (percentCovered >= kLocatorsFrom) placeLocators();
}

void GameViewController::spawnSplashParticles(const Vec3& position, const Color& color) const {
    GameObject* burst = splashParticlesTemplate.instantiate(position);
    if (!burst) return;
    if (auto* renderer = burst->getComponentInChildren<engine::ParticleSystemRenderer>(true)) {
        renderer->material().setColor(engine::ParticleSystemRenderer::kTintProperty, color);
    }
}

void GameViewController::showPercentage() {
    engine::Text* label = percentCoveredText.get();
    if (percentCovered <= kFinishedAbove) {
        if (label) label->text = percentageText(percentCovered);
        return;
    }
    // Rounds the rest up, so the verdict and the locators work with a full 100 and not with a
    // value such as 99.97.
    percentCovered = 100.0f;
    if (label) label->text = "100%";
    signalImageFinished();
}

void GameViewController::placeLocators() {
    MaskTexture* mask = maskTexture.get();
    GameInputManager* aiming = inputManager.get();
    if (!mask || !aiming) return;
    const std::vector<glm::vec2>& spots = mask->getListOfCurrentEmptySpots();
    // A negative numLocators is raised to 0 before the cast, as it would otherwise wrap to a huge
    // unsigned number. With 5 locators and 3 empty spots, the first three are placed and the last
    // two hidden.
    const std::size_t shown = std::min(spots.size(), static_cast<std::size_t>(std::max(0, numLocators)));
    for (std::size_t i = 0; i < locators.size(); ++i) {
        GameObject* locator = locators[i].get();
        if (!locator) continue;
        if (i >= shown || imageFinished) {
            locator->setActive(false);
            continue;
        }
        locator->setActive(true);
        // The locator keeps its own depth; only x and y follow the empty spot.
        const float z = locator->transform().position().z;
        locator->transform().setPosition(
            {aiming->getWorldSpaceXForZeroOne(spots[i].x), aiming->getWorldSpaceYForZeroOne(spots[i].y), z});
    }
}

void GameViewController::setLocatorsActive(bool active) {
    for (const auto& locator : locators) setActive(locator, active);
}

void GameViewController::signalImageFinished() {
    // Later balls can pass the threshold again; this guard keeps the progress entry and the
    // celebration to a single run.
    if (imageFinished) return;
    imageFinished = true;
    if (recordsProgress) SongsList::completeSong(songName);
    if (MaskTexture* mask = maskTexture.get()) mask->setFullMask();
    setActive(fireworksSound, true);
    setActive(confettiParticleSystem1, true);
    setActive(confettiParticleSystem2, true);
    setActive(confettiParticleSystem3, true);
    setActive(confettiParticleSystem4, true);
}

// ---- Results ---------------------------------------------------------------------------------

engine::Routine GameViewController::delayedGameResults() {
    co_await engine::WaitForSeconds{kResultsDelay};
    if (!sdk::VideoAdService::isInitialized()) {
        engine::Log::info("Video ads are not initialized; no interstitial");
    } else if (!sdk::VideoAdService::isReady(kInterstitialPlacement)) {
        engine::Log::info(engine::concat("Ads not ready for placement '", kInterstitialPlacement, "'"));
    } else if (UserData::shouldPlayAd()) {
        // The result screen follows from the finish callback.
        showVideo(kInterstitialPlacement);
        // Leaves without showing the results: onVideoAdFinished or onVideoAdError calls
        // gameResults once the video is over. The other paths fall through to the call below.
        co_return;
    }
    gameResults();
}

void GameViewController::gameResults() {
    resultsShown_ = true;
    setActive(joystick, false);
    setActive(scoreOverlay, true);
    setActive(instructionsPanel, true);
    setTrigger(instructionsPanel, "endOfGame");
    setActive(homeButton, true);
    setActive(retryButton, true);
    setActive(nextSongButton, true);
    setActive(nextSongLabel, true);
    setTrigger(lightSource, "dim");

    const char* verdict = "Good Job!";
    const char* percentageTrigger = "animateCenterAndPulse";
    engine::Ref<GameObject> sound = successSound;
    if (!imageFinished) {
        // An unfinished painting below 95 percent reads Try Again!, one from 95 up to the finish
        // threshold So Close!; both get the failure sound.
        verdict = percentCovered < kSoCloseFrom ? "Try Again!" : "So Close!";
        percentageTrigger = "animateCenter";
        sound = failureSound;
    }
    GameObject* result = resultButton.get();
    if (auto* label = result ? result->getComponentInChildren<engine::Text>(true) : nullptr)
        label->text = verdict;
    setActive(resultButton, true);
    if (engine::Text* percentage = percentCoveredText.get()) {
        if (auto* animator = percentage->gameObject().getComponent<engine::Animator>()) {
            animator->setTrigger(percentageTrigger);
        }
    }
    setActive(sound, true);
}

void GameViewController::nextSongButtonClick() {
    if (!nextSongAdLocked) {
        playNextSong();
    } else if (!sdk::VideoAdService::isInitialized()) {
        engine::Log::info("Video ads are not initialized; the next song stays locked");
    } else if (sdk::VideoAdService::isReady(kRewardedPlacement)) {
        // The unlock follows from the finish callback.
        showVideo(kRewardedPlacement);
    } else {
        engine::Log::info(engine::concat("Ads not ready for placement '", kRewardedPlacement, "'"));
    }
}

void GameViewController::playNextSong() {
    setTrigger(nextSongButton, "click");
    // Stored before the scene is loaded, because the new level reads the setting in its loadSong.
    engine::StoredSettings::setString(kSongKey, nextSongName);
    gameObject().engine().loadScene(kGameScene);
}

void GameViewController::homeButtonClick() {
    gameObject().engine().loadScene(kMenuScene);
}

void GameViewController::retryButtonClick() {
    // Nothing is stored first: the reloaded level looks its song up afresh in loadSong.
    gameObject().engine().loadScene(kGameScene);
}

// ---- Video advertisement service -------------------------------------------------------------

void GameViewController::onVideoAdReady(const std::string& /*placementId*/) {}

void GameViewController::onVideoAdStarted(const std::string& placementId) {
    engine::Log::info(engine::concat("Video ad started: ", placementId));
}

void GameViewController::showVideo(const char* placementId) {
    // Noted before the call to show, so that a callback arriving while show is still running
    // already finds its video named here.
    requestedVideo_ = placementId;
    sdk::VideoAdService::show(placementId);
}

void GameViewController::onVideoAdError(const std::string& message) {
    engine::Log::warning(engine::concat("Video Ads Error: ", message));
    // Only a video this level asked for leads on to the results: an error in the instructions or
    // while playing (someone else's video) must not end a level nobody has played.
    if (requestedVideo_.empty()) return;
    requestedVideo_.clear();
    gameResults();
}

void GameViewController::onVideoAdFinished(const std::string& placementId, sdk::ShowResult result) {
    if (requestedVideo_.empty() || placementId != requestedVideo_) {
        engine::Log::info(engine::concat("Video ad done: ", placementId, " (not shown by this level)"));
        return;
    }
    // Cleared before acting, so a repeated callback for the same video is turned away by the check
    // above.
    requestedVideo_.clear();
    // The interstitial leads to the results whatever its outcome, even when skipped. The rewarded
    // video unlocks the next song only when watched to the end; otherwise the result screen stays
    // as it is.
    if (placementId == kInterstitialPlacement) {
        engine::Log::info(engine::concat("Video ad done: ", placementId, " (", sdk::toText(result), ")"));
        UserData::setAdPlayed();
        gameResults();
    } else if (placementId == kRewardedPlacement && result == sdk::ShowResult::Finished) {
        SongsList::unlockSong(nextSongName);
        playNextSong();
    }
}

void GameViewController::onDestroy() {
    // The service outlives the level and holds a plain pointer to it, so the level has to take
    // itself off the list before it goes.
    sdk::VideoAdService::removeListener(this);
}
