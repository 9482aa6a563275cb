/*
 * Builds the menu's list of song buttons and carries a tap through to leaving for the level. A tap
 * on an open song leaves at once; a locked one first shows a rewarded video, and the service's
 * finish callback unlocks the song and leaves the same way. The chosen identifier is handed on
 * through the stored settings. The leaving_ flag shuts out further taps once the fade has begun,
 * and shownOwnSongs_ lets the player's songs be read again without doubling their buttons.
 */
#include "frontend/menu_scene.h"

#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_resources.h"
#include "frontend/catalog/debug_flags.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/player_songs.h"
#include "frontend/catalog/song_button.h"
#include "frontend/catalog/song_library.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/video_ads_setup.h"
#include "gameplay/assets/fade_out.h"

#include <algorithm>

namespace {

constexpr const char* kSongKey = "SONG";
constexpr const char* kOverrideImageKey = "OVERRIDE_IMAGE_INDEX";
constexpr const char* kNoVideoNotice = "No video is available right now.\nPlease try again in a moment.";

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

// A missing object or animator is passed over, so callers can hand in a button that no longer
// exists.
void setTrigger(engine::GameObject* object, const char* trigger) {
    engine::Animator* animator = object ? object->getComponent<engine::Animator>() : nullptr;
    if (animator) animator->setTrigger(trigger);
}

}  // namespace

void MenuScene::awake() {
    ensureVideoAdsInitialized();
    sdk::VideoAdService::addListener(this);
    listening_ = true;
    // Songs imported since the last menu (by the tool or from the drop folder) show at once.
    PlayerSongs::reload();
    // The music and the player's buttons both look songs up in PlayerSongs, so they have to come
    // after the reload.
    playBackgroundMusic();
    setUpImageSelection();
    createSongButtons();
    createOwnSongButtons();
}

void MenuScene::onDestroy() {
    // The service was given a plain pointer to this menu, so it must be taken back before the menu
    // goes away; the flag limits that to a menu whose awake() registered it.
    if (listening_) sdk::VideoAdService::removeListener(this);
    listening_ = false;
}

void MenuScene::playBackgroundMusic() {
    std::string song = engine::StoredSettings::getString(kSongKey, "");
    // A player's song removed since it was played has no music left: the first song plays.
    if (song.empty() || !SongLibrary::isKnown(song)) song = SongsList::getSongAt(0);
    engine::AudioSource* music = musicSource.get();
    if (!music) return;
    music->clip = SongLibrary::loadMusic(song);
    music->play();
}

void MenuScene::setUpImageSelection() {
    if (!DebugFlags::enableImageSelection) {
        // Clears any choice left from a run with the panel, so a stored position does not outlast
        // it.
        engine::StoredSettings::setInt(kOverrideImageKey, -1);
        setActive(panel, false);
        setActive(label, false);
        return;
    }
    // A stored -1 (written by a build without the panel) or any other stale position would be
    // refused by the catalog, so the panel starts at the nearest painting instead.
    const int last = ImageList::getNumberOfImages() - 1;
    // With 25 paintings last is 24, so a stored -1 becomes 0 and a stored 40 becomes 24. The image
    // list must not be empty, because std::clamp needs its upper bound to be no lower than 0.
    currentImageIndex = std::clamp(engine::StoredSettings::getInt(kOverrideImageKey, 0), 0, last);
    setActive(panel, true);
    setActive(label, true);
    if (engine::Button* b = previous.get()) b->onClick.subscribe([this] { previousButtonClicked(); });
    if (engine::Button* b = next.get()) b->onClick.subscribe([this] { nextButtonClicked(); });
    updateCurrentImage();
}

// Returns null only when the template gives no object. Both callers then stop their loops, as the
// next button would need the same template.
engine::GameObject* MenuScene::newSongButton() {
    engine::GameObject* object = buttonTemplate.instantiate();
    if (!object) {
        engine::Log::error("MenuScene has no song button template");
        return nullptr;
    }
    if (engine::RectTransform* content = contentView.get())
        object->transform().setParent(&content->transform(), false);
    return object;
}

