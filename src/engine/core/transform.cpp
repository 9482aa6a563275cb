/*
 * Computes world poses on demand from local values. Matrices, rotations and scales are each
 * combined by walking the parent_ links up to the root, and the world setters convert back through
 * the parent before storing. setParent makes the links, keeps parent_ and the parent's children_
 * in step with the help of detachFromParent, and refuses cycles, on which those walks would never
 * end.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Multiplied so that a point is scaled first, then rotated, then moved.
Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

// Multiplies the scales axis by axis without regard to rotation, so below a rotated parent with
// uneven scale it is only an approximation.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::transformDirection(const Vec3& d) const {
    return rotation() * d;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(this))) return;
    // The world pose has to be read while the old parent is still linked.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World scale 3 under a parent scale of -2 gives 3 / 2 * -1 = -1.5, and -1.5 * -2 is 3
        // again. A zero parent axis gives 0 instead of a division by zero.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) * glm::sign(parentScale);
    }
    gameObject().onParentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Each round takes one name and steps down to the first child that has it: "a/b" looks for a, then
// for b below it. It does not go back to try a second child named a. An empty path gives null.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == other) return true;
    }
    return false;
}

}  // namespace engine
