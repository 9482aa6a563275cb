/*
 * Sets up video advertisements before starting a timed routine that triggers the fade, or logs a
 * warning when no animator is set.
 */
#include "frontend/logo_scene.h"

#include "engine/core/log.h"
#include "frontend/video_ads_setup.h"

void LogoScene::awake() {
    ensureVideoAdsInitialized();
    startRoutine(fadeOutLater());
}

engine::Routine LogoScene::fadeOutLater() {
    co_await engine::WaitForSeconds{kWaitSeconds};
    if (engine::Animator* fade = fadeTransition.get()) {
        fade->setTrigger("fadeOut");
    } else {
        engine::Log::warning("LogoScene has no fade animator; staying in the logo scene");
    }
}
