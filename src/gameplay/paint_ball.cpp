/*
 * Gives the material's base and emissive colour properties the same value, and leaves things
 * unchanged when the object has no renderer.
 */
#include "gameplay/paint_ball.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

void PaintBall::setColor(const engine::Color& color) {
    if (auto* renderer = gameObject().getComponent<engine::Renderer>()) {
        engine::Material& material = renderer->material();
        material.setColor("_Color", color);
        material.setColor("_EmissiveColor", color);
    }
}
