// The level's pause, a desktop addition: P, Escape, a gamepad's Start or the window losing its
// focus freeze the game clock and the music and show a panel with Resume, Retry and Home; Escape
// (or P, Start, B) on the panel resumes. The level's own rules never see the pause: its per-frame
// step does not run while paused, so a silent music player is not taken for the end of the song.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class GameViewController;

class LevelPause final : public engine::Behaviour {
public:
    engine::Ref<GameViewController> level;
    // The panel, switched off until the pause; it covers the screen and takes its touches.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Button> homeButton;
    // Behaviours that read Back while the level runs (the exit button's back key); switched off
    // while the pause owns Escape, switched on again once the level has ended.
    engine::Ref<engine::Behaviour> backKey;

    bool isPaused() const { return paused_; }
    // Whether the level may pause now: it runs (instructions or music) and has not ended.
    bool canPause() const;
    void pause();
    void resume();

    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    void leave(bool retry);
    void freeze(bool frozen);

    bool paused_ = false;
    bool musicWasPlaying_ = false;
    float timeScaleBefore_ = 1.0f;
};
