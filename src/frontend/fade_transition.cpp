/*
 * Turns the fade clip's end event into a scene change and ignores events with other names.
 */
#include "frontend/fade_transition.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

void FadeTransition::onFadeOutComplete() {
    gameObject().engine().loadScene(transitionToSceneName);
}

void FadeTransition::onAnimationEvent(const std::string& eventName) {
    if (eventName == kEndEvent) onFadeOutComplete();
}
