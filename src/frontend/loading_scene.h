// The loading scene's behaviour: waits two seconds and fades out; the fade's FadeTransition
// loads the next scene.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class LoadingScene final : public engine::Behaviour {
public:
    static constexpr float kWaitSeconds = 2.0f;

    engine::Ref<engine::Animator> fadeController;

    void awake() override;

private:
    engine::Routine fadeOutLater();
};
