// The menu: plays the last chosen song (or the first) as background music, lists the catalog's
// songs as song buttons in a scrolling list, opens a picked song through the fade to the game
// scene, unlocks a locked song once its rewarded video has been watched to the end, and, in
// builds with the painting selection switch, lets a developer choose the level's painting.
#pragma once

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/video_ads/video_ad_service.h"

#include <string>
#include <vector>

class MenuScene final : public engine::Behaviour, public sdk::VideoAdListener {
public:
    static constexpr float kMusicFadeSeconds = 1.0f;

    // Set in the scene editor.
    engine::Ref<engine::Animator> fadeAnimator;
    engine::Ref<engine::AudioSource> musicSource;
    // One song button: a SongButton, a Button in its children and an Animator with "click".
    engine::ObjectTemplate buttonTemplate;
    // The scrolling list's content, which receives the song buttons.
    engine::Ref<engine::RectTransform> contentView;
    // The painting selection panel.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> previous;
    engine::Ref<engine::Button> next;
    engine::Ref<engine::GameObject> label;
    engine::Ref<engine::GameObject> panel;
    // A desktop addition: a note in the game's look, shown for a moment when a locked song's
    // video cannot be shown (the log alone tells the player nothing).
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::Text> noticeText;
    float noticeSeconds = 2.5f;

    // The painting the selection panel shows.
    int currentImageIndex = 0;
    // The locked song whose rewarded video is showing, and its button object.
    std::string currentSongId;
    engine::Ref<engine::GameObject> currentButton;

    void awake() override;
    void onDestroy() override;

    void previousButtonClicked();
    void nextButtonClicked();
    // Reads the player's songs again and adds cards for the new ones (songs imported while the
    // menu is open).
    void refreshOwnSongs();

    void onVideoAdReady(const std::string& placementId) override;
    void onVideoAdStarted(const std::string& placementId) override;
    void onVideoAdError(const std::string& message) override;
    void onVideoAdFinished(const std::string& placementId, sdk::ShowResult result) override;
    bool isLeaving() const { return leaving_; }

private:
    void playBackgroundMusic();
    void setUpImageSelection();
    engine::GameObject* newSongButton();
    void createSongButtons();
    // The player's own songs after the catalog's, open; an unavailable one says why.
    void createOwnSongButtons();
    void songClicked(const std::string& songId, bool wasLocked,
                     const engine::Ref<engine::GameObject>& button);
    void showRewardedVideoFor(const std::string& songId, const engine::Ref<engine::GameObject>& button);
    // Music fade, the button's "click", "SONG" and the menu's fade-out towards the game.
    void leaveWithSong(const std::string& songId, engine::GameObject* button);
    void updateCurrentImage();
    void showNotice(const std::string& text);

    bool listening_ = false;
    std::vector<std::string> shownOwnSongs_;
    // Set once a song was picked: the menu is on its way out and takes no more taps.
    bool leaving_ = false;
    engine::RoutineHandle noticeRoutine_;
};
