/*
 * Sorts a paint ball's first contact into one of two counters, judging by the parent of the object
 * it touched.
 */
#include "app/scenes/shot_statistics.h"

#include "engine/core/game_object.h"
#include "gameplay/cloud.h"

namespace app {

void ShotReporter::onCollisionEnter(const engine::Collision& collision) {
    if (reported_) return;
    // Set before the tally is looked up, so a first contact without one is still used up.
    reported_ = true;
    ShotStatistics* tally = statistics.get();
    if (!tally) return;
    const engine::GameObject* touched = collision.gameObject;
    const engine::Transform* parent = touched ? touched->transform().parent() : nullptr;
    if (parent && parent->gameObject().getComponent<Cloud>()) {
        ++tally->cloudHits;
    } else {
        ++tally->canvasHits;
    }
}

}  // namespace app
