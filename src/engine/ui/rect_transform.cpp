/*
 * Derives an interface object's size and position from its parent's rectangle and keeps its
 * Transform in step. Sizes are not stored but computed up the parent chain on each call. place()
 * is where the Transform is written, and it records the reference point, local position and parent
 * it used; anchoredPosition() compares the Transform with that record to recover the offset, even
 * after outside code moved it. Setters that change the geometry then run layoutChildren(), because
 * the children's reference points depend on this rectangle.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace engine {
namespace {

Vec2 xy(const Vec3& v) {
    return {v.x, v.y};
}

}  // namespace

RectTransform& ensureRectTransform(GameObject& object) {
    if (auto* r = object.getComponent<RectTransform>()) return *r;
    return object.addComponent<RectTransform>();
}

// Moves nothing: it only takes the current pose as the record from which anchoredPosition()
// measures.
void RectTransform::onAttached() {
    lastParent_ = transform().parent();
    lastReference_ = anchorReference();
    lastLocal_ = xy(transform().localPosition());
}

// Looks at the direct parent only, so below a plain object this rectangle is treated like a root.
RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
}

// In a parent 800 wide, anchors 0 to 1 with a sizeDelta of -20 give 780. Without a parent
// rectangle the size is sizeDelta alone.
Vec2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2(0.0f, 0.0f);
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return {0.0f, 0.0f};
    const Rect pr = parent->rect();
    // In a parent 800 wide with a centred pivot (left edge at -400), anchors 0 to 0.5 and a pivot
    // of 0.5 select 0.25 of the width, so the reference is -200.
    const Vec2 anchorPoint = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return Vec2(pr.x, pr.y) + Vec2(pr.width, pr.height) * anchorPoint;
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec2 local = xy(transform().localPosition());
    if (transform().parent() != lastParent_) {
        // Re-parented since the last placement. Keeping the world pose changed the local
        // position: keep that. Otherwise keep the anchored position in the new parent.
        if (local != lastLocal_) return local - anchorReference();
        return lastLocal_ - lastReference_;
    }
    // Measured from the recorded reference, not the current one, so a resized parent carries the
    // object along: with local 130 and reference 100 the offset is 30, and if the reference is now
    // 200, applyLayout() places it at 230.
    return local - lastReference_;
}

void RectTransform::place(Vec2 anchored) {
    const Vec2 reference = anchorReference();
    // Only x and y are replaced; the depth set on the Transform survives.
    Vec3 local = transform().localPosition();
    local.x = reference.x + anchored.x;
    local.y = reference.y + anchored.y;
    transform().setLocalPosition(local);
    lastReference_ = reference;
    lastLocal_ = {local.x, local.y};
    lastParent_ = transform().parent();
}

void RectTransform::applyLayout() {
    place(anchoredPosition());
}

void RectTransform::layoutChildren() {
    for (Transform* child : transform().children()) {
        // Below a plain object in between, nothing has a RectTransform parent to follow.
        if (auto* r = child->gameObject().getComponent<RectTransform>()) {
            r->applyLayout();
            r->layoutChildren();
        }
    }
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    place(v);
}

void RectTransform::setAnchorMin(Vec2 v) {
    setAnchors(v, anchorMax_);
}

void RectTransform::setAnchorMax(Vec2 v) {
    setAnchors(anchorMin_, v);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Read before the anchors change, because after re-parenting the result can depend on
    // anchorReference(), which uses them.
    const Vec2 anchored = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    place(anchored);
    layoutChildren();
}

void RectTransform::setSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    // The object's own reference comes from its parent's rectangle, so a new size moves only what
    // lies below.
    layoutChildren();
}

void RectTransform::setSize(Vec2 s) {
    const RectTransform* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2(0.0f, 0.0f);
    // Solves the formula in size() for sizeDelta: 300 wanted in a parent 800 wide with anchors 0
    // to 1 gives -500.
    setSizeDelta(s - parentSize * (anchorMax_ - anchorMin_));
}

void RectTransform::setPivot(Vec2 v) {
    if (v == pivot_) return;
    const Vec2 anchored = anchoredPosition();
    pivot_ = v;
    place(anchored);
    layoutChildren();
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    // One walk up the parents for all four corners (what transformPoint does for each).
    const Mat4 toWorld = transform().localToWorldMatrix();
    const auto corner = [&toWorld](float x, float y) { return Vec3(toWorld * Vec4(x, y, 0.0f, 1.0f)); };
    return {corner(r.x, r.y), corner(r.xMax(), r.y), corner(r.xMax(), r.yMax()), corner(r.x, r.yMax())};
}

// For a rotated rectangle these bounds are larger than the rectangle itself.
Rect RectTransform::screenRect() const {
    const auto corners = worldCorners();
    Vec2 lo = xy(corners[0]);
    Vec2 hi = lo;
    for (const Vec3& c : corners) {
        lo = glm::min(lo, xy(c));
        hi = glm::max(hi, xy(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::screenPointToLocal(Vec2 screenPoint) const {
    return xy(transform().inverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f}));
}

bool RectTransform::rectContains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x < r.xMax() && p.y >= r.y && p.y < r.yMax();
}

bool RectTransform::containsLocalPoint(Vec2 localPoint) const {
    return rectContains(rect(), localPoint);
}

// Testing in local space keeps the answer exact for rotated or scaled rectangles, where
// screenRect() would take in too much.
bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
    return containsLocalPoint(screenPointToLocal(screenPoint));
}

}  // namespace engine
