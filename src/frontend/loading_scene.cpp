/*
 * Starts a timed routine on awake that triggers the fade; without an animator it logs a warning
 * and goes no further.
 */
#include "frontend/loading_scene.h"

#include "engine/core/log.h"

void LoadingScene::awake() {
    startRoutine(fadeOutLater());
}

engine::Routine LoadingScene::fadeOutLater() {
    co_await engine::WaitForSeconds{kWaitSeconds};
    if (engine::Animator* fade = fadeController.get()) {
        fade->setTrigger("fadeOut");
    } else {
        engine::Log::warning("LoadingScene has no fade animator; staying in the loading scene");
    }
}
