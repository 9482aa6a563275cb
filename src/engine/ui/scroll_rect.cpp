/*
 * Moves a content rectangle behind a view by changing its anchored position, through dragging, the
 * wheel, gliding or a request to show an item. Pointer positions and both rectangles are converted
 * to the local space of the content's parent, so they can be compared and added directly.
 * Movements are followed by clampOffset(), which measures how far the content must go back to
 * leave no gap. step() runs over time: it estimates velocity_ during a drag and spends it as a
 * glide after endDrag().
 */
#include "engine/ui/scroll_rect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Below this speed (units per second) gliding stops.
constexpr float kStopSpeed = 1.0f;
// In units of the content's parent. Without it, rounding noise would count in step() as hitting an
// end and stop a glide.
constexpr float kEdgeTolerance = 1e-3f;

Vec2 xy(const Vec3& v) {
    return {v.x, v.y};
}

}  // namespace

void ScrollRect::onAttached() {
    ensureRectTransform(gameObject());
}

// Forgets a drag in progress, so the list neither follows an old pointer nor glides when it is
// enabled again.
void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {0.0f, 0.0f};
}

RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return *v;
    return ensureRectTransform(gameObject());
}

// Converts a point, including the parent's translation; for a distance, subtract the converted
// origin as scrollToShow() does.
Vec2 ScrollRect::toMoveSpace(Vec2 p) const {
    const Transform* parent = content ? content->transform().parent() : nullptr;
    const Vec3 world{p.x, p.y, 0.0f};
    return parent ? xy(parent->inverseTransformPoint(world)) : xy(world);
}

// Needs content to be set, which the callers check. The bounds are taken over all four corners
// because the parent's space may be turned against the content.
ScrollRect::Bounds ScrollRect::contentBounds() const {
    const Transform* parent = content->transform().parent();
    Bounds b{{0, 0}, {0, 0}};
    bool first = true;
    for (const Vec3& c : content->worldCorners()) {
        const Vec2 q = parent ? xy(parent->inverseTransformPoint(c)) : xy(c);
        b.min = first ? q : glm::min(b.min, q);
        b.max = first ? q : glm::max(b.max, q);
        first = false;
    }
    return b;
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
    const Transform* parent = content->transform().parent();
    Bounds b{{0, 0}, {0, 0}};
    bool first = true;
    for (const Vec3& c : viewRect().worldCorners()) {
        const Vec2 q = parent ? xy(parent->inverseTransformPoint(c)) : xy(c);
        b.min = first ? q : glm::min(b.min, q);
        b.max = first ? q : glm::max(b.max, q);
        first = false;
    }
    return b;
}

// Returns the correction without applying it. With a view from 0 to 100 and content from -250 to
// 50, the content's top is 50 too low, so the offset is +50.
Vec2 ScrollRect::clampOffset() const {
    if (!content) return {0.0f, 0.0f};
    const Bounds c = contentBounds();
    const Bounds v = viewBounds();
    Vec2 offset{0.0f, 0.0f};
    if (vertical) {
        // Content shorter than the view stays at the top; taller content may not leave a gap.
        if (c.max.y - c.min.y <= v.max.y - v.min.y || c.max.y < v.max.y) {
            offset.y = v.max.y - c.max.y;
        } else if (c.min.y > v.min.y) {
            offset.y = v.min.y - c.min.y;
        }
    }
    if (horizontal) {
        // Content narrower than the view is held at the left edge.
        if (c.max.x - c.min.x <= v.max.x - v.min.x || c.min.x > v.min.x) {
            offset.x = v.min.x - c.min.x;
        } else if (c.max.x < v.max.x) {
            offset.x = v.max.x - c.max.x;
        }
    }
    // Rounding in the transforms leaves slivers at the edges; they are not worth a move.
    if (std::fabs(offset.x) < kEdgeTolerance) offset.x = 0.0f;
    if (std::fabs(offset.y) < kEdgeTolerance) offset.y = 0.0f;
    return offset;
}

void ScrollRect::moveContent(Vec2 delta) {
    if (delta == Vec2(0.0f, 0.0f)) return;
    content->setAnchoredPosition(content->anchoredPosition() + delta);
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content) return 1.0f;
    const Bounds c = contentBounds();
    const Bounds v = viewBounds();
    const float range = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    if (range <= 0.0f) return 1.0f;
    // 1 is the top and 0 the bottom: content from -150 to 150 in a view from 0 to 100 has a range
    // of 200 and gives 150 / 200 = 0.75.
    return std::clamp((v.min.y - c.min.y) / range, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    if (!content) return;
    const Bounds c = contentBounds();
    const Bounds v = viewBounds();
    const float range = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    if (range <= 0.0f) return;
    // Inverse of the getter: in its example, 0.75 puts the content's lower edge at 0 - 150 = -150.
    const float wantedMin = v.min.y - std::clamp(value, 0.0f, 1.0f) * range;
    moveContent({0.0f, wantedMin - c.min.y});
    velocity_ = {0.0f, 0.0f};
}

