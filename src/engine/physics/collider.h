// Colliders give a scene object a shape in the physics world: a box or a sphere, in the object's
// local space (scaled by its transform). Without a Rigidbody on the same object the collider
// follows its transform as the owner moves it (animated props, the canvas).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Collider : public Component {
public:
    bool isTrigger = false;
    bool enabled = true;
    std::uint32_t layer = 0;

protected:
    void onAttached() override;
    void onDetaching() override;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
};

}  // namespace engine
