/*
 * One flag tells running from paused, and the buttons, the keys and the window's notice all change
 * it through the same pair of calls. Pausing saves the clock's scale and whether the music was
 * playing, then stops both along with the level's step; resuming puts back what was saved.
 * Destruction during a pause restores the clock alone.
 */
#include "gameplay/level_pause.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "gameplay/game_view_controller.h"

void LevelPause::start() {
    const engine::Ref<LevelPause> self = this;
    auto bind = [&self](const engine::Ref<engine::Button>& button, void (*action)(LevelPause&)) {
        if (engine::Button* b = button.get()) {
            b->onClick.subscribe([self, action] {
                // The click handler holds a reference, not a bare pointer, so a click after this
                // component is gone does nothing.
                if (LevelPause* p = self.get()) action(*p);
            });
        }
    };
    bind(resumeButton, [](LevelPause& p) { p.resume(); });
    bind(retryButton, [](LevelPause& p) { p.leave(true); });
    bind(homeButton, [](LevelPause& p) { p.leave(false); });
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}

bool LevelPause::canPause() const {
    const GameViewController* l = level.get();
    return l && !l->audioFinished && !l->resultsShown();
}

void LevelPause::update() {
    if (engine::Behaviour* key = backKey.get()) {
        // Escape pauses while the level runs; on the result screen it leaves as the back key.
        const bool ended = !paused_ && !canPause();
        if (key->enabled() != ended) key->setEnabled(ended);
    }
    if (!paused_) {
        if (canPause() && engine::Input::useActionDown(engine::InputAction::Pause)) pause();
        // Without this return, the press that pauses could reach the resume test below in the same
        // step.
        return;
    }
    if (engine::Input::useActionDown(engine::InputAction::Pause) ||
        engine::Input::useActionDown(engine::InputAction::Back)) {
        resume();
    }
}

void LevelPause::onApplicationPause(bool paused) {
    // Regaining the focus does not resume; that takes a key or a button.
    if (paused && !paused_ && canPause()) pause();
}

void LevelPause::pause() {
    // A second pause would save the stopped clock's 0 as the scale to restore, and resuming would
    // leave the game frozen.
    if (paused_ || !canPause()) return;
    paused_ = true;
    engine::Log::info("Level paused");
    freeze(true);
}

void LevelPause::resume() {
    if (!paused_) return;
    paused_ = false;
    engine::Log::info("Level resumed");
    freeze(false);
}

void LevelPause::freeze(bool frozen) {
    engine::GameClock& clock = gameObject().engine().clock();
    GameViewController* l = level.get();
    engine::AudioSource* music = l ? l->musicSource.get() : nullptr;
    if (frozen) {
        timeScaleBefore_ = clock.timeScale();
        clock.setTimeScale(0.0f);
        // False while the instructions show without music, so resuming then leaves the music
        // alone.
        musicWasPlaying_ = music && music->isPlaying();
        if (musicWasPlaying_) music->pause();
    } else {
        clock.setTimeScale(timeScaleBefore_);
        if (music && musicWasPlaying_) music->unPause();
        musicWasPlaying_ = false;
    }
    // The level's step would take the paused music for the end of the song.
    if (l) l->setEnabled(!frozen);
    if (engine::GameObject* p = panel.get()) p->setActive(frozen);
}

void LevelPause::leave(bool retry) {
    // The next scene starts with a running clock.
    if (paused_) resume();
    GameViewController* l = level.get();
    if (!l) return;
    if (retry) {
        l->retryButtonClick();
    } else {
        l->homeButtonClick();
    }
}

void LevelPause::onDestroy() {
    if (paused_) gameObject().engine().clock().setTimeScale(timeScaleBefore_);
}