void MenuScene::createSongButtons() {
    const int count = SongsList::getSongsCount();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = newSongButton();
        if (!object) return;
        const std::string songId = SongsList::getSongAt(i);
        // Read once and kept in the click handler. The flag may go stale when a video unlocks the
        // song, but the menu is leaving by then and takes no more taps.
        const bool locked = SongsList::isSongLocked(songId);
        if (SongButton* songButton = object->getComponent<SongButton>()) {
            songButton->setSongNameAndArtist(SongsList::getTitleAt(i), SongsList::getArtistAt(i));
            songButton->setImage(
                engine::TextureResources::loadSprite("Paintings_Menu/" + ImageList::getImageAt(i)),
                SongsList::isSongCompleted(songId));
            if (locked) songButton->setIsAdButton();
        }
        if (engine::Button* control = object->getComponentInChildren<engine::Button>(true)) {
            const engine::Ref<engine::GameObject> buttonObject(object);
            control->onClick.subscribe(
                [this, songId, locked, buttonObject] { songClicked(songId, locked, buttonObject); });
        }
    }
}

// Can be called while the menu is open: songs that are new to the list get a button, and those
// already shown keep the one they have.
void MenuScene::refreshOwnSongs() {
    PlayerSongs::reload();
    createOwnSongButtons();
}

void MenuScene::createOwnSongButtons() {
    for (int i = 0; i < PlayerSongs::count(); ++i) {
        const PlayerSong& song = *PlayerSongs::at(i);
        // With buttons for A and B on screen and a reload that yields A, B and C, only C gets past
        // this check.
        if (std::find(shownOwnSongs_.begin(), shownOwnSongs_.end(), song.id) != shownOwnSongs_.end()) continue;
        shownOwnSongs_.push_back(song.id);
        engine::GameObject* object = newSongButton();
        if (!object) return;
        auto* songButton = object->getComponent<SongButton>();
        if (songButton && song.available) {
            songButton->setSongNameAndArtist(song.title, song.artist);
            songButton->setImage(SongLibrary::loadPaintingSprite(song.id, PaintingSize::Menu),
                                 SongsList::isSongCompleted(song.id));
        } else if (songButton) {
            // The artist line carries the reason, so the player sees why the song cannot be
            // chosen.
            songButton->setSongNameAndArtist(song.title, "Unavailable: " + song.problem);
            songButton->setImage(nullptr, false);
        }
        auto* control = object->getComponentInChildren<engine::Button>(true);
        if (!control) continue;
        const engine::Ref<engine::GameObject> buttonObject(object);
        if (song.available) {
            // The identifier is copied into the handler because `song` refers to an entry of the
            // PlayerSongs list, which a later reload fills again. Player's songs are passed as not
            // locked, so a tap never leads to a video.
            control->onClick.subscribe([this, id = song.id, buttonObject] { songClicked(id, false, buttonObject); });
        } else {
            control->interactable = false;  // the card says why; the catalog logged it
        }
    }
}

// wasLocked is the state from when the button was built, not a fresh look at the settings.
void MenuScene::songClicked(const std::string& songId, bool wasLocked,
                            const engine::Ref<engine::GameObject>& button) {
    // Once the menu is fading out towards a level it takes no more taps: a video started now
    // would play over the level.
    if (leaving_) return;
    if (!wasLocked) {
        leaveWithSong(songId, button.get());
        return;
    }
    showRewardedVideoFor(songId, button);
}

// Both checks end in the same notice for the player and differ only in the log. The menu stays
// open, so the tap can be repeated.
void MenuScene::showRewardedVideoFor(const std::string& songId,
                                     const engine::Ref<engine::GameObject>& button) {
    if (!sdk::VideoAdService::isInitialized()) {
        engine::Log::info("Video advertisement service is not initialized");
        showNotice(kNoVideoNotice);
        return;
    }
    if (!sdk::VideoAdService::isReady(kRewardedVideoPlacement)) {
        engine::Log::info(engine::concat("Ads not ready for placement '", kRewardedVideoPlacement, "'"));
        showNotice(kNoVideoNotice);
        return;
    }
    // Set before show(), because onVideoAdFinished() receives only the placement and the result
    // and has to learn from these two which song to unlock and which button to animate.
    currentSongId = songId;
    currentButton = button;
    sdk::VideoAdService::show(kRewardedVideoPlacement);
}

