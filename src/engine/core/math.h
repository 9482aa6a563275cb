// Vector and matrix types of the engine (GLM), and their text forms for log lines.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each normalised to [0, 360).
Vec3 eulerFromQuat(const Quat& q);
float normalizeAngle(float degrees);

// "(x, y, z)" with two decimals, as log lines show vectors.
std::string toText(const Vec2& v);
std::string toText(const Vec3& v);

}  // namespace engine
