// The physics world: bodies with sphere and box colliders, moved in fixed steps, with continuous
// detection for spheres (no tunnelling through thin boxes) and contact begin and end events.
// Rigidbody and collider components are thin wrappers that map body handles back to scene objects.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/broad_phase.h"
#include "engine/physics/physics_types.h"

namespace engine {

// How a step works:
//  1. Dynamic bodies gain gravity (when enabled) and move by velocity × dt. Their spheres are swept:
//     at the first touch with a static or kinematic collider the body stops at the surface, the
//     normal part of its velocity (relative to a moving kinematic body) is reflected with the larger
//     restitution of the two, and it slides on for the rest of the step (a few times at most).
//     Kinematic bodies sweep from last step's pose to the pose their owner set, so a moving
//     kinematic box pushes a resting sphere. Dynamic boxes are tested only where the step ends.
//  2. Pairs of dynamic bodies are swept against each other (spheres) and tested where they end; an
//     overlap is pushed apart in inverse proportion to mass and the approach speed is reflected.
//  3. Every pair of shapes that touched during the step, or is at most contactOffset apart at its
//     end, is touching. Trigger shapes are detected the same way but never push or get pushed.
//
// Which pairs meet: at least one body must be dynamic, or one of the two shapes must be a trigger;
// their layers must collide; and two static bodies never meet.
//
// Limits, fine for paint balls and flying props: bodies do not spin (the world never changes a
// rotation, and a kinematic body's turn within a step is not swept, only its travel); dynamic boxes
// are tested only where the step ends, so only spheres are safe from tunnelling; and a sphere that
// turned at a surface meets other dynamic bodies and triggers along the straight line from its start
// to its end rather than along its bent path.
//
// Events: after each step, contact ends (pairs touching last step but not now), ordered by pair,
// then contact begins (pairs touching now but not last step), ordered by the time they met and then
// by pair. A pair that stays in contact reports nothing more; one that separates and touches again
// begins again. Take them with nextEvent(). Removing or disabling a body drops its touching pairs
// without an end event and withdraws its events not yet taken, so a body removed by an earlier
// event's handler never appears in a later event of the same step.
//
// Determinism: bodies are visited in slot order and pairs in handle order; the same calls give the
// same results. A stale or unknown handle is ignored by setters and reads as a default by getters.
class PhysicsWorld final {
public:
    static constexpr float fixedStep = 0.02f;

    explicit PhysicsWorld(PhysicsSettings settings = {});

    const PhysicsSettings& settings() const { return settings_; }
    void setGravity(glm::vec3 gravity);

    // Shapes with invalid sizes (not finite) are left out with a warning in the log.
    BodyId addBody(const BodyDesc& desc);
    void removeBody(BodyId id);
    bool contains(BodyId id) const;
    std::size_t bodyCount() const { return liveCount_; }

    // Returns the new shape's index, or -1 when the body is unknown or the shape invalid.
    int addShape(BodyId id, const ColliderShape& shape);
    // Replaces shape index (its size, offset, trigger flag, enabled state...).
    void setShape(BodyId id, int index, const ColliderShape& shape);
    std::span<const ColliderShape> shapes(BodyId id) const;

    // The owner's pose for the coming step. A kinematic body moves there during the step (and pushes
    // what it meets); other bodies jump there. teleport makes a kinematic body jump as well.
    void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
    void teleport(BodyId id, glm::vec3 position, glm::quat rotation);
    glm::vec3 position(BodyId id) const;
    glm::quat rotation(BodyId id) const;

    void setVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 velocity(BodyId id) const;

    void setKind(BodyId id, BodyKind kind);
    BodyKind kind(BodyId id) const;
    void setUseGravity(BodyId id, bool on);
    bool usesGravity(BodyId id) const;
    // Masses that are not positive and finite are read as 1.
    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    void setRestitution(BodyId id, float restitution);
    float restitution(BodyId id) const;
    // A disabled body takes no part in steps.
    void setEnabled(BodyId id, bool on);
    bool enabled(BodyId id) const;
    void setUserData(BodyId id, std::uint64_t data);
    std::uint64_t userData(BodyId id) const;