// Shared by the direct tap and the finished video. The button may be null, which only skips its
// click animation. No scene is loaded here: the method stores the song and starts the fades of
// music and picture.
void MenuScene::leaveWithSong(const std::string& songId, engine::GameObject* button) {
    leaving_ = true;
    if (engine::AudioSource* music = musicSource.get())
        music->startRoutine(FadeOut(*music, kMusicFadeSeconds));
    setTrigger(button, "click");
    engine::StoredSettings::setString(kSongKey, songId);
    if (engine::Animator* fade = fadeAnimator.get()) fade->setTrigger("fadeOut");
}

void MenuScene::showNotice(const std::string& text) {
    engine::GameObject* box = notice.get();
    if (!box) return;
    if (engine::Text* t = noticeText.get()) t->text = text;
    box->setActive(true);
    // A second notice restarts the wait. With noticeSeconds at 3, one shown at second 0 and
    // another at second 2 keep the box open until second 5; without the stop, the first routine
    // would hide it at second 3.
    if (noticeRoutine_.running()) stopRoutine(noticeRoutine_);
    const engine::Ref<engine::GameObject> shown = box;
    const float seconds = noticeSeconds;
    // The lambda captures nothing and takes its values as parameters on purpose: a coroutine
    // copies its parameters into its own frame, while captures would live in the temporary lambda,
    // which is gone once this statement ends and before the wait is over.
    noticeRoutine_ = startRoutine([](engine::Ref<engine::GameObject> target, float wait) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{wait};
        if (engine::GameObject* o = target.get()) o->setActive(false);
    }(shown, seconds));
}

void MenuScene::onVideoAdReady(const std::string& /*placementId*/) {}

void MenuScene::onVideoAdStarted(const std::string& placementId) {
    engine::Log::info(engine::concat("Video advertisement started: ", placementId));
}

void MenuScene::onVideoAdError(const std::string& message) {
    engine::Log::error(engine::concat("VideoAdService error: ", message));
}

void MenuScene::onVideoAdFinished(const std::string& /*placementId*/, sdk::ShowResult result) {
    engine::Log::info(engine::concat("Video advertisement done: ", sdk::toText(result)));
    // Without a song of ours on screen (an advertisement someone else showed) there is nothing
    // to unlock.
    if (result != sdk::ShowResult::Finished || currentSongId.empty()) return;
    // Stored before leaving, so the song is open the next time the menu builds its buttons. Any
    // result other than Finished has already returned and leaves the lock in place.
    SongsList::unlockSong(currentSongId);
    leaveWithSong(currentSongId, currentButton.get());
}

void MenuScene::previousButtonClicked() {
    if (currentImageIndex <= 0) return;
    --currentImageIndex;
    updateCurrentImage();
}

void MenuScene::nextButtonClicked() {
    // Guards the upper end independently of the button's interactable state: with 25 paintings,
    // index 24 goes no further.
    if (currentImageIndex >= ImageList::getNumberOfImages() - 1) return;
    ++currentImageIndex;
    updateCurrentImage();
}

void MenuScene::updateCurrentImage() {
    auto texture =
        engine::TextureResources::loadTexture("Paintings/" + ImageList::getImageAt(currentImageIndex));
    // If the texture cannot be loaded, the earlier picture stays, yet the position is still stored
    // and the buttons still follow it, so the player can step past a missing painting.
    if (texture) {
        const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                                 static_cast<float>(texture->height())};
        auto sprite = engine::Sprite::create(texture, whole, {0.5f, 0.5f});
        if (sprite && image) image->sprite = sprite;
    }
    engine::StoredSettings::setInt(kOverrideImageKey, currentImageIndex);
    // Each button is switched off at its own end of the list: at index 0 for previous, and for
    // next at 24 of 25 paintings, where 24 + 1 equals the count.
    if (engine::Button* b = previous.get()) b->interactable = currentImageIndex != 0;
    if (engine::Button* b = next.get())
        b->interactable = currentImageIndex + 1 != ImageList::getNumberOfImages();
}
