/*
 * Mirrors colliders into the physics world and carries the results back. Attaching a collider only
 * records it; its body is made at the next fixed step. That step copies poses and settings in,
 * advances the world, writes dynamic bodies back, then delivers contact events to behaviours. The
 * index from body to record is shared by dispatch and removal, and must match the record order
 * whenever events are delivered.
 */
#include "engine/physics/physics_module.h"

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include "engine/core/log.h"

#include <algorithm>

namespace engine {
namespace {

ColliderShape shapeOf(const Collider& c) {
    const Vec3 scale = glm::abs(c.transform().lossyScale());
    ColliderShape s;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        s = ColliderShape::box(box->center * scale, box->size * scale);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere cannot stretch, so it takes the largest scale: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        s = ColliderShape::sphere(sphere->center * scale,
                                  sphere->radius * std::max({scale.x, scale.y, scale.z}));
    }
    s.trigger = c.isTrigger;
    s.layer = c.layer;
    return s;
}

}  // namespace

void Collider::onAttached() {
    if (auto* m = gameObject().engine().findModule<PhysicsModule>()) m->add(*this);
}

void Collider::onDetaching() {
    if (auto* m = gameObject().engine().findModule<PhysicsModule>()) m->remove(*this);
}

void PhysicsModule::add(Collider& collider) {
    Record r;
    r.collider = &collider;
    r.ref = &collider;
    records_.push_back(r);
}

void PhysicsModule::remove(Collider& collider) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [&](const Record& r) { return r.collider == &collider; });
    if (it == records_.end()) return;
    // The body goes first, while the record still holds its handle. Erasing then shifts later
    // records down, so the index is rebuilt: dropping record 1 of 4 moves 2 and 3 to 1 and 2.
    if (it->body.valid()) world_.removeBody(it->body);
    records_.erase(it);
    byBody_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].body.valid()) byBody_[records_[i].body.value()] = i;
    }
}

void PhysicsModule::createBody(Record& r) {
    Collider& c = *r.collider;
    Rigidbody* rb = c.gameObject().getComponent<Rigidbody>();
    BodyDesc desc;
    r.dynamic = rb && !rb->isKinematic;
    desc.kind = r.dynamic ? BodyKind::Dynamic : BodyKind::Kinematic;
    desc.position = c.transform().position();
    desc.rotation = c.transform().rotation();
    if (rb) {
        desc.velocity = rb->velocity_;
        desc.useGravity = rb->useGravity;
        desc.mass = rb->mass;
        desc.restitution = rb->restitution;
        // The description already carries this velocity, so sync need not push it again.
        rb->velocityDirty_ = false;
    }
    desc.shapes.push_back(shapeOf(c));
    r.body = world_.addBody(desc);
    r.lastPosition = desc.position;
    r.lastRotation = desc.rotation;
}

void PhysicsModule::sync(Record& r) {
    Collider& c = *r.collider;
    if (!r.body.valid()) createBody(r);
    // A switched-off collider keeps its body and its last known pose, so a dynamic body moved
    // meanwhile is teleported when it comes back on.
    const bool on = c.enabled && c.gameObject().activeInHierarchy() && !c.gameObject().isBeingDestroyed();
    world_.setEnabled(r.body, on);
    if (!on) return;
    world_.setShape(r.body, 0, shapeOf(c));
    const Vec3 pos = c.transform().position();
    const Quat rot = c.transform().rotation();
    if (r.dynamic) {
        // The owner moved a dynamic body by hand (placed a fired ball): it jumps there.
        if (pos != r.lastPosition || rot != r.lastRotation) world_.teleport(r.body, pos, rot);
        if (Rigidbody* rb = c.gameObject().getComponent<Rigidbody>(); rb && rb->velocityDirty_) {
            world_.setVelocity(r.body, rb->velocity_);
            rb->velocityDirty_ = false;
        }
    } else {
        world_.setPose(r.body, pos, rot);
    }
}

void PhysicsModule::writeBack(Record& r) {
    if (!r.dynamic || !r.body.valid() || !world_.enabled(r.body)) return;
    Transform& t = r.collider->transform();
    t.setPosition(world_.position(r.body));
    t.setRotation(world_.rotation(r.body));
    // Read back from the transform, not the world: sync compares exactly, and rounding in the
    // transform would otherwise look like a move by the owner.
    r.lastPosition = t.position();
    r.lastRotation = t.rotation();
    if (Rigidbody* rb = r.collider->gameObject().getComponent<Rigidbody>())
        rb->velocity_ = world_.velocity(r.body);
}

void PhysicsModule::fixedStep() {
    for (Record& r : records_) sync(r);
    byBody_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) byBody_[records_[i].body.value()] = i;
    world_.step(PhysicsWorld::fixedStep);
    for (Record& r : records_) writeBack(r);
    // Copied before the queue is drained, so handlers that change the world cannot disturb this
    // list.
    std::vector<ContactEvent> events(world_.pendingEvents().begin(), world_.pendingEvents().end());
    while (world_.nextEvent()) {
    }
    for (const ContactEvent& e : events) dispatch(e);
}

void PhysicsModule::dispatch(const ContactEvent& e) {
    if (e.trigger) return;
    auto ia = byBody_.find(e.bodyA.value());
    auto ib = byBody_.find(e.bodyB.value());
    // An earlier handler may have removed a collider; its body is then gone from the index, and
    // the event is dropped before any velocity is read.
    if (ia == byBody_.end() || ib == byBody_.end()) return;
    Ref<Collider> a = records_[ia->second].ref;
    Ref<Collider> b = records_[ib->second].ref;
    // Velocities are those after the step. If A moves at (3, 0, 0) and B at (1, 0, 0), A's
    // handlers get (2, 0, 0) and B's get (-2, 0, 0).
    const Vec3 relative = world_.velocity(e.bodyA) - world_.velocity(e.bodyB);
    auto deliver = [&](Collider* self, Collider* other, const Vec3& normal, const Vec3& rel) {
        if (!self || !other) return;
        Collision collision;
        collision.gameObject = &other->gameObject();
        collision.collider = other;
        collision.relativeVelocity = rel;
        for (const Vec3& p : e.points) collision.contacts.push_back({p, normal});
        Ref<GameObject> owner(&self->gameObject());
        for (Behaviour* beh : self->gameObject().getComponents<Behaviour>()) {
            // An earlier behaviour may have destroyed the owner or switched this one off, so both
            // are tested before each call.
            if (!owner || !beh->isActiveAndEnabled()) continue;
            try {
                if (e.phase == ContactPhase::Begin) {
                    beh->onCollisionEnter(collision);
                } else {
                    beh->onCollisionExit(collision);
                }
            } catch (const std::exception& ex) {
                Log::exception(concat("onCollisionEnter: ", ex.what()));
            }
        }
    };
    // The normal of a contact points toward the body whose handler receives it, away from the other.
    deliver(a.get(), b.get(), -e.normal, relative);
    deliver(b.get(), a.get(), e.normal, -relative);
}

}  // namespace engine
