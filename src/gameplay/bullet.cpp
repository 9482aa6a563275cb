/*
 * Keeps the paint colour, copies it to the renderer's material and forwards contacts to the
 * delegate. The colour is stored even when there is no renderer to tint, and contacts are dropped
 * once the delegate is gone.
 */
#include "gameplay/bullet.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

void Bullet::setColor(const engine::Color& newColor) {
    color = newColor;
    if (auto* renderer = gameObject().getComponent<engine::Renderer>()) {
        engine::Material& material = renderer->material();
        material.setColor("_Color", newColor);
        material.setColor("_EmissionColor", newColor);
    }
}

void Bullet::onCollisionEnter(const engine::Collision& collision) {
    // The ball neither stops nor removes itself: that is the level's decision.
    if (GameDelegate* delegate = gameDelegate.get())
        delegate->bulletCollisionOccured(gameObject(), collision);
}
