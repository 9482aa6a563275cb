// The value types of the physics world: body handles and kinds, collider shapes, body descriptions,
// world settings and the contact events a step reports.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Handle of a body in a PhysicsWorld. A removed body's handle stays invalid for good: its slot may
// be reused, but with a new generation. Handles order by slot first, which is the world's fixed
// iteration order.
struct BodyId {
    static constexpr std::uint32_t noSlot = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t slot = noSlot;
    std::uint32_t generation = 0;

    constexpr bool valid() const { return slot != noSlot; }
    // One number per handle, for maps kept by the owner.
    constexpr std::uint64_t value() const { return (std::uint64_t{slot} << 32) | generation; }

    friend constexpr auto operator<=>(const BodyId&, const BodyId&) = default;
};

// Dynamic bodies are moved by the world; kinematic bodies are moved by their owner (the world sweeps
// them from last step's pose to the new one and pushes dynamic bodies out of the way); static bodies
// never move.
enum class BodyKind : std::uint8_t { Dynamic, Kinematic, Static };

enum class ShapeKind : std::uint8_t { Sphere, Box };

// One collider of a body. Sizes are in world units: the owner applies its transform's scale before
// handing them over.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};                      // in the body's frame
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // relative to the body (boxes)
    float radius = 0.5f;                         // spheres
    glm::vec3 size{1.0f};                        // boxes: full edge lengths
    bool trigger = false;                        // reports contacts but never pushes
    bool enabled = true;
    std::uint32_t layer = 0;     // 0..31, see PhysicsWorld::setLayersCollide
    std::uint64_t userData = 0;  // the owner's tag (its collider component)

    static ColliderShape sphere(glm::vec3 center, float radius) {
        ColliderShape s;
        s.kind = ShapeKind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
    static ColliderShape box(glm::vec3 center, glm::vec3 size) {
        ColliderShape s;
        s.kind = ShapeKind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};

struct BodyDesc {
    BodyKind kind = BodyKind::Dynamic;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    bool useGravity = false;
    float mass = 1.0f;           // dynamic bodies; share of the push between two dynamic bodies
    float restitution = 0.0f;    // 0 stops at the surface, 1 bounces back at full speed
    std::uint64_t userData = 0;  // the owner's tag (its scene object)
    std::vector<ColliderShape> shapes;
};

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Shapes closer than this count as touching. Bodies stopped at a surface rest a quarter of it away,
    // so a resting contact keeps touching from step to step.
    float contactOffset = 0.001f;
};

enum class ContactPhase : std::uint8_t { Begin, End };

// A pair of shapes that started or stopped touching during the last step. bodyA orders before bodyB.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin;
    BodyId bodyA;
    BodyId bodyB;
    std::uint32_t shapeA = 0;  // index into the body's shapes
    std::uint32_t shapeB = 0;
    bool trigger = false;  // one of the two shapes is a trigger
    // Begin only: unit normal pointing from A toward B, where they met.
    glm::vec3 normal{0.0f};
    // Begin only: where they met, in world space, at least one point.
    std::vector<glm::vec3> points;
    // Begin only: fraction of the step (0..1) at which they met.
    float time = 0.0f;
};

}  // namespace engine