    // Layers 0..31; every layer collides with every other unless set otherwise.
    void setLayersCollide(std::uint32_t layerA, std::uint32_t layerB, bool collide);
    bool layersCollide(std::uint32_t layerA, std::uint32_t layerB) const;

    // Advances the world by dt seconds (the engine calls it with fixedStep) and collects the events.
    // dt must be positive and finite; otherwise the step is skipped with a warning.
    void step(float dt = fixedStep);

    // The next event of the last step not yet taken, or null when there is none. The event stays
    // valid until the next step. Must not be called during step().
    const ContactEvent* nextEvent();
    // The events of the last step not yet taken.
    std::span<const ContactEvent> pendingEvents() const;

    // Whether two bodies had any shapes touching at the end of the last step.
    bool touching(BodyId a, BodyId b) const;

private:
    struct Body {
        std::uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        BodyKind kind = BodyKind::Dynamic;
        bool useGravity = false;
        float mass = 1.0f;
        float restitution = 0.0f;
        std::uint64_t userData = 0;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // A kinematic body's pose at the end of the last step, where its sweep starts.
        glm::vec3 previousPosition{0.0f};
        glm::quat previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
        std::vector<ColliderShape> shapes;
    };

    struct PairKey {
        BodyId a;
        std::uint32_t shapeA = 0;
        BodyId b;
        std::uint32_t shapeB = 0;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };

    // A touch found during the step; the earliest per pair becomes its begin event.
    struct Touch {
        PairKey key;
        bool trigger = false;
        float time = 1.0f;
        glm::vec3 normal{0.0f};  // from a toward b
        std::array<glm::vec3, 4> points{};
        int pointCount = 0;
    };

    struct TouchState {
        PairKey key;
        bool trigger = false;
    };

    // Per participating body, for the duration of a step.
    struct Motion {
        std::uint32_t slot = 0;
        glm::vec3 start{0.0f};
        glm::vec3 end{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
        float inverseMass = 0.0f;
    };

    Body* find(BodyId id);
    const Body* find(BodyId id) const;
    BodyId idOf(std::uint32_t slot) const { return BodyId{slot, bodies_[slot].generation}; }
    void forget(BodyId id);
    bool shapesMeet(const Body& a, const ColliderShape& sa, const Body& b, const ColliderShape& sb) const;

    void gatherMotions(float dt);
    void findCandidates();
    Aabb sweptBounds(const Body& b, glm::vec3 from, glm::quat fromRotation, glm::vec3 to,
                     glm::quat toRotation) const;
    void slideDynamic(Motion& m, float dt);
    void addPairsOfTurnedBodies();
    void resolvePair(Motion& a, Motion& b);
    void recordTouch(const Motion& a, std::uint32_t shapeA, const Motion& b, std::uint32_t shapeB,
                     bool trigger, float time, glm::vec3 normal, std::span<const glm::vec3> points);
    bool sanitize(ColliderShape& shape) const;
    void writeBack();
    void buildEvents();

    PhysicsSettings settings_;
    std::vector<Body> bodies_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveCount_ = 0;
    std::uint32_t layerMasks_[32];

    // Scratch of one step, kept to avoid allocating every step.
    std::vector<Motion> motions_;
    std::vector<std::uint32_t> motionOfSlot_;
    std::vector<Aabb> boxes_;
    std::vector<std::uint8_t> fixed_;
    std::vector<IndexPair> pairs_;
    std::vector<IndexPair> partners_;       // (dynamic motion, static or kinematic motion), sorted
    std::vector<std::uint32_t> obstacles_;  // static and kinematic motions
    std::vector<std::uint32_t> slideCandidates_;
    std::vector<std::uint32_t> turned_;  // dynamic motions that ended outside their broad-phase box
    BroadPhase broadPhase_;
    std::vector<Touch> touches_;

    std::vector<TouchState> touching_;  // sorted by key; the pairs touching at the end of the last step
    std::vector<ContactEvent> events_;
    std::size_t nextEvent_ = 0;
};

}  // namespace engine
