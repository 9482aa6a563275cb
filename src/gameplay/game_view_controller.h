// The level controller of the game scene: from the scene's start to the result screen it loads the
// song, the painting, the coverage mask and the notes, fires a paint ball on every note, stamps a
// splash where each ball lands, and ends with the verdict, the advertisement hooks and the buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/collision.h"
#include "engine/core/color.h"
#include "engine/core/game_delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/core/routine.h"
#include "engine/core/tuple.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/text.h"
#include "frontend/catalog/song_library.h"
#include "frontend/catalog/video_ad_game_ids.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/mask_texture.h"
#include "sdk/video_ads/video_ad_service.h"
#include "songcontent/note_data.h"

// Decisions of this level where the game's rules leave a gap:
// - A stored "SONG" that names no song of the catalog plays the fourth song, with a log line. The
//   stored text thus never reaches a resource or content-file path.
// - A stored "OVERRIDE_IMAGE_INDEX" outside the painting catalog (other than -1) is logged and
//   ignored: the song's own painting shows.
// - An empty note list (the content reader never delivers one) fires nothing and leaves the splash
//   shapes at the size they have, since the size rule divides by the number of notes.
// - The content file is read from engine::Application::streamingAssetsPath() + "/" + song + ".bin";
//   a player's own song (imported into the writable folder) brings its chart, music and painting.
// - The end of the music is seen on a step after the first touch started it, once it is no longer
//   playing: the engine's audio sources rewind to 0 when they stop by themselves, so "position
//   above 0 and not playing" would never hold at the end of the song. Music that never sounds
//   (a song audio that could not be loaded, or one that stops before its first sample) so ends
//   the level as music that has played out, instead of the level waiting for ever; the failure
//   is logged at the start.
// - The level acts on the end or the error of a video only when it asked for that video (the
//   interstitial after the music, the rewarded video of the next song): a video someone else
//   started (the menu's, still running as the level opened) neither unlocks a song nor ends
//   the level, and an error while the instructions show or the music plays is only logged.
// - Once the result screen shows, no touch leaves the instructions mode (no music under it).
class GameViewController final : public engine::Behaviour, public GameDelegate, public sdk::VideoAdListener {
public:
    using Bytes = std::vector<std::uint8_t>;
    using NoteData = Vekora::ContentReader::NoteData;
    using ColorCount = engine::Tuple<engine::Color, std::int32_t>;

    // A fired ball's speed, units a second; whoever predicts a ball's flight uses this one.
    static constexpr float kBallSpeed = 70.0f;

    // Scene references and level state, in the order the level describes them. Scene references
    // are set when the scene is assembled and never changed by the level.
    engine::Ref<engine::GameObject> lightSource;  // animator, trigger "dim"
    engine::Ref<MaskTexture> maskTexture;
    engine::Ref<engine::SpriteMask> spriteMask;
    std::string imageName;
    engine::Ref<engine::GameObject> mainImage;  // shows the painting through its SpriteRenderer
    std::shared_ptr<engine::Texture2D> smallImage;
    std::int32_t smallImageW = 0;
    std::int32_t smallImageH = 0;
    // Element y * smallImageW + x, row 0 at the bottom; absent until the small copy is loaded.
    std::optional<std::vector<engine::Color>> smallImageColors;
    // The same object carries an animator ("animateCenter", "animateCenterAndPulse").
    engine::Ref<engine::Text> percentCoveredText;
    // Has a RectTransform; the first touch must begin inside it.
    engine::Ref<engine::GameObject> joystick;
    engine::Ref<engine::GameObject> crosshair;
    // Carries a Chibiman and an animator (trigger "shoot").
    engine::Ref<engine::GameObject> chibiman;
    // Carries a Bullet, a renderer and a Rigidbody.
    engine::ObjectTemplate bulletTemplate;
    // Its ParticleSystemRenderer's material takes the ball's colour as "_TintColor".
    engine::ObjectTemplate splashParticlesTemplate;
    engine::ObjectTemplate locatorTemplate;
    float percentCovered = 0.0f;
    engine::ObjectTemplate birdLRTemplate;
    engine::ObjectTemplate birdRLTemplate;
    engine::Ref<GameInputManager> inputManager;
    // Its playback position is the level's clock.
    engine::Ref<engine::AudioSource> musicSource;
    // Every direct child carries a PaintBall.
    engine::Ref<engine::GameObject> paintBallTank;
    std::optional<std::vector<NoteData>> notes;
    std::int32_t currentShootingNote = 0;
    float shootDelay = 0.125f;
    engine::Ref<engine::GameObject> confettiParticleSystem1;
    engine::Ref<engine::GameObject> confettiParticleSystem2;
    engine::Ref<engine::GameObject> confettiParticleSystem3;
    engine::Ref<engine::GameObject> confettiParticleSystem4;
    float nextBirdTime = 0.0f;
    std::string songName;
    bool instructionsMode = true;
    bool audioFinished = false;
    bool imageFinished = false;
    // Has an animator; the result screen sets its trigger "endOfGame".
    engine::Ref<engine::GameObject> instructionsPanel;
    engine::Ref<engine::GameObject> instructionsImage;
    engine::Ref<engine::GameObject> instructionsHand;
    std::int32_t numLocators = 2;
    std::vector<engine::Ref<engine::GameObject>> locators;
    std::vector<engine::Color> dominantColors;
    std::int32_t dominantColorsCount = 0;
    // Sound objects: each plays its sound when switched on.
    engine::Ref<engine::GameObject> successSound;
    engine::Ref<engine::GameObject> failureSound;
    engine::Ref<engine::GameObject> dropSound;
    engine::Ref<engine::GameObject> fireworksSound;
    // The result screen. homeButton and retryButton carry a Button; resultButton has a Text among
    // its children; nextSongButton carries a SongButton and an animator (trigger "click") and has
    // a Button among its children.
    engine::Ref<engine::GameObject> scoreOverlay;
    engine::Ref<engine::GameObject> homeButton;
    engine::Ref<engine::GameObject> retryButton;
    engine::Ref<engine::GameObject> resultButton;
    engine::Ref<engine::GameObject> nextSongButton;
    engine::Ref<engine::GameObject> nextSongLabel;
    bool nextSongAdLocked = false;
    std::string nextSongName;

