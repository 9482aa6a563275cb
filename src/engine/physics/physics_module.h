// Ties colliders and rigidbodies of scene objects to the physics world: before each fixed step
// it hands over poses, shapes and velocities; after it, it moves dynamic objects and calls the
// contact handlers of both objects of every pair that began (or ended) touching.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"

#include <map>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

class PhysicsModule final : public EngineModule {
public:
    void attach(Engine& engine) override { engine_ = &engine; }
    void fixedStep() override;

    PhysicsWorld& world() { return world_; }
    void add(Collider& collider);
    void remove(Collider& collider);
    std::size_t colliderCount() const { return records_.size(); }

private:
    struct Record {
        Collider* collider = nullptr;
        Ref<Collider> ref;
        BodyId body;
        Vec3 lastPosition{0, 0, 0};
        Quat lastRotation{1, 0, 0, 0};
        bool dynamic = false;
    };

    void sync(Record& r);
    void createBody(Record& r);
    void writeBack(Record& r);
    void dispatch(const ContactEvent& e);

    Engine* engine_ = nullptr;
    PhysicsWorld world_;
    std::vector<Record> records_;
    std::map<std::uint64_t, std::size_t> byBody_;
    std::uint64_t nextTag_ = 1;
};

}  // namespace engine
