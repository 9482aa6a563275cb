// A one-shot particle burst where a ball landed; it removes its object once its particles have
// died out.
#pragma once

#include "engine/animation/particle_system.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class SplashParticles final : public engine::Behaviour {
public:
    // The particle system on the same object, taken at creation.
    engine::Ref<engine::ParticleSystem> particles;

    void awake() override;
    void update() override;
};
