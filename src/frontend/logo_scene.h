// The first scene's behaviour: starts the video advertisement service, waits a second and
// fades out; the fade's FadeTransition loads the next scene.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class LogoScene final : public engine::Behaviour {
public:
    static constexpr float kWaitSeconds = 1.0f;

    engine::Ref<engine::Animator> fadeTransition;

    void awake() override;

private:
    engine::Routine fadeOutLater();
};
