// A component attached to a scene object. Behaviours (components with handlers) derive from it
// through Behaviour; plain data components (Transform, colliders) derive from it directly.
#pragma once

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // Removes this component at the end of the frame.
    void destroy();
    bool isBeingDestroyed() const { return destroyPending_; }

protected:
    Component();

    // Called once the component is attached (before Behaviour's created handler).
    virtual void onAttached() {}
    // Called when the component is about to be removed, after the destroyed handler.
    virtual void onDetaching() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool destroyPending_ = false;
};

}  // namespace engine
