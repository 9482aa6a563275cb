// A scrolling container: a touch that drags inside it moves its content rectangle (vertically
// by default), clamped so the content never leaves gaps in the viewport, and after release the
// content glides on and slows down. The mouse wheel scrolls it too.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Behaviour {
public:
    Ref<RectTransform> content;
    // The visible area; this object's rectangle when not set.
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    // Share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Interface units per wheel step.
    float scrollSensitivity = 40.0f;

    RectTransform& viewRect() const;
    bool isDragging() const { return dragging_; }
    // Content units per second.
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {0.0f, 0.0f}; }
    // 1 with the content's top at the viewport's top, 0 with its bottom at the bottom (1 when
    // the content fits).
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float value);

    // Called by the interface module's touch routing, in screen pixels.
    void beginDrag(Vec2 screenPoint);
    void drag(Vec2 screenPoint);
    void endDrag();
    void scrollWheel(Vec2 delta);
    // Moves the content the least so that `screenRect` (a part of it, in screen pixels) lies
    // inside the view, as far as the content reaches.
    void scrollToShow(const Rect& screenRect);
    // Once per frame after the touches: gliding, clamping and the speed of a drag.
    void step(float dt);

protected:
    void onAttached() override;
    void onDisable() override;

private:
    struct Bounds {
        Vec2 min;
        Vec2 max;
    };
    // Content and view bounds in the space the content moves in (its parent's local space).
    Bounds contentBounds() const;
    Bounds viewBounds() const;
    Vec2 toMoveSpace(Vec2 screenPoint) const;
    // How far the content must move to sit inside the clamping rules.
    Vec2 clampOffset() const;
    void moveContent(Vec2 delta);

    bool dragging_ = false;
    Vec2 pointerStart_{0.0f, 0.0f};
    Vec2 contentStart_{0.0f, 0.0f};
    Vec2 previousPosition_{0.0f, 0.0f};
    Vec2 velocity_{0.0f, 0.0f};
};

}  // namespace engine
