/*
 * Converts points between world, viewport and screen for a perspective camera, and keeps the list
 * from which main() picks. onEnable adds a camera to that list and onDisable removes it.
 * Projecting goes through the view and projection matrices; the way back rebuilds the point from
 * the field of view and the object's pose instead.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace engine {
namespace {

// Enabled cameras per engine, in the order they were enabled.
std::vector<std::pair<const Engine*, Camera*>>& enabledCameras() {
    static std::vector<std::pair<const Engine*, Camera*>> cams;
    return cams;
}

}  // namespace

Camera* Camera::main() {
    const Engine* e = Engine::currentOrNull();
    Camera* best = nullptr;
    for (auto& [owner, cam] : enabledCameras()) {
        // Strictly less, so among equal depths the camera enabled first wins. Engines share the
        // list, hence the owner test.
        if (owner == e && (!best || cam->depth < best->depth)) best = cam;
    }
    return best;
}

void Camera::onEnable() {
    enabledCameras().emplace_back(&gameObject().engine(), this);
}

void Camera::onDisable() {
    auto& cams = enabledCameras();
    // remove_if keeps the others in order, which main() needs for ties.
    cams.erase(std::remove_if(cams.begin(), cams.end(), [this](auto& p) { return p.second == this; }),
               cams.end());
}

float Camera::aspect() const {
    const int w = Screen::width();
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    // Rigid part of the camera's pose only; scale does not change what a camera sees.
    Mat4 pose = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_ZO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // clip.w equals view.z here, so it is zero in the camera's own plane, where dividing is
    // impossible. Behind the camera it is negative and x and y come out mirrored; a negative z
    // marks such points.
    if (clip.w == 0.0f) return {0.5f, 0.5f, view.z};
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    // Along the ray through the viewport point, at distance z in front of the camera.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With 60 degrees, aspect 2 and z 10, viewport (1, 0.5) gives local (11.5, 0, 10).
    const Vec3 local((viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * viewport.z,
                     (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z, viewport.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return viewportToWorldPoint({screen.x / static_cast<float>(std::max(1, Screen::width())),
                                 screen.y / static_cast<float>(std::max(1, Screen::height())), screen.z});
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // One unit deeper than the near point, so the difference never has zero length.
    const Vec3 farPoint = screenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
