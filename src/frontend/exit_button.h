// A back control that leads to the menu: plays the BACK sound effect (on a node that outlives
// the scene), fades out and loads "MenuScene" 0.7 seconds after the tap.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

class ExitButton final : public engine::Behaviour {
public:
    static constexpr float kLeaveAfterSeconds = 0.7f;

    engine::Ref<engine::Animator> animator;
    // The button's picture; set in the scene editor, not read here.
    engine::Ref<engine::Image> button;

    void awake() override;
    // Bound to the exit control.
    void exitButtonAction();

private:
    engine::Routine fadeAndLeave();
};
