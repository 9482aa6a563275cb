// A perspective camera on a scene object: it looks along its object's +z, and projects world
// points to the viewport (0..1 from the bottom-left) and to the screen (pixels from the bottom-left).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

class Camera final : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    int depth = 0;  // cameras draw in increasing depth

    // The first enabled camera, by depth, of the current engine; null when there is none.
    static Camera* main();

    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // x, y in 0..1 from the bottom-left; z the distance in front of the camera in scene units.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
