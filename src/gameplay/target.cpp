/*
 * Matches animation event names to handlers that destroy the object. Bursting only sets a flag and
 * a trigger, so the object stays until one of the end events arrives.
 */
#include "gameplay/target.h"

#include "engine/core/game_object.h"

void Target::explode() {
    exploded = true;
    if (engine::Animator* a = animator.get()) a->setTrigger("explode");
}

void Target::onExplodeAnimationComplete() {
    gameObject().destroy();
}

void Target::onRemoveAnimationComplete() {
    gameObject().destroy();
}

void Target::onAnimationEvent(const std::string& eventName) {
    if (eventName == "onExplodeAnimationComplete") {
        onExplodeAnimationComplete();
    } else if (eventName == "onRemoveAnimationComplete") {
        onRemoveAnimationComplete();
    }
}
