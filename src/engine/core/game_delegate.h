// The interface through which a ball in flight reports a contact to the level.
#pragma once

#include "engine/core/collision.h"

namespace engine {
class GameObject;
}

class GameDelegate {
public:
    virtual ~GameDelegate() = default;
    virtual void bulletCollisionOccured(engine::GameObject& bullet,
                                        const engine::Collision& collisionData) = 0;
};
