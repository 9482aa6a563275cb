/*
 * Plays the two effects of a shot, each skipped on its own if its object or component is absent.
 */
#include "gameplay/chibiman.h"

#include "engine/animation/particle_system.h"
#include "engine/animation/particle_system_renderer.h"

void Chibiman::shoot(const engine::Color& bulletColor) {
    if (engine::Animator* animator = backfireAnimator.get()) animator->setTrigger("shoot");
    engine::GameObject* muzzle = shootParticleSystem.get();
    if (!muzzle) return;
    if (auto* renderer = muzzle->getComponent<engine::ParticleSystemRenderer>()) {
        // Tinted before play(), so that the burst starts in the new ball's colour.
        renderer->material().setColor(engine::ParticleSystemRenderer::kTintProperty, bulletColor);
    }
    if (auto* particles = muzzle->getComponent<engine::ParticleSystem>()) particles->play();
}
