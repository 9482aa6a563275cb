// A target prop that the scene drives: it bursts on a control or animation event and removes
// itself when its burst or its removal animation ends.
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class Target final : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    bool exploded = false;

    // Marks the target burst and sets the trigger "explode".
    void explode();

    void onExplodeAnimationComplete();
    void onRemoveAnimationComplete();
    void onAnimationEvent(const std::string& eventName) override;
};
