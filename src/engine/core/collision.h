// The contact record handed to contact handlers: the touched body's scene object and the
// contact points in world space.
#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

class GameObject;
class Component;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
};

struct Collision {
    GameObject* gameObject = nullptr;  // the object of the collider that was touched
    Component* collider = nullptr;     // that collider
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0, 0, 0};

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
