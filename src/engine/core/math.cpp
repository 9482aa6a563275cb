/*
 * Converts between Euler angles in degrees and quaternions, and formats vectors for log lines.
 */
#include "engine/core/math.h"

#include <glm/gtx/euler_angles.hpp>

#include <cmath>
#include <cstdio>

namespace engine {

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    // The matrix is Y * X * Z, so a vector is turned by z first; eulerFromQuat must extract in the
    // same order.
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

float normalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -450 gives -90 and then 270. A tiny negative rounds to 360 here,
    // which the next line brings to 0.
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    // Values within float noise of a full turn read as 0, as 359.99999 would only confuse readers.
    if (360.0f - a < 1e-4f) a = 0.0f;
    return a;
}

Vec3 eulerFromQuat(const Quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {normalizeAngle(glm::degrees(x)), normalizeAngle(glm::degrees(y)),
            normalizeAngle(glm::degrees(z))};
}

std::string toText(const Vec2& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

std::string toText(const Vec3& v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace engine
