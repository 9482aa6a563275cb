/*
 * Runs a template's builder inside the world's begin and end build calls, optionally overriding
 * the pose it set.
 */
#include "engine/core/object_template.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

GameObject* build(const ObjectTemplate::Builder& builder, const Vec3* position, const Quat* rotation) {
    World& world = Engine::current().world();
    world.beginBuild();
    GameObject* object = nullptr;
    try {
        object = &builder();
        // The pose is applied before endBuild, so whatever the world holds back until then sees
        // the final position and rotation.
        if (position) object->transform().setPosition(*position);
        if (rotation) object->transform().setRotation(*rotation);
    } catch (...) {
        // A throwing builder must still close the build, or the begin call would stay unmatched.
        world.endBuild();
        throw;
    }
    world.endBuild();
    return object;
}

}  // namespace

// Keeps the pose the builder gave the object, as a prefab keeps its own.
GameObject* ObjectTemplate::instantiate() const {
    return builder_ ? build(builder_, nullptr, nullptr) : nullptr;
}

GameObject* ObjectTemplate::instantiate(const Vec3& position, const Quat& rotation) const {
    return builder_ ? build(builder_, &position, &rotation) : nullptr;
}

}  // namespace engine
