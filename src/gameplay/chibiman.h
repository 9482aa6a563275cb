// The paint cannon's character: on each shot it plays the backfire and a muzzle burst in the
// ball's colour.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class Chibiman final : public engine::Behaviour {
public:
    // Carries the muzzle's ParticleSystem and its ParticleSystemRenderer.
    engine::Ref<engine::GameObject> shootParticleSystem;
    engine::Ref<engine::Animator> backfireAnimator;

    // Sets "shoot" on the backfire, tints the muzzle's "_TintColor" and starts the muzzle burst.
    void shoot(const engine::Color& bulletColor);
};
