#include "engine/core/object_template.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

GameObject* ObjectTemplate::instantiate() const { return instantiate(Vec3(0), Quat(1, 0, 0, 0)); }

GameObject* ObjectTemplate::instantiate(const Vec3& position, const Quat& rotation) const {
    if (!builder_) return nullptr;
    World& world = Engine::current().world();
    world.beginBuild();
    GameObject* object = nullptr;
    try {
        object = &builder_();
        object->transform().setPosition(position);
        object->transform().setRotation(rotation);
    } catch (...) {
        world.endBuild();
        throw;
    }
    world.endBuild();
    return object;
}

}  // namespace engine
