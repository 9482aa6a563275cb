/*
 * Polls the particle system cached by awake and destroys the object on the first update that finds
 * it empty.
 */
#include "gameplay/splash_particles.h"

#include "engine/core/game_object.h"

void SplashParticles::awake() {
    particles = gameObject().getComponent<engine::ParticleSystem>();
}

void SplashParticles::update() {
    engine::ParticleSystem* system = particles.get();
    if (!system || system->particleCount() > 0) return;
    gameObject().destroy();
    particles.reset();
}
