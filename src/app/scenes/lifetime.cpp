/*
 * Adds up frame time and destroys its own object once the age reaches the limit.
 */
#include "app/scenes/lifetime.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace app {

void Lifetime::update() {
    age_ += engine::Time::deltaTime();
    if (age_ >= seconds && !gameObject().isBeingDestroyed()) gameObject().destroy();
}

}  // namespace app
