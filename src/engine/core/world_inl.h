// Template members of World.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace engine {

template <typename Fn>
void World::forEachBehaviourOn(GameObject& object, Fn fn) {
    for (Behaviour* b : object.getComponents<Behaviour>()) {
        // Tested just before each call, so a behaviour that an earlier fn marked for destruction
        // is skipped too.
        if (b->isBeingDestroyed()) continue;
        fn(*b);
    }
}

}  // namespace engine
