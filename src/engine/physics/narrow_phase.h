// Exact tests between two world-space shapes: discrete contacts (touching or overlapping now) and
// swept spheres (the first moment a moving sphere touches a moving shape), used by PhysicsWorld.
#pragma once

#include <array>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::collision {

struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

struct OrientedBox {
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfSize{0.0f};
};

// Shapes touching or overlapping now. normal points from the first shape toward the second;
// separation is their gap along it (negative when they overlap).
struct Contact {
    static constexpr int maxPoints = 4;

    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f;
    std::array<glm::vec3, maxPoints> points{};
    int pointCount = 0;
};

// First touch of a swept sphere. time is the fraction of the motion (0..1); normal is the target's
// outward surface normal there (pointing toward the sphere); point lies on the target's surface.
struct SweepHit {
    float time = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 point{0.0f};
};

// The point of the box (surface or inside) nearest to p.
glm::vec3 closestPointOnBox(const OrientedBox& box, glm::vec3 p);

// Each returns a contact when the shapes are no more than tolerance apart.
std::optional<Contact> sphereSphere(const Sphere& a, const Sphere& b, float tolerance);
std::optional<Contact> sphereBox(const Sphere& a, const OrientedBox& b, float tolerance);
std::optional<Contact> boxBox(const OrientedBox& a, const OrientedBox& b, float tolerance);

// The sphere moves by motion while the target moves by targetMotion (translation only). A sphere that
// starts touching counts as a hit at time 0 only while it moves toward the target, so a body resting
// on a surface can slide or leave.
std::optional<SweepHit> sweepSphereSphere(const Sphere& s, glm::vec3 motion, const Sphere& target,
                                          glm::vec3 targetMotion);
std::optional<SweepHit> sweepSphereBox(const Sphere& s, glm::vec3 motion, const OrientedBox& target,
                                       glm::vec3 targetMotion);

}  // namespace engine::collision
