/*
 * Turns a burst request into an animator trigger and waits for the animation's closing event,
 * which destroys the whole object. The burst flag is set at once, so it is already true while the
 * animation still runs.
 */
#include "gameplay/balloon.h"

#include <utility>

#include "engine/render/renderer.h"

namespace {

// A missing part or a part without a renderer is skipped, so the other part still gets the
// material.
void setMaterialOf(engine::GameObject* part, const std::shared_ptr<engine::Material>& mat) {
    if (!part) return;
    if (auto* renderer = part->getComponent<engine::Renderer>()) renderer->setMaterial(mat);
}

}  // namespace

void Balloon::explode() {
    exploded = true;
    if (engine::Animator* a = animator.get()) a->setTrigger("explode");
}

void Balloon::updateMaterial(std::shared_ptr<engine::Material> mat) {
    setMaterialOf(sphere.get(), mat);
    setMaterialOf(tip.get(), mat);
}

void Balloon::onExplodeAnimationComplete() {
    gameObject().destroy();
}

void Balloon::onAnimationEvent(const std::string& eventName) {
    if (eventName == "onExplodeAnimationComplete") onExplodeAnimationComplete();
}
