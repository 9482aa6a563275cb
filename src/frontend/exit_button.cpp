/*
 * Answers a tap with a sound at once and leaves the rest to a routine that waits and then changes
 * scene.
 */
#include "frontend/exit_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "gameplay/assets/asset_loader.h"
#include "gameplay/assets/audio_node_library.h"

void ExitButton::awake() {
    AssetLoader::initialize();
}

void ExitButton::exitButtonAction() {
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    startRoutine(fadeAndLeave());
}

engine::Routine ExitButton::fadeAndLeave() {
    // The scene change depends on the timer, not on the animation, so it happens even without an
    // animator.
    if (engine::Animator* fade = animator.get()) fade->setTrigger("fadeOut");
    co_await engine::WaitForSeconds{kLeaveAfterSeconds};
    gameObject().engine().loadScene("MenuScene");
}
