// The rectangle of an interface object, beside its Transform: anchors in the parent's rectangle,
// the pivot's offset from the anchors, a size relative to the anchors, and the pivot. The
// Transform stays the truth for the position: moving it directly (say, in screen pixels under a
// screen-space canvas) moves the anchored position with it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

#include <array>

namespace engine {

class GameObject;
class Transform;

class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 pivot() const { return pivot_; }
    // The pivot's position relative to the anchor reference point (the point between the
    // anchors that the pivot selects), in the parent's local units.
    Vec2 anchoredPosition() const;

    // Each setter places the object (and its children) at once, keeping the anchored position.
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setSizeDelta(Vec2 v);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    // Sets sizeDelta so that the rectangle gets this size with the current anchors.
    void setSize(Vec2 size);

    // The rectangle in local units, around the pivot: (-pivot.x * width, -pivot.y * height,
    // width, height), with size = parent size * (anchorMax - anchorMin) + sizeDelta.
    Rect rect() const;
    Vec2 size() const;
    // The nearest RectTransform above, or null for a root (a canvas root).
    RectTransform* parentRect() const;

    // Corners in world space (screen pixels under a screen-space canvas): bottom-left,
    // bottom-right, top-right, top-left.
    std::array<Vec3, 4> worldCorners() const;
    // The screen-aligned bounds of the world corners.
    Rect screenRect() const;
    Vec2 screenPointToLocal(Vec2 screenPoint) const;
    // Min edges inside, max edges outside, so neighbouring rectangles never both contain a point.
    bool containsLocalPoint(Vec2 localPoint) const;
    bool containsScreenPoint(Vec2 screenPoint) const;
    static bool rectContains(const Rect& rect, Vec2 point);

    // Places the Transform from the anchors inside the parent's rectangle (the layout pass).
    void applyLayout();
    // applyLayout on every RectTransform below this one, parents before children.
    void layoutChildren();

protected:
    void onAttached() override;

private:
    // The anchor reference point in the parent's local units for the parent's current rectangle.
    Vec2 anchorReference() const;
    void place(Vec2 anchored);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 pivot_{0.5f, 0.5f};
    // What the last placement wrote, to tell a Transform moved from outside (or re-parented)
    // from one the layout placed.
    Vec2 lastReference_{0.0f, 0.0f};
    Vec2 lastLocal_{0.0f, 0.0f};
    const Transform* lastParent_ = nullptr;
};

// The object's RectTransform, added when it has none (interface components call it on attach).
RectTransform& ensureRectTransform(GameObject& object);

}  // namespace engine
