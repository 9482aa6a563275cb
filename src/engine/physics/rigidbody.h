// Makes its scene object a body that the physics world moves: velocity, gravity, mass, and
// whether its owner moves it instead (kinematic). Its colliders on the same object give it shape.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody final : public Component {
public:
    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v) {
        velocity_ = v;
        velocityDirty_ = true;
    }
    bool isKinematic = false;
    bool useGravity = false;
    float mass = 1.0f;
    float restitution = 0.0f;

private:
    friend class PhysicsModule;
    Vec3 velocity_{0, 0, 0};
    bool velocityDirty_ = false;
};

}  // namespace engine
