// Position, rotation and scale of a scene object, local to its parent, with the hierarchy.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace engine {

// Only local values are stored. World values are recomputed through the parents at each call, so a
// change to a parent shows at once in its descendants and there is no cache to invalidate.
class Transform : public Component {
public:
    Transform() = default;

    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = q; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = quatFromEuler(degrees); }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    // Applies rotation only: position and scale have no effect, so the length is kept as long as
    // the rotations are unit quaternions.
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 forward() const { return transformDirection({0, 0, 1}); }
    Vec3 right() const { return transformDirection({1, 0, 0}); }
    Vec3 up() const { return transformDirection({0, 1, 0}); }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, as scene editors do when re-parenting.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    // Refers to the live list, which setParent on a child changes, so do not re-parent children
    // while iterating over it.
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by "/".
    Transform* find(std::string_view path) const;
    Transform* root();
    // Also true when other is this transform itself; false for null.
    bool isChildOf(const Transform* other) const;

private:
    friend class GameObject;
    friend class World;
    void detachFromParent();

    Vec3 localPosition_{0, 0, 0};
    // Identity rotation, with w as the first component.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // Not owned, since the scenes own the objects; null at a root.
    Transform* parent_ = nullptr;
    // Mirrors the children's parent_ links, in the order they were attached.
    std::vector<Transform*> children_;
};

}  // namespace engine