void ScrollRect::beginDrag(Vec2 screenPoint) {
    if (!content) return;
    dragging_ = true;
    velocity_ = {0.0f, 0.0f};
    pointerStart_ = toMoveSpace(screenPoint);
    contentStart_ = content->anchoredPosition();
    previousPosition_ = contentStart_;
}

void ScrollRect::drag(Vec2 screenPoint) {
    if (!dragging_ || !content) return;
    // Measured from the start of the drag, not from the last call, so movement lost to clamping at
    // an end does not add up and the content stays under the pointer when it returns.
    Vec2 delta = toMoveSpace(screenPoint) - pointerStart_;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    content->setAnchoredPosition(contentStart_ + delta);
    moveContent(clampOffset());
}

// Leaves velocity_ as it is, since step() glides on with it.
void ScrollRect::endDrag() {
    dragging_ = false;
}

void ScrollRect::scrollWheel(Vec2 delta) {
    if (!content) return;
    // Turning the wheel away from the user shows what lies above, so the content moves down.
    Vec2 move{horizontal ? delta.x * scrollSensitivity : 0.0f,
              vertical ? -delta.y * scrollSensitivity : 0.0f};
    moveContent(move);
    // The clamp reads the content's current corners, so it has to come after the move.
    moveContent(clampOffset());
    velocity_ = {0.0f, 0.0f};
}

void ScrollRect::scrollToShow(const Rect& screen) {
    if (!content) return;
    const Rect view = viewRect().screenRect();
    Vec2 shift{0.0f, 0.0f};  // screen pixels the content moves
    if (vertical) {
        // An item that sticks out on both sides is aligned by its upper edge, and horizontally by
        // its right edge.
        if (screen.yMax() > view.yMax()) {
            shift.y = view.yMax() - screen.yMax();
        } else if (screen.y < view.y) {
            shift.y = view.y - screen.y;
        }
    }
    if (horizontal) {
        if (screen.xMax() > view.xMax()) {
            shift.x = view.xMax() - screen.xMax();
        } else if (screen.x < view.x) {
            shift.x = view.x - screen.x;
        }
    }
    if (shift == Vec2(0.0f, 0.0f)) return;
    // shift is a distance in screen pixels; subtracting the converted origin cancels the parent's
    // translation and leaves its scale and rotation.
    moveContent(toMoveSpace(shift) - toMoveSpace({0.0f, 0.0f}));
    moveContent(clampOffset());
    velocity_ = {0.0f, 0.0f};
}

void ScrollRect::step(float dt) {
    if (!content) return;
    const Vec2 position = content->anchoredPosition();
    if (dragging_) {
        if (dt > 0.0f) {
            const Vec2 speed = (position - previousPosition_) / dt;
            // Smooths out uneven pointer movement: at dt 0.02 the velocity takes a fifth of the
            // difference, and from 0.1 on it takes the new speed whole.
            velocity_ += (speed - velocity_) * std::min(1.0f, dt * 10.0f);
        }
    } else if (inertia && dt > 0.0f && velocity_ != Vec2(0.0f, 0.0f)) {
        // The rate is what remains after one second, so the decay does not depend on the frame
        // rate: at 0.25, half a second leaves half the speed.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_.x) < kStopSpeed) velocity_.x = 0.0f;
        if (std::fabs(velocity_.y) < kStopSpeed) velocity_.y = 0.0f;
        moveContent(velocity_ * dt);
        const Vec2 offset = clampOffset();
        // Running into an end stops the glide on that axis.
        if (offset.x != 0.0f) velocity_.x = 0.0f;
        if (offset.y != 0.0f) velocity_.y = 0.0f;
        moveContent(offset);
    } else {
        if (!inertia) velocity_ = {0.0f, 0.0f};
        // Runs at rest too, so content or a view that changed size is brought back into range.
        moveContent(clampOffset());
    }
    // Stored after clamping, so the next drag speed is measured from where the content really
    // ended up.
    previousPosition_ = content->anchoredPosition();
}

}  // namespace engine