    // The song asked for by whoever started this level (a command line); when set it is played
    // instead of the stored "SONG", which another game on the same data folder may change.
    std::string requestedSong;
    // Why the level cannot play as made (its song audio, notes or painting could not be loaded);
    // empty while nothing is wrong. Runners report it; the level itself carries on.
    std::string contentProblem;
    // Whether a finished painting is stored as the player's progress. The autoplay pilot's runs
    // switch it off: a level the pilot played is not one the player completed.
    bool recordsProgress = true;

    // Configuration: the video advertisement service's game id on iOS and on every other
    // platform, the same the front end uses.
    std::string iosGameId = kVideoAdGameIdIos;
    std::string gameId = kVideoAdGameIdOther;

    // Reads `url` through the engine's web requests, waits for the read to complete and hands
    // whatever bytes arrived (none for an unreadable file) to `callback`.
    engine::Routine LoadFileForAndroid(std::string url, std::function<void(const Bytes&)> callback);
    // Waits 1.5 seconds of game time, then switches dropSound on.
    engine::Routine delayedDropSound();

    // A ball's contact: paints a cloud, or stamps a splash where the cross-hair points.
    void bulletCollisionOccured(engine::GameObject& bullet, const engine::Collision& collisionData) override;
    // Once: stores the song as completed, shows the whole painting, fireworks and confetti.
    void signalImageFinished();
    // 0.65 seconds after the music: the interstitial "video" when it may be shown, otherwise the
    // result screen at once.
    engine::Routine delayedGameResults();
    // Stores the next song under "SONG" and loads "GameScene".
    void playNextSong();
    void homeButtonClick();
    void retryButtonClick();

    // Whether the result screen has come up.
    bool resultsShown() const { return resultsShown_; }

    void onVideoAdReady(const std::string& placementId) override;
    void onVideoAdStarted(const std::string& placementId) override;
    void onVideoAdError(const std::string& message) override;
    void onVideoAdFinished(const std::string& placementId, sdk::ShowResult result) override;

private:
    friend struct GameViewControllerTestAccess;

    // The scene start: runs once before the level's first frame.
    void start() override;
    // The per-frame step.
    void update() override;
    // Unregisters from the video advertisement service.
    void onDestroy() override;

    void LoadBinContents(std::span<const std::uint8_t> data);
    void onNotesDelivered(std::optional<std::vector<NoteData>> delivered, float beatsPerMinute);
    void setupDominantColors();
    std::int32_t hasColor(const engine::Color& c, const std::vector<ColorCount>& colors) const;

    void exitInstructionsMode();
    void fireBullet();
    void gameResults();
    void nextSongButtonClick();

    // Parts of the scene start.
    void setupAdvertising();
    void loadSong();
    void setupNextSongButton();
    void bindButtons();
    void loadPainting();
    void setupMask();
    void startContentLoad();
    void createLocators();
    void loadSmallPainting();
    // The painting shown (the override or the song's own) at one of its three sizes.
    std::shared_ptr<engine::Texture2D> paintingOfSize(PaintingSize size) const;

    // Parts of the per-frame step and of a contact.
    bool firstTouchOnJoystick() const;
    void sendFlyingProps(float t);
    engine::Color paintColorUnderCrossHair() const;
    void spawnSplashParticles(const engine::Vec3& position, const engine::Color& color) const;
    void paintCloud(const engine::GameObject& touched, engine::GameObject& cloudObject,
                    const engine::Collision& collisionData, const engine::Color& color) const;
    void stampCanvas(const engine::Collision& collisionData, const engine::Color& color);
    void showPercentage();
    void placeLocators();
    void setLocatorsActive(bool active);

    // Whether the first touch has started the music.
    bool musicStarted_ = false;
    // Records the first reason the level cannot play as made.
    void noteContentProblem(std::string problem);
    // Shows a placement and remembers it: the level acts only on the end of a video it asked for.
    void showVideo(const char* placementId);

    // The placement this level asked to show and has not heard the end of; empty otherwise.
    std::string requestedVideo_;
    bool resultsShown_ = false;
};
